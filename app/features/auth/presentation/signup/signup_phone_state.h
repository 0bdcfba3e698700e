#pragma once
// The sign-up phone step. The owner picks a country (Cameroon, "+237", at
// first) and types a number; "Continue" is offered from 7 national digits
// on. On Continue the national length must fit the country (Cameroon: 9):
// otherwise the heavy haptic and "Check the number. A Cameroon number has 9
// digits after +237." and no request. A plausible number goes to AuthBloc as
// AuthCheckPhoneEvent {national digits, dial code}; while it runs further
// presses do nothing. The answer:
//   AuthPhoneAvailable  AuthPhoneSubmitted, then /signup/otp is pushed with
//                       the dial code immediately followed by the national
//                       digits ("+237677123456");
//   AuthError           its message is shown; number and country stay.
// Only answers to this screen's own request count: other AuthBloc states,
// and any state while no check is running, are ignored.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace qiro::auth {

class AuthBloc;

class SignupPhoneState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
  Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
  Q_PROPERTY(QString flag READ flag NOTIFY changed)
  Q_PROPERTY(QString countryName READ countryName NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  // The legal line as styled text: the two links ("privacy", "terms") bold.
  Q_PROPERTY(QString legalLine READ legalLine NOTIFY changed)
  // [{dialCode, flag, name}] of the picker, in table order.
  Q_PROPERTY(QVariantList countries READ countries CONSTANT)

 public:
  // Uses the registry's AuthBloc unless one is given.
  explicit SignupPhoneState(QObject* parent = nullptr);
  SignupPhoneState(AuthBloc& bloc, QObject* parent);

  QString phone() const { return phone_; }
  // Every change clears the error.
  void setPhone(const QString& phone);
  QString dialCode() const { return QString::fromStdString(dialCode_); }
  QString flag() const;
  QString countryName() const { return QString::fromStdString(countryName_); }
  bool loading() const { return loading_; }
  QString error() const;
  QString legalLine() const;
  bool canContinue() const;
  static QVariantList countries();

  // A row of the picker was tapped: light haptic, that country, no error.
  Q_INVOKABLE void pickCountry(int index);
  // "Continue".
  Q_INVOKABLE void submit();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openTerms();
  Q_INVOKABLE void back();

 signals:
  void changed();

 private:
  void attach(AuthBloc* bloc);
  void onAuthState();

  enum class ErrorKind { none, length, server };

  AuthBloc* bloc_ = nullptr;
  QString phone_;
  std::string dialCode_ = "+237";
  std::string iso2_ = "CM";
  std::string countryName_ = "Cameroon";
  bool loading_ = false;
  ErrorKind errorKind_ = ErrorKind::none;
  QString serverError_;
};

}  // namespace qiro::auth
