/*
 * Holds the state of one store's member list and hands each new state to the listener. Loading,
 * inviting and removing copy the store id before they wait, and after resuming they emit only if
 * the cubit is still alive and still serves that store. Inviting and removing start from the
 * current list and return to it when the request fails. Once closed, the cubit neither changes its
 * state nor reports one.
 */
#include "features/employees/domain/employee_cubit.h"

#include <utility>

#include "core/utils/task.h"

namespace qiro::employees {

EmployeeCubit::EmployeeCubit(EmployeeRepository& repository, std::string storeId, std::function<bool()> mayManage)
    : repository_(repository), storeId_(std::move(storeId)), mayManage_(std::move(mayManage)) {}

// States other than loaded and inviting give an empty list, and an invitation or removal begun
// then starts from that.
std::vector<EmployeeModel> EmployeeCubit::currentList() const {
  if (const auto* loaded = std::get_if<EmployeeLoaded>(&state_)) return loaded->employees;
  if (const auto* inviting = std::get_if<EmployeeInviting>(&state_)) return inviting->employees;
  return {};
}

void EmployeeCubit::emitState(EmployeeState state) {
  if (closed_) return;
  state_ = std::move(state);
  if (listener_) listener_(state_);
}

Task<> EmployeeCubit::loadEmployees() {
  const auto alive = life_.watch();
  if (storeId_.empty()) {
    emitState(EmployeeError{kNoStoreSelected});
    co_return;
  }
  const std::string storeId = storeId_;
  emitState(EmployeeLoading{});
  auto result = co_await repository_.getEmployees(storeId);
  // The order matters: serves is a call on the cubit, so it may run only once alive has shown that
  // the cubit still exists.
  if (!alive || !serves(storeId)) co_return;
  if (result) {
    emitState(EmployeeLoaded{std::move(*result)});
  } else {
    emitState(EmployeeError{std::move(result.error())});
  }
}

Task<std::optional<TempPinResult>> EmployeeCubit::inviteEmployee(std::string email, std::string fullName) {
  const auto alive = life_.watch();
  if (storeId_.empty() || !managing()) co_return std::nullopt;
  const std::string storeId = storeId_;
  std::vector<EmployeeModel> previous = currentList();
  emitState(EmployeeInviting{previous});
  Json body = Json::object();
  body["email"] = std::move(email);
  body["fullName"] = std::move(fullName);
  auto result = co_await repository_.addEmployee(storeId, std::move(body));
  if (!alive) co_return std::nullopt;
  if (!result) {
    if (serves(storeId)) emitState(EmployeeLoaded{std::move(previous)});
    co_return std::nullopt;
  }
  TempPinResult answer{.emailSent = result->emailSent, .tempPin = std::move(result->tempPin)};
  // The answer with its PIN is returned even when another store is served by now; only the list is
  // then left alone.
  if (serves(storeId)) {
    previous.push_back(std::move(result->employee));
    emitState(EmployeeLoaded{std::move(previous)});
  }
  co_return answer;
}

Task<std::optional<TempPinResult>> EmployeeCubit::resendInvite(std::string employeeId) {
  if (storeId_.empty() || !managing()) co_return std::nullopt;
  // Nothing of the cubit is touched after this wait, so no watch is taken.
  auto result = co_await repository_.resendInvite(storeId_, std::move(employeeId));
  if (!result) co_return std::nullopt;
  co_return std::move(*result);
}

Task<bool> EmployeeCubit::removeEmployee(std::string employeeId) {
  const auto alive = life_.watch();
  if (storeId_.empty() || !managing()) co_return false;
  const std::string storeId = storeId_;
  std::vector<EmployeeModel> previous = currentList();
  std::vector<EmployeeModel> shortened;
  for (const EmployeeModel& employee : previous) {
    if (employee.id != employeeId) shortened.push_back(employee);
  }
  // The member leaves the list before the server has answered. With A and B listed, removing A
  // shows B alone, and a failure brings back A and B from `previous`.
  emitState(EmployeeLoaded{std::move(shortened)});
  auto result = co_await repository_.removeEmployee(storeId, std::move(employeeId));
  if (!alive) co_return false;
  if (!result) {
    if (serves(storeId)) emitState(EmployeeLoaded{std::move(previous)});
    co_return false;
  }
  co_return true;
}

}  // namespace qiro::employees
