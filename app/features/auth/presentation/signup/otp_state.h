#pragma once
// The one-time code step, for sign-up (/signup/otp) and PIN reset
// (/reset-pin/otp). Opening it sends a six-digit code to `phoneNumber`
// (E.164) through AuthBloc's phone verifier, unless AuthBloc still holds the
// verification id of a code sent earlier in this flow (coming back and
// continuing again sends no second SMS). Either way the resend countdown
// starts at 120 s and ticks every second on qiro::clock(); "Resend code" is
// offered at 0 s, or at once when a send failed. A failed send (the desktop
// has no verification service unless the development verifier is chosen)
// shows the red snack "Could not send verification code. Please try again.",
// the banner and the link, and disables the boxes until a resend.
//
// Six complete boxes submit once: the code is verified under the id, the
// proof goes to AuthBloc (AuthVerifyPhoneEvent) for the setup token, and
// while that runs further submits are ignored. Answers to this screen's own
// exchange:
//   AuthPhoneVerified  forget the held code; push /signup/pin, or
//                      /reset-pin/set in the reset flow, with the token;
//   AuthAuthenticated  forget the held code; go to /dashboard;
//   AuthError          its message in a red snack; the digits stay.
// Work that finishes after the screen went away changes nothing.
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/auth/presentation/signup/otp_boxes.h"

namespace qiro::auth {

class AuthBloc;

class OtpState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString phoneNumber MEMBER phoneNumber_ NOTIFY changed)
  Q_PROPERTY(bool isResetFlow MEMBER isResetFlow_ NOTIFY changed)
  Q_PROPERTY(QStringList boxes READ boxes NOTIFY boxesChanged)
  Q_PROPERTY(int countdown READ countdown NOTIFY changed)
  // "We sent a 6-digit code to <phone>" and "Resend code in <n>s", in the
  // user's language.
  Q_PROPERTY(QString sentTo READ sentTo NOTIFY changed)
  Q_PROPERTY(QString resendIn READ resendIn NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY changed)
  Q_PROPERTY(bool sendFailed READ sendFailed NOTIFY changed)
  Q_PROPERTY(bool verifying READ verifying NOTIFY changed)
  Q_PROPERTY(bool boxesEnabled READ boxesEnabled NOTIFY changed)
  Q_PROPERTY(bool resendAvailable READ resendAvailable NOTIFY changed)

 public:
  static constexpr int kCountdownSeconds = 120;
  static constexpr Millis kTick{1000};

  // Uses the registry's AuthBloc unless one is given.
  explicit OtpState(QObject* parent = nullptr);
  OtpState(AuthBloc& bloc, QObject* parent);
  ~OtpState() override;

  QStringList boxes() const;
  int countdown() const { return countdown_; }
  QString sentTo() const;
  QString resendIn() const;
  bool sending() const { return sending_; }
  bool sendFailed() const { return sendFailed_; }
  bool verifying() const { return verifying_; }
  bool boxesEnabled() const { return !sending_ && !sendFailed_; }
  bool resendAvailable() const { return countdown_ < 1 || sendFailed_; }
  QString code() const { return boxes_.code(); }

  // Sends the code (or takes the held one) and starts the countdown.
  void open();
  void classBegin() override {}
  // Opens on the next turn of the event loop, once the page is in its
  // window (a failed send shows its snack bar through the window).
  void componentComplete() override;

  // Box `index` now reads `text` (typed or pasted).
  Q_INVOKABLE void enter(int index, const QString& text);
  // Enter in the last box, or six complete boxes.
  Q_INVOKABLE void submit();
  // "Resend code": light haptic, boxes emptied, countdown from 120, new send.
  Q_INVOKABLE void resend();
  Q_INVOKABLE void back();

 signals:
  void changed();
  void boxesChanged();
  // The view moves the keyboard focus to box `index`.
  void focusRequested(int index);
  // The view takes the focus from the boxes.
  void focusReleased();
  // A snack bar: red when `error`, else neutral.
  void snack(const qiro::l10n::SnackText& message, bool error);

 private:
  void attach(AuthBloc* bloc);
  void startResendTimer();
  void tick();
  Task<> sendCode();
  Task<> verifyAndExchange(std::string verificationId, std::string code);
  void onAuthState();

  AuthBloc* bloc_ = nullptr;
  QString phoneNumber_;
  bool isResetFlow_ = false;
  signup::OtpBoxes boxes_;
  int countdown_ = kCountdownSeconds;
  Timer timer_;
  bool sending_ = false;
  bool sendFailed_ = false;
  bool verifying_ = false;
  // Set once the proof went to AuthBloc: its answers are this screen's.
  bool exchanging_ = false;
  std::optional<std::string> verificationId_;
  std::optional<std::string> resendToken_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::auth
