#pragma once
// The salesperson's PIN steps. The PIN step is the owner's (pin_login_state.h)
// with the e-mail instead of the phone, no "Forgot PIN?", and two more
// answers: a first login with the invitation's temporary PIN opens the
// choice of an own PIN (the PIN step stays beneath it, busy), and every
// success lands on the salesperson home, whatever the number of stores. The
// own-PIN step is the two-step entry of pin_setup_state.h, with no way back;
// a refused PIN keeps both entries so that the next digit sends them again.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "features/auth/presentation/login/pin_login_state.h"
#include "features/auth/presentation/reset_pin/pin_setup_state.h"

namespace qiro::auth {

class SalesPinState : public PinLoginState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY argumentsChanged)
  Q_PROPERTY(bool isFirstLogin READ isFirstLogin WRITE setIsFirstLogin NOTIFY argumentsChanged)

 public:
  explicit SalesPinState(QObject* parent = nullptr);
  SalesPinState(AuthBloc* bloc, QObject* parent);

  QString email() const { return email_; }
  void setEmail(const QString& email);
  // True unless the route said otherwise.
  bool isFirstLogin() const { return isFirstLogin_; }
  void setIsFirstLogin(bool first);

 signals:
  void argumentsChanged();

 protected:
  void sendPin(AuthBloc& bloc, const std::string& pin) override;
  void signedIn(const AuthAuthenticated& state) override;
  bool otherAnswer() override;

 private:
  QString email_;
  bool isFirstLogin_ = true;
};

class SalesNewPinState : public PinSetupState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString firstLoginToken READ firstLoginToken WRITE setFirstLoginToken NOTIFY firstLoginTokenChanged)

 public:
  explicit SalesNewPinState(QObject* parent = nullptr);
  SalesNewPinState(AuthBloc* bloc, QObject* parent);

  QString firstLoginToken() const { return firstLoginToken_; }
  void setFirstLoginToken(const QString& token);

 signals:
  void firstLoginTokenChanged();

 protected:
  void sendPin(AuthBloc& bloc, const std::string& pin) override;
  void signedIn(const AuthAuthenticated& state) override;
  bool keepEntriesOnFailure() const override { return true; }

 private:
  QString firstLoginToken_;
};

}  // namespace qiro::auth
