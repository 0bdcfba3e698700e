/*
 * Combines the chosen mode with the platform's scheme into the dark flag the views read. Two paths
 * end in themeChanged: a new mode passes through emitMode, and a palette event passes through
 * eventFilter to systemSchemeChanged. Both refresh shownDark_, against which the next platform
 * change is compared.
 */
#include "core/bloc/theme_cubit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QQmlEngine>

#include <exception>
#include <string>
#include <type_traits>

#include "core/bloc/settings_sources.h"
#include "core/di/service_locator.h"
#include "core/storage/cache/cache_keys.h"

namespace qiro {

static_assert(!std::is_default_constructible_v<ThemeCubit>, "QML must take the instance from create()");

ThemeMode themeModeFromText(std::string_view text) {
  if (text == "light") return ThemeMode::light;
  if (text == "dark") return ThemeMode::dark;
  return ThemeMode::system;
}

std::string_view toText(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return "light";
    case ThemeMode::dark:
      return "dark";
    case ThemeMode::system:
      break;
  }
  return "system";
}

ThemeCubit::ThemeCubit(SettingsSources sources, std::function<bool()> systemIsDark, bool load, QObject* parent)
    : QObject(parent), sources_(std::move(sources)), systemIsDark_(std::move(systemIsDark)) {
  // mode_ is still system here, so this records the platform's answer before a palette event or
  // the load can need it.
  shownDark_ = isDark();
  // A platform switch of the colour scheme arrives as a new application
  // palette, announced to the application object.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->installEventFilter(this);
  if (!load) return;
  try {
    auto box = openSettingsOf(sources_);
    if (!box) return;
    const BoxValue* stored = (*box)->get(std::string(cache::kThemeMode));
    const std::string* text = stored ? stored->getIf<std::string>() : nullptr;
    // A stored system mode, or none, equals the initial mode_, so emitMode returns without a
    // signal.
    emitMode(text ? themeModeFromText(*text) : ThemeMode::system);
  } catch (const std::exception&) {
    // Any failure of the load keeps the system scheme.
  }
}

bool ThemeCubit::isDark() const {
  if (mode_ != ThemeMode::system) return mode_ == ThemeMode::dark;
  if (systemIsDark_) return systemIsDark_();
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  // Lightness runs from 0 to 255: a window colour of #202020 gives 32 and counts as dark, #f0f0f0
  // gives 240 and does not.
  return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void ThemeCubit::setTheme(ThemeMode mode) {
  emitMode(mode);
  auto box = openSettingsOf(sources_);
  if (!box) return;
  // A failed write leaves the stored mode as it was; this run keeps the new one.
  (void)(*box)->put(std::string(cache::kThemeMode), std::string(toText(mode)));
}

void ThemeCubit::emitMode(ThemeMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  shownDark_ = isDark();
  // Emitted even when dark stays the same, as when going from system to dark on a dark platform,
  // because the mode property shares this signal.
  emit themeChanged();
}

void ThemeCubit::systemSchemeChanged() {
  if (mode_ != ThemeMode::system) return;
  const bool dark = isDark();
  // A new palette need not change the scheme, for instance when just an accent colour differs.
  if (dark == shownDark_) return;
  shownDark_ = dark;
  emit themeChanged();
}

bool ThemeCubit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance()) {
    systemSchemeChanged();
  }
  return QObject::eventFilter(watched, event);
}

ThemeCubit* ThemeCubit::create(QQmlEngine*, QJSEngine*) {
  if (auto* found = locate<ThemeCubit>()) {
    // The engine would otherwise take ownership of what a singleton factory returns and delete an
    // instance it did not make.
    QJSEngine::setObjectOwnership(found, QJSEngine::CppOwnership);
    return found;
  }
  return new ThemeCubit(SettingsSources{}, {}, false);
}

}  // namespace qiro
