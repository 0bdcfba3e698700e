/*
 * Fills two stores with past and present activity by writing sales, credits, expenses and a change
 * IOU straight into the state as records. Small helpers each build one kind of record and work out
 * its totals, while seedDashboardDemo picks the stores and supplies names, amounts and ages. The
 * helpers open no transaction of their own and rely on the one their caller holds. The amounts
 * must stay in step with the constants in the header, which state the expected results.
 */
#include "seed_dashboard.h"

#include "crypto.h"
#include "routes.h"
#include "state.h"

namespace qiro::devbackend {

namespace seed_dashboard_detail {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// One line of a demo sale. The product name serves both as the key for finding the product's id
// and as the name printed on the sale.
struct DemoLine {
  const char* product;  // custom name of a product of the store
  std::int64_t quantity;
  std::int64_t unitPrice;
  std::int64_t costPrice;  // 0: the product's current cost applies
};

// Matches the custom name within one store and takes the first hit if several products share it.
// With no match it returns an empty string, so the names in the sales below must be spelled
// exactly as the products are.
std::string productIdOf(State& st, const std::string& storeId, const char* name) {
  const auto found = st.recordsWith("products", storeId, "customName", name);
  return found.empty() ? std::string() : found.front().id;
}

// Multiplies quantity by unit price for each line and sums the results into both subtotal and
// grand total, as demo sales have no discount. Three earphones at 3,000 and one charger at 4,000
// give 9,000 + 4,000 = 13,000. Nothing here lowers a product's quantity.
void addSale(State& st, const std::string& storeId, std::int64_t at, std::initializer_list<DemoLine> lines) {
  Json items = Json::array();
  std::int64_t total = 0;
  for (const DemoLine& l : lines) {
    const std::int64_t lineTotal = l.quantity * l.unitPrice;
    total += lineTotal;
    items.push_back({{"itemType", "product"},
                     {"productId", productIdOf(st, storeId, l.product)},
                     {"storeServiceId", nullptr},
                     {"productName", l.product},
                     {"quantity", l.quantity},
                     {"unitPrice", l.unitPrice},
                     {"costPrice", l.costPrice},
                     {"totalPrice", lineTotal},
                     {"performedBy", nullptr}});
  }
  // The same local id goes into the body and to saveRecord, so the two must not be generated
  // separately.
  const std::string localId = newUuid();
  Record r{"sales", newUuid(), storeId,
           Json{{"localId", localId},
                {"salespersonId", nullptr},
                {"subtotal", total},
                {"discountAmount", 0},
                {"discountType", nullptr},
                {"grandTotal", total},
                {"customerName", nullptr},
                {"paymentMethod", "cash"},
                {"paymentNote", nullptr},
                {"belowMinAmount", 0},
                {"recordedAt", isoTime(at)},
                {"items", std::move(items)}}};
  st.saveRecord(r, localId);
}

// The credit is wholly unpaid: amount, original amount and remaining balance all equal owed, and
// the payment list is empty.
void addCustomerOwing(State& st, const std::string& storeId, const char* name, const char* phone,
                      std::int64_t owed, std::int64_t at) {
  Record customer{"customers", newUuid(), storeId,
                  Json{{"storeId", storeId}, {"name", name}, {"phone", phone}, {"email", nullptr},
                       {"address", nullptr}, {"birthday", nullptr}, {"notes", nullptr}, {"trustLevel", "good"}}};
  st.saveRecord(customer);
  Record credit{"credits", newUuid(), storeId,
                Json{{"customerId", customer.id}, {"employeeId", nullptr}, {"description", "Demo credit"},
                     {"saleId", nullptr}, {"amount", owed}, {"originalAmount", owed}, {"amountPaid", 0},
                     {"remainingBalance", owed}, {"status", "outstanding"}, {"creditDate", isoTime(at)},
                     {"settledAt", nullptr}, {"payments", Json::array()}}};
  st.saveRecord(credit);
  st.saveRecord(customer);  // re-stamped after its credit, as a recorded credit does
}

// Amounts are stored as positive numbers, although they are money going out.
void addExpense(State& st, const std::string& storeId, const char* category, const char* description,
                std::int64_t amount, std::int64_t at) {
  Record r{"expenses", newUuid(), storeId,
           Json{{"storeId", storeId}, {"category", category}, {"description", description}, {"amount", amount},
                {"expenseDate", isoTime(at)}}};
  st.saveRecord(r);
}

}  // namespace seed_dashboard_detail

// Sets no marker when it returns early, so a state without the owner or the second store is tried
// again on a later call.
void seedDashboardDemo(State& st) {
  using namespace seed_dashboard_detail;
  if (st.meta(demo_dashboard::kMarker)) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  // Both stores are read by index below, so two memberships are required. Their order decides
  // which store gets which data.
  if (stores.size() < 2) return;
  const std::string akwa = stores[0].storeId;
  const std::string bastos = stores[1].storeId;
  const std::int64_t now = st.now();

  SQLite::Transaction tx(st.db());
  // Quantity and threshold are both 5, which puts the product exactly at its low-stock limit.
  addProduct(st, akwa,
             {{"customName", "Screen protector"}, {"costPrice", 500}, {"sellingPrice", 1500}, {"quantity", 5},
              {"lowStockThreshold", 5}, {"category", "accessories"}});

  // Today: 78,000 + 8,000 + 3,000 = 89,000; costs 65,000 + 2 x 2,500 + 1,500 = 71,500 (the charger's line
  // carries no cost of its own and is costed at the product's).
  addSale(st, akwa, now, {{"Tecno Spark 10", 1, 78000, 65000}});
  addSale(st, akwa, now, {{"USB-C charger 20 W", 2, 4000, 0}});
  // Profit for the three sales is 89,000 - 71,500 = 17,500. Changing one of them means updating
  // kTodayRevenue, kTodayProfit and kTodaySales too.
  addSale(st, akwa, now, {{"Wired earphones", 1, 3000, 1500}});
  // Earlier days and last week.
  addSale(st, akwa, now - 1 * kDayMs, {{"Samsung Galaxy A14", 1, 99000, 85000}});
  addSale(st, akwa, now - 2 * kDayMs, {{"Wired earphones", 3, 3000, 1500}, {"USB-C charger 20 W", 1, 4000, 2500}});
  // This sale and the next are more than seven days old and total 78,000 + 16,000 = 94,000.
  addSale(st, akwa, now - 8 * kDayMs, {{"Tecno Spark 10", 1, 78000, 65000}});
  addSale(st, akwa, now - 10 * kDayMs, {{"USB-C charger 20 W", 4, 4000, 2500}});

  // The two debts, 20,000 and 7,500, must add up to kCreditOwed, 27,500.
  addCustomerOwing(st, akwa, "Awa Ngono", "237699000001", 20000, now - 3 * kDayMs);
  addCustomerOwing(st, akwa, "Paul Essomba", "237699000002", 7500, now - 5 * kDayMs);
  // Amount and code come from the header constants, so the record and the expected figures cannot
  // drift apart. seedChangeIous gives older IOUs the same code.
  Record iou{"change_ious", newUuid(), akwa,
             Json{{"customerName", "Marie Ekane"}, {"customerId", nullptr}, {"amount", demo_dashboard::kChangeOwed},
                  {"code", demo_dashboard::kChangeIouCode}, {"issuedByEmployeeId", nullptr}, {"saleId", nullptr}, {"status", "pending"},
                  {"issuedAt", isoTime(now - kDayMs)}, {"settledAt", nullptr}, {"settledByEmployeeId", nullptr}}};
  st.saveRecord(iou);
  // Both expenses are dated before the day of seeding, so neither falls on the day the kToday
  // figures describe.
  addExpense(st, akwa, "rent", "Shop rent", 60000, now - 4 * kDayMs);
  addExpense(st, akwa, "electricity", "ENEO bill", 12500, now - 2 * kDayMs);

  // Replaces the store's whole receipt template. If the store is not found, only the layout is
  // skipped and the rest is still seeded.
  if (auto store = st.store(akwa)) {
    store->receiptTemplate = Json{{"paper", "mm80"},
                                  {"blocks", {"logo", "storeDetails", "receiptMeta", "items", "itemIdentifiers",
                                              "warranty", "totals", "paymentMethod", "thanks"}},
                                  {"headerNote", "Phones and accessories, Akwa"}};
    st.saveStore(*store);
  }

  // The second store's sales come to 11,000, 10,500 and 9,000, none of them dated today.
  addSale(st, bastos, now - 3 * kDayMs, {{"Riz parfumé 5 kg", 2, 5500, 4500}});
  addSale(st, bastos, now - 6 * kDayMs, {{"Huile végétale 1 L", 4, 1500, 1200}, {"Sucre 1 kg", 5, 900, 700}});
  addSale(st, bastos, now - 12 * kDayMs, {{"Sucre 1 kg", 10, 900, 700}});

  st.setMeta(demo_dashboard::kMarker, isoTime(now));
  tx.commit();
  st.log("seeded the dashboard demo: sales, debts, an IOU, expenses and a receipt layout of " +
         std::string(demo::kFirstStoreName));
}

}  // namespace qiro::devbackend
