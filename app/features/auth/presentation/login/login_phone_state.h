#pragma once
// The owner login's phone step: a dial code (Cameroon's by default), the
// typed number and "Continue", which asks the authentication holder whether
// an account exists for the E.164 number and whether it is locked. The
// answer opens the PIN step, or shows why not: no account (with a link to
// sign-up) or a lock with its duration. Only answers to this screen's own
// request are acted on; states that other screens cause are ignored.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qiro::auth {

class AuthBloc;

class LoginPhoneState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString dialCode READ dialCode NOTIFY changed)
  Q_PROPERTY(QString flag READ flag NOTIFY changed)
  Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool showSignUpLink READ showSignUpLink NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack CONSTANT)
  // The picker's countries, as the sign-up phone step lists them: {dialCode, flag, name}.
  Q_PROPERTY(QVariantList countries READ countries CONSTANT)

 public:
  // Cameroon: the dial code and flag the screen opens with.
  static constexpr const char* kDefaultFlag = "\U0001F1E8\U0001F1F2";

  // With the holder in force (see sign_in_services.h).
  explicit LoginPhoneState(QObject* parent = nullptr);
  LoginPhoneState(AuthBloc* bloc, QObject* parent);

  QString dialCode() const { return dialCode_; }
  QString flag() const { return flag_; }
  QString phone() const { return phone_; }
  bool loading() const { return loading_; }
  QString error() const { return error_; }
  // The error is the no-account message of the current language.
  bool showSignUpLink() const;
  bool isValid() const;
  bool canContinue() const { return isValid() && !loading_; }
  bool canGoBack() const { return canGoBack_; }
  static QVariantList countries();

  // Every edit of the number clears the error.
  void setPhone(const QString& phone);
  // A country was chosen in the picker: its dial code and flag; clears the error.
  Q_INVOKABLE void setCountry(const QString& dialCode, const QString& flag);
  // Row `index` of `countries` was picked; an index outside it changes nothing.
  Q_INVOKABLE void pickCountry(int index);
  // "Continue": nothing unless valid and idle.
  Q_INVOKABLE void submit();
  // "Create an Account": this screen gives way to the sign-up phone screen.
  Q_INVOKABLE void createAccount();
  Q_INVOKABLE void back();
  Q_INVOKABLE void openPrivacy();
  Q_INVOKABLE void openTerms();

 signals:
  void changed();

 private:
  void onAuthState();
  void setError(QString error);

  AuthBloc* bloc_;
  QString dialCode_;
  QString flag_;
  QString phone_;
  bool loading_ = false;
  QString error_;
  bool canGoBack_ = false;
};

}  // namespace qiro::auth
