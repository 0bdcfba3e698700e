// Registers the handset views' texts with the views.
#include "handset_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kHandsetTextRegistration{"inventory.handsets", kHandsetTexts};

}  // namespace qiro::inventory
