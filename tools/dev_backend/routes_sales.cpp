// After the till: one sale read back with its lines (GET /sales/{id}), and
// the orders buyers placed through the shopping assistant
// (GET /stores/{id}/agent-orders).
#include <algorithm>
#include <cctype>

#include "routes.h"

namespace qiro::devbackend {

namespace {

// GET /sales/{id}?storeId=: the sale by its server id or by the device's
// local id, {"data": {"sale": {..., "items": [...]}}}; 404 when the store has
// no such sale.
Reply getSale(Ctx& c) {
  const std::string store = c.req.has_param("storeId") ? c.req.get_param_value("storeId") : "";
  if (store.empty()) throw ApiError(400, "INVALID_QUERY", "storeId is required", {{"field", "storeId"}});
  requireStore(c, store);
  std::optional<Record> sale = c.state.record("sales", c.param(0));
  if (!sale || sale->storeId != store || sale->deleted) sale = c.state.recordByKey("sales", store, c.param(0));
  if (!sale || sale->deleted) throw ApiError(404, "NOT_FOUND", "sale " + c.param(0) + " not found");
  Json body = sale->body;
  body["id"] = sale->id;
  body["storeId"] = sale->storeId;
  if (!body.contains("items")) body["items"] = Json::array();
  return ok({{"sale", std::move(body)}});
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return s;
}

// GET /stores/{id}/agent-orders?status=&reference=: the store's assistant
// orders, newest first; `status` keeps one status, `reference` the orders
// whose reference contains it (any case).
Reply listAgentOrders(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  const std::string status = c.req.has_param("status") ? c.req.get_param_value("status") : "";
  const std::string reference = c.req.has_param("reference") ? upper(c.req.get_param_value("reference")) : "";
  std::vector<Record> all = c.state.records("agent_orders", store, std::nullopt, false);
  std::reverse(all.begin(), all.end());
  Json orders = Json::array();
  for (const Record& r : all) {
    if (!status.empty() && r.body.value("status", std::string()) != status) continue;
    if (!reference.empty() && upper(r.body.value("reference", std::string())).find(reference) == std::string::npos) {
      continue;
    }
    Json order = r.body;
    order["id"] = r.id;
    orders.push_back(std::move(order));
  }
  return ok({{"orders", std::move(orders)}});
}

constexpr Route kSalesRoutes[] = {
    {"GET", "/sales/{}", Access::Store, getSale},
    {"GET", "/stores/{}/agent-orders", Access::Store, listAgentOrders},
};

}  // namespace

std::span<const Route> salesRoutes() { return kSalesRoutes; }

}  // namespace qiro::devbackend
