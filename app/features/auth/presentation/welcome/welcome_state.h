#pragma once
// The welcome screen's actions: the language switch (French from English,
// English from any other language), the owner's login, the salesperson's
// login and the support chat on WhatsApp. Both logins are pushed above the
// welcome screen, which stays beneath them.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qiro {
class LocaleCubit;
}

namespace qiro::auth {

class WelcomeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "FR" is highlighted: the language is French; "EN" for every other one.
  Q_PROPERTY(bool french READ french NOTIFY languageChanged)
  // The help pill's fill: WhatsApp's brand green, which the support link opens.
  Q_PROPERTY(QColor helpColor READ helpColor CONSTANT)

 public:
  explicit WelcomeState(QObject* parent = nullptr);
  WelcomeState(LocaleCubit* locale, QObject* parent);

  bool french() const;
  static QColor helpColor() { return QColor::fromRgb(0x25, 0xD3, 0x66); }

  Q_INVOKABLE void toggleLanguage();
  // "Log In" (the button plays its own haptic).
  Q_INVOKABLE void logIn();
  Q_INVOKABLE void salesperson();
  // "Need help?": the configured support chat, when the platform can open it.
  Q_INVOKABLE void help();

 signals:
  void languageChanged();

 private:
  LocaleCubit* locale_;
};

}  // namespace qiro::auth
