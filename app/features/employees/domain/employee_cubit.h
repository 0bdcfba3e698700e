#pragma once
// The members list's state holder: loads the store's members, appends a
// newly invited member, resends invitations and removes a member at once,
// putting the list back when the server refuses.
//
//   initial -> loading -> loaded | error            (each load)
//   any -> inviting (the list as it was) -> loaded   (each invitation)
//   loaded (without the member) [-> loaded (as before) on refusal]
//
// The current list is that of a loaded or inviting state, else empty.
// Operations are not queued: a load during a removal replaces the list, and
// a refused removal puts back the list as it was when the removal began.
//
// An answer for a store the cubit no longer serves (the screen switched
// stores meanwhile), or arriving after close(), changes no state: it
// belongs to a list that is no longer shown. Invitations, resends and
// removals are the owner's: when `mayManage` says no, they answer nothing
// (or false) without calling the server.
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/models/employee_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/employees/data/employee_repository.h"

namespace qiro::employees {

struct EmployeeInitial {
  bool operator==(const EmployeeInitial&) const = default;
};
struct EmployeeLoading {
  bool operator==(const EmployeeLoading&) const = default;
};
struct EmployeeLoaded {
  std::vector<EmployeeModel> employees;
  bool operator==(const EmployeeLoaded&) const = default;
};
struct EmployeeInviting {
  std::vector<EmployeeModel> employees;
  bool operator==(const EmployeeInviting&) const = default;
};
struct EmployeeError {
  std::string message;
  bool operator==(const EmployeeError&) const = default;
};
using EmployeeState = std::variant<EmployeeInitial, EmployeeLoading, EmployeeLoaded, EmployeeInviting, EmployeeError>;

// The message of a load without a store (the same words in both languages).
inline constexpr const char* kNoStoreSelected = "No store selected";

class EmployeeCubit {
 public:
  using Listener = std::function<void(const EmployeeState&)>;

  // `repository` must outlive the cubit's calls. `mayManage` empty: allowed.
  EmployeeCubit(EmployeeRepository& repository, std::string storeId, std::function<bool()> mayManage = {});
  EmployeeCubit(const EmployeeCubit&) = delete;
  EmployeeCubit& operator=(const EmployeeCubit&) = delete;

  const EmployeeState& state() const { return state_; }
  // Told every new state (after it is in place).
  void setListener(Listener listener) { listener_ = std::move(listener); }

  const std::string& storeId() const { return storeId_; }
  void setStoreId(std::string storeId) { storeId_ = std::move(storeId); }

  std::vector<EmployeeModel> currentList() const;

  Task<> loadEmployees();
  // (emailSent, tempPin) of the invitation, or nothing when it failed.
  Task<std::optional<TempPinResult>> inviteEmployee(std::string email, std::string fullName);
  Task<std::optional<TempPinResult>> resendInvite(std::string employeeId);
  // True when the server removed the member.
  Task<bool> removeEmployee(std::string employeeId);

  // No state changes from now on.
  void close() { closed_ = true; }
  bool isClosed() const { return closed_; }

 private:
  bool managing() const { return !mayManage_ || mayManage_(); }
  // Whether an answer to a call made for `storeId` may still change the state.
  bool serves(const std::string& storeId) const { return !closed_ && storeId == storeId_; }
  void emitState(EmployeeState state);

  EmployeeRepository& repository_;
  std::string storeId_;
  std::function<bool()> mayManage_;
  EmployeeState state_ = EmployeeInitial{};
  Listener listener_;
  bool closed_ = false;
  LifeToken life_;
};

}  // namespace qiro::employees
