// The store settings and listing texts join the views' texts with the
// settings views' module.
#include "features/settings/presentation/store_settings/store_settings_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kStoreSettingsTextRegistration{"settings.store", kStoreSettingsTexts};

}  // namespace qiro::settings
