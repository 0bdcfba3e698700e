// The members' demo data in the first store ("Boutique Akwa"): the demo
// salesperson earns 12.5 % on services and has a code, a second salesperson
// ("Nadege Ewane") has an open invitation and earns 10 %, and each has done
// a service sold two days before seeding, so the commission report has a
// line per worker. Its own flag, so that a state seeded before gains it.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace {

constexpr const char* kInvitedEmail = "nadege@qiro.test";

void seedServiceSale(State& st, const std::string& storeId, const std::string& workerId, const char* service,
                     std::int64_t price, std::int64_t when) {
  const std::string localId = newUuid();
  Record sale{"sales", newUuid(), storeId,
              Json{{"localId", localId},
                   {"salespersonId", workerId},
                   {"subtotal", price},
                   {"discountAmount", 0},
                   {"discountType", nullptr},
                   {"grandTotal", price},
                   {"customerName", "Jean Mbarga"},
                   {"paymentMethod", "cash"},
                   {"paymentNote", nullptr},
                   {"belowMinAmount", 0},
                   {"recordedAt", isoTime(when)},
                   {"items", Json::array({{{"itemType", "service"},
                                           {"productId", nullptr},
                                           {"storeServiceId", demoServiceId(st, storeId, service)},
                                           {"productName", service},
                                           {"quantity", 1},
                                           {"unitPrice", price},
                                           {"costPrice", 0},
                                           {"totalPrice", price},
                                           {"performedBy", workerId}}})}}};
  st.saveRecord(sale, localId);
}

}  // namespace

void seedEmployees(State& st) {
  if (st.meta("seeded_employees")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  const auto seller = st.salespersonByEmail(demo::kSalespersonEmail);
  if (!owner || !seller) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  const std::string storeId = stores.front().storeId;
  constexpr std::int64_t kDay = 24LL * 3600 * 1000;

  SQLite::Transaction tx(st.db());
  if (auto m = st.member(storeId, seller->id)) {
    m->commissionRate = 12.5;
    m->salespersonCode = "AK-01";
    st.saveMember(*m);
  }
  std::string invitedId;
  if (auto existing = st.salespersonByEmail(kInvitedEmail)) {
    invitedId = existing->id;
  } else {
    // A temporary PIN nobody knows: the owner resets it to hand one over.
    invitedId = st.addSalesperson(storeId, kInvitedEmail, "Nadege Ewane", randomDigits(4), true, {});
  }
  if (auto m = st.member(storeId, invitedId)) {
    m->commissionRate = 10;
    st.saveMember(*m);
  }
  seedServiceSale(st, storeId, seller->id, "Screen repair", 25000, st.now() - 2 * kDay);
  seedServiceSale(st, storeId, invitedId, "Phone unlock", 5000, st.now() - 2 * kDay);
  st.setMeta("seeded_employees", isoTime(st.now()));
  tx.commit();
}

}  // namespace qiro::devbackend
