/*
 * Checks how the auth answers of the server are turned into typed values, with no network
 * involved. JSON goes into a fromData() function or a store role helper, and the result is
 * compared with the expected value. Much of the weight is on incomplete input: absent or mistyped
 * members should give defaults or nullopt rather than an error.
 */
#include <gtest/gtest.h>

#include "core/utils/date_time.h"
#include "features/auth/domain/auth_answers.h"

namespace qiro::auth {
namespace {

using namespace std::chrono_literals;

TEST(LoginRequestInfoTest, LockedMinutesAreTheTruncatedMinutesPlusOne) {
  // The fake clock stands still unless advanced, so the lock times built from now and the minutes
  // computed from it cannot drift apart.
  FakeClock fake;
  ScopedClock scoped(fake);
  const TimePoint now = clock().now();
  const auto at = [&](std::chrono::seconds ahead) {
    return DateTime::fromTimePoint(now + ahead, true).toIso8601();
  };
  struct Case {
    const char* name;
    Json data;
    LoginRequestInfo expected;
  };
  // Whole minutes plus one: 10 min 30 s truncates to 10 and gives 11, exactly 10 min gives 11 too,
  // and 59 s truncates to 0 and gives 1. A lock without a readable time stays a lock, with no
  // minutes to show.
  const Case cases[] = {
      {"10 min 30 s ahead", {{"exists", true}, {"locked", true}, {"lockedUntil", at(10min + 30s)}}, {true, true, 11}},
      {"exactly 10 min ahead", {{"exists", true}, {"locked", true}, {"lockedUntil", at(10min)}}, {true, true, 11}},
      {"59 s ahead", {{"exists", true}, {"locked", true}, {"lockedUntil", at(59s)}}, {true, true, 1}},
      {"locked without a time", {{"exists", true}, {"locked", true}}, {true, true, std::nullopt}},
      {"unreadable time", {{"exists", true}, {"locked", true}, {"lockedUntil", "soon"}}, {true, true, std::nullopt}},
      {"not locked: the time is ignored", {{"exists", true}, {"locked", false}, {"lockedUntil", at(5min)}},
       {true, false, std::nullopt}},
      {"members absent", Json::object(), {false, false, std::nullopt}},
      {"members of the wrong kind", {{"exists", "yes"}, {"locked", 1}}, {false, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoginRequestInfo::fromData(c.data, now), c.expected);
  }
}

TEST(PhoneCheckTest, ARegisteredNumberIsRefusedInTheDeviceLanguage) {
  EXPECT_EQ(PhoneCheck::fromData({{"registered", true}}).refusal(BootstrapStrings(false)),
            "This number already has an account. Sign in instead.");
  EXPECT_EQ(PhoneCheck::fromData({{"registered", true}}).refusal(BootstrapStrings(true)),
            "Ce numero a deja un compte. Connectez-vous.");
  // No refusal means the sign-up may go on, and an answer without the member is treated like an
  // unregistered number.
  EXPECT_EQ(PhoneCheck::fromData({{"registered", false}}).refusal(BootstrapStrings(false)), std::nullopt);
  EXPECT_EQ(PhoneCheck::fromData(Json::object()).refusal(BootstrapStrings(false)), std::nullopt);
}

TEST(SignInAnswerTest, TheStoreListIsStoresElseTheOneStore) {
  const Json store = {{"id", "s1"}, {"name", "Akwa"}, {"employeeSettings", Json::object()}};
  struct Case {
    const char* name;
    Json data;
    std::optional<Json> expected;
  };
  // An empty list and nullopt are different answers: the first says there are no stores, the
  // second that the answer did not speak of stores. A lone store is wrapped in a list of one, but
  // only if it is an object.
  const Case cases[] = {
      {"store only", {{"store", store}}, Json::array({store})},
      {"stores win over store", {{"stores", Json::array({store, store})}, {"store", store}},
       Json::array({store, store})},
      {"an empty stores list is a list", {{"stores", Json::array()}}, Json::array()},
      {"neither", {{"user", {{"id", "u1"}}}}, std::nullopt},
      {"store that is not an object", {{"store", "s1"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SignInAnswer::fromData(c.data).storeList, c.expected);
  }
}

TEST(SignInAnswerTest, ReadsTokensUserAndTheFirstLoginMembers) {
  const auto signedIn = SignInAnswer::fromData(
      {{"accessToken", "a"}, {"refreshToken", "r"}, {"user", {{"id", "e-7"}, {"role", "salesperson"}}}});
  EXPECT_EQ(signedIn.accessToken, "a");
  EXPECT_EQ(signedIn.refreshToken, "r");
  EXPECT_EQ(signedIn.user["id"], "e-7");
  EXPECT_FALSE(signedIn.requiresPinChange);

  // A first login brings its own token in place of the usual ones, so accessToken is nullopt while
  // user is an empty object, not null.
  const auto firstLogin = SignInAnswer::fromData({{"requiresPinChange", true}, {"firstLoginToken", "fl"}});
  EXPECT_TRUE(firstLogin.requiresPinChange);
  EXPECT_EQ(firstLogin.firstLoginToken, "fl");
  EXPECT_EQ(firstLogin.accessToken, std::nullopt);
  EXPECT_EQ(firstLogin.user, Json::object());
}

TEST(OwnerRoleTest, OnlyAnOwnersOwnStoresWithoutARoleBecomeOwnerStores) {
  // One store for each outcome with owner "u1": s1 has neither role nor ownerId and becomes
  // "owner", s2 keeps its role, and s3 belongs to "u9" and is left without one.
  const Json stores = Json::parse(R"([{"id":"s1"},{"id":"s2","role":"salesperson"},{"id":"s3","ownerId":"u9"}])");
  const Json owner = {{"id", "u1"}, {"role", "owner"}};
  const Json filled = withOwnerRoles(stores, owner);
  EXPECT_EQ(filled[0]["role"], "owner");
  EXPECT_EQ(filled[1]["role"], "salesperson");
  EXPECT_FALSE(filled[2].contains("role"));

  // For a user who is not an owner, or has no role at all, the list comes back unchanged.
  EXPECT_EQ(withOwnerRoles(stores, {{"id", "e-1"}, {"role", "salesperson"}}), stores);
  EXPECT_EQ(withOwnerRoles(stores, Json::object()), stores);

  // Takes no user, as the store is known to be the caller's own; it fills in a missing role and
  // keeps one that is there.
  EXPECT_EQ(ownStoreWithRole({{"id", "s9"}})["role"], "owner");
  EXPECT_EQ(ownStoreWithRole({{"id", "s9"}, {"role", "admin"}})["role"], "admin");
}

}  // namespace
}  // namespace qiro::auth
