#pragma once
// The application's text tables for the views, in the user's language:
// `AppTexts.current.maintenanceTitle`. Follows the language state.
#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "core/utils/language.h"

class QQmlEngine;
class QJSEngine;

namespace qiro {

class LocaleCubit;

// Every text of the tables in `language`, by key name.
QVariantMap appTextsIn(Language language);

// The texts of the tables in `language` one at a time, for the views' texts
// object below: a text, or undefined for an unknown key; every key, sorted.
class AppTextLookup : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE QJSValue textIn(int language, const QString& key) const;
  Q_INVOKABLE QStringList keysIn(int language) const;
};

class AppTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QJSValue current READ current NOTIFY currentChanged)

 public:
  // `engine` is the views' engine the texts object is made in.
  AppTexts(LocaleCubit& locale, QJSEngine* engine, QObject* parent = nullptr);

  // The texts in the user's language as one object of the views' engine:
  // `current.<key>` is the key's text, undefined for an unknown key, and
  // the object lists every key like a plain object would. A text is looked
  // up when first read: the tables hold some two thousand texts, and a
  // screen reads a few dozen. One object per language, kept.
  QJSValue current() const;
  // Every text in the language of `code` ("fr…" French, else English),
  // whatever the user's language: for views rendered outside the running
  // application, such as screenshots.
  Q_INVOKABLE QVariantMap inLanguage(const QString& code) const;

  static AppTexts* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void currentChanged();

 private:
  LocaleCubit& locale_;
  QJSEngine* engine_ = nullptr;
  AppTextLookup* lookup_ = nullptr;
  mutable QJSValue makeTexts_;
  mutable QJSValue textsIn_[2];
};

}  // namespace qiro
