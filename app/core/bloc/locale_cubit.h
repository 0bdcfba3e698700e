#pragma once
// The user's language, kept under `locale` in the `settings` box. Starts in
// English and loads the stored language at once; a first run stores the
// platform's language ("fr" for French, "en" for every other language), and
// the stored value then stays until the user changes it.
//
// One instance serves C++ and QML: the service locator's. There is no
// default constructor, because QML would then build a copy of its own
// instead of asking create().
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>

#include "core/error/result.h"
#include "core/storage/boxes/box.h"
#include "core/utils/language.h"

class QQmlEngine;
class QJSEngine;

namespace qiro {

// Where the language state holders read and write. Empty functions take the
// defaults: the registry's `settings` box and the system locale's language.
struct SettingsSources {
  std::function<Result<Box*>()> openSettings;
  std::function<std::string()> platformLanguage;
};

class LocaleCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString languageCode READ languageCode NOTIFY localeChanged)
  Q_PROPERTY(bool french READ isFrench NOTIFY localeChanged)

 public:
  // Starts in "en"; loads the stored language unless `load` is false.
  explicit LocaleCubit(SettingsSources sources, bool load = true, QObject* parent = nullptr);

  std::string code() const { return code_; }
  QString languageCode() const { return QString::fromStdString(code_); }
  bool isFrench() const { return code_ == "fr"; }
  Language language() const { return isFrench() ? Language::french : Language::english; }

  // Stores `code` under `locale`, then shows it. When the box cannot be
  // opened or written the error comes back and nothing changes, so the view
  // never shows a language that was not stored.
  Result<> setLocale(const std::string& code);
  // French from English, English from anything else.
  Result<> toggleLocale();

  Q_INVOKABLE bool setLanguage(const QString& code) { return setLocale(code.toStdString()).has_value(); }
  Q_INVOKABLE bool toggle() { return toggleLocale().has_value(); }

  // The locator's instance (owned by the registry), else (views shown without
  // services) one that stays English, owned by the engine.
  static LocaleCubit* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void localeChanged();

 private:
  // Throws (BoxError) when the box cannot be opened or written.
  void load();
  void emitCode(std::string code);

  SettingsSources sources_;
  std::string code_ = "en";
};

}  // namespace qiro
