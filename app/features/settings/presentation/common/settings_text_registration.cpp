// The settings texts join the views' texts with the settings views' module,
// which is linked whole wherever the screens are.
#include "features/settings/domain/settings_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kSettingsTextRegistration{"settings", kSettingsTexts};

}  // namespace qiro::settings
