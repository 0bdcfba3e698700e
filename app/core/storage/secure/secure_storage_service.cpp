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

Task<> SecureStorageService::write(std::string key, std::string value) {
  written_.insert(key);
  const auto store = store_;
  valueOrThrow(co_await store->write(std::move(key), std::move(value)));
}

Task<> SecureStorageService::deleteKey(std::string key) {
  const auto store = store_;
  valueOrThrow(co_await store->remove(std::move(key)));
}

Task<> SecureStorageService::clearAll() {
  auto keys = allKeys();
  for (const auto& k : written_) {
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  }
  const auto store = store_;
  const auto alive = alive_;
  valueOrThrow(co_await store->removeAll(std::move(keys)));
  requireAlive(alive);
  written_.clear();
}

Task<std::optional<std::string>> SecureStorageService::readToken(std::string_view current,
                                                                       std::vector<std::string_view> legacy) {
  const auto alive = alive_;
  if (auto value = co_await read(std::string(current))) {
    auto token = text::trimmed(*value);
    if (!token.empty()) co_return token;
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
