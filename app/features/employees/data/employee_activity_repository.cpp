/*
 * Reads one member's activity for a period with a single GET and turns the answer into a summary.
 * A failed request is thrown through the task, while an answer of another shape gives the empty
 * summary.
 */
#include "features/employees/data/employee_activity_repository.h"

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/errors.h"
#include "core/utils/task.h"

namespace qiro::employees {

namespace employee_activity_repository_detail {

std::string activityPath(const std::string& storeId, const std::string& employeeId) {
  return apiPath({"stores", storeId, "employees", employeeId, "activity"});
}

QueryParams periodQuery(const DateTime& from, const DateTime& to) {
  return {{"from", from.toLocal().toIso8601()}, {"to", to.toLocal().toIso8601()}};
}

}  // namespace employee_activity_repository_detail

Task<EmployeeActivitySummary> EmployeeActivityRepository::getEmployeeActivity(std::string employeeId, DateTime from,
                                                                              std::string storeId, DateTime to) {
  // The default constructor, open to derived classes only, leaves api_ null; this call then throws
  // before any request is made.
  if (!api_) throw TypeError("no backend");
  namespace d = employee_activity_repository_detail;
  const HttpResult result = co_await api_->http().get(d::activityPath(storeId, employeeId), d::periodQuery(from, to));
  if (!result) throw ApiException::fromDioError(result.error());
  const Json& body = result->data;
  // Each level is checked before it is searched, so a list in place of the body, or {"data":
  // null}, ends in the default summary instead of an exception.
  if (!body.is_object()) co_return EmployeeActivitySummary{};
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) co_return EmployeeActivitySummary{};
  const auto activity = data->find("activity");
  if (activity == data->end() || !activity->is_object()) co_return EmployeeActivitySummary{};
  co_return EmployeeActivitySummary::fromJson(*activity);
}

}  // namespace qiro::employees
