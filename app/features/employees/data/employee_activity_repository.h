#pragma once
// One member's activity in a period on the backend: GET
// /stores/<store>/employees/<member>/activity?from=&to= with local times
// (fractional seconds, no zone). An answer whose `data.activity` is not an
// object gives the empty summary; a failed request is thrown to the caller
// (an ApiException).
#include <string>

#include "core/models/employee_model.h"
#include "core/utils/date_time.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
}

namespace qiro::employees {

class EmployeeActivityRepository {
 public:
  explicit EmployeeActivityRepository(ApiClient& api) : api_(&api) {}
  virtual ~EmployeeActivityRepository() = default;

  virtual Task<EmployeeActivitySummary> getEmployeeActivity(std::string employeeId, DateTime from, std::string storeId,
                                                            DateTime to);

 protected:
  EmployeeActivityRepository() = default;

 private:
  ApiClient* api_ = nullptr;
};

}  // namespace qiro::employees
