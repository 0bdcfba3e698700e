#pragma once
// A PIN sign-in step: four digits typed on the pad or the keyboard, sent by
// themselves at the fourth digit. While the request runs every key is
// ignored; a refusal empties the PIN, turns the dots red (one shake) and says
// how many attempts are left or how long the account is locked; a success
// hands the stores to the store state and replaces the navigation stack with
// the user's home. The screen never blocks an attempt itself: the server
// decides each one.
//
// Subclasses give what differs between the owner's and the salesperson's
// screens: the request sent and the reaction to a success.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace qiro::auth {

class AuthBloc;
struct AuthAuthenticated;

class PinLoginState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the owner's or the salesperson's PIN step")
  Q_PROPERTY(int filled READ filled NOTIFY changed)
  Q_PROPERTY(bool errorFlag READ errorFlag NOTIFY changed)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack CONSTANT)

 public:
  PinLoginState(AuthBloc* bloc, QObject* parent);

  int filled() const { return static_cast<int>(pin_.size()); }
  const std::string& pin() const { return pin_; }
  bool errorFlag() const { return errorFlag_; }
  bool submitting() const { return submitting_; }
  QString message() const { return message_; }
  bool canGoBack() const { return canGoBack_; }

  // A digit key ("0".."9"); ignored while submitting or with four digits.
  Q_INVOKABLE void digit(const QString& digit);
  // The delete key; ignored while submitting or with no digit.
  Q_INVOKABLE void backspace();
  // The dots finished their shake: the red look ends.
  Q_INVOKABLE void shakeFinished();
  Q_INVOKABLE void back();

 signals:
  void changed();

 protected:
  // Sends the request for the four digits.
  virtual void sendPin(AuthBloc& bloc, const std::string& pin) = 0;
  // The request succeeded.
  virtual void signedIn(const AuthAuthenticated& state) = 0;
  // Another state answered the request; true when it was handled.
  virtual bool otherAnswer() { return false; }

  AuthBloc* bloc() const { return bloc_; }
  // The request is answered, but the screen stays busy (keys ignored).
  void stopListening() { awaitingAnswer_ = false; }

 private:
  void onAuthState();
  void refuse(QString message);

  AuthBloc* bloc_;
  std::string pin_;
  bool errorFlag_ = false;
  bool submitting_ = false;
  bool awaitingAnswer_ = false;
  QString message_;
  bool canGoBack_ = false;
};

// The owner's PIN after the phone step (`phoneNumber`: E.164, the route's
// extra; empty without one). "Forgot PIN?" starts the PIN reset.
class LoginPinState : public PinLoginState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString phoneNumber READ phoneNumber WRITE setPhoneNumber NOTIFY phoneNumberChanged)

 public:
  explicit LoginPinState(QObject* parent = nullptr);
  LoginPinState(AuthBloc* bloc, QObject* parent);

  QString phoneNumber() const { return phoneNumber_; }
  void setPhoneNumber(const QString& phone);

  Q_INVOKABLE void forgotPin();

 signals:
  void phoneNumberChanged();

 protected:
  void sendPin(AuthBloc& bloc, const std::string& pin) override;
  void signedIn(const AuthAuthenticated& state) override;

 private:
  QString phoneNumber_;
};

}  // namespace qiro::auth
