// The repair jobs' demo data in the first store ("Boutique Akwa"): an open
// job with a "Screen repair" line at a typed price done by the demo
// salesperson, a product line and a deposit; a "ready" job paid in full; a
// cancelled one; and an inactive service in the catalogue. Its own flag,
// so that a state seeded before gains it.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// Returns without setting the marker when there is no first store, so a later start can still
// seed. The services are looked up by name among those seedPointOfSale writes, so that one has to
// run first for the job lines to carry service ids.
void seedJobs(State& st) {
  if (st.meta("seeded_jobs")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  const auto services = st.recordsWith("services", storeId, "name", "Screen repair");
  const auto unlocks = st.recordsWith("services", storeId, "name", "Phone unlock");
  const auto cases = st.recordsWith("products", storeId, "customName", "Phone case");
  const auto seller = st.salespersonByEmail(demo::kSalespersonEmail);

  SQLite::Transaction tx(st.db());
  const std::string now = isoTime(st.now());
  // The new id goes into the body as well as the record, because saveRecord stores the body as
  // given and adds no id to it.
  const auto save = [&](const char* collection, Json body) {
    Record r{collection, newUuid(), storeId, std::move(body)};
    r.body["id"] = r.id;
    st.saveRecord(r);
    return r.id;
  };
  // The total is worked out here, so it can't drift from quantity and price. A service line passes
  // null for the product id, and a product line null for the service id.
  const auto line = [](const char* type, Json serviceId, Json productId, const char* name, std::int64_t qty,
                       std::int64_t price, Json by) {
    return Json{{"id", newUuid()},          {"itemType", type},   {"storeServiceId", std::move(serviceId)},
                {"storeProductId", std::move(productId)}, {"itemName", name}, {"quantity", qty},
                {"unitPrice", price},       {"totalPrice", qty * price}, {"performedBy", std::move(by)}};
  };
  const auto payment = [&](std::int64_t amount) {
    return Json{{"id", newUuid()}, {"amount", amount}, {"method", "cash"}, {"note", nullptr}, {"paidAt", now}};
  };
  // amountPaid is the sum of the payments, 0 for an empty list, and is never passed in. The status
  // is taken as given and is not checked against what was paid.
  const auto job = [&](const char* label, const char* customer, const char* status, Json items, Json payments) {
    std::int64_t paid = 0;
    for (const Json& p : payments) paid += p.at("amount").get<std::int64_t>();
    save("jobs", {{"customerId", nullptr}, {"customerName", customer}, {"customerPhone", nullptr},
                  {"label", label}, {"status", status}, {"discountAmount", 0}, {"discountType", nullptr},
                  {"saleId", nullptr}, {"completedAt", nullptr}, {"items", std::move(items)},
                  {"payments", std::move(payments)}, {"amountPaid", paid}, {"createdAt", now}, {"updatedAt", now}});
  };

  // A service or seller that was not found becomes a null id; the line still has its typed name
  // and price.
  const Json repairId = services.empty() ? Json(nullptr) : Json(services.front().id);
  const Json sellerId = seller ? Json(seller->id) : Json(nullptr);
  // The repair costs 15000 and the deposit below is 5000, so 10000 stays owing, plus the price of
  // the phone case when that product exists.
  Json open = Json::array({line("service", repairId, nullptr, "Screen repair", 1, 15000, sellerId)});
  if (!cases.empty()) {
    const std::int64_t price = cases.front().body.value("sellingPrice", std::int64_t{0});
    open.push_back(line("product", nullptr, cases.front().id, "Phone case", 1, price, nullptr));
  }
  job("Tecno Spark - screen", "Awa Ngono", "open", std::move(open), Json::array({payment(5000)}));
  const Json unlockId = unlocks.empty() ? Json(nullptr) : Json(unlocks.front().id);
  job("Samsung A14 - unlock", "Jean Mbarga", "ready",
      Json::array({line("service", unlockId, nullptr, "Phone unlock", 1, 5000, sellerId)}), Json::array({payment(5000)}));
  job("Itel - battery", "Paul Etoa", "cancelled", Json::array(), Json::array());
  save("services", {{"name", "Water damage check"},
                    {"description", nullptr},
                    {"price", 3000},
                    {"durationMinutes", 30},
                    {"category", "repairs"},
                    {"isActive", false}});
  // Set inside the transaction, so the marker and the data are stored together or, if something
  // throws before the commit, not at all.
  st.setMeta("seeded_jobs", now);
  tx.commit();
  st.log("seeded the jobs: Boutique Akwa open, ready and cancelled jobs, an inactive service");
}

}  // namespace qiro::devbackend
