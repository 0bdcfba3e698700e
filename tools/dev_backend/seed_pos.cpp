// The point of sale's demo data in the first store ("Boutique Akwa"): the
// store sells products and services ("hybrid"), two services (one without a
// fixed price), two customers, and an unpaid invoice holding 2 chargers.
// Its own flag, so that a state seeded before gains it.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// Every early return leaves the marker unset, so a state that has no first store yet is seeded on
// a later start. The store row, the records and the marker share one transaction.
void seedPointOfSale(State& st) {
  if (st.meta("seeded_pos")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  // Read in full first, because saveStore replaces the whole row and would otherwise lose the
  // name, the invite code and the rest.
  auto store = st.store(storeId);
  if (!store) return;

  SQLite::Transaction tx(st.db());
  store->businessType = "hybrid";
  // saveStore does not set this time itself, so the caller has to.
  store->updatedAt = st.now();
  st.saveStore(*store);

  // The id is repeated in the body, since saveRecord does not add it.
  const auto save = [&](const char* collection, Json body) {
    Record r{collection, newUuid(), storeId, std::move(body)};
    r.body["id"] = r.id;
    st.saveRecord(r);
    return r.id;
  };
  // A price of 0 is how a service without a fixed price is written here.
  save("services", {{"name", "Screen repair"},
                    {"description", "Price depends on the model"},
                    {"price", 0},
                    {"durationMinutes", 60},
                    {"category", "repairs"},
                    {"isActive", true}});
  save("services", {{"name", "Phone unlock"},
                    {"description", nullptr},
                    {"price", 5000},
                    {"durationMinutes", 20},
                    {"category", "software"},
                    {"isActive", true}});
  for (const auto& [name, phone] : {std::pair{"Awa Ngono", "+237699000000"}, std::pair{"Jean Mbarga", "+237677112233"}}) {
    save("customers", {{"name", name}, {"phone", phone}, {"trustLevel", "unknown"}});
  }

  // Without the charger product there is no invoice, yet the marker is still set, so a charger
  // added later does not bring one.
  const auto chargers = st.recordsWith("products", storeId, "customName", "USB-C charger 20 W");
  if (!chargers.empty()) {
    const Record& charger = chargers.front();
    const std::int64_t price = charger.body.value("sellingPrice", std::int64_t{0});
    // The number takes the first four characters of the time text, so a time in 2031 gives
    // INV-2031-0001. At a price of 6000 the subtotal and the total are both 12000. The invoice
    // only names the 2 chargers; the product's own quantity is not changed here.
    save("invoices", {{"number", "INV-" + isoTime(st.now()).substr(0, 4) + "-0001"},
                      {"customerName", "Jean Mbarga"},
                      {"customerPhone", "+237677112233"},
                      {"subtotal", 2 * price},
                      {"discountAmount", 0},
                      {"taxAmount", 0},
                      {"grandTotal", 2 * price},
                      {"paymentMethod", "cash"},
                      {"status", "unpaid"},
                      {"issuedAt", isoTime(st.now())},
                      {"items", Json::array({{{"id", newUuid()},
                                              {"productId", charger.id},
                                              {"itemName", "USB-C charger 20 W"},
                                              {"quantity", 2},
                                              {"unitPrice", price},
                                              {"totalPrice", 2 * price}}})}});
  }
  st.setMeta("seeded_pos", isoTime(st.now()));
  tx.commit();
  st.log("seeded the point of sale: Boutique Akwa hybrid, two services, two customers, an invoice holding 2 chargers");
}

}  // namespace qiro::devbackend
