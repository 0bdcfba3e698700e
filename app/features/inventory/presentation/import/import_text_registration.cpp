// The product import screen's texts for the views.
#include "features/inventory/presentation/import/import_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kImportTextRegistration{"inventory.import", kImportTexts};

}  // namespace qiro::inventory
