#pragma once
// The PIN pad that confirms an account deletion. The fourth digit starts
// the check: POST /auth/verify-pin; a confirmed PIN adds
// AuthDeleteAccountEvent to the authentication holder, and from then on
// (never before) its states are followed: signed out goes to /welcome with
// the stack replaced, an error is a failed attempt with the holder's own
// message. A wrong PIN is a failed attempt too; the third failed attempt
// locks the pad for as long as the screen is open, as does the server's
// ACCOUNT_LOCKED. Only the owner deletes the account: for anyone else
// nothing is sent. Any other failure (no answer, an error status, an
// answer without a boolean data.valid) counts as an attempt with the
// generic message and never locks by itself.
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

#include "core/utils/task.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class DeleteAccountPinState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // How many digits are entered (0 to 4); the digits stay here.
  Q_PROPERTY(int filled READ filled NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  // The red line under the dots; empty when none.
  Q_PROPERTY(QString message READ message NOTIFY changed)
  Q_PROPERTY(int attempts READ attempts NOTIFY changed)

 public:
  static constexpr int kMaxAttempts = 3;

  explicit DeleteAccountPinState(QObject* parent = nullptr);
  DeleteAccountPinState(SettingsServices services, QObject* parent);
  ~DeleteAccountPinState() override;

  int filled() const { return static_cast<int>(pin_.size()); }
  bool busy() const { return busy_; }
  bool locked() const { return locked_; }
  QString message() const { return message_; }
  int attempts() const { return attempts_; }

  Q_INVOKABLE void digit(const QString& digit);
  Q_INVOKABLE void backspace();

  // The check and the deletion, started by the fourth digit.
  Task<> verifyAndDelete();

 signals:
  void changed();
  // The dots shake once, from the start.
  void shake();

 private:
  enum class Failure { wrongPin, other };
  void failedAttempt(QString text, Failure kind);
  // Locks the pad with the message `textKey`.
  void lockPad(const char* textKey);
  void followDeletion();
  void stopFollowing();

  SettingsServices services_;
  std::string pin_;
  int attempts_ = 0;
  bool busy_ = false;
  bool locked_ = false;
  QString message_;
  QMetaObject::Connection following_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
