// A delivery of ten "Wired earphones" to the first store five days before
// seeding: the restock, its stock movement (so that the product's stock
// history shows it) and the count it added. Its own flag, so that a state
// seeded before it gains it once.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

void seedDemoRestock(State& st) {
  if (st.meta("seeded_demo_restock")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  auto products = st.recordsWith("products", storeId, "customName", "Wired earphones");
  if (products.empty()) return;
  Record product = products.front();

  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  constexpr std::int64_t kDelivered = 10;
  const std::int64_t at = st.now() - 5 * kDay;
  const std::string note = "Delivery from the wholesaler";
  SQLite::Transaction tx(st.db());
  Record restock{"restocks", newUuid(), storeId,
                 Json{{"productId", product.id}, {"addQuantity", kDelivered}, {"note", note}}};
  st.saveRecord(restock);
  const std::string movementId = "restock_seed_" + restock.id;
  Record movement{"stock_movements", movementId, storeId,
                  Json{{"id", movementId},
                       {"productId", product.id},
                       {"unitId", nullptr},
                       {"delta", kDelivered},
                       {"reason", "restock"},
                       {"refId", restock.id},
                       {"note", note},
                       {"createdBy", nullptr},
                       {"createdAt", isoTime(at)}}};
  st.saveRecord(movement);
  product.body["quantity"] = product.body.value("quantity", std::int64_t{0}) + kDelivered;
  st.saveRecord(product);
  st.setMeta("seeded_demo_restock", isoTime(st.now()));
  tx.commit();
  st.log("seeded a delivery of 10 Wired earphones five days ago");
}

}  // namespace qiro::devbackend
