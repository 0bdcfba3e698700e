// Store-wide inventory reads: the market references that shops share (the
// whole list, and the figures for one product) and a store's worth,
// computed from its live products and its latest restocks.
#include <QString>

#include <algorithm>
#include <map>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace inventory_routes_detail {

// The shared references are kept under no store.
constexpr const char* kMarketReferences = "market_references";
constexpr std::size_t kTopProducts = 5;
constexpr std::size_t kRecentRestocks = 5;

std::string foldedName(const std::string& name) {
  return QString::fromStdString(name).trimmed().toCaseFolded().toStdString();
}

Json referenceOf(const Record& r) {
  return {{"productId", r.body.value("productId", Json())}, {"name", r.body.value("name", Json())},
          {"category", r.body.value("category", Json())},   {"average", integer(r.body, "average")},
          {"min", integer(r.body, "min")},                   {"max", integer(r.body, "max")},
          {"sampleSize", integer(r.body, "sampleSize")}};
}

// GET /market-prices: every reference.
Reply marketPriceList(Ctx& c) {
  Json items = Json::array();
  for (const Record& r : c.state.records(kMarketReferences, "", std::nullopt, false)) items.push_back(referenceOf(r));
  return ok({{"items", std::move(items)}});
}

}  // namespace inventory_routes_detail

// The figures of the market reference that names the product (a reference's
// global id, or the name of one of the caller's products); none when no
// reference does. The city narrows nothing here.
std::optional<Json> marketReferenceFigures(Ctx& c, const std::string& productId) {
  using namespace inventory_routes_detail;
  std::string name;
  if (auto product = c.state.record("products", productId)) {
    for (const auto& [store, member] : storesOf(c.state, c.caller())) {
      if (store.id == product->storeId) name = foldedName(text(product->body, "customName"));
    }
  }
  for (const Record& r : c.state.records(kMarketReferences, "", std::nullopt, false)) {
    const bool byId = text(r.body, "productId") == productId;
    const bool byName = !name.empty() && foldedName(text(r.body, "name")) == name;
    if (!byId && !byName) continue;
    const std::int64_t average = integer(r.body, "average");
    return Json{{"average", average},
                {"min", integer(r.body, "min")},
                {"max", integer(r.body, "max")},
                {"suggested", average},
                {"sampleSize", integer(r.body, "sampleSize")}};
  }
  return std::nullopt;
}

namespace inventory_routes_detail {

// GET /stores/{id}/valuation: the worth of the live products' stock.
Reply valuation(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  money::Sum selling;
  money::Sum cost;
  std::int64_t products = 0;
  std::int64_t low = 0;
  std::int64_t out = 0;
  Json top = Json::array();
  std::map<std::string, std::string> names;
  for (const Record& r : c.state.records("products", store, std::nullopt, false)) {
    names[r.id] = text(r.body, "customName");
    if (!flag(r.body, "isActive", true) || has(r.body, "deletedAt")) continue;
    ++products;
    const std::int64_t quantity = integer(r.body, "quantity");
    const bool tracks = flag(r.body, "tracksStock", true);
    if (tracks && quantity <= 0) ++out;
    if (tracks && quantity >= 1 && quantity <= integer(r.body, "lowStockThreshold", 5)) ++low;
    if (quantity <= 0) continue;
    const std::int64_t price = integer(r.body, "sellingPrice");
    // Quantity × price under the money bound: a product worth more is refused.
    const std::int64_t value = summed(money::Sum().addProduct(price, quantity), "the stock value of " + r.id);
    selling += value;
    cost.addProduct(integer(r.body, "costPrice"), quantity);
    top.push_back({{"name", names[r.id]},
                   {"quantity", quantity},
                   {"sellingPrice", price},
                   {"sellingValue", value},
                   {"category", r.body.value("category", Json())}});
  }
  std::stable_sort(top.begin(), top.end(), [](const Json& a, const Json& b) {
    return a["sellingValue"].get<std::int64_t>() > b["sellingValue"].get<std::int64_t>();
  });
  if (top.size() > kTopProducts) top.erase(top.begin() + static_cast<std::ptrdiff_t>(kTopProducts), top.end());

  std::vector<Record> restocks = c.state.records("restocks", store, std::nullopt, false);
  std::stable_sort(restocks.begin(), restocks.end(),
                   [](const Record& a, const Record& b) { return a.createdAt > b.createdAt; });
  Json recent = Json::array();
  for (const Record& r : restocks) {
    if (recent.size() == kRecentRestocks) break;
    const std::string productId = text(r.body, "productId");
    const auto name = names.find(productId);
    recent.push_back({{"productName", name == names.end() ? Json() : Json(name->second)},
                      {"quantity", integer(r.body, "addQuantity")},
                      {"note", r.body.value("note", Json())},
                      {"date", isoTime(r.createdAt)}});
  }
  const std::int64_t sellingValue = summed(selling, "the stock's selling value");
  const std::int64_t costValue = summed(cost, "the stock's cost value");
  money::Sum profit(sellingValue);
  profit -= costValue;
  return ok({{"summary",
              {{"totalSellingValue", sellingValue},
               {"totalCostValue", costValue},
               {"potentialProfit", summed(profit, "the stock's potential profit")},
               {"totalProducts", products},
               {"lowStock", low},
               {"outOfStock", out}}},
             {"topProducts", std::move(top)},
             {"recentRestocks", std::move(recent)}});
}

constexpr Route kInventoryRoutes[] = {
    {"GET", "/market-prices", Access::Account, marketPriceList},
    {"GET", "/stores/{}/valuation", Access::Store, valuation},
};

}  // namespace inventory_routes_detail

