// The sales history's demo data in the first store ("Boutique Akwa"): a past
// sale of services only for the transactions ledger, and assistant orders in
// every status the point of sale knows plus one it does not. Its own flag,
// so that a state seeded before gains it.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// The sale takes its service id from "Phone unlock", which seedPointOfSale writes. The sale, the
// orders and the marker are committed together, so a failure part way leaves the state ready for
// another try.
void seedSalesHistory(State& st) {
  if (st.meta("seeded_sales")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;

  SQLite::Transaction tx(st.db());
  // Used twice, in the body and as the client key of the save, so that recordByKey can find the
  // sale by it.
  const std::string localId = newUuid();
  // Only recordedAt lies two days back. created_at and updated_at come from the save, so a listing
  // of changes shows the sale as new.
  Record sale{"sales", newUuid(), storeId,
              Json{{"localId", localId},
                   {"salespersonId", nullptr},
                   {"subtotal", 5000},
                   {"discountAmount", 0},
                   {"discountType", nullptr},
                   {"grandTotal", 5000},
                   {"customerName", "Awa Ngono"},
                   {"paymentMethod", "momo_mtn"},
                   {"paymentNote", nullptr},
                   {"belowMinAmount", 0},
                   {"recordedAt", isoTime(st.now() - 2 * kDay)},
                   {"items", Json::array({{{"itemType", "service"},
                                           {"productId", nullptr},
                                           {"storeServiceId", demoServiceId(st, storeId, "Phone unlock")},
                                           {"productName", "Phone unlock"},
                                           {"quantity", 1},
                                           {"unitPrice", 5000},
                                           {"costPrice", 0},
                                           {"totalPrice", 5000},
                                           {"performedBy", nullptr}}})}}};
  st.saveRecord(sale, localId);

  // One row of the table below. A collected order needs paidDaysAgo of at least 1, because its
  // collection is dated one day after the payment and 0 would put it in the future.
  struct Order {
    const char* reference;
    const char* status;
    const char* buyer;
    const char* phone;
    std::int64_t amount;
    int paidDaysAgo;  // < 0: not paid
    bool collected;
  };
  const Order orders[] = {
      {"PHONE-7K2Q", "held", "Brice Tchana", "+237670112233", 95000, 1, false},
      {"PHONE-3M8D", "awaiting_payment", "Clarisse Eto", "+237699445566", 88000, -1, false},
      {"PHONE-9T4X", "released", "Didier Manga", "+237677889900", 120000, 6, true},
      {"PHONE-2B6R", "refunded", "Esther Fouda", nullptr, 76000, 9, false},
      {"PHONE-5H1C", "cancelled", "Fabrice Nana", "+237655001122", 64000, -1, false},
      {"PHONE-8W3N", "disputed", "Gisele Abena", "+237651223344", 99000, 3, false},
      {"PHONE-4P7V", "on_review", "Hugo Mvondo", "+237650998877", 70000, 2, false},
  };
  for (const Order& o : orders) {
    // The commission is a twentieth, rounded down: 95000 gives 4750 and a payout of 90250. The
    // payout is found by subtraction, so the two parts add up to the amount even when the division
    // leaves a remainder.
    const std::int64_t commission = o.amount / 20;
    Json body{{"reference", o.reference},
              {"status", o.status},
              {"model", "Samsung Galaxy A14"},
              {"variantLabel", "128 GB · Black"},
              {"amount", o.amount},
              {"shopPayout", o.amount - commission},
              {"commissionAmount", commission},
              {"buyerName", o.buyer},
              {"buyerPhone", o.phone ? Json(o.phone) : Json(nullptr)}};
    // An unpaid order has no paidAt key at all, rather than a null one.
    if (o.paidDaysAgo >= 0) body["paidAt"] = isoTime(st.now() - o.paidDaysAgo * kDay);
    // The collected order was paid 6 days ago, so it is dated 5 days ago.
    if (o.collected) body["collectedAt"] = isoTime(st.now() - (o.paidDaysAgo - 1) * kDay);
    // An order has either collectedAt or expiresAt, never both. The choice rests on the collected
    // flag alone, so cancelled and refunded orders get an expiry too.
    if (!o.collected) body["expiresAt"] = isoTime(st.now() + 2 * kDay);
    Record r{"agent_orders", newUuid(), storeId, std::move(body)};
    st.saveRecord(r);
  }
  st.setMeta("seeded_sales", isoTime(st.now()));
  tx.commit();
  st.log("seeded the sales history: a services-only sale and seven assistant orders in Boutique Akwa");
}

}  // namespace qiro::devbackend
