// The large store: 20,000 more products and 50,000 more sales of 3 lines in
// "Boutique Akwa", seeded once under its own marker, for trying a first
// sign-in, the point of sale and the searches at that size. Only on request
// (the `largeStore` kind is not among the kinds the program seeds by
// default). Written in one transaction through one prepared statement, so
// it takes seconds, not minutes.
#include <cstdio>
#include <string>
#include <vector>

#include "crypto.h"
#include "routes.h"
#include "state.h"

namespace qiro::devbackend {

namespace seed_large_detail {

constexpr const char* kLargeStoreMarker = "seeded_large_store";
constexpr int kLargeProducts = 20000;
constexpr int kLargeSales = 50000;
constexpr int kLinesPerSale = 3;
constexpr const char* kLargeCategories[] = {"accessories", "phones", "spare parts", "food", "drinks"};
constexpr const char* kLargeMethods[] = {"cash", "momo_mtn", "momo_orange"};

// What a sale line copies from its product, kept in memory so that the sales loop needs no query
// per line.
struct LargeProduct {
  std::string id;
  std::string name;
  std::int64_t cost;
  std::int64_t price;
};

}  // namespace seed_large_detail

// Writes to the records table directly instead of through saveRecord, so a change to that table's
// columns or stamping rules has to be made here too.
void seedLargeStore(State& st) {
  using namespace seed_large_detail;
  if (st.meta(kLargeStoreMarker)) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string akwa = *firstStore;
  const std::int64_t now = st.now();

  SQLite::Transaction tx(st.db());
  // A plain INSERT with no conflict clause: a repeated id or client key throws, and the
  // transaction then rolls back the whole seeding. The last column is fixed at 0, not deleted.
  SQLite::Statement insert(st.db(),
                           "INSERT INTO records(collection, id, store_id, client_key, body, created_at, updated_at, "
                           "deleted) VALUES(?, ?, ?, ?, ?, ?, ?, 0)");
  const auto save = [&](const char* collection, const std::string& id, const Json& body,
                        const std::string* clientKey) {
    // Each row gets its own rising stamp, used for both created_at and updated_at. To a listing of
    // changes a sale dated months ago is therefore as new as the rest.
    const std::int64_t at = st.stamp();
    // A statement that has run must be reset before it can run again. Clearing the bindings turns
    // parameter 4 back to NULL, which is what a row without a client key needs.
    insert.reset();
    insert.clearBindings();
    insert.bind(1, collection);
    insert.bind(2, id);
    insert.bind(3, akwa);
    if (clientKey) insert.bind(4, *clientKey);
    insert.bind(5, body.dump());
    insert.bind(6, at);
    insert.bind(7, at);
    insert.exec();
  };

  std::vector<LargeProduct> products;
  products.reserve(kLargeProducts);
  for (int i = 0; i < kLargeProducts; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Article %05d", i + 1);
    // The cost climbs in steps of 250 and starts again every 200 products: 500 for the first,
    // 50250 for the 200th, 500 for the 201st. The price adds a quarter, rounded down, and 100, so
    // 500 gives 725 and 50250 gives 62912.
    const std::int64_t cost = 500 + (i % 200) * 250;
    const std::int64_t price = cost + cost / 4 + 100;
    LargeProduct p{newUuid(), name, cost, price};
    // The quantity runs from 5 to 94, so one product in 90 sits exactly at its low stock
    // threshold.
    const Json body = {{"customName", p.name},
                       {"costPrice", p.cost},
                       {"sellingPrice", p.price},
                       {"quantity", 5 + i % 90},
                       {"lowStockThreshold", 5},
                       {"tracksStock", true},
                       {"category", kLargeCategories[i % std::size(kLargeCategories)]},
                       {"isActive", true},
                       {"deletedAt", nullptr}};
    save("products", p.id, body, nullptr);
    // Moved only after the save, which still reads p.id.
    products.push_back(std::move(p));
  }

  // Sales spread over the last year, the newest a minute ago.
  constexpr std::int64_t kYearMs = 365LL * 24 * 3600 * 1000;
  for (int i = 0; i < kLargeSales; ++i) {
    Json items = Json::array();
    std::int64_t total = 0;
    for (int line = 0; line < kLinesPerSale; ++line) {
      // Sale 0 takes products 0, 4999 and 9998. The offsets stay below the 20000 products, so the
      // lines of one sale are three different products, and the step of 7 shares no factor with
      // 20000, so the sales reach every product.
      const LargeProduct& p = products[(static_cast<std::size_t>(i) * 7 + line * 4999) % products.size()];
      // The three lines of a sale have the quantities 1, 2 and 3, in an order that turns with i.
      const std::int64_t quantity = 1 + (i + line) % 3;
      const std::int64_t lineTotal = quantity * p.price;
      total += lineTotal;
      items.push_back({{"itemType", "product"},
                       {"productId", p.id},
                       {"storeServiceId", nullptr},
                       {"productName", p.name},
                       {"quantity", quantity},
                       {"unitPrice", p.price},
                       {"costPrice", p.cost},
                       {"totalPrice", lineTotal},
                       {"performedBy", nullptr}});
    }
    const std::string localId = newUuid();
    // The step is 630720 ms, about ten and a half minutes. The last sale falls one minute before
    // now and the first 49999 steps earlier, still within the year.
    const std::int64_t at = now - 60'000 - (kYearMs / kLargeSales) * (kLargeSales - 1 - i);
    const Json body = {{"localId", localId},
                       {"salespersonId", nullptr},
                       {"subtotal", total},
                       {"discountAmount", 0},
                       {"discountType", nullptr},
                       {"grandTotal", total},
                       {"customerName", nullptr},
                       {"paymentMethod", kLargeMethods[i % std::size(kLargeMethods)]},
                       {"paymentNote", nullptr},
                       {"belowMinAmount", 0},
                       {"recordedAt", isoTime(at)},
                       {"items", std::move(items)}};
    // The local id is also the client key, so recordByKey finds the sale by it.
    save("sales", newUuid(), body, &localId);
  }

  st.setMeta(kLargeStoreMarker, isoTime(now));
  tx.commit();
  st.log("seeded the large store: " + std::to_string(kLargeProducts) + " products and " +
         std::to_string(kLargeSales) + " sales of " + std::to_string(kLinesPerSale) + " lines in " +
         demo::kFirstStoreName);
}

}  // namespace qiro::devbackend
