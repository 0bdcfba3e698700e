// A device passport of a phone that was already sold on by another shop
// ("resold"), beside the handsets' blocked one, so that a swap of it shows
// "This device was already swapped or resold.". Its own flag, so that a
// state seeded before it gains it.
#include "routes.h"

namespace qiro::devbackend {

void seedSwapPassports(State& st) {
  if (st.meta("seeded_swap_passports")) return;
  const auto firstStore = demoOwnersFirstStore(st);
  if (!firstStore) return;
  const std::string storeId = *firstStore;
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  const std::int64_t soldAt = st.now() - 90 * kDay;
  const std::string imei = "352099001761705";
  Json body = {{"imei", imei},
               {"unitId", nullptr},
               {"productId", nullptr},
               {"model", "Tecno Camon 20"},
               {"variantLabel", "256 GB · Blue"},
               {"soldByStoreId", nullptr},
               {"soldByStoreName", "Phone Market Mboppi"},
               {"saleId", nullptr},
               {"saleDate", soldAt},
               {"ownerCustomerId", nullptr},
               {"ownerName", nullptr},
               {"ownerPhone", nullptr},
               {"warrantyMonths", 0},
               {"warrantyUntil", nullptr},
               {"warrantySource", "none"},
               {"status", "resold"},
               {"origin", "external"},
               {"externalReceiptNote", nullptr},
               {"condition", Json::object()},
               {"history", Json::array({{{"type", "sold"}, {"at", soldAt}, {"storeName", "Phone Market Mboppi"}}})}};
  SQLite::Transaction tx(st.db());
  Record r{"passports", imei, storeId, std::move(body)};
  st.saveRecord(r);
  st.setMeta("seeded_swap_passports", isoTime(st.now()));
  tx.commit();
  st.log("seeded a resold passport (" + imei + ") for the swap screen");
}

}  // namespace qiro::devbackend
