#pragma once
// The change-PIN screen in three steps: the current PIN (checked by the
// server before the user may go on), the new PIN, and the new PIN again.
// The change goes to /auth/change-pin, or to /auth/salesperson/change-pin
// when the screen was opened on the salesperson's route. A refusal of the
// current PIN, by the check or by the change, empties that field and brings
// the user back to step 0; the new PIN and its confirmation are kept. A
// check that cannot be completed lets the user go on: the change settles it.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/task.h"
#include "features/settings/presentation/account/account_rules.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class ChangePinState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // From the route: false on /settings/change-pin, true on the salesperson's.
  Q_PROPERTY(bool isSalesperson READ isSalesperson WRITE setIsSalesperson NOTIFY isSalespersonChanged)
  // 0 current PIN, 1 new PIN, 2 confirmation.
  Q_PROPERTY(int step READ step NOTIFY stepChanged)
  // +1 after a step forward, -1 after a step back.
  Q_PROPERTY(int direction READ direction NOTIFY stepChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(QString error READ error NOTIFY errorChanged)
  Q_PROPERTY(QString currentPin READ currentPin NOTIFY pinsChanged)
  Q_PROPERTY(QString newPin READ newPin NOTIFY pinsChanged)
  Q_PROPERTY(QString confirmPin READ confirmPin NOTIFY pinsChanged)
  // The field of the current step holds exactly 4 digits.
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY pinsChanged)

 public:
  explicit ChangePinState(QObject* parent = nullptr);
  ChangePinState(SettingsServices services, QObject* parent);
  ~ChangePinState() override;

  bool isSalesperson() const { return isSalesperson_; }
  void setIsSalesperson(bool value);
  int step() const { return step_; }
  int direction() const { return direction_; }
  bool busy() const { return busy_; }
  QString error() const { return error_; }
  QString currentPin() const { return pinText(0); }
  QString newPin() const { return pinText(1); }
  QString confirmPin() const { return pinText(2); }
  Q_INVOKABLE QString pinText(int step) const;
  bool canContinue() const;

  // A change of the field of `step`: only its digits, the first 4, are
  // kept (the view takes the cleaned text back); the error is cleared.
  Q_INVOKABLE void setPin(int step, const QString& text);
  // The primary button: runs only when canContinue and not busy.
  Q_INVOKABLE void primaryAction();
  // The back button: leaves the screen on step 0, else one step back.
  Q_INVOKABLE void handleBack();

  Task<> runPrimaryAction();

 signals:
  void isSalespersonChanged();
  void stepChanged();
  void busyChanged();
  void errorChanged();
  void pinsChanged();
  // The field of the current step takes the keyboard (after the next frame).
  void focusRequested();
  // The snack bar of a changed PIN (shown as the page closes).
  void message(const qiro::l10n::SnackText& text);

 private:
  Task<PinVerdict> verifyCurrentPin();
  Task<> submit();
  void setError(std::string_view key);
  void setBusy(bool busy);
  void goTo(int step, int direction);
  void clearPin(int step);

  SettingsServices services_;
  bool isSalesperson_ = false;
  std::array<std::string, 3> pins_;
  int step_ = 0;
  int direction_ = 1;
  bool busy_ = false;
  QString error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings
