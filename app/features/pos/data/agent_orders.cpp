/*
 * Asks for a store's agent orders in one GET and narrows the answer from body to data to orders,
 * leaving at the first level that is absent or wrongly shaped.
 */
#include "features/pos/data/agent_orders.h"

#include <exception>

#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro::pos {

// Status "all" with reference " A12 " gives only reference=A12.
QueryParams agentOrderQuery(const std::string& status, const std::string& reference) {
  QueryParams query;
  if (!status.empty() && status != "all") query.emplace_back("status", status);
  const std::string trimmed = text::trimmed(reference);
  if (!trimmed.empty()) query.emplace_back("reference", trimmed);
  return query;
}

Task<Result<std::vector<Json>>> fetchAgentOrders(ApiClient& api, std::string storeId, std::string status,
                                                 std::string reference) {
  std::string path = apiPath({"stores", storeId, "agent-orders"});
  QueryParams query = agentOrderQuery(status, reference);
  const HttpResult result = co_await api.http().get(std::move(path), std::move(query));
  // A failed request is Transient whatever its cause, while an answer of the wrong shape is
  // Permanent, so callers can tell them apart.
  if (!result) co_return fail(ErrorKind::Transient, "the orders could not be loaded");
  const Json& body = result->data;
  std::vector<Json> orders;
  if (!body.is_object()) co_return fail(ErrorKind::Permanent, "the orders answer is not an object");
  const auto data = body.find("data");
  // Null counts as absent, which is an empty list and not a failure.
  if (data == body.end() || data->is_null()) co_return orders;
  if (!data->is_object()) co_return fail(ErrorKind::Permanent, "the orders answer has no object under data");
  const auto list = data->find("orders");
  if (list == data->end() || list->is_null()) co_return orders;
  if (!list->is_array()) co_return fail(ErrorKind::Permanent, "the orders are not a list");
  // Elements that are not objects are dropped without failing the rest.
  for (const Json& order : *list) {
    if (order.is_object()) orders.push_back(order);
  }
  co_return orders;
}

}  // namespace qiro::pos
