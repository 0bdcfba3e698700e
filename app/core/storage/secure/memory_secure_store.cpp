/*
 * Keeps the entries in memory and, while a failure kind is set, answers every operation with that
 * error instead. Each operation asks failure() before it touches the entries, so a failing one
 * changes nothing.
 */
#include "core/storage/secure/memory_secure_store.h"

namespace qiro {

std::optional<Error> MemorySecureStore::failure(std::string_view operation, const std::string& key) const {
  if (!failure_) return std::nullopt;
  return Error{*failure_,
               "the secure store is failing on purpose: cannot " + std::string(operation) + " \"" + key + "\"",
               std::nullopt};
}

Task<Result<std::optional<std::string>>> MemorySecureStore::read(std::string key) {
  if (auto e = failure("read", key)) co_return fail(std::move(*e));
  auto it = entries_.find(key);
  co_return it == entries_.end() ? std::nullopt : std::optional(it->second);
}

Task<Result<>> MemorySecureStore::write(std::string key, std::string value) {
  if (auto e = failure("write", key)) co_return fail(std::move(*e));
  entries_[std::move(key)] = std::move(value);
  co_return Result<>{};
}

// Removing an absent key succeeds, as in the keychain store.
Task<Result<>> MemorySecureStore::remove(std::string key) {
  if (auto e = failure("delete", key)) co_return fail(std::move(*e));
  entries_.erase(key);
  co_return Result<>{};
}

Task<Result<>> MemorySecureStore::removeAll(std::vector<std::string> keys) {
  // A set failure also fails an empty list, naming an empty key, whereas the keychain store
  // returns success for an empty list without asking.
  if (auto e = failure("delete", keys.empty() ? std::string() : keys.front())) co_return fail(std::move(*e));
  for (const auto& k : keys) entries_.erase(k);
  co_return Result<>{};
}

}  // namespace qiro
