#pragma once
// Readings of the `data` objects of the authentication answers, shared by the
// state holders that act on them. Absent members take the stated defaults;
// nothing here throws on a member of the wrong kind (it counts as absent).
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro::auth {

// The `data` object of an answer, as the repository hands it on. A struct of
// its own rather than a bare Json: Json converts from almost any type, which
// sends the comparison operators of an either-value holding it into endless
// recursion when it is the result of a Task.
struct AnswerData {
  Json json = Json::object();
  bool operator==(const AnswerData&) const = default;
};

inline constexpr const char* kOwnerRole = "owner";
inline constexpr const char* kSalespersonRole = "salesperson";

// Whole minutes from `now` until `until`, truncated toward zero, plus 1: the
// minutes a locked owner is told to wait (10 min 30 s ahead -> 11).
std::int64_t lockedMinutesUntil(TimePoint until, TimePoint now);

// The answer of POST /auth/login/request.
struct LoginRequestInfo {
  bool exists = false;
  bool locked = false;
  // Only when locked and `lockedUntil` parses as an ISO-8601 date and time.
  std::optional<std::int64_t> lockedMinutes;

  static LoginRequestInfo fromData(const Json& data, TimePoint now);
  bool operator==(const LoginRequestInfo&) const = default;
};

// The answer of POST /auth/register/check-phone.
struct PhoneCheck {
  bool registered = false;  // false when absent

  static PhoneCheck fromData(const Json& data);
  // The refusal to show when the number already has an account
  // ("This number already has an account. Sign in instead."); nullopt when
  // the number is free for sign-up.
  std::optional<std::string> refusal(const BootstrapStrings& strings) const;
};

// A sign-in answer (login, PIN reset, complete-setup, salesperson login) or a
// profile answer.
struct SignInAnswer {
  std::optional<std::string> accessToken;
  std::optional<std::string> refreshToken;
  Json user = Json::object();  // an empty object when absent
  // `stores` when it is an array, else a one-element array of `store` when
  // that is an object, else nullopt. This is the list written to
  // `stores_data` and handed to the store state.
  std::optional<Json> storeList;
  // A salesperson's first sign-in: no tokens, a token for choosing a PIN.
  bool requiresPinChange = false;
  std::optional<std::string> firstLoginToken;

  static SignInAnswer fromData(const Json& data);
};

// The owner's own stores carry the role "owner": a store object of `stores`
// without a `role` (absent or null) gets "owner" when `user.role` is "owner"
// and the store names no other owner (`ownerId` absent or the user's id).
// Without it the permission rule (only owners and admins may do everything)
// would lock an owner out of a store the server listed without a role. Other
// elements and other users' answers are returned unchanged.
Json withOwnerRoles(Json stores, const Json& user);

// A store the signed-in user has just created (POST /stores) is theirs:
// "owner" when the record has no role; a role the server gave is kept.
Json ownStoreWithRole(Json store);

}  // namespace qiro::auth
