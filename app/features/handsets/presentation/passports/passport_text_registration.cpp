// Registers the passport screens' texts with the views.
#include "passport_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kPassportTextRegistration{"inventory.passports", kPassportTexts};

}  // namespace qiro::inventory
