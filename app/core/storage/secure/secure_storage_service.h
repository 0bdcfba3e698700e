#pragma once
// The session's secrets: tokens, the signed-in user, the store list of the
// sign-in answer, the salesperson's employee id and the current store id,
// all texts in the platform's credential store. Errors of the store reach
// the caller unchanged, raised as SecureStoreError: a read answers nothing
// only when the key is absent, and fails with ErrorKind::Unavailable when
// there is no keyring to read from.
#include "core/utils/task.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/secure/secure_store.h"

namespace qiro {

class SecureStorageService {
 public:
  static constexpr std::string_view kAccessToken = "access_token";
  static constexpr std::string_view kRefreshToken = "refresh_token";
  static constexpr std::string_view kUserData = "user_data";
  static constexpr std::string_view kStoresData = "stores_data";
  static constexpr std::string_view kEmployeeId = "employee_id";
  static constexpr std::string_view kCurrentStoreId = "current_store_id";
  // Older builds kept the tokens under these names; they are read, never written.
  static constexpr std::array<std::string_view, 2> kLegacyAccessTokenKeys{"accessToken", "token"};
  static constexpr std::array<std::string_view, 1> kLegacyRefreshTokenKeys{"refreshToken"};

  // Over the platform's credential store when `store` is null.
  explicit SecureStorageService(std::shared_ptr<SecureStore> store = nullptr);
  ~SecureStorageService();
  SecureStorageService(const SecureStorageService&) = delete;
  SecureStorageService& operator=(const SecureStorageService&) = delete;

  // An operation still running when the service goes (the application
  // closing while the platform store answers) keeps the store alive until it
  // ends; a step it would take after that raises SecureStoreError
  // (Unavailable) instead of touching the service.

  Task<std::optional<std::string>> read(std::string key);
  Task<> write(std::string key, std::string value);
  Task<> deleteKey(std::string key);
  // Removes every entry the application keeps, legacy token keys included.
  Task<> clearAll();

  // The token under its current key, trimmed; when that is absent or blank,
  // the first non-blank legacy copy, which is then written, trimmed, under
  // the current key (the legacy key stays). Nothing when none holds one.
  // Every request reads the access token, and the platform store answers
  // over the session bus: a token this service read or wrote is answered
  // from process memory until the service writes, deletes or clears that
  // key again. Only a read or write through the service fills it, so a
  // value already in the store before the first read is read from there.
  Task<std::optional<std::string>> readAccessToken();
  Task<std::optional<std::string>> readRefreshToken();

  // Every key the application stores.
  static std::vector<std::string> allKeys();

 private:
  // A token as last read or written through this service; never logged.
  struct KnownToken {
    std::optional<std::string> value;  // trimmed, never blank
    // Bumped by every change of the key, so that an answer asked for
    // before a change never becomes the known value after it.
    std::uint64_t generation = 0;
    std::uint64_t forget() {
      value.reset();
      return ++generation;
    }
  };
  KnownToken* knownToken(std::string_view key);  // null for the other keys
  Task<std::optional<std::string>> readToken(std::string_view current,
                                                    std::vector<std::string_view> legacy);
  std::shared_ptr<SecureStore> store_;
  KnownToken access_;
  KnownToken refresh_;
  std::set<std::string> written_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro
