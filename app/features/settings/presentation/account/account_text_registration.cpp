// The account screens' texts join the views' texts with the settings views'
// module, which is linked whole wherever the screens are.
#include "features/settings/presentation/account/account_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kAccountTextRegistration{"settings.account", kAccountTexts};

}  // namespace qiro::settings
