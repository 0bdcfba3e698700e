#pragma once
// The offline copy of the user's store list and the last active store, in
// the box `app_cache`.
#include "core/utils/task.h"

#include <optional>
#include <string>
#include <vector>

#include "core/models/store_model.h"

namespace qiro {

class HiveStoreCache {
 public:
  HiveStoreCache() = delete;

  // Replaces `cached_stores` with each store's toJson map, in list order.
  static Task<> saveStores(std::vector<StoreModel> stores);
  // The cached stores; none when nothing is stored. A stored value that is
  // not a list of maps with text keys raises TypeError.
  static Task<std::vector<StoreModel>> getStores();
  static Task<> saveLastActiveStoreId(std::string storeId);
  // TypeError when the stored value is not a text.
  static Task<std::optional<std::string>> getLastActiveStoreId();
  // Deletes the store list, then the last active store id; every other
  // entry of `app_cache` stays.
  static Task<> clear();
};

// The store whose id is `rememberedId`, else the first of the list; nullptr
// for an empty list.
const StoreModel* chooseCurrentStore(const std::vector<StoreModel>& stores,
                                     const std::optional<std::string>& rememberedId);

}  // namespace qiro
