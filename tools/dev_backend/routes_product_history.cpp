// A product's stock history: GET /stores/{storeId}/products/{productId}/history
// answers {"history": [...]} (at the top level, not under "data") with the
// product's stock movements, newest first, each as
// {id, changeAmount, reason, note, createdAt}. The movement's own time is
// used when it sent one, else the time the server received it. A product
// that was deleted keeps its history; one unknown in the store is 404.
#include <algorithm>

#include "routes.h"

namespace qiro::devbackend {

namespace product_history_routes_detail {

constexpr const char* kProductsCollection = "products";
constexpr const char* kMovementsCollection = "stock_movements";

struct HistoryLine {
  std::int64_t at;
  std::string id;
  Json entry;
};

Reply productHistory(Ctx& c) {
  const std::string store = c.param(0);
  const std::string productId = c.param(1);
  requireStore(c, store);
  const auto product = c.state.record(kProductsCollection, productId);
  if (!product || product->storeId != store) {
    throw ApiError(404, "NOT_FOUND", "product " + productId + " not found");
  }
  std::vector<HistoryLine> lines;
  for (const Record& m : c.state.recordsWith(kMovementsCollection, store, "productId", productId)) {
    std::int64_t at = m.createdAt;
    if (const auto sent = m.body.find("createdAt"); sent != m.body.end() && sent->is_string()) {
      if (const auto parsed = parseIsoTime(sent->get<std::string>())) at = *parsed;
    }
    lines.push_back({at, m.id,
                     Json{{"id", m.id},
                          {"changeAmount", m.body.value("delta", Json(0))},
                          {"reason", m.body.value("reason", Json(nullptr))},
                          {"note", m.body.value("note", Json(nullptr))},
                          {"createdAt", isoTime(at)}}});
  }
  std::sort(lines.begin(), lines.end(), [](const HistoryLine& a, const HistoryLine& b) {
    return a.at != b.at ? a.at > b.at : a.id > b.id;
  });
  Json history = Json::array();
  for (HistoryLine& line : lines) history.push_back(std::move(line.entry));
  return Reply{200, Json{{"history", std::move(history)}}};
}

constexpr Route kProductHistoryRoutes[] = {
    {"GET", "/stores/{}/products/{}/history", Access::Store, productHistory},
};

}  // namespace product_history_routes_detail

std::span<const Route> productHistoryRoutes() { return product_history_routes_detail::kProductHistoryRoutes; }

}  // namespace qiro::devbackend
