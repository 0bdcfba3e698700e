#pragma once
// The store's members on the backend, under /stores/<store>/employees: list,
// invite, resend an invitation, reset a temporary PIN, deactivate, update
// (code, permission flags, commission rate) and remove. Every call goes out
// at once (nothing is queued) and answers an either-value: on the left the
// user-facing text of whatever failed (ApiException::safeMessage), on the
// right the result. Nothing is thrown to the caller and nothing is retried.
//
// Listing also refreshes the store's local roster (`store_members`); when
// the list cannot be fetched or read, the roster answers in its place as
// long as it holds a member. Members read from the roster carry no figures,
// rank or settings, and count as having had their invitation sent (the
// roster keeps no invitation state; the server's own default is "sent").
//
// Store and member ids go into paths as single percent-encoded segments.
// Temporary PINs pass through to the caller only: nothing here logs, caches
// or stores them.
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/models/employee_model.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
class AppDatabase;
}  // namespace qiro

namespace qiro::employees {

// What a resent invitation or a PIN reset gives back.
struct TempPinResult {
  bool emailSent = false;
  std::string tempPin;  // empty when the server sent none

  bool operator==(const TempPinResult&) const = default;
};

class EmployeeRepository {
 public:
  // `database` null: no roster is written or read.
  EmployeeRepository(ApiClient& api, AppDatabase* database);
  // Without a backend (views shown without services, test doubles): every
  // call answers the generic failure.
  EmployeeRepository();
  virtual ~EmployeeRepository() = default;
  EmployeeRepository(const EmployeeRepository&) = delete;
  EmployeeRepository& operator=(const EmployeeRepository&) = delete;

  // GET: `data.employees` (absent or null: none), every element an object.
  virtual Task<Either<std::vector<EmployeeModel>>> getEmployees(std::string storeId);
  // POST with `body`: `data.employee` (required), `data.emailSent` (a
  // boolean; absent or null: false), `data.tempPin` (absent or null: "").
  virtual Task<Either<StaffInvitation>> addEmployee(std::string storeId, Json body);
  // POST …/<member>/resend-invite, no body: `data` may be absent.
  virtual Task<Either<TempPinResult>> resendInvite(std::string storeId, std::string employeeId);
  // POST …/<member>/reset-pin, no body: as resendInvite.
  virtual Task<Either<TempPinResult>> resetEmployeePin(std::string storeId, std::string employeeId);
  // PATCH …/<member>/deactivate: `data.deactivated` when it is a boolean, else true.
  virtual Task<Either<bool>> deactivateEmployee(std::string storeId, std::string employeeId);
  // PUT …/<member> with `body`: `data.employee` (required).
  virtual Task<Either<EmployeeModel>> updateEmployee(std::string storeId, std::string employeeId, Json body);
  // DELETE …/<member>: any successful answer.
  virtual Task<Either<void>> removeEmployee(std::string storeId, std::string employeeId);

 private:
  Task<std::vector<EmployeeModel>> cachedEmployees(std::string storeId);
  Task<> cacheEmployees(std::string storeId, const std::vector<EmployeeModel>& employees);

  ApiClient* api_ = nullptr;
  AppDatabase* database_ = nullptr;
};

}  // namespace qiro::employees
