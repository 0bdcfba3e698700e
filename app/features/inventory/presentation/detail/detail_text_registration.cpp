// The product page's, the stock history's and the stock ledger's texts for the views.
#include "features/inventory/presentation/detail/detail_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kDetailTextRegistration{"inventory.detail", kDetailTexts};

}  // namespace qiro::inventory
