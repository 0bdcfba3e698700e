/*
 * Stores pass through their JSON form on the way into the box and back, as one list under one key;
 * the last active store id has a key of its own. Reads treat a box that is not open as empty,
 * while writes then raise BoxError. The two entries are saved separately, so the remembered id may
 * name a store the list lacks; chooseCurrentStore then falls back to the first.
 */
#include "core/storage/cache/hive_store_cache.h"

#include "core/storage/cache/hive_cache.h"
#include "core/utils/errors.h"

namespace qiro {

Task<> HiveStoreCache::saveStores(std::vector<StoreModel> stores) {
  BoxList list;
  list.reserve(stores.size());
  for (const auto& s : stores) list.push_back(boxValueFromJson(s.toJson()));
  cache::write(cache::kAppCacheBox, std::string(cache::kCachedStores), BoxValue(std::move(list)));
  co_return;
}

Task<std::vector<StoreModel>> HiveStoreCache::getStores() {
  std::vector<StoreModel> stores;
  const Box* box = cache::appCacheBox();
  const BoxValue* raw = box ? box->get(std::string(cache::kCachedStores)) : nullptr;
  if (raw == nullptr) co_return stores;
  const auto* list = raw->getIf<BoxList>();
  if (list == nullptr) throw TypeError("cached_stores is not a list: " + describe(*raw));
  stores.reserve(list->size());
  for (const auto& element : *list) {
    // One bad element fails the whole read: the caller gets the full list or TypeError, not a
    // shortened list.
    if (element.type() != BoxType::Map) throw TypeError("cached store is not a map: " + describe(element));
    auto json = boxValueToJson(element);
    if (!json) throw TypeError("cached store: " + json.error().message);
    stores.push_back(StoreModel::fromJson(*json));
  }
  co_return stores;
}

Task<> HiveStoreCache::saveLastActiveStoreId(std::string storeId) {
  cache::write(cache::kAppCacheBox, std::string(cache::kLastActiveStoreId), BoxValue(std::move(storeId)));
  co_return;
}

Task<std::optional<std::string>> HiveStoreCache::getLastActiveStoreId() {
  const Box* box = cache::appCacheBox();
  const BoxValue* raw = box ? box->get(std::string(cache::kLastActiveStoreId)) : nullptr;
  // A stored null counts as no id rather than as a wrong type.
  if (raw == nullptr || raw->isNull()) co_return std::nullopt;
  const auto* id = raw->getIf<std::string>();
  if (id == nullptr) throw TypeError("last_active_store_id is not a text: " + describe(*raw));
  co_return *id;
}

Task<> HiveStoreCache::clear() {
  cache::write(cache::kAppCacheBox, std::string(cache::kCachedStores), std::nullopt);
  cache::write(cache::kAppCacheBox, std::string(cache::kLastActiveStoreId), std::nullopt);
  // A removal only appends to the box's file: the signed-out user's stores
  // (phone numbers, invite codes) stay readable there until it is rewritten.
  if (Box* box = cache::appCacheBox()) {
    // Comes after both deletions so that the rewritten file holds neither entry.
    if (auto compacted = box->compact(); !compacted) {
      throw BoxError(compacted.error());
    }
  }
  co_return;
}

// With stores A and B and a remembered C, nothing matches and A is returned. The pointer leads
// into `stores`, so it is valid only while that vector keeps its elements in place.
const StoreModel* chooseCurrentStore(const std::vector<StoreModel>& stores,
                                     const std::optional<std::string>& rememberedId) {
  if (stores.empty()) return nullptr;
  if (rememberedId) {
    for (const auto& s : stores) {
      if (s.id() == *rememberedId) return &s;
    }
  }
  return &stores.front();
}

}  // namespace qiro
