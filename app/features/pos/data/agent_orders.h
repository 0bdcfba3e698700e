#pragma once
// The orders buyers placed through the shopping assistant:
// GET /stores/{storeId}/agent-orders with `status` (left out for "all") and
// `reference` (trimmed; left out when empty). The answer's `data.orders`
// elements that are objects, in the server's order; a missing `data` or
// `orders` is no orders. The left value is the failure (transport, error
// status, another shape).
#include <string>
#include <vector>

#include "core/error/result.h"
#include "core/network/api_path.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class ApiClient;
}

namespace qiro::pos {

// The query of one load.
QueryParams agentOrderQuery(const std::string& status, const std::string& reference);

Task<Result<std::vector<Json>>> fetchAgentOrders(ApiClient& api, std::string storeId, std::string status,
                                                 std::string reference);

}  // namespace qiro::pos
