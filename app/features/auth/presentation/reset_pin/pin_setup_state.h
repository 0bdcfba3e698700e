#pragma once
// Choosing a new PIN: typed once, then a second time to confirm. Four digits
// in the first step open the confirmation 300 ms later (digits typed
// meanwhile are not added); a confirmation equal to the first entry is sent,
// a different one turns the dots red for 600 ms and then both entries start
// over. While the request runs every key is ignored. The state acts on the
// first answer to its own request only: once that came, later states of the
// authentication holder (a later step's failure) leave it alone.
//
// Subclasses give the request and what a failure keeps: the owner's PIN
// reset starts over, the salesperson's first PIN keeps both entries.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/clock.h"
#include "features/auth/presentation/bloc/auth_bloc.h"

namespace qiro::auth {

class PinSetupState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the PIN reset's or the salesperson's first-PIN step")
  Q_PROPERTY(int filled READ filled NOTIFY changed)
  Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
  Q_PROPERTY(bool mismatch READ mismatch NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool canGoBack READ canGoBack CONSTANT)

 public:
  static constexpr Millis kConfirmDelay{300};
  static constexpr Millis kMismatchShown{600};

  PinSetupState(AuthBloc* bloc, QObject* parent);

  // Digits of the entry on screen: the confirmation while confirming.
  int filled() const { return static_cast<int>((confirming_ ? confirmPin_ : pin_).size()); }
  const std::string& pin() const { return pin_; }
  const std::string& confirmPin() const { return confirmPin_; }
  bool confirming() const { return confirming_; }
  bool mismatch() const { return mismatch_; }
  bool loading() const { return loading_; }
  bool canGoBack() const { return canGoBack_; }

  Q_INVOKABLE void digit(const QString& digit);
  Q_INVOKABLE void backspace();
  // Back from the confirmation returns to the first entry (kept); back from
  // the first entry leaves the screen.
  Q_INVOKABLE void back();

 signals:
  void changed();
  // A failure to show in a red snack bar.
  void failed(const qiro::l10n::SnackText& message);

 protected:
  // Whether the matching PIN may be sent; false when the step cannot send it
  // (and has said why).
  virtual bool readyToSend() { return true; }
  virtual void sendPin(AuthBloc& bloc, const std::string& pin) = 0;
  // An answer to the request other than sign-in or an error; true when handled.
  virtual bool otherAnswer(const AuthState& /*state*/) { return false; }
  virtual void signedIn(const AuthAuthenticated& state) = 0;
  // After a failure: true keeps both entries and the step as they are.
  virtual bool keepEntriesOnFailure() const = 0;

 private:
  void checkMatch();
  void onAuthState();

  AuthBloc* bloc_;
  std::string pin_;
  std::string confirmPin_;
  bool confirming_ = false;
  bool mismatch_ = false;
  bool loading_ = false;
  // This state's request was sent and has not been answered yet.
  bool awaitingAnswer_ = false;
  bool canGoBack_ = false;
  Timer confirmTimer_;
  Timer mismatchTimer_;
};

// The last step of "Forgot PIN?": the new PIN with the setup token that the
// code check gave (`setupToken`, the route's extra).
class ResetPinState : public PinSetupState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken READ setupToken WRITE setSetupToken NOTIFY setupTokenChanged)

 public:
  explicit ResetPinState(QObject* parent = nullptr);
  ResetPinState(AuthBloc* bloc, QObject* parent);

  QString setupToken() const { return setupToken_; }
  void setSetupToken(const QString& token);

 signals:
  void setupTokenChanged();

 protected:
  void sendPin(AuthBloc& bloc, const std::string& pin) override;
  void signedIn(const AuthAuthenticated& state) override;
  bool keepEntriesOnFailure() const override { return false; }

 private:
  QString setupToken_;
};

}  // namespace qiro::auth
