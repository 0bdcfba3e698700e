// The invoices of the first store ("Boutique Akwa"): an unpaid invoice due
// yesterday, a paid one with the sale it booked, a cancelled one, one
// carrying a seeded customer's id and one in euros. Its own flag, so that a
// state seeded before gains them.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// Numbers its invoices 2 to 6 through the save helper, which adds the fields they share. Without a
// first store it leaves the marker unset, so a later call can still seed them.
void seedInvoices(State& st) {
  if (st.meta("seeded_invoices")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  // Read once, so that the invoice numbers and the payment note that quotes one of them carry the
  // same year.
  const std::string year = isoTime(st.now()).substr(0, 4);

  SQLite::Transaction tx(st.db());
  // The line total is computed here, but the invoice totals are typed in by hand at each call and
  // must match it.
  const auto line = [](const char* name, std::int64_t quantity, std::int64_t price) {
    return Json{{"id", newUuid()},     {"productId", nullptr},    {"itemName", name},
                {"quantity", quantity}, {"unitPrice", price}, {"totalPrice", quantity * price}};
  };
  // Sets id, number and a zero tax over whatever the body holds, but fills the issue date only
  // when it is absent. All five calls leave it out, so they are issued five days back. Zero
  // padding gives four digits for counters up to 99: 2 becomes 0002 and 12 would become 0012.
  const auto save = [&](int counter, Json body) {
    Record r{"invoices", newUuid(), storeId, std::move(body)};
    r.body["id"] = r.id;
    r.body["number"] = "INV-" + year + "-" + std::string(counter < 10 ? "000" : "00") + std::to_string(counter);
    r.body["taxAmount"] = 0;
    if (!r.body.contains("issuedAt")) r.body["issuedAt"] = isoTime(st.now() - 5 * kDay);
    st.saveRecord(r);
    return r.id;
  };

  // The status stays "unpaid"; only the due date, one day in the past, makes this invoice overdue.
  save(2, {{"customerName", "Awa Ngono"}, {"customerPhone", "+237699000000"}, {"subtotal", 15000},
           {"discountAmount", 0}, {"grandTotal", 15000}, {"paymentMethod", "mtn_momo"}, {"status", "unpaid"},
           {"dueDate", isoTime(st.now() - kDay)}, {"items", Json::array({line("Screen repair", 1, 15000)})}});

  const std::string saleLocal = newUuid();
  // Created before its invoice, which needs the sale's id. The payment note spells out number 0003
  // by hand, so it must follow the counter passed to save below.
  Record sale{"sales", newUuid(), storeId,
              Json{{"localId", saleLocal},
                   {"salespersonId", nullptr},
                   {"subtotal", 10000},
                   {"discountAmount", 0},
                   {"discountType", nullptr},
                   {"grandTotal", 10000},
                   {"customerName", "Jean Mbarga"},
                   {"paymentMethod", "orange_money"},
                   {"paymentNote", "INV-" + year + "-0003"},
                   {"belowMinAmount", 0},
                   {"recordedAt", isoTime(st.now() - 3 * kDay)},
                   {"items", Json::array({{{"itemType", "custom"},
                                           {"productId", nullptr},
                                           {"storeServiceId", nullptr},
                                           {"productName", "Phone case fitting"},
                                           {"quantity", 2},
                                           {"unitPrice", 5000},
                                           {"costPrice", 0},
                                           {"totalPrice", 10000},
                                           {"performedBy", nullptr}}})}}};
  st.saveRecord(sale, saleLocal);
  // Linked to the sale by id, with the same 2 x 5,000 = 10,000 and a settlement date three days
  // back, like the sale's own date.
  save(3, {{"customerName", "Jean Mbarga"}, {"subtotal", 10000}, {"discountAmount", 0}, {"grandTotal", 10000},
           {"paymentMethod", "orange_money"}, {"status", "paid"}, {"saleId", sale.id},
           {"settledAt", isoTime(st.now() - 3 * kDay)}, {"items", Json::array({line("Phone case fitting", 2, 5000)})}});

  // Cancelled four days back, one day after the default issue date, and it carries no sale id.
  save(4, {{"customerName", "Walk-in"}, {"subtotal", 3000}, {"discountAmount", 0}, {"grandTotal", 3000},
           {"paymentMethod", "cash"}, {"status", "cancelled"}, {"cancelledAt", isoTime(st.now() - 4 * kDay)},
           {"items", Json::array({line("Data transfer", 1, 3000)})}});

  // seedDashboardDemo adds a customer of this name. If none is found, the invoice keeps a null
  // customer id and only the name.
  const auto customers = st.recordsWith("customers", storeId, "name", "Awa Ngono");
  // The one discounted invoice: 25,000 - 5,000 = 20,000, with the line itself kept at full price.
  save(5, {{"customerId", customers.empty() ? Json(nullptr) : Json(customers.front().id)},
           {"customerName", "Awa Ngono"}, {"subtotal", 25000}, {"discountAmount", 5000}, {"grandTotal", 20000},
           {"paymentMethod", "bank"}, {"status", "unpaid"}, {"dueDate", isoTime(st.now() + 10 * kDay)},
           {"items", Json::array({line("Back cover replacement", 1, 25000)})}});

  // The only invoice here with a currency key; its total is 4 x 30 = 120.
  save(6, {{"customerName", "Boutique Lumière"}, {"subtotal", 120}, {"discountAmount", 0}, {"grandTotal", 120},
           {"currency", "EUR"}, {"paymentMethod", "bank"}, {"status", "unpaid"},
           {"dueDate", isoTime(st.now() + 20 * kDay)}, {"items", Json::array({line("Bulk cables", 4, 30)})}});

  // Committed together with the invoices, so a failed run leaves no marker and can be repeated
  // without duplicates.
  st.setMeta("seeded_invoices", isoTime(st.now()));
  tx.commit();
  st.log("seeded invoices: Boutique Akwa has an overdue, a paid, a cancelled, a customer's and a euro invoice");
}

}  // namespace qiro::devbackend
