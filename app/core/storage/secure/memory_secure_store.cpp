#include "core/storage/secure/memory_secure_store.h"

namespace qiro {

void MemorySecureStore::throwIfFailing() const {
  if (failure_) throw SecureStoreError(*failure_, "the secure store is failing on purpose");
}

Task<std::optional<std::string>> MemorySecureStore::read(std::string key) {
  throwIfFailing();
  auto it = entries_.find(key);
  co_return it == entries_.end() ? std::nullopt : std::optional(it->second);
}

Task<> MemorySecureStore::write(std::string key, std::string value) {
  throwIfFailing();
  entries_[std::move(key)] = std::move(value);
  co_return;
}

Task<> MemorySecureStore::remove(std::string key) {
  throwIfFailing();
  entries_.erase(key);
  co_return;
}

Task<> MemorySecureStore::removeAll(std::vector<std::string> keys) {
  throwIfFailing();
  for (const auto& k : keys) entries_.erase(k);
  co_return;
}

}  // namespace qiro
