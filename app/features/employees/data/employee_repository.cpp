/*
 * Sends the member requests and turns each outcome into an either-value. A call first checks that
 * there is a backend, then that the request succeeded, and then reads the body; where a helper
 * throws on a wrong shape, the same method catches it and returns the text on the left. Only
 * getEmployees uses the database: a list read in full is written to the roster, and any failure
 * before that reads the roster instead. The two roster methods catch the database's exceptions, so
 * a failed write does not cost the caller the fetched list.
 */
#include "features/employees/data/employee_repository.h"

#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_member_store.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/task.h"

namespace qiro::employees {

namespace employee_repository_detail {

std::string membersPath(const std::string& storeId) { return apiPath({"stores", storeId, "employees"}); }
std::string memberPath(const std::string& storeId, const std::string& employeeId) {
  return apiPath({"stores", storeId, "employees", employeeId});
}
std::string memberActionPath(const std::string& storeId, const std::string& employeeId, std::string_view action) {
  return apiPath({"stores", storeId, "employees", employeeId, action});
}

// The `data` member of an answer: an object, or nullptr when it is absent
// or null. Any other value is an answer of the wrong shape.
const Json* dataObject(const Json& body) {
  if (!body.is_object()) throw TypeError("the answer is not an object");
  const auto data = body.find("data");
  // Null is a valid result here: the PIN answers read it as no values, and callers that need the
  // object go through requiredDataObject.
  if (data == body.end() || data->is_null()) return nullptr;
  if (!data->is_object()) throw TypeError("the answer's data is not an object");
  return &*data;
}

// For answers that are of no use without data: the member list, an added member and an updated
// one. The reference points into `body`, which must outlive it.
const Json& requiredDataObject(const Json& body) {
  const Json* data = dataObject(body);
  if (!data) throw TypeError("the answer has no data");
  return *data;
}

// The member object under `employee`, converted; a failure when missing.
EmployeeModel employeeOf(const Json& data) {
  const auto employee = data.find("employee");
  if (employee == data.end() || !employee->is_object()) throw TypeError("the answer has no employee");
  return EmployeeModel::fromJson(*employee);
}

// `emailSent`: a boolean; absent or null reads false, any other value fails.
bool emailSentOf(const Json* data) {
  if (!data) return false;
  const auto sent = data->find("emailSent");
  if (sent == data->end() || sent->is_null()) return false;
  if (!sent->is_boolean()) throw TypeError("emailSent is not a boolean");
  return sent->get<bool>();
}

// `tempPin` as text: a text as it is, any other value as written; absent or
// null reads "".
std::string tempPinOf(const Json* data) {
  if (!data) return {};
  const auto pin = data->find("tempPin");
  if (pin == data->end() || pin->is_null()) return {};
  // dump writes the value as JSON text, so a numeric 4821 becomes "4821".
  return pin->is_string() ? pin->get<std::string>() : pin->dump();
}

// Missing data is not a failure here: an answer of {} gives emailSent false and an empty PIN,
// while a body that is not an object throws.
TempPinResult pinResultOf(const Json& body) {
  const Json* data = dataObject(body);
  return TempPinResult{.emailSent = emailSentOf(data), .tempPin = tempPinOf(data)};
}

// A member as the roster keeps it: the listed keys, each with its value or null.
Json rosterEntry(const EmployeeModel& employee) {
  Json entry = Json::object();
  entry["id"] = employee.id;
  entry["fullName"] = json::fromText(employee.fullName);
  entry["email"] = json::fromText(employee.email);
  entry["role"] = employee.role;
  entry["status"] = employee.status;
  entry["salespersonCode"] = json::fromText(employee.salespersonCode);
  entry["commissionRate"] = employee.commissionRate;
  // Null keeps unknown settings apart from an empty object, which means that the member holds no
  // flags.
  entry["settings"] = employee.settings ? *employee.settings : Json(nullptr);
  return entry;
}

// Rebuilds a member from a roster row. Values the row does not give fall back to defaults: without
// role, status and rate it comes back as an active salesperson at 0.0.
EmployeeModel fromRosterRow(const QueryRow& row) {
  EmployeeModel employee;
  employee.id = row.readOptionalText("id").value_or("");
  employee.email = row.readOptionalText("email");
  employee.fullName = row.readOptionalText("full_name");
  employee.role = row.readOptionalText("role").value_or("salesperson");
  employee.status = row.readOptionalText("status").value_or("active");
  employee.salespersonCode = row.readOptionalText("salesperson_code");
  const SqlValue* rate = row.find("commission_rate");
  employee.commissionRate = rate ? rate->toReal().value_or(0.0) : 0.0;
  // The flags as last listed; a roster written before they were kept has
  // none, and the member's flags are then unknown.
  if (const auto settings = row.readOptionalText("settings")) {
    // Text that does not parse, or parses to something other than an object, leaves the settings
    // unknown and keeps the rest of the row.
    auto parsed = json::tryParse(*settings);
    if (parsed && parsed->is_object()) employee.settings = std::move(*parsed);
  }
  // The roster keeps no invitation state; the server's default is "sent".
  employee.inviteEmailSent = true;
  return employee;
}

// The exception is made without being thrown, only so that safeMessage chooses its text as for any
// other failure.
std::string noBackendMessage() {
  return ApiException::safeMessage(std::make_exception_ptr(TypeError("no backend")));
}

}  // namespace employee_repository_detail

namespace erd = employee_repository_detail;

EmployeeRepository::EmployeeRepository(ApiClient& api, AppDatabase* database) : api_(&api), database_(database) {}

EmployeeRepository::EmployeeRepository() = default;

Task<Either<std::vector<EmployeeModel>>> EmployeeRepository::getEmployees(std::string storeId) {
  // Holds the text for the left side while the roster is tried; it is returned only when the
  // roster gives no member.
  std::string failure;
  if (api_) {
    const HttpResult result = co_await api_->http().get(erd::membersPath(storeId));
    if (!result) {
      failure = ApiException::safeMessage(result.error());
    } else {
      std::vector<EmployeeModel> employees;
      // Set only after the whole list has been converted: if the third element is not an object,
      // the first two are neither cached nor returned.
      bool read = false;
      try {
        const Json& data = erd::requiredDataObject(result->data);
        const auto list = data.find("employees");
        if (list != data.end() && !list->is_null()) {
          if (!list->is_array()) throw TypeError("employees is not a list");
          for (const Json& element : *list) {
            if (!element.is_object()) throw TypeError("an employee is not an object");
            employees.push_back(EmployeeModel::fromJson(element));
            // The server's list is the truth of the flags: a member it lists
            // without any holds none.
            if (!employees.back().settings) employees.back().settings = Json::object();
          }
        }
        // An absent or empty list counts as read too: it goes to the roster and is returned as an
        // empty success, not replaced by cached members.
        read = true;
      } catch (const std::exception& e) {
        // A catch handler may not contain co_await, so it only records the text and the roster is
        // read after the block.
        failure = ApiException::safeMessage(e);
      }
      if (read) {
        // Awaited before returning because cacheEmployees takes the list by reference, so the list
        // must live until the write ends.
        co_await cacheEmployees(storeId, employees);
        co_return employees;
      }
    }
  } else {
    failure = erd::noBackendMessage();
  }
  auto cached = co_await cachedEmployees(std::move(storeId));
  // A missing database, a failed read and an empty roster all look the same here, and each leads
  // to the failure below.
  if (!cached.empty()) co_return cached;
  co_return left(std::move(failure));
}

Task<> EmployeeRepository::cacheEmployees(std::string storeId, const std::vector<EmployeeModel>& employees) {
  if (!database_) co_return;
  std::vector<Json> entries;
  entries.reserve(employees.size());
  for (const EmployeeModel& employee : employees) entries.push_back(erd::rosterEntry(employee));
  try {
    co_await database_->storeMembers().cacheStoreMembers(std::move(storeId), std::move(entries));
  } catch (const std::exception&) {
    // The roster stays as it was; the fetched list still stands.
  }
}

Task<std::vector<EmployeeModel>> EmployeeRepository::cachedEmployees(std::string storeId) {
  std::vector<EmployeeModel> employees;
  if (!database_) co_return employees;
  try {
    const auto rows = co_await database_->storeMembers().storeMembers(std::move(storeId));
    for (const QueryRow& row : rows) employees.push_back(erd::fromRosterRow(row));
  } catch (const std::exception&) {
    // Rows converted before the failure are dropped, so the caller gets the whole roster or
    // nothing.
    employees.clear();
  }
  co_return employees;
}

// The left side does not prove that nobody was added: a request the server accepted also ends
// there when its answer has no employee or a wrong shape. The roster is not written here.
Task<Either<StaffInvitation>> EmployeeRepository::addEmployee(std::string storeId, Json body) {
  if (!api_) co_return left(erd::noBackendMessage());
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_->http().post(erd::membersPath(storeId), std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    const Json& data = erd::requiredDataObject(result->data);
    StaffInvitation invitation;
    invitation.employee = erd::employeeOf(data);
    // Passed by address because the helper also serves the PIN answers, where data may be null.
    invitation.emailSent = erd::emailSentOf(&data);
    invitation.tempPin = erd::tempPinOf(&data);
    co_return invitation;
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

// An accepted request without data is a success with emailSent false and an empty PIN; a body that
// is not an object goes to the left.
Task<Either<TempPinResult>> EmployeeRepository::resendInvite(std::string storeId, std::string employeeId) {
  if (!api_) co_return left(erd::noBackendMessage());

  const HttpResult result = co_await api_->http().post(erd::memberActionPath(storeId, employeeId, "resend-invite"));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    co_return erd::pinResultOf(result->data);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

// Reads its answer exactly as resendInvite does, so a caller must allow for a success that brings
// no PIN to show.
Task<Either<TempPinResult>> EmployeeRepository::resetEmployeePin(std::string storeId, std::string employeeId) {
  if (!api_) co_return left(erd::noBackendMessage());

  const HttpResult result = co_await api_->http().post(erd::memberActionPath(storeId, employeeId, "reset-pin"));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    co_return erd::pinResultOf(result->data);
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

// The request's success decides the outcome and the body can only refine it: {"data":
// {"deactivated": false}} gives false on the right, while a missing value or the text "no" gives
// true. No shape of the body counts as a failure.
Task<Either<bool>> EmployeeRepository::deactivateEmployee(std::string storeId, std::string employeeId) {
  if (!api_) co_return left(erd::noBackendMessage());

  const HttpResult result = co_await api_->http().patch(erd::memberActionPath(storeId, employeeId, "deactivate"));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  const Json& body = result->data;
  if (body.is_object()) {
    const auto data = body.find("data");
    if (data != body.end() && data->is_object()) {
      const auto deactivated = data->find("deactivated");
      if (deactivated != data->end() && deactivated->is_boolean()) co_return deactivated->get<bool>();
    }
  }
  co_return true;
}

// Returns the member as the server now describes it, not as `body` asked for it. The roster is
// left alone; getEmployees writes it with the next list it reads.
Task<Either<EmployeeModel>> EmployeeRepository::updateEmployee(std::string storeId, std::string employeeId,
                                                               Json body) {
  if (!api_) co_return left(erd::noBackendMessage());
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_->http().put(erd::memberPath(storeId, employeeId), std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    co_return erd::employeeOf(erd::requiredDataObject(result->data));
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

Task<Either<void>> EmployeeRepository::removeEmployee(std::string storeId, std::string employeeId) {
  if (!api_) co_return left(erd::noBackendMessage());

  const HttpResult result = co_await api_->http().del(erd::memberPath(storeId, employeeId));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  // The body is not looked at, so an empty answer is a success as well. The roster is not touched
  // by this call.
  co_return Either<void>{};
}

}  // namespace qiro::employees
