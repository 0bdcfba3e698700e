// The customer book of the first store: a customer owing 6,000 of a 10,000
// credit (4,000 paid back), one whose credit is settled, one in default, a
// till sale under the first one's name and an invoice carrying her id. Its
// own flag, so that a state seeded before it gains it once.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

// Each customer is saved before its credit, because the credit stores the customer's id. With no
// first store it returns before setting the marker, so a later call tries again.
void seedCustomersDemo(State& st) {
  if (st.meta("seeded_customers")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  // A 64-bit constant matters here: the oldest credit lies 40 days back, or 3,456,000,000 ms,
  // which no longer fits in 32 bits.
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;
  const std::int64_t now = st.now();

  // Leaving the function by an exception before the commit rolls every record back, so no
  // half-filled customer book remains.
  SQLite::Transaction tx(st.db());
  const auto customer = [&](const char* name, const char* phone, const char* trust) {
    Record r{"customers", newUuid(), storeId,
             Json{{"storeId", storeId}, {"name", name}, {"phone", phone}, {"email", nullptr}, {"address", nullptr},
                  {"birthday", nullptr}, {"notes", nullptr}, {"trustLevel", trust}}};
    // The id is generated with the record, so it can be copied into the body only once the record
    // exists.
    r.body["id"] = r.id;
    st.saveRecord(r);
    return r;
  };
  // Derives balance, status, settlement date and payment list from amount and paid, so they cannot
  // disagree. Marie's 10,000 with 4,000 paid leaves 6,000, "partial", with no settlement date;
  // Paul's 3,000 of 3,000 leaves 0, "settled".
  const auto credit = [&](Record& who, const char* description, std::int64_t amount, std::int64_t paid,
                          std::int64_t at) {
    const std::int64_t left = amount - paid;
    Json payments = Json::array();
    // At most one payment is recorded, dated a day after the credit. With nothing paid, as for
    // Alain, the list stays an empty array.
    if (paid > 0) {
      payments.push_back(Json{{"id", newUuid()}, {"amountPaid", paid}, {"paymentMethod", "cash"}, {"notes", nullptr},
                              {"collectedByEmployeeId", nullptr}, {"paidAt", isoTime(at + kDay)}});
    }
    // The balance is tested before the paid amount, since a fully repaid credit also has paid
    // above 0 and would otherwise read "partial". A null description is stored as JSON null and
    // never converted to a string.
    Record r{"credits", newUuid(), storeId,
             Json{{"customerId", who.id}, {"employeeId", nullptr}, {"description", description ? Json(description) : Json(nullptr)}, {"saleId", nullptr},
                  {"amount", amount}, {"originalAmount", amount}, {"amountPaid", paid}, {"remainingBalance", left},
                  {"status", left <= 0 ? "settled" : paid > 0 ? "partial" : "outstanding"}, {"creditDate", isoTime(at)},
                  {"settledAt", left <= 0 ? Json(isoTime(at + kDay)) : Json(nullptr)}, {"payments", payments}}};
    r.body["id"] = r.id;
    st.saveRecord(r);
    st.saveRecord(who);  // re-stamped after its credit, as a recorded credit does
  };

  Record marie = customer("Marie Fotso", "+237690112233", "good");
  credit(marie, "Samsung Galaxy A14 case and charger", 10'000, 4'000, now - 10 * kDay);
  Record paul = customer("Paul Etoundi", "+237655443322", "slow");
  credit(paul, "Earphones", 3'000, 3'000, now - 20 * kDay);
  Record alain = customer("Alain Kamga", "+237677889900", "defaulted");
  credit(alain, nullptr, 2'000, 0, now - 40 * kDay);

  const std::string localId = newUuid();
  // This sale is tied to Marie by name alone and has no customer id. Its one line is 3 x 2,500 =
  // 7,500, equal to the subtotal and grand total.
  Record sale{"sales", newUuid(), storeId,
              Json{{"localId", localId}, {"salespersonId", nullptr}, {"subtotal", 7'500}, {"discountAmount", 0},
                   {"discountType", nullptr}, {"grandTotal", 7'500}, {"customerName", "Marie Fotso"},
                   {"paymentMethod", "cash"}, {"paymentNote", nullptr}, {"belowMinAmount", 0},
                   {"recordedAt", isoTime(now - 3 * kDay)},
                   {"items", Json::array({{{"itemType", "product"}, {"productId", nullptr}, {"storeServiceId", nullptr},
                                           {"productName", "Screen protector"}, {"quantity", 3}, {"unitPrice", 2'500},
                                           {"costPrice", 1'000}, {"totalPrice", 7'500}}})}}};
  st.saveRecord(sale, localId);

  // Unlike the sale, the invoice holds marie.id. Its number ends in 0100, clear of the 0002 to
  // 0006 that seedInvoices uses.
  Record invoice{"invoices", newUuid(), storeId,
                 Json{{"number", "INV-" + isoTime(now).substr(0, 4) + "-0100"}, {"customerId", marie.id},
                      {"customerName", "Marie Fotso"}, {"customerPhone", "+237690112233"}, {"subtotal", 15'000},
                      {"discountAmount", 0}, {"taxAmount", 0}, {"grandTotal", 15'000}, {"paymentMethod", "cash"},
                      {"status", "unpaid"}, {"issuedAt", isoTime(now - kDay)},
                      {"items", Json::array({{{"id", newUuid()}, {"productId", nullptr},
                                              {"itemName", "Bluetooth speaker"}, {"quantity", 1},
                                              {"unitPrice", 15'000}, {"totalPrice", 15'000}}})}}};
  invoice.body["id"] = invoice.id;
  st.saveRecord(invoice);

  // Set inside the transaction, so the marker and the records are stored together or not at all.
  st.setMeta("seeded_customers", isoTime(now));
  tx.commit();
  st.log("seeded the customer book: Marie Fotso owing 6,000 of 10,000, a settled and a defaulted customer");
}

}  // namespace qiro::devbackend
