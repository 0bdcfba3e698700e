#pragma once
// The members list: the store's members as cards (medal or initial,
// pending tag, code, "Invite not sent" with Resend, revenue and sales
// count), the invitation with its checks, resends, removals and the
// temporary-PIN sheet, over the screen's own EmployeeCubit.
//
//   phase: "loading" | "error" (offline panel) | "list" | "empty"
//
// The cubit is made with the current store's id and loads at once when
// there is one; a switch to another store reloads for it (a switch to no
// store changes nothing). Invitations, resends and removals are the
// owner's: for a salesperson the screen offers none and the cubit refuses
// them. Temporary PINs reach the sheet and, on a tap, the clipboard: they
// are never logged or kept here.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/employees/domain/employee_cubit.h"
#include "features/employees/presentation/common/employees_services.h"

namespace qiro::employees {

// One member's card as shown.
struct EmployeeCard {
  std::string id;
  QString avatar;
  bool pending = false;
  bool deactivated = false;
  QString name;
  QString email;
  QString code;  // "Code: A1", or ""
  bool showResend = false;
  QString revenue;  // "" when none
  QString sales;    // "" when none
  bool operator==(const EmployeeCard&) const = default;
};

class EmployeeCardModel : public WatchedListModel<EmployeeCard> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by EmployeesState")

 public:
  explicit EmployeeCardModel(QObject* parent = nullptr);
};

class EmployeesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString phase READ phase NOTIFY changed)
  Q_PROPERTY(QObject* members READ members CONSTANT)
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)

 public:
  explicit EmployeesState(QObject* parent = nullptr);
  EmployeesState(EmployeesServices services, QObject* parent);
  ~EmployeesState() override;

  QString phase() const;
  QObject* members() const { return model_.get(); }
  bool canManage() const { return services_.managesMembers(); }
  const std::vector<EmployeeCard>& cards() const { return model_->rows(); }
  const EmployeeCubit& cubit() const { return *cubit_; }

  Q_INVOKABLE void reload();
  // The invitation form's errors: {name, email}, each "" when it passes.
  Q_INVOKABLE QVariantMap checkInvite(const QString& name, const QString& email) const;
  // Sends the invitation when both fields pass; false (nothing sent) otherwise.
  Q_INVOKABLE bool invite(const QString& name, const QString& email);
  Q_INVOKABLE void resend(const QString& id);
  Q_INVOKABLE void remove(const QString& id);
  Q_INVOKABLE void openDetails(const QString& id);
  // The PIN as the sheet shows it, one space between characters.
  Q_INVOKABLE QString spaced(const QString& pin) const;
  // A tap on the sheet's PIN: the PIN itself onto the clipboard.
  Q_INVOKABLE void copyPin(const QString& pin);

  Task<> load();
  Task<> runInvite(std::string email, std::string name);
  Task<> runResend(std::string id);
  Task<> runRemove(std::string id);
  Task<> runOpenDetails(std::string id);

 signals:
  void changed();
  // tone: "error", "success" or "warning".
  void message(const qiro::l10n::SnackText& text, const QString& tone);
  // Opens the temporary-PIN sheet (never for an empty PIN).
  void tempPinRequested(bool emailSent, const QString& name, const QString& pin);

 private:
  QString text(std::string_view key) const;
  void onStoreChanged();
  void show(const EmployeeState& state);
  EmployeeCard cardOf(const EmployeeModel& member) const;
  void requestPin(bool emailSent, const std::string& name, const std::string& pin);

  EmployeesServices services_;
  std::string storeId_;
  std::unique_ptr<EmployeeRepository> ownRepository_;  // only when none is registered
  std::unique_ptr<EmployeeCubit> cubit_;
  std::unique_ptr<EmployeeCardModel> model_;
  std::shared_ptr<Watch<std::vector<EmployeeCard>>::State> feed_;
  LifeToken life_;
};

}  // namespace qiro::employees
