// The support screens' texts join the views' texts with the settings views'
// module, which is linked whole wherever the screens are.
#include "features/settings/presentation/support/support_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kSupportTextRegistration{"settings.support", kSupportTexts};

}  // namespace qiro::settings
