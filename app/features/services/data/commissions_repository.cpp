/*
 * Fetches a store's commission report with one GET and turns the JSON answer into rows. Conversion
 * is lenient about gaps but strict about types: a missing or null member counts as absent, while a
 * member of the wrong type throws TypeError. getCommissions catches what the parsing throws, so
 * one bad element turns the whole report into an error message rather than a shorter list.
 */
#include "features/services/data/commissions_repository.h"

#include <cmath>
#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/errors.h"
#include "core/utils/task.h"

namespace qiro::services {

namespace commissions_repository_detail {

// The member when it is present and not null.
const Json* memberOf(const Json& json, const char* key) {
  const auto found = json.find(key);
  // The end test must come first, because the end iterator cannot be dereferenced.
  return found == json.end() || found->is_null() ? nullptr : &*found;
}

double numberOf(const Json& json, const char* key) {
  const Json* value = memberOf(json, key);
  if (!value) return 0;
  if (!value->is_number()) throw TypeError(std::string(key) + " is not a number");
  return value->get<double>();
}

// Integers are read directly, since a detour through double loses precision above 2^53. Fractions
// are cut toward zero: 12.9 gives 12 and -12.9 gives -12.
std::int64_t truncatedOf(const Json& json, const char* key) {
  const Json* value = memberOf(json, key);
  if (!value) return 0;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (!value->is_number()) throw TypeError(std::string(key) + " is not a number");
  return static_cast<std::int64_t>(std::trunc(value->get<double>()));
}

std::string commissionsPath(const std::string& storeId) { return apiPath({"stores", storeId, "commissions"}); }

}  // namespace commissions_repository_detail

namespace crd = commissions_repository_detail;

CommissionRow CommissionRow::fromJson(const Json& json) {
  if (!json.is_object()) throw TypeError("a commission line is not an object");
  CommissionRow row;
  if (const Json* name = crd::memberOf(json, "name")) {
    if (!name->is_string()) throw TypeError("name is not a text");
    row.name = name->get<std::string>();
  }
  // The type is checked although the value is dropped, so a numeric workerId fails the report.
  if (const Json* worker = crd::memberOf(json, "workerId"); worker && !worker->is_string()) {
    throw TypeError("workerId is not a text");
  }
  row.commissionRate = crd::numberOf(json, "commissionRate");
  row.serviceCount = crd::truncatedOf(json, "serviceCount");
  row.revenue = crd::truncatedOf(json, "revenue");
  row.commission = crd::truncatedOf(json, "commission");
  return row;
}

Task<Either<std::vector<CommissionRow>>> getCommissions(ApiClient& api, std::string storeId) {
  const HttpResult result = co_await api.http().get(crd::commissionsPath(storeId));
  // A failed request ends here, before result->data is read.
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    std::vector<CommissionRow> rows;
    const Json& body = result->data;
    if (!body.is_object()) throw TypeError("the answer is not an object");
    const Json* data = crd::memberOf(body, "data");
    if (data) {
      if (!data->is_object()) throw TypeError("the answer's data is not an object");
      if (const Json* list = crd::memberOf(*data, "commissions")) {
        if (!list->is_array()) throw TypeError("commissions is not a list");
        for (const Json& element : *list) rows.push_back(CommissionRow::fromJson(element));
      }
    }
    // An answer without data or commissions arrives here with no rows and counts as a success.
    co_return rows;
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

}  // namespace qiro::services
