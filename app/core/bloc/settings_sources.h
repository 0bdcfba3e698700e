#pragma once
// The defaults behind SettingsSources' empty functions.
#include <string>

#include "core/bloc/locale_cubit.h"

namespace qiro {

Result<Box*> openSettingsOf(const SettingsSources& sources);
// The platform's language code ("fr", "en", "de").
std::string platformLanguageOf(const SettingsSources& sources);

}  // namespace qiro
