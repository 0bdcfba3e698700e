#pragma once
// The commission report of a store on the backend: one line per worker with
// the worker's rate, the number of services, their revenue and the
// commission. Read only, never cached: without the server there is no report.
#include <cstdint>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
}

namespace qiro::services {

// One worker's line of the report.
struct CommissionRow {
  std::string name = "Unassigned";  // the same word in both languages
  double commissionRate = 0;        // percent
  std::int64_t serviceCount = 0;
  std::int64_t revenue = 0;     // whole currency units
  std::int64_t commission = 0;  // whole currency units

  // Absent or null members take the defaults; numbers are truncated; a
  // member of another type (a number sent as text) throws TypeError.
  // "workerId" (a text or null) is read and dropped.
  static CommissionRow fromJson(const Json& json);
  bool operator==(const CommissionRow&) const = default;
};

// GET /stores/<store>/commissions: `data.commissions` (absent: none), every
// element an object, in the server's order. Any failure (transport, status,
// conversion) answers ApiException::safeMessage of the error on the left.
Task<Either<std::vector<CommissionRow>>> getCommissions(ApiClient& api, std::string storeId);

}  // namespace qiro::services
