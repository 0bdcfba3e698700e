#pragma once
// The application's text tables for the views, in the user's language:
// `AppTexts.current.maintenanceTitle`. Follows the language state.
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "core/utils/language.h"

class QQmlEngine;
class QJSEngine;

namespace qiro {

class LocaleCubit;

// Every text of the tables in `language`, by key name.
QVariantMap appTextsIn(Language language);

class AppTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)

 public:
  explicit AppTexts(LocaleCubit& locale, QObject* parent = nullptr);

  QVariantMap current() const;
  // Every text in the language of `code` ("fr…" French, else English),
  // whatever the user's language: for views rendered outside the running
  // application, such as screenshots.
  Q_INVOKABLE QVariantMap inLanguage(const QString& code) const;

  static AppTexts* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void currentChanged();

 private:
  LocaleCubit& locale_;
};

}  // namespace qiro
