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

#include <memory>

#include "core/utils/clock.h"

namespace qiro::auth {

class AuthBloc;

class CreatePinState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)
  Q_PROPERTY(bool confirming READ confirming NOTIFY changed)
  Q_PROPERTY(bool mismatch READ mismatch NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // Digits in the active entry (the confirmation while confirming).
  Q_PROPERTY(int filled READ filled NOTIFY changed)

 public:
  static constexpr int kLength = 4;
  static constexpr Millis kConfirmDelay{300};
  static constexpr Millis kMismatchShown{600};

  explicit CreatePinState(QObject* parent = nullptr);
  CreatePinState(AuthBloc& bloc, QObject* parent);
  ~CreatePinState() override;

  bool confirming() const { return confirming_; }
  bool mismatch() const { return mismatch_; }
  bool loading() const { return loading_; }
  int filled() const { return int((confirming_ ? confirmation_ : pin_).size()); }
  const QString& pin() const { return pin_; }
  const QString& confirmation() const { return confirmation_; }

  Q_INVOKABLE void digit(const QString& digit);
  Q_INVOKABLE void backspace();
  // Back from the confirmation returns to the first entry (PIN kept); back
  // from the first entry leaves the screen.
  Q_INVOKABLE void back();

 signals:
  void changed();
  void snack(const QString& message, bool error);

 private:
  void attach(AuthBloc* bloc);
  void checkMatch();
  void onAuthState();

  AuthBloc* bloc_ = nullptr;
  QString setupToken_;
  QString pin_;
  QString confirmation_;
  bool confirming_ = false;
  bool mismatch_ = false;
  bool loading_ = false;
  bool awaiting_ = false;  // AuthBloc's next answer is this screen's
  Timer confirmTimer_;
  Timer mismatchTimer_;
};

}  // namespace qiro::auth
