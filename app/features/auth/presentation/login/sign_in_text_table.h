#pragma once
// The sign-in texts as one map for a view, in a language chosen by the
// caller rather than the user's: `SignInTexts.inLanguage("fr").signInLogIn`.
// Screens read `AppTexts.current`, which follows the user's language; this
// serves views shown without the application's services (screenshots).
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace qiro::auth {

class SignInTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Every sign-in text in French for "fr", in English for anything else.
  Q_INVOKABLE static QVariantMap inLanguage(const QString& code);
};

}  // namespace qiro::auth
