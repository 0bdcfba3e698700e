/*
 * Presents app-wide services to the settings pages as properties, and passes the user's choices
 * back to those services. It keeps no copy of sync, theme or language: getters ask the service at
 * each read, and the services' signals are forwarded so that bindings read again. A missing
 * service gives a neutral default on reading and makes the matching action do nothing.
 */
#include "features/settings/presentation/common/settings_page_state.h"

#include <variant>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/theme_cubit.h"
#include "core/design/palette.h"
#include "core/sync/sync_status_cubit.h"
#include "core/utils/log.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/settings/domain/settings_rules.h"

namespace qiro::settings {

SettingsPageState::SettingsPageState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Each connection is made just for a service that exists, since the pointers may be null.
  if (services_.sync) connect(services_.sync, &SyncStatusCubit::stateChanged, this, &SettingsPageState::syncChanged);
  if (services_.theme) connect(services_.theme, &ThemeCubit::themeChanged, this, &SettingsPageState::themeChanged);
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, &SettingsPageState::languageChanged);
    // Every text of the page follows the language.
    connect(services_.locale, &LocaleCubit::localeChanged, this, &SettingsPageState::syncChanged);
  }
}

SettingsPageState::~SettingsPageState() { *alive_ = false; }

Language SettingsPageState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

// Any state other than pending or failed counts as 0, and so does a missing sync service.
int SettingsPageState::syncStatus() const {
  if (!services_.sync) return 0;
  const SyncStatusState& state = services_.sync->state();
  if (std::holds_alternative<SyncPending>(state)) return 1;
  if (std::holds_alternative<SyncFailed>(state)) return 2;
  return 0;
}

qint64 SettingsPageState::syncCount() const { return services_.sync ? services_.sync->count() : 0; }

QString SettingsPageState::syncTitle() const {
  // Title, subtitle and colour all branch on syncStatus(), so they agree. With three changes
  // pending the status is 1, the title gets the count 3 and the colour is the warning one.
  switch (syncStatus()) {
    case 1:
      return QString::fromStdString(settingsText("settingsSyncPending", language(), syncCount()));
    case 2:
      return QString::fromStdString(settingsText("settingsSyncFailed", language(), syncCount()));
    default:
      // The idle text takes no count.
      return QString::fromStdString(settingsText("settingsSyncIdle", language()));
  }
}

QString SettingsPageState::syncSubtitle() const {
  switch (syncStatus()) {
    case 1:
      return QString::fromStdString(settingsText("settingsSyncPendingSubtitle", language()));
    case 2:
      return QString::fromStdString(settingsText("settingsSyncFailedSubtitle", language()));
    default:
      return QString::fromStdString(settingsText("settingsSyncIdleSubtitle", language()));
  }
}

QColor SettingsPageState::syncColor() const {
  switch (syncStatus()) {
    case 1:
      return QColor::fromRgba(design::palette::warning);
    case 2:
      return QColor::fromRgba(design::palette::error);
    default:
      return QColor::fromRgba(design::palette::success);
  }
}

QString SettingsPageState::themeMode() const {
  return services_.theme ? services_.theme->modeText() : QStringLiteral("system");
}

QString SettingsPageState::languageCode() const {
  // Without a locale service language() falls back to English, so this gives "en".
  return language() == Language::french ? QStringLiteral("fr") : QStringLiteral("en");
}

void SettingsPageState::setTheme(const QString& mode) {
  // Nothing is emitted here: the page learns of the new mode through the theme service's own
  // signal.
  if (services_.theme) services_.theme->setTheme(themeModeFromText(mode.toStdString()));
}

void SettingsPageState::setLanguage(const QString& code) {
  if (!services_.locale) return;
  // A refused code is logged and not reported to the page, which goes on showing the language in
  // force.
  if (auto set = services_.locale->setLocale(code.toStdString()); !set) {
    logLine("settings", "language not changed: " + set.error().message);
  }
}

// These five push a fixed route and do not wait for the opened page to close.
void SettingsPageState::openFaq() { settingsPush("/support/faq"); }
void SettingsPageState::openContactSupport() { settingsPush("/support/contact"); }
void SettingsPageState::openBugReport() { settingsPush("/support/bug-report"); }
void SettingsPageState::openPrivacy() { settingsPush("/legal/privacy"); }
void SettingsPageState::openTerms() { settingsPush("/legal/terms"); }

void SettingsPageState::confirmLogOut() {
  // Only the event is queued here; this method does not navigate.
  if (services_.auth) services_.auth->add(auth::AuthLogoutEvent{});
}

}  // namespace qiro::settings
