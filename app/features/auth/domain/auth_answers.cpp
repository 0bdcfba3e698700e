/*
 * Reads the data objects of authentication answers into plain structs and fills in owner roles
 * that the server left out. The fromData functions rest on flag and text, which turn a missing
 * member or one of the wrong kind into false or nullopt. The two role functions take a record by
 * value and return it changed; both ask lacksRole first, so a role that is present is kept.
 */
#include "features/auth/domain/auth_answers.h"

#include <chrono>

#include "core/utils/date_time.h"

namespace qiro::auth {

namespace {

// Only a JSON true counts; the text "true" and the number 1 both give false.
bool flag(const Json& data, const char* key) {
  if (!data.is_object()) return false;
  const auto it = data.find(key);
  return it != data.end() && it->is_boolean() && it->get<bool>();
}

std::optional<std::string> text(const Json& data, const char* key) {
  if (!data.is_object()) return std::nullopt;
  const auto it = data.find(key);
  if (it == data.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Callers make sure that `store` is an object. An empty string is a role that is present, so it is
// not replaced.
bool lacksRole(const Json& store) {
  const auto it = store.find("role");
  return it == store.end() || it->is_null();
}

}  // namespace

// The added minute rounds a started minute up: 30 s ahead gives 0 + 1 = 1. Exactly 10 minutes
// ahead gives 11, and a lock that ended 90 s ago gives -1 + 1 = 0.
std::int64_t lockedMinutesUntil(TimePoint until, TimePoint now) {
  // duration_cast truncates toward zero.
  return std::chrono::duration_cast<std::chrono::minutes>(until - now).count() + 1;
}

LoginRequestInfo LoginRequestInfo::fromData(const Json& data, TimePoint now) {
  LoginRequestInfo info;
  info.exists = flag(data, "exists");
  info.locked = flag(data, "locked");
  if (info.locked) {
    if (const auto until = text(data, "lockedUntil")) {
      if (const auto parsed = DateTime::tryParse(*until)) {
        info.lockedMinutes = lockedMinutesUntil(parsed->toTimePoint(), now);
      }
    }
  }
  return info;
}

PhoneCheck PhoneCheck::fromData(const Json& data) { return PhoneCheck{flag(data, "registered")}; }

std::optional<std::string> PhoneCheck::refusal(const BootstrapStrings& strings) const {
  if (!registered) return std::nullopt;
  return strings.numberAlreadyRegistered();
}

SignInAnswer SignInAnswer::fromData(const Json& data) {
  SignInAnswer answer;
  answer.accessToken = text(data, "accessToken");
  answer.refreshToken = text(data, "refreshToken");
  answer.requiresPinChange = flag(data, "requiresPinChange");
  answer.firstLoginToken = text(data, "firstLoginToken");
  // The readers above cope with a value that is no object; the direct lookups below rely on this
  // check.
  if (!data.is_object()) return answer;
  if (const auto user = data.find("user"); user != data.end() && user->is_object()) answer.user = *user;
  if (const auto stores = data.find("stores"); stores != data.end() && stores->is_array()) {
    answer.storeList = *stores;
  } else if (const auto store = data.find("store"); store != data.end() && store->is_object()) {
    Json list = Json::array();
    list.push_back(*store);
    answer.storeList = std::move(list);
  }
  return answer;
}

Json withOwnerRoles(Json stores, const Json& user) {
  // An absent role reads as nullopt, which compares unequal to the owner role, so an answer
  // without a user ends here.
  if (!stores.is_array() || text(user, "role") != kOwnerRole) return stores;
  const auto userId = text(user, "id");
  for (Json& store : stores) {
    if (!store.is_object() || !lacksRole(store)) continue;
    const auto ownerId = store.find("ownerId");
    // For a user with the id "7", a store with ownerId "7", null or none gets the role, and one
    // with "8" does not. Only strings are compared, so a numeric 7 counts as another owner, as
    // does any ownerId when the user has no id.
    const bool namesOther = ownerId != store.end() && !ownerId->is_null() &&
                            !(ownerId->is_string() && userId && ownerId->get<std::string>() == *userId);
    if (!namesOther) store["role"] = kOwnerRole;
  }
  return stores;
}

// Unlike withOwnerRoles, this looks at neither the user nor ownerId; the caller vouches that the
// store was just created by the signed-in user.
Json ownStoreWithRole(Json store) {
  if (store.is_object() && lacksRole(store)) store["role"] = kOwnerRole;
  return store;
}

}  // namespace qiro::auth
