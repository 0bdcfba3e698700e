#pragma once
// The sign-up PIN step: the owner types a 4-digit PIN, then (300 ms after its
// fourth digit) the same PIN again. Digits pressed in those 300 ms are
// dropped (the first entry is full). Two equal entries go to AuthBloc once
// as AuthSetPinEvent {setupToken, pin}; while it runs the keypad is ignored.
// Two different entries: heavy haptic, the mismatch shows for 600 ms, then
// both entries are emptied and the owner starts over. Answers to this
// screen's own request:
//   AuthPinSet  push /signup/name with the answer's setup token (the keypad
//               stays inert: this PIN is set);
//   AuthError   its message in a red snack; the keypad works again with both
//               entries kept, so the next digit sends the same PIN again.
// A screen opened without a setup token cannot set a PIN: a match then shows
// "Could not start sign up. Try again." and sends nothing.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "core/l10n/snack_text.h"
#include "features/auth/presentation/reset_pin/pin_setup_state.h"

namespace qiro::auth {

class AuthBloc;

class CreatePinState : public PinSetupState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)

 public:
  static constexpr int kLength = 4;

  explicit CreatePinState(QObject* parent = nullptr);
  CreatePinState(AuthBloc& bloc, QObject* parent);

  const std::string& confirmation() const { return confirmPin(); }

 signals:
  void snack(const qiro::l10n::SnackText& message, bool error);

 protected:
  bool readyToSend() override;
  void sendPin(AuthBloc& bloc, const std::string& pin) override;
  bool otherAnswer(const AuthState& state) override;
  // Setting the PIN never signs in.
  void signedIn(const AuthAuthenticated&) override {}
  bool keepEntriesOnFailure() const override { return true; }

 private:
  QString setupToken_;
};

}  // namespace qiro::auth
