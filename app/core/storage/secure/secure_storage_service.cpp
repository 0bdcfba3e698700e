#include "core/storage/secure/secure_storage_service.h"

#include <algorithm>
#include <type_traits>

#include "core/storage/secure/keychain_secure_store.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

// The store's answer, or its error raised unchanged.
template <class T>
T valueOrThrow(Result<T> result) {
  if (!result) throw SecureStoreError(std::move(result.error()));
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Raised by a step that would run after the service went.
void requireAlive(const std::shared_ptr<bool>& alive) {
  if (!*alive) throw SecureStoreError(Error{ErrorKind::Unavailable, "secure storage closed"});
}

}  // namespace

SecureStorageService::SecureStorageService(std::shared_ptr<SecureStore> store)
    : store_(store ? std::move(store) : std::make_shared<KeychainSecureStore>()) {}

SecureStorageService::~SecureStorageService() { *alive_ = false; }

std::vector<std::string> SecureStorageService::allKeys() {
  std::vector<std::string> keys;
  for (auto k : {kAccessToken, kRefreshToken, kUserData, kStoresData, kEmployeeId, kCurrentStoreId}) {
    keys.emplace_back(k);
  }
  for (auto k : kLegacyAccessTokenKeys) keys.emplace_back(k);
  for (auto k : kLegacyRefreshTokenKeys) keys.emplace_back(k);
  return keys;
}

// Each operation holds the store in its own frame: the store's answer may
// come after the service went.
Task<std::optional<std::string>> SecureStorageService::read(std::string key) {
  const auto store = store_;
  co_return valueOrThrow(co_await store->read(std::move(key)));
}

SecureStorageService::KnownToken* SecureStorageService::knownToken(std::string_view key) {
  if (key == kAccessToken) return &access_;
  if (key == kRefreshToken) return &refresh_;
  return nullptr;
}

// A token key's known value is dropped while the store changes it, and set
// only when the store took the value and no later change began meanwhile; a
// failed write leaves it unknown, so the next read asks the store.
Task<> SecureStorageService::write(std::string key, std::string value) {
  written_.insert(key);
  KnownToken* known = knownToken(key);
  std::uint64_t ticket = 0;
  std::optional<std::string> token;
  if (known) {
    ticket = known->forget();
    if (auto trimmed = text::trimmed(value); !trimmed.empty()) token = std::move(trimmed);
  }
  const auto store = store_;
  const auto alive = alive_;
  Result<> result = co_await store->write(std::move(key), std::move(value));
  if (known && *alive && known->generation == ticket) {
    known->forget();
    if (result) known->value = std::move(token);
  }
  valueOrThrow(std::move(result));
}

Task<> SecureStorageService::deleteKey(std::string key) {
  KnownToken* known = knownToken(key);
  if (known) known->forget();
  const auto store = store_;
  const auto alive = alive_;
  Result<> result = co_await store->remove(std::move(key));
  if (known && *alive) known->forget();
  valueOrThrow(std::move(result));
}

Task<> SecureStorageService::clearAll() {
  auto keys = allKeys();
  for (const auto& k : written_) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  }
  access_.forget();
  refresh_.forget();
  const auto store = store_;
  const auto alive = alive_;
  Result<> result = co_await store->removeAll(std::move(keys));
  if (*alive) {
    access_.forget();
    refresh_.forget();
  }
  valueOrThrow(std::move(result));
  requireAlive(alive);
  written_.clear();
}

Task<std::optional<std::string>> SecureStorageService::readToken(std::string_view current,
                                                                       std::vector<std::string_view> legacy) {
  const auto alive = alive_;
  KnownToken* known = knownToken(current);
  // A copy: a task returning an lvalue moves from it.
  if (known->value) co_return std::optional<std::string>(*known->value);
  const std::uint64_t ticket = known->generation;
  if (auto value = co_await read(std::string(current))) {
    auto token = text::trimmed(*value);
    if (!token.empty()) {
      if (*alive && known->generation == ticket) known->value = token;
      co_return token;
    }
  }
  for (auto key : legacy) {
    requireAlive(alive);
    auto value = co_await read(std::string(key));
    if (!value) continue;
    auto token = text::trimmed(*value);
    if (token.empty()) continue;
    requireAlive(alive);
    co_await write(std::string(current), token);
    co_return token;
  }
  co_return std::nullopt;
}

Task<std::optional<std::string>> SecureStorageService::readAccessToken() {
  co_return co_await readToken(kAccessToken, {kLegacyAccessTokenKeys.begin(), kLegacyAccessTokenKeys.end()});
}

Task<std::optional<std::string>> SecureStorageService::readRefreshToken() {
  co_return co_await readToken(kRefreshToken, {kLegacyRefreshTokenKeys.begin(), kLegacyRefreshTokenKeys.end()});
}

}  // namespace qiro
