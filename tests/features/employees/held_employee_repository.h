#pragma once
// A member repository whose answers a test sets or holds back, and a member
// made from an id and a name.
#include <string>
#include <vector>

#include "core/network/completion.h"
#include "core/utils/task.h"
#include "features/employees/data/employee_repository.h"

namespace qiro::test {

inline EmployeeModel memberNamed(std::string id, std::string name) {
  EmployeeModel m;
  m.id = std::move(id);
  m.fullName = std::move(name);
  return m;
}

// Every call is recorded; each answer waits on a completion the test sets
// (or is set before the call for an immediate answer).
class HeldEmployeeRepository final : public employees::EmployeeRepository {
 public:
  Task<Either<std::vector<EmployeeModel>>> getEmployees(std::string storeId) override {
    log.push_back("get " + storeId);
    co_return co_await listAnswer;
  }
  Task<Either<StaffInvitation>> addEmployee(std::string storeId, Json body) override {
    log.push_back("add " + storeId + " " + body.dump());
    co_return co_await inviteAnswer;
  }
  Task<Either<employees::TempPinResult>> resendInvite(std::string storeId, std::string id) override {
    log.push_back("resend " + storeId + " " + id);
    co_return co_await pinAnswer;
  }
  Task<Either<employees::TempPinResult>> resetEmployeePin(std::string storeId, std::string id) override {
    log.push_back("reset " + storeId + " " + id);
    co_return co_await pinAnswer;
  }
  Task<Either<bool>> deactivateEmployee(std::string storeId, std::string id) override {
    log.push_back("deactivate " + storeId + " " + id);
    co_return co_await deactivateAnswer;
  }
  Task<Either<EmployeeModel>> updateEmployee(std::string storeId, std::string id, Json body) override {
    log.push_back("update " + storeId + " " + id);
    bodies.push_back(std::move(body));
    co_return co_await updateAnswer;
  }
  Task<Either<void>> removeEmployee(std::string storeId, std::string id) override {
    log.push_back("remove " + storeId + " " + id);
    co_return co_await removeAnswer;
  }

  std::vector<std::string> log;
  std::vector<Json> bodies;
  Completion<Either<std::vector<EmployeeModel>>> listAnswer;
  Completion<Either<StaffInvitation>> inviteAnswer;
  Completion<Either<employees::TempPinResult>> pinAnswer;
  Completion<Either<bool>> deactivateAnswer;
  Completion<Either<EmployeeModel>> updateAnswer;
  Completion<Either<void>> removeAnswer;
};

}  // namespace qiro::test