std::span<const Route> inventoryRoutes() { return inventory_routes_detail::kInventoryRoutes; }

// The market references shops share, and in the first store of the demo
// owner one product low on stock, one out of stock and one deleted ten days
// before seeding. Their own flag, so that a state seeded before them gains
// them.
void seedInventoryList(State& st) {
  if (st.meta("seeded_inventory_list")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  const std::string storeId = stores.front().storeId;
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

  SQLite::Transaction tx(st.db());
  const struct {
    const char* name;
    const char* category;
    std::int64_t average, min, max, samples;
  } references[] = {
      {"Samsung Galaxy A14", "Phones", 98000, 85000, 115000, 42},
      {"Tecno Spark 10", "Phones", 76000, 68000, 89000, 31},
      {"USB-C charger 20 W", "Accessories", 6500, 5000, 8000, 57},
      {"Screen protector", "Accessories", 1500, 1000, 2500, 88},
      {"Phone case", "Accessories", 3000, 2000, 4500, 64},
      {"Rice 25 kg", "Groceries", 17500, 16000, 19500, 120},
      {"Cooking oil 1 L", "Groceries", 1400, 1200, 1600, 96},
  };
  for (const auto& r : references) {
    Record record{inventory_routes_detail::kMarketReferences, newUuid(), "",
                  Json{{"productId", nullptr}, {"name", r.name}, {"category", r.category}, {"average", r.average},
                       {"min", r.min}, {"max", r.max}, {"sampleSize", r.samples}}};
    st.saveRecord(record);
  }
  addProduct(st, storeId,
             {{"customName", "Phone case"}, {"costPrice", 1500}, {"sellingPrice", 3000}, {"quantity", 2},
              {"lowStockThreshold", 5}, {"tracksStock", true}, {"category", "Accessories"}});
  addProduct(st, storeId,
             {{"customName", "Bluetooth speaker"}, {"costPrice", 1200}, {"sellingPrice", 2500}, {"quantity", 0},
              {"lowStockThreshold", 3}, {"tracksStock", true}, {"category", "Accessories"}});
  const std::string gone =
      addProduct(st, storeId,
                 {{"customName", "Old car charger"}, {"costPrice", 1000}, {"sellingPrice", 2000}, {"quantity", 4},
                  {"lowStockThreshold", 2}, {"tracksStock", true}, {"category", "Accessories"}});
  if (auto record = st.record("products", gone)) {
    // Deleted on a device and pulled back: still active, with its time.
    record->body["deletedAt"] = isoTime(st.now() - 10 * kDay);
    st.saveRecord(*record);
  }
  st.setMeta("seeded_inventory_list", isoTime(st.now()));
  tx.commit();
  st.log("seeded market references and a low, an out-of-stock and a deleted product");
}

}  // namespace qiro::devbackend
