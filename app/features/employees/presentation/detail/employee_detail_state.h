#pragma once
// One member of the current store: the salesperson code, the commission
// rate and the twelve permission flags, edited on the screen and sent
// together by "Save changes"; the member's figures; the activity log; a
// new temporary PIN; deactivation. A save or a deactivation that succeeds
// closes the screen answering true (the list reloads); the back button
// answers false.
//
// The flags start from the member's settings (on only for the boolean
// true). A member whose settings are unknown (read from an old roster, or
// opened without the list's member) shows them inert and a save leaves the
// server's flags as they are: unknown flags are never sent as off. Swap and trade-in show only when the store sells phones, but are
// sent either way; the below-minimum switch is inert while discounts are
// off, and sent as it stands. Settings keys the screen does not know are
// sent back unchanged.
//
// The commission rate must read as a number from 0 to 100 (an empty field
// is 0): anything else is refused before anything is sent. Saving, PIN
// reset and deactivation need a current store ("No active store
// selected." otherwise) and are the owner's: a salesperson is offered none
// and this state refuses them. Each has its own busy flag holding back only
// its own button. A new temporary PIN goes to the sheet only.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/l10n/snack_text.h"
#include "core/models/employee_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/employees/domain/member_rules.h"
#include "features/employees/presentation/common/employees_services.h"

namespace qiro::employees {

class EmployeeDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's member (an EmployeeModel); set once, when the screen opens.
  Q_PROPERTY(QVariant employee READ employee WRITE setEmployee NOTIFY changed)
  Q_PROPERTY(QString avatar READ avatar NOTIFY changed)
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString email READ email NOTIFY changed)
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(bool active READ active NOTIFY changed)
  Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
  Q_PROPERTY(QString rate READ rate WRITE setRate NOTIFY changed)
  // [{index, key, label, note, on, shown, enabled, indented}] in the switches' order.
  Q_PROPERTY(QVariantList flags READ flags NOTIFY changed)
  // False while the member's flags are unknown; the screen then says so.
  Q_PROPERTY(bool flagsKnown READ flagsKnown NOTIFY changed)
  Q_PROPERTY(QString totalSales READ totalSales NOTIFY changed)
  Q_PROPERTY(QString revenue READ revenue NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool resetting READ resetting NOTIFY changed)
  Q_PROPERTY(bool deactivating READ deactivating NOTIFY changed)
  Q_PROPERTY(bool canManage READ canManage CONSTANT)

 public:
  explicit EmployeeDetailState(QObject* parent = nullptr);
  EmployeeDetailState(EmployeesServices services, QObject* parent);
  ~EmployeeDetailState() override;

  QVariant employee() const { return QVariant::fromValue(employee_); }
  void setEmployee(const QVariant& value);
  void setMember(EmployeeModel member);

  QString avatar() const;
  QString name() const;
  QString email() const;
  // The status as a label in the chosen language ("Active", "Pending",
  // "Deactivated"); a status this app does not know, as the server wrote it.
  QString status() const;
  bool active() const { return employee_.status == "active"; }
  QString code() const { return code_; }
  void setCode(const QString& code);
  QString rate() const { return rate_; }
  void setRate(const QString& rate);
  QVariantList flags() const;
  bool flagsKnown() const { return employee_.settings.has_value(); }
  QString totalSales() const;
  QString revenue() const;
  bool saving() const { return saving_; }
  bool resetting() const { return resetting_; }
  bool deactivating() const { return deactivating_; }
  bool canManage() const { return services_.managesMembers(); }
  bool sellsPhones() const { return sellsPhones_; }
  const PermissionValues& values() const { return values_; }

  Q_INVOKABLE void setFlag(int index, bool on);
  Q_INVOKABLE void save();
  Q_INVOKABLE void resetPin();
  Q_INVOKABLE void deactivate();
  Q_INVOKABLE void openActivity();
  Q_INVOKABLE void back();
  Q_INVOKABLE QString spaced(const QString& pin) const;
  Q_INVOKABLE void copyPin(const QString& pin);

  Task<> runSave();
  Task<> runResetPin();
  Task<> runDeactivate();
  Task<> loadSellsPhones();

 signals:
  void changed();
  // tone: "error", "success" or "warning".
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  void tempPinRequested(bool emailSent, const QString& name, const QString& pin);

 private:
  QString text(std::string_view key) const;
  // The current store's id, or the red "No active store selected." and "".
  std::string storeOrComplain();

  EmployeesServices services_;
  std::unique_ptr<EmployeeRepository> ownRepository_;  // only when none is registered
  EmployeeModel employee_;
  QString code_;
  QString rate_;
  PermissionValues values_{};
  bool sellsPhones_ = false;
  bool saving_ = false;
  bool resetting_ = false;
  bool deactivating_ = false;
  LifeToken life_;
};

}  // namespace qiro::employees
