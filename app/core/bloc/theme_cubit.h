#pragma once
// The colour scheme: light, dark or following the system, kept under
// `theme_mode` in the `settings` box. Starts as system and loads the stored
// mode at once; every failure of the load keeps system. In system mode the
// views follow the platform's scheme, also when it changes while the
// application runs (the platform announces it as a new application palette).
//
// One instance serves C++ and QML: the service locator's. There is no
// default constructor, because QML would then build a copy of its own
// instead of asking create().
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string_view>

#include "core/bloc/locale_cubit.h"

namespace qiro {

enum class ThemeMode { light, dark, system };

// "light" and "dark" give their modes; every other text gives system.
ThemeMode themeModeFromText(std::string_view text);
std::string_view toText(ThemeMode mode);

class ThemeCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString mode READ modeText NOTIFY themeChanged)
  Q_PROPERTY(bool dark READ isDark NOTIFY themeChanged)

 public:
  // `systemIsDark` answers whether the platform's scheme is dark (default:
  // the application palette's window colour is dark).
  explicit ThemeCubit(SettingsSources sources, std::function<bool()> systemIsDark = {}, bool load = true,
                      QObject* parent = nullptr);

  ThemeMode mode() const { return mode_; }
  QString modeText() const { return QString::fromUtf8(toText(mode_)); }
  // Whether the views draw dark now.
  bool isDark() const;

  // Shows the mode at once, then stores it; a failed write is ignored (the
  // mode holds for this run, the stored one stays).
  void setTheme(ThemeMode mode);
  Q_INVOKABLE void setMode(const QString& mode) { setTheme(themeModeFromText(mode.toStdString())); }

  // The locator's instance, else (views shown without services) one that
  // stays on system, owned by the engine.
  static ThemeCubit* create(QQmlEngine* engine, QJSEngine* js);

  // The platform's scheme may have changed: in system mode, announces a
  // change of `dark`. Called on every new application palette.
  void systemSchemeChanged();

 signals:
  void themeChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void emitMode(ThemeMode mode);

  SettingsSources sources_;
  std::function<bool()> systemIsDark_;
  ThemeMode mode_ = ThemeMode::system;
  // `dark` as last announced.
  bool shownDark_ = false;
};

}  // namespace qiro
