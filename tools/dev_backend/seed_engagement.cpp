// The demo owner's notifications: a sale alert and a low-stock alert unread,
// and an older one read, sent at the time of seeding (in UTC). Its own flag,
// so that a state seeded before gains them once.
#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

void seedEngagement(State& st) {
  if (st.meta("seeded_engagement")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  constexpr std::int64_t kMinute = 60LL * 1000;
  constexpr std::int64_t kDay = 24 * 60 * kMinute;
  const std::int64_t now = st.now();
  SQLite::Transaction tx(st.db());
  addNotification(st, *owner,
                  {{"type", "sale_alert"},
                   {"title", "New sale at Boutique Akwa"},
                   {"body", "A sale of 89,000 FCFA was recorded."},
                   {"isRead", false},
                   {"sentAt", isoTime(now - 20 * kMinute)}});
  addNotification(st, *owner,
                  {{"type", "low_stock"},
                   {"title", "Low stock: Screen protector"},
                   {"body", "Only 3 left at Boutique Akwa."},
                   {"isRead", false},
                   {"sentAt", isoTime(now - 3 * 60 * kMinute)}});
  addNotification(st, *owner,
                  {{"type", "credit_alert"},
                   {"title", "Credit repayment"},
                   {"body", "Marie Fotso paid back 4,000 FCFA."},
                   {"isRead", true},
                   {"sentAt", isoTime(now - 2 * kDay)}});
  st.setMeta("seeded_engagement", isoTime(now));
  tx.commit();
}

}  // namespace qiro::devbackend
