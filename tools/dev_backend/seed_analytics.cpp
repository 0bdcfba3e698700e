// The analytics demo of "Boutique Akwa", seeded once under its own marker:
// sales on several earlier days of this month, in the three months before
// (the middle one clearly the best) and in this month last year, today's
// sales paid in cash, by MTN Mobile Money and by Orange Money (the
// dashboard's sales of today when they are there), and a full refund today
// of the MTN sale on the server. Times are the backend's local times.
#include <ctime>

#include "crypto.h"
#include "routes.h"
#include "state.h"

namespace qiro::devbackend {

namespace seed_analytics_detail {

constexpr const char* kAnalyticsMarker = "seeded_analytics";

// Local time of a calendar date and hour (fields roll over as mktime does).
std::int64_t analyticsLocalMs(int year, int month, int day, int hour) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_isdst = -1;
  return std::int64_t(std::mktime(&t)) * 1000;
}

struct AnalyticsLine {
  const char* product;
  std::int64_t quantity;
  std::int64_t unitPrice;
  std::int64_t costPrice;
};

std::string addAnalyticsSale(State& st, const std::string& storeId, std::int64_t at, const char* method,
                             std::initializer_list<AnalyticsLine> lines) {
  Json items = Json::array();
  std::int64_t total = 0;
  for (const AnalyticsLine& l : lines) {
    const std::int64_t lineTotal = l.quantity * l.unitPrice;
    total += lineTotal;
    const auto product = st.recordsWith("products", storeId, "customName", l.product);
    items.push_back({{"itemType", "product"},
                     {"productId", product.empty() ? std::string() : product.front().id},
                     {"storeServiceId", nullptr},
                     {"productName", l.product},
                     {"quantity", l.quantity},
                     {"unitPrice", l.unitPrice},
                     {"costPrice", l.costPrice},
                     {"totalPrice", lineTotal},
                     {"performedBy", nullptr}});
  }
  const std::string localId = newUuid();
  Record r{"sales", newUuid(), storeId,
           Json{{"localId", localId},
                {"salespersonId", nullptr},
                {"subtotal", total},
                {"discountAmount", 0},
                {"discountType", nullptr},
                {"grandTotal", total},
                {"customerName", nullptr},
                {"paymentMethod", method},
                {"paymentNote", nullptr},
                {"belowMinAmount", 0},
                {"recordedAt", isoTime(at)},
                {"items", std::move(items)}}};
  st.saveRecord(r, localId);
  return r.id;
}

}  // namespace seed_analytics_detail

void seedAnalyticsDemo(State& st) {
  using namespace seed_analytics_detail;
  if (st.meta(kAnalyticsMarker)) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string akwa = *firstStore;
  const std::int64_t now = st.now();
  const std::time_t seconds = std::time_t(now / 1000);
  std::tm today{};
  localtime_r(&seconds, &today);
  const int year = today.tm_year + 1900;
  const int month = today.tm_mon + 1;

  SQLite::Transaction tx(st.db());
  // Earlier days of this month (none before the 1st).
  for (int back : {2, 5, 9}) {
    if (today.tm_mday - back < 1) continue;
    addAnalyticsSale(st, akwa, analyticsLocalMs(year, month, today.tm_mday - back, 11), "cash",
                     {{"Wired earphones", 3, 4000, 2500}, {"Phone case", 1, 3000, 1500}});
  }
  // The three months before; the middle one is the best.
  addAnalyticsSale(st, akwa, analyticsLocalMs(year, month - 1, 12, 15), "cash", {{"Phone case", 10, 3000, 1500}});
  addAnalyticsSale(st, akwa, analyticsLocalMs(year, month - 2, 8, 10), "momo_mtn",
                   {{"Bluetooth speaker", 6, 20000, 14000}});
  addAnalyticsSale(st, akwa, analyticsLocalMs(year, month - 3, 20, 17), "cash", {{"Wired earphones", 5, 4000, 2500}});
  // This month last year.
  addAnalyticsSale(st, akwa, analyticsLocalMs(year - 1, month, 10, 12), "cash",
                   {{"Bluetooth speaker", 2, 20000, 14000}});
  // Today, three ways of paying, and the MTN sale refunded in full on the
  // server. The dashboard's sales of today (when seeded) take the MTN and
  // Orange Money payments, so its figures stay as they are.
  std::vector<Record> sold;
  for (Record& r : st.records("sales", akwa, std::nullopt, false)) {
    const auto recorded = r.body.find("recordedAt");
    if (recorded == r.body.end() || !recorded->is_string()) continue;
    const auto at = parseIsoTime(recorded->get<std::string>());
    if (!at) continue;
    const std::time_t s = std::time_t(*at / 1000);
    std::tm when{};
    localtime_r(&s, &when);
    if (when.tm_year == today.tm_year && when.tm_yday == today.tm_yday) sold.push_back(r);
  }
  std::string mtn;
  std::int64_t mtnTotal = 0;
  if (sold.size() >= 3) {
    sold[0].body["paymentMethod"] = "momo_mtn";
    sold[1].body["paymentMethod"] = "momo_orange";
    st.saveRecord(sold[0]);
    st.saveRecord(sold[1]);
    mtn = sold[0].id;
    const auto total = sold[0].body.find("grandTotal");
    mtnTotal = total != sold[0].body.end() && total->is_number_integer() ? total->get<std::int64_t>() : 0;
  } else {
    addAnalyticsSale(st, akwa, now, "cash", {{"Wired earphones", 2, 4000, 2500}});
    mtnTotal = 20000;
    mtn = addAnalyticsSale(st, akwa, now, "momo_mtn", {{"Bluetooth speaker", 1, mtnTotal, 14000}});
    addAnalyticsSale(st, akwa, now, "momo_orange", {{"Phone case", 2, 3000, 1500}});
  }
  Record refund{"refunds", newUuid(), akwa,
                Json{{"saleId", mtn}, {"reason", "Changed mind"}, {"restock", false}, {"refundedAt", isoTime(now)},
                     {"amount", mtnTotal}}};
  st.saveRecord(refund);

  st.setMeta(kAnalyticsMarker, isoTime(now));
  tx.commit();
  st.log("seeded the analytics demo: a year of sales, three payment methods and a refund of " +
         std::string(demo::kFirstStoreName));
}

}  // namespace qiro::devbackend
