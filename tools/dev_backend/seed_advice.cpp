// Two more in-stock units of the first store's "Samsung Galaxy A14", taken
// in 70 and 130 days before they were seeded, so that "Sitting too long"
// shows an amber and a red card. Their own flag, so that a state seeded
// before them gains them; the product's quantity grows by 2.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

// The 14 digits followed by their Luhn check digit.
std::string staleSeedImei(const std::string& first14) {
  int sum = 0;
  for (std::size_t i = 0; i < first14.size(); ++i) {
    int d = first14[first14.size() - 1 - i] - '0';
    if (i % 2 == 0) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return first14 + static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

void seedStaleHandsets(State& st) {
  if (st.meta("seeded_stale_handsets")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  auto products = st.recordsWith("products", storeId, "customName", "Samsung Galaxy A14");
  if (products.empty()) return;
  Record product = products.front();

  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  const struct {
    const char* imei14;
    const char* storage;
    const char* color;
    std::int64_t days;
    std::int64_t price;
  } units[] = {
      {"35209900176180", "128", "Black", 70, 99000},
      {"35209900176181", "64", "Silver", 130, 90000},
  };
  SQLite::Transaction tx(st.db());
  for (const auto& u : units) {
    const Json attributes = {{"storage", u.storage},         {"color", u.color},
                             {"cond_screen", "perfect"},     {"cond_back", "perfect"},
                             {"battery_health", "92"},       {"__varies", {"storage", "color", "__price"}}};
    Record unit{"units", newUuid(), storeId,
                Json{{"id", nullptr},
                     {"imei", staleSeedImei(u.imei14)},
                     {"variantKey", std::string("storage=") + u.storage + "|color=" + u.color},
                     {"variantLabel", std::string(u.storage) + " GB \u00B7 " + u.color},
                     {"costPrice", 80000},
                     {"sellingPrice", u.price},
                     {"attributes", attributes},
                     {"status", "in_stock"},
                     {"soldSaleId", nullptr},
                     {"acquiredFrom", "new"},
                     {"note", nullptr},
                     {"productId", product.id},
                     {"createdAt", st.now() - u.days * kDay}}};
    unit.body["id"] = unit.id;
    st.saveRecord(unit);
  }
  product.body["quantity"] = product.body.value("quantity", std::int64_t{0}) + 2;
  st.saveRecord(product);
  st.setMeta("seeded_stale_handsets", isoTime(st.now()));
  tx.commit();
  st.log("seeded two slow-selling Samsung Galaxy A14 units (70 and 130 days in stock)");
}

}  // namespace qiro::devbackend
