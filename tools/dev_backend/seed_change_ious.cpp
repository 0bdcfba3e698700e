// The change IOUs of the first store ("Boutique Akwa"): a pending IOU issued
// by the demo salesperson, a pending one given at a sale, and a settled one.
// Its own flag, so that a state seeded before gains it once. The dashboard's
// pending IOU of an older state carried a code that the four code boxes
// cannot hold; it is given four digits here, once.
#include "crypto.h"
#include "routes.h"
#include "seed_dashboard.h"

namespace qiro::devbackend {

namespace seed_change_ious_detail {

constexpr std::int64_t kIouDayMs = 24LL * 60 * 60 * 1000;
constexpr const char* kOldDashboardCode = "IOU-7Q4K";

Json iouBody(const char* name, std::int64_t amount, const char* code, const Json& issuer, const Json& sale,
             std::int64_t issuedAt) {
  return Json{{"customerName", name},      {"customerId", nullptr},     {"amount", amount},
              {"code", code},              {"issuedByEmployeeId", issuer}, {"saleId", sale},
              {"status", "pending"},       {"issuedAt", isoTime(issuedAt)}, {"settledAt", nullptr},
              {"settledByEmployeeId", nullptr}};
}

}  // namespace seed_change_ious_detail

void seedChangeIous(State& st) {
  namespace d = seed_change_ious_detail;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  const std::string akwa = stores.front().storeId;

  if (!st.meta("seeded_change_iou_codes")) {
    SQLite::Transaction tx(st.db());
    for (Record r : st.recordsWith("change_ious", akwa, "code", d::kOldDashboardCode)) {
      r.body["code"] = demo_dashboard::kChangeIouCode;
      st.saveRecord(r);
    }
    st.setMeta("seeded_change_iou_codes", isoTime(st.now()));
    tx.commit();
  }

  if (st.meta("seeded_change_ious")) return;
  const auto seller = st.salespersonByEmail(demo::kSalespersonEmail);
  const std::int64_t now = st.now();
  SQLite::Transaction tx(st.db());
  Record bySeller{"change_ious", newUuid(), akwa,
                  d::iouBody("Jean Mbarga", 1500, "3581", seller ? Json(seller->id) : Json(nullptr), nullptr,
                             now - 2 * d::kIouDayMs)};
  st.saveRecord(bySeller);
  const auto sales = st.records("sales", akwa, std::nullopt, false);
  const Json saleId = sales.empty() ? Json(nullptr) : Json(sales.front().id);
  Record atSale{"change_ious", newUuid(), akwa,
                d::iouBody("Awa Ngono", 250, "6204", nullptr, saleId, now - 3 * 60 * 60 * 1000)};
  st.saveRecord(atSale);
  Record settled{"change_ious", newUuid(), akwa,
                 d::iouBody("Paul Essomba", 1000, "4719", Json(owner->id), nullptr, now - 6 * d::kIouDayMs)};
  settled.body["status"] = "settled";
  settled.body["settledAt"] = isoTime(now - 5 * d::kIouDayMs);
  settled.body["settledByEmployeeId"] = owner->id;
  st.saveRecord(settled);
  st.setMeta("seeded_change_ious", isoTime(now));
  tx.commit();
  st.log("seeded three change IOUs of " + std::string(demo::kFirstStoreName));
}

}  // namespace qiro::devbackend
