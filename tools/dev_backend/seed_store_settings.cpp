// The demo stores' assistant listing (seed kind storeSettings), once.
#include "routes.h"

namespace qiro::devbackend {

// The first store listed with 4.34 over 12 ratings, the second not listed.
// Every store already has its invite code.
void seedStoreSettings(State& st) {
  if (st.meta("seeded_store_settings")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  SQLite::Transaction tx(st.db());
  Record listed{kAgentListings, stores.front().storeId, stores.front().storeId,
                Json{{"listed", true}, {"ratingAverage", 4.34}, {"ratingCount", 12}}};
  st.saveRecord(listed);
  if (stores.size() > 1) {
    Record unlisted{kAgentListings, stores[1].storeId, stores[1].storeId, Json{{"listed", false}}};
    st.saveRecord(unlisted);
  }
  st.setMeta("seeded_store_settings", isoTime(st.now()));
  tx.commit();
  st.log("seeded the assistant listing of the demo stores");
}

}  // namespace qiro::devbackend
