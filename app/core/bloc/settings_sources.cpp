/*
 * Uses the functions a caller supplied in SettingsSources, or the real settings box and system
 * locale where they are empty.
 */
#include "core/bloc/settings_sources.h"

#include <QLocale>

#include "core/storage/cache/hive_cache.h"

namespace qiro {

Result<Box*> openSettingsOf(const SettingsSources& sources) {
  return sources.openSettings ? sources.openSettings() : cache::openSettingsBox();
}

std::string platformLanguageOf(const SettingsSources& sources) {
  if (sources.platformLanguage) return sources.platformLanguage();
  // The locale name has the form "fr_CA"; the part before the underscore, "fr", is kept.
  return QLocale::system().name().section(QLatin1Char('_'), 0, 0).toStdString();
}

}  // namespace qiro
