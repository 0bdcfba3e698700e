/*
 * Sends sign-up, sign-in, profile and sign-out events to the auth bloc and compares its state with
 * what reached the server, secure storage, the store cache and the app start state. A test usually
 * scripts an answer, runs one event to its end with handle() and then reads the result. Where work
 * must overlap, add() starts an event without waiting for it. A sign-in saves the session before
 * announcing it, so listeners may read storage at once. An answer that arrives after a newer
 * sign-in or a sign-out must change neither state nor storage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/bloc/next_turn.h"
#include "features/auth/bloc/session_fixture.h"

namespace qiro::auth {
namespace {

using namespace std::chrono_literals;
using qiro::test::run;

// Builds the JSON the server would send and reads JSON back from secure storage. The users differ
// on purpose: the owner has no permission flags, while the salesperson may swap and nothing more.
class AuthBlocTest : public test::SessionFixture {
 protected:
  static Json owner() { return Json{{"id", "u-1"}, {"role", "owner"}, {"fullName", "Awa"}, {"phone", "+237670000001"}}; }
  static Json salesperson(const std::string& id = "e-7") {
    return Json{{"id", id}, {"role", "salesperson"}, {"permissions", {{"can_swap", true}}}};
  }
  // Builds the answer shared by the sign-in routes. Members of `extra` are added to `data` and
  // replace one of the same name. The access token has spaces around it, so tests that expect
  // "acc-1" also show that it is trimmed.
  static Json signIn(Json user, Json extra = Json::object()) {
    Json data = {{"accessToken", " acc-1 "}, {"refreshToken", "ref-1"}, {"user", std::move(user)}};
    for (const auto& [k, v] : extra.items()) data[k] = v;
    return Json{{"data", data}};
  }
  // The stores have no role, so tests can tell whether the sign-in fills it in.
  static Json storeList(std::initializer_list<const char*> ids) {
    Json list = Json::array();
    for (const char* id : ids) list.push_back(Json{{"id", id}, {"name", std::string("Store ") + id}});
    return list;
  }
  // Gives no value when nothing is stored under the key, so comparing the result with a JSON value
  // also fails for a missing entry.
  std::optional<Json> storedJson(const std::string& key) {
    const auto text = stored(key);
    return text ? json::tryParse(*text) : std::nullopt;
  }
};

// ---- start-up ------------------------------------------------------------------------

TEST_F(AuthBlocTest, TheStartUpCheckRestoresTheStoredUserWithoutAnyRequest) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> stored;
    AuthState expected;
  };
  const Json user = owner();
  const Json stores = storeList({"s-1"});
  // Here a token decides, not the user: a stored user without any token is signed out. Once signed
  // in, the user is decoded before the stores. If the user is broken, the stores are left out too,
  // even though theirs is a valid list; if only the stores are broken, the user is kept with an
  // empty list.
  const Case cases[] = {
      {"nothing stored", {{"user_data", json::dump(user)}}, AuthUnauthenticated{}},
      {"legacy token only", {{"token", "legacy"}}, AuthAuthenticated{}},
      {"user and stores",
       {{"refresh_token", "r"}, {"user_data", json::dump(user)}, {"stores_data", json::dump(stores)}},
       AuthAuthenticated{user, stores}},
      {"user not JSON: decoding stops", {{"refresh_token", "r"}, {"user_data", "{"}, {"stores_data", json::dump(stores)}},
       AuthAuthenticated{}},
      {"stores not a list", {{"access_token", "a"}, {"user_data", json::dump(user)}, {"stores_data", "{}"}},
       AuthAuthenticated{user, Json::array()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied in each round, so a token left by the case before cannot sign the next one in.
    run(secure.clearAll());
    for (const auto& [k, v] : c.stored) put(k, v);
    // A new bloc for each case starts without the state of the last one.
    AuthBloc fresh{AuthBlocServices{.repository = repository, .storage = secure}};
    run(fresh.handle(AuthCheckRequested{}));
    EXPECT_EQ(fresh.state(), c.expected);
  }
  EXPECT_TRUE(server.requests().empty());
  // A legacy token moves forward to the current key.
  run(secure.clearAll());
  // Stored with spaces and under the old key, it must arrive trimmed under `access_token`.
  put("token", " legacy ");
  handle(AuthCheckRequested{});
  EXPECT_EQ(stored("access_token"), "legacy");
}

// A credential store that answers one turn of the event loop later, as the
// platform's keyring does.
class SlowSecureStore final : public SecureStore {
 public:
  explicit SlowSecureStore(std::shared_ptr<SecureStore> inner) : inner_(std::move(inner)) {}
  // The key is taken by value because the coroutine pauses before using it. A reference could
  // point to a string that is gone by the next turn.
  Task<Result<std::optional<std::string>>> read(std::string key) override {
    co_await NextTurn{};
    co_return co_await inner_->read(std::move(key));
  }
  Task<Result<>> write(std::string key, std::string value) override {
    co_await NextTurn{};
    co_return co_await inner_->write(std::move(key), std::move(value));
  }
  Task<Result<>> remove(std::string key) override {
    co_await NextTurn{};
    co_return co_await inner_->remove(std::move(key));
  }
  // Removing several keys waits one turn in all, not one turn for each key, because the list is
  // passed on whole.
  Task<Result<>> removeAll(std::vector<std::string> keys) override {
    co_await NextTurn{};
    co_return co_await inner_->removeAll(std::move(keys));
  }

 private:
  // The real work is passed on to this store; the wrapper adds only the delay.
  std::shared_ptr<SecureStore> inner_;
};

// Both events are added without waiting. The slow store makes the check pause while the sign-in
// begins, and its answer, signed out because nothing is stored, must then not replace the new
// session.
TEST_F(AuthBlocTest, AStartUpCheckThatAnswersAfterASignInStartedIsDropped) {
  // Wraps the fixture's in-memory store, so the delay applies to this bloc's storage service while
  // the entries stay in the same place.
  SecureStorageService slow{std::make_shared<SlowSecureStore>(memory)};
  AuthBloc fresh{AuthBlocServices{.repository = repository, .storage = slow}};
  std::vector<AuthState> seen;
  // The fixture's records follow its own bloc, so the states of this one are gathered separately.
  QObject::connect(&fresh, &AuthBloc::stateChanged, [&] { seen.push_back(fresh.state()); });
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  fresh.add(AuthCheckRequested{});  // still reading the store ...
  fresh.add(AuthLoginEvent{"+237670000001", "1234"});  // ... when the owner signs in
  ASSERT_TRUE(qiro::test::spinUntil([&] { return fresh.isAuthenticated(); }));
  // Gives a late answer of the check time to show up before the states are counted.
  qiro::test::drainEvents();
  // Loading and signed in, both from the sign-in. If the check had reported as well, there would
  // be a third.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<AuthLoading>(seen[0]));
  EXPECT_TRUE(fresh.isAuthenticated());
}

// ---- sign-up -----------------------------------------------------------------------------

TEST_F(AuthBlocTest, ThePhoneCheckRefusesARegisteredNumberAndRemembersAFreeOne) {
  // The country code and the local number are sent joined: "+237" and "670000009" become
  // "+237670000009".
  answer("POST", "/auth/register/check-phone", 200, Json{{"data", {{"registered", true}}}});
  handle(AuthCheckPhoneEvent{"670000009", "+237"});
  EXPECT_EQ(stateIs<AuthError>().message, "This number already has an account. Sign in instead.");
  EXPECT_EQ(json::tryParse(server.requests("POST", "/api/v1/auth/register/check-phone").back().body),
            Json({{"phone", "+237670000009"}}));

  // An answer without `registered` counts as a free number, not as an error.
  answer("POST", "/auth/register/check-phone", 200, Json{{"data", Json::object()}});
  handle(AuthCheckPhoneEvent{"612345678", "+33"});
  EXPECT_EQ(bloc.state(), AuthState(AuthPhoneAvailable{"612345678", "+33"}));
  // Number and country code are kept apart in the bloc, although the request joins them, so that
  // later sign-up steps can read either.
  EXPECT_EQ(bloc.signupPhone(), "612345678");
  EXPECT_EQ(bloc.signupCountryCode(), "+33");

  handle(AuthPhoneSubmitted{"612345678", "+33"});
  EXPECT_EQ(bloc.state(), AuthState(AuthSignupProgress{"612345678", "+33", 1}));
}

// Two tokens follow each other. Verifying the phone gives st-1, which is spent on setting the PIN,
// and the answer to that gives st-2, which the state must carry from then on.
TEST_F(AuthBlocTest, TheVerifiedPhoneIsExchangedForASetupTokenAndThePinSetKeepsTheAnswersToken) {
  answer("POST", "/auth/register/verify-phone", 200, Json{{"data", {{"setupToken", "st-1"}}}});
  // The members of the proof are laid beside `phone` in a single request body, not nested under a
  // name of their own.
  handle(AuthVerifyPhoneEvent{"+237670000009", Json{{"verificationId", "v-1"}, {"code", "123456"}}});
  EXPECT_EQ(bloc.state(), AuthState(AuthPhoneVerified{"st-1"}));
  EXPECT_EQ(json::tryParse(server.requests("POST", "/api/v1/auth/register/verify-phone").back().body),
            Json({{"phone", "+237670000009"}, {"verificationId", "v-1"}, {"code", "123456"}}));

  struct Case {
    Json answer;
    AuthState expected;
  };
  // An empty setup token is treated like a missing one. Both end in an error although the server
  // said 200, because the next step could not go on without a token.
  const Case cases[] = {
      {Json{{"data", {{"setupToken", "st-2"}}}}, AuthPinSet{"st-2"}},
      {Json{{"data", {{"setupToken", ""}}}}, AuthError{"Could not start sign up. Try again."}},
      {Json{{"data", Json::object()}}, AuthError{"Could not start sign up. Try again."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(json::dump(c.answer));
    answer("POST", "/auth/set-pin", 200, c.answer);
    handle(AuthSetPinEvent{"st-1", "1234"});
    EXPECT_EQ(bloc.state(), c.expected);
  }
}

TEST_F(AuthBlocTest, CompletingTheSetupSignsTheOwnerInWithTheFirstStoreCurrent) {
  answer("POST", "/auth/complete-setup", 200, signIn(owner(), Json{{"stores", storeList({"s-1", "s-2"})}}));
  handle(AuthCompleteSetupEvent{"st", "Awa", std::nullopt, "general", "Akwa", "Douala"});
  const auto& signedIn = stateIs<AuthAuthenticated>();
  EXPECT_EQ(signedIn.user["id"], "u-1");
  ASSERT_EQ(signedIn.stores.size(), 2u);
  // The answer listed the store without a role, so "owner" was added on the way into the state.
  EXPECT_EQ(signedIn.stores[0]["role"], "owner");  // the owner's own store
  // No store was chosen anywhere in the setup, so the first in the answer becomes current.
  EXPECT_EQ(stored("current_store_id"), "s-1");
  EXPECT_EQ(stored("access_token"), "acc-1");
  // The bloc reports the sign-in to the app start state too, and does so once.
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::authenticated}));
  EXPECT_EQ(bloc.role(), "owner");
}

// ---- owner login ---------------------------------------------------------------------------

TEST_F(AuthBlocTest, TheLoginRequestTellsHowLongALockedAccountWaits) {
  // Writes a time as ISO text, counted from the fake clock, so the minutes left come out the same
  // on each run.
  const auto until = [&](std::chrono::seconds ahead) {
    return DateTime::fromTimePoint(fakeClock.now() + ahead, true).toIso8601();
  };
  struct Case {
    const char* name;
    Json data;
    AuthLoginRequestSuccess expected;
  };
  // The wait is rounded up to whole minutes: 630 seconds are 10.5 minutes and give 11. Rounding
  // down would invite the user back while the account is still locked. The time counts only when
  // `locked` is set, and missing flags read as false.
  const Case cases[] = {
      {"10 min 30 s", Json{{"exists", true}, {"locked", true}, {"lockedUntil", until(630s)}},
       {"+237670000001", true, true, 11}},
      {"locked without a time", Json{{"exists", true}, {"locked", true}}, {"+237670000001", true, true, std::nullopt}},
      {"not locked, time ignored", Json{{"exists", true}, {"lockedUntil", until(630s)}},
       {"+237670000001", true, false, std::nullopt}},
      {"unknown number", Json::object(), {"+237670000001", false, false, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer("POST", "/auth/login/request", 200, Json{{"data", c.data}});
    handle(AuthLoginRequestEvent{"+237670000001"});
    EXPECT_EQ(bloc.state(), AuthState(c.expected));
  }
}

TEST_F(AuthBlocTest, ARefusedPinTellsTheAttemptsOrTheLock) {
  struct Case {
    const char* name;
    int status;
    Json body;
    AuthState expected;
  };
  // Missing details have fixed replacements: no attempt count gives 0, and no lock time gives 15
  // minutes. The given values, 2 and 30, differ from these, so a replacement used by mistake would
  // show.
  const Case cases[] = {
      {"wrong PIN", 401, error("WRONG_PIN", {{"attemptsRemaining", 2}}), AuthLoginFailed{2, false, std::nullopt}},
      {"wrong PIN, no count", 401, error("WRONG_PIN"), AuthLoginFailed{0, false, std::nullopt}},
      {"locked", 423, error("ACCOUNT_LOCKED", {{"lockedMinutes", 30}}), AuthLoginFailed{0, true, 30}},
      {"locked, no minutes", 423, error("ACCOUNT_LOCKED"), AuthLoginFailed{0, true, 15}},
      {"anything else", 404, error("USER_NOT_FOUND"), AuthError{"USER_NOT_FOUND message"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner's and the salesperson's logins must read refusals alike, so each case goes through
    // both.
    for (const char* path : {"/auth/login", "/auth/salesperson/login"}) {
      SCOPED_TRACE(path);
      answer("POST", path, c.status, c.body);
      if (std::string(path) == "/auth/login") {
        handle(AuthLoginEvent{"+237670000001", "0000"});
      } else {
        handle(AuthSalespersonLoginEvent{"v@q.test", "0000"});
      }
      EXPECT_EQ(bloc.state(), c.expected);
    }
  }
  // Read after all refusals on both routes: none may have stored a token or reported a sign-in.
  EXPECT_EQ(stored("access_token"), std::nullopt);
  EXPECT_TRUE(starts.empty());
}

TEST_F(AuthBlocTest, AnOwnerLoginIsSavedBeforeItIsAnnounced) {
  // Left from a salesperson who used the device before. An owner's login must remove it, or stock
  // movements would still carry that id.
  put("employee_id", "e-old");
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1", "s-2"})}}));
  // Listeners that act on the state find everything stored already.
  std::optional<std::string> userAtSignal;
  QObject::connect(&bloc, &AuthBloc::stateChanged, [&] {
    // Storage is read inside the signal. Read after handle() it would be filled either way and
    // would say nothing about the order.
    if (bloc.isAuthenticated()) userAtSignal = stored("user_data");
  });
  handle(AuthLoginEvent{"+237670000001", "1234"});
  EXPECT_TRUE(bloc.isAuthenticated());
  // If the state were announced before saving, this would be empty.
  EXPECT_EQ(userAtSignal, json::dump(owner()));
  EXPECT_EQ(stored("access_token"), "acc-1");  // trimmed
  EXPECT_EQ(stored("refresh_token"), "ref-1");
  EXPECT_EQ(stored("employee_id"), std::nullopt);
  EXPECT_EQ(storedJson("stores_data")->size(), 2u);
  const auto cached = run(HiveStoreCache::getStores());
  ASSERT_EQ(cached.size(), 2u);
  EXPECT_EQ(cached[0].role(), "owner");
  // The login brought two stores and no choice between them, so the first is remembered as the
  // last active one.
  EXPECT_EQ(run(HiveStoreCache::getLastActiveStoreId()), "s-1");
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::authenticated}));
  // The screens hand the state's stores to the store state: the owner keeps every right.
  const auto models = AuthBloc::storeModels(bloc.stateAs<AuthAuthenticated>()->stores, bloc.stateAs<AuthAuthenticated>()->user);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_TRUE(models[0].hasPermission(permission::kRefund));
}

TEST_F(AuthBlocTest, EverySignInHandsItsStoresOverToKeepTheirReceiptLayouts) {
  // A fresh sign-in lists no stores with GET /stores/mine: the layouts come
  // with the stores of the sign-in's own answer.
  Json stores = storeList({"s-1"});
  // The layout is added to the raw JSON, and the list handed over must still contain it unchanged.
  stores[0]["receiptTemplate"] = Json{{"format", "thermal"}};
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", stores}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  ASSERT_TRUE(bloc.isAuthenticated());
  ASSERT_EQ(layoutLists.size(), 1u);
  EXPECT_EQ(layoutLists[0][0]["receiptTemplate"], (Json{{"format", "thermal"}}));

  // An answer without a list hands nothing over.
  answer("POST", "/auth/login", 200, signIn(owner()));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  // The count is still 1 from the first login. An answer without stores must not hand over an
  // empty list in place of the layouts already given.
  EXPECT_EQ(layoutLists.size(), 1u);
}

TEST_F(AuthBlocTest, AnOwnerAnswerWithOneStoreStoresItButAnnouncesNoStores) {
  // A single `store` is sent here instead of the `stores` list.
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"store", {{"id", "s-5"}, {"name", "Five"}}}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  EXPECT_EQ(stateIs<AuthAuthenticated>().stores, Json::array());
  // Storage and state differ on purpose: the store is saved as a list of one and becomes the last
  // active store, while the announced state has an empty list.
  EXPECT_EQ(storedJson("stores_data"), Json::parse(R"([{"id":"s-5","name":"Five"}])"));
  EXPECT_EQ(run(HiveStoreCache::getLastActiveStoreId()), "s-5");
}

TEST_F(AuthBlocTest, AnAnswerWithoutAUserStillSignsInAndKeepsTheStoredUser) {
  put("user_data", R"({"id":"old"})");
  put("employee_id", "e-old");
  // The answer has neither user nor refresh token nor stores, just an access token, and that is
  // enough to sign in.
  answer("POST", "/auth/reset-pin", 200, Json{{"data", {{"accessToken", "acc-9"}}}});
  handle(AuthResetPinEvent{"st", "4321"});
  EXPECT_EQ(bloc.state(), AuthState(AuthAuthenticated{}));
  EXPECT_EQ(stored("user_data"), R"({"id":"old"})");
  // The salesperson's id is removed although no user came with the answer; unlike the stored user,
  // it is not carried over.
  EXPECT_EQ(stored("employee_id"), std::nullopt);
  EXPECT_EQ(stored("access_token"), "acc-9");
}

// ---- salesperson ------------------------------------------------------------------------------

TEST_F(AuthBlocTest, TheSalespersonLookupFillsWhatTheServerLeftOut) {
  answer("POST", "/auth/salesperson/lookup", 200, Json{{"data", {{"exists", true}}}});
  handle(AuthSalespersonLookupEvent{"v@q.test"});
  // Missing texts become empty strings, but a missing `isFirstLogin` reads as true. The second
  // answer sends false, which shows that the server's own value is used when present.
  EXPECT_EQ(bloc.state(), AuthState(AuthSalespersonFound{"", "", "", true, "v@q.test"}));

  answer("POST", "/auth/salesperson/lookup", 200,
         Json{{"data", {{"exists", true}, {"storeName", "Akwa"}, {"ownerName", "Awa"}, {"storeId", "s-1"},
                        {"isFirstLogin", false}}}});
  handle(AuthSalespersonLookupEvent{"v@q.test"});
  EXPECT_EQ(bloc.state(), AuthState(AuthSalespersonFound{"Akwa", "Awa", "s-1", false, "v@q.test"}));

  answer("POST", "/auth/salesperson/lookup", 200, Json{{"data", {{"exists", false}}}});
  handle(AuthSalespersonLookupEvent{"x@q.test"});
  EXPECT_EQ(bloc.state(), AuthState(AuthSalespersonNotFound{}));
}

// A first login takes two steps. The login answers with a one-time token only, and choosing the
// PIN with that token is what signs the salesperson in and stores the session.
TEST_F(AuthBlocTest, AFirstSalespersonLoginStoresNothingUntilTheOwnPinIsChosen) {
  put("employee_id", "e-old");
  answer("POST", "/auth/salesperson/login", 200,
         Json{{"data", {{"requiresPinChange", true}, {"firstLoginToken", "fl-1"}}}});
  handle(AuthSalespersonLoginEvent{"v@q.test", "1111"});
  EXPECT_EQ(bloc.state(), AuthState(AuthSalespersonRequiresPinChange{"fl-1"}));
  EXPECT_EQ(stored("access_token"), std::nullopt);
  // Nobody has signed in yet, so the identity stored before has to stay as it is.
  EXPECT_EQ(stored("employee_id"), "e-old");
  EXPECT_TRUE(starts.empty());

  // The new PIN signs in: the salesperson's flags reach the store, and their
  // id is stamped on the stock movements of this device.
  answer("POST", "/auth/salesperson/set-pin", 200,
         signIn(salesperson(), Json{{"store", {{"id", "s-1"}, {"name", "Akwa"}, {"employeeSettings", Json::object()}}}}));
  // The store in this answer has empty settings. The user's own permissions, `can_swap`, fill them
  // in, both in the state and in what is stored.
  handle(AuthSalespersonSetPinEvent{"fl-1", "2468"});
  const auto& signedIn = stateIs<AuthAuthenticated>();
  ASSERT_EQ(signedIn.stores.size(), 1u);
  EXPECT_EQ(signedIn.stores[0]["employeeSettings"], Json({{"can_swap", true}}));
  EXPECT_EQ((*storedJson("stores_data"))[0]["employeeSettings"], Json({{"can_swap", true}}));
  const auto cached = run(HiveStoreCache::getStores());
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_TRUE(cached[0].hasPermission(permission::kSwap));
  // The flags do not mention refunds, and for a salesperson an absent flag means no. An owner has
  // the right without any flag.
  EXPECT_FALSE(cached[0].hasPermission(permission::kRefund));
  EXPECT_EQ(stored("employee_id"), "e-7");
  EXPECT_EQ(movementActor("m-1"), "e-7");
  EXPECT_EQ(bloc.role(), "salesperson");
}

TEST_F(AuthBlocTest, AStoresOwnFlagsWinOverTheUsersPermissions) {
  answer("POST", "/auth/salesperson/login", 200,
         signIn(salesperson(), Json{{"store", {{"id", "s-1"}, {"name", "Akwa"},
                                               {"employeeSettings", {{"can_refund", true}}}}}}));
  handle(AuthSalespersonLoginEvent{"v@q.test", "2468"});
  // The store's settings are taken whole and not merged: `can_swap` from the user's permissions
  // does not appear beside `can_refund`.
  EXPECT_EQ(stateIs<AuthAuthenticated>().stores[0]["employeeSettings"], Json({{"can_refund", true}}));
}

// ---- profile ------------------------------------------------------------------------------------

TEST_F(AuthBlocTest, AFlagTheOwnerChangedReachesASignedInSalespersonAfterAStorePull) {
  // Builds the same store with the refund flag off and on, so nothing but the owner's change
  // differs between login and profile.
  const auto store = [](bool refund) {
    return Json{{"id", "s-1"}, {"name", "Akwa"}, {"employeeSettings", {{"can_refund", refund}}}};
  };
  answer("POST", "/auth/salesperson/login", 200, signIn(salesperson(), Json{{"store", store(false)}}));
  handle(AuthSalespersonLoginEvent{"v@q.test", "2468"});
  EXPECT_EQ(stateIs<AuthAuthenticated>().stores[0]["employeeSettings"], Json({{"can_refund", false}}));

  answer("GET", "/auth/profile", 200, Json{{"data", {{"user", salesperson()}, {"store", store(true)}}}});
  // The bloc must have registered for the end of a store pull. Calling the function below plays
  // that event without running a real one.
  ASSERT_TRUE(pullEnded);
  pullEnded("s-1");
  // The profile is fetched after the call has returned, so the store state has to be awaited. The
  // current store is tested first, as there may be none yet.
  ASSERT_TRUE(qiro::test::spinUntil([&] {
    return storeBloc.state().currentStore && storeBloc.state().currentStore->hasPermission(permission::kRefund);
  }));
  // The bloc's own state has to follow as well, or the screens reading it would still show the old
  // right.
  EXPECT_EQ(stateIs<AuthAuthenticated>().stores[0]["employeeSettings"], Json({{"can_refund", true}}));
}

TEST_F(AuthBlocTest, AStorePullReadsNoProfileForAnOwnerOrNobody) {
  ASSERT_TRUE(pullEnded);
  // Nobody is signed in at this point; the second call, after the login, covers the owner.
  pullEnded("s-1");
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  pullEnded("s-1");
  // A profile request would be made in a later turn of the event loop, so the turns are run before
  // looking for one.
  qiro::test::drainEvents();
  EXPECT_TRUE(server.requests("GET", "/api/v1/auth/profile").empty());
}

TEST_F(AuthBlocTest, AUserUpdateKeepsEveryOtherMemberAndAnEqualStateIsNotAnnouncedTwice) {
  handle(AuthUserUpdatedEvent{Json{{"fullName", "A"}}});  // nobody signed in: nothing
  EXPECT_TRUE(states.empty());

  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  states.clear();
  handle(AuthUserUpdatedEvent{Json{{"fullName", "A"}}});
  // The update names `fullName` alone. The id, the role and the phone must come through unchanged,
  // in the state and in storage.
  Json expected = owner();
  expected["fullName"] = "A";
  EXPECT_EQ(stateIs<AuthAuthenticated>().user, expected);
  EXPECT_EQ(storedJson("user_data"), expected);
  // Sending the same update again produces an equal state, which is not announced, so the count
  // stays at 1. The app start state differs here: it announces repeated states too.
  handle(AuthUserUpdatedEvent{Json{{"fullName", "A"}}});
  EXPECT_EQ(states.size(), 1u);
}

TEST_F(AuthBlocTest, AProfileRefreshUpdatesTheUserAndHandsTheStoresToTheStoreState) {
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});
  // A copy, because the state it comes from is replaced by the refresh that follows.
  const Json storesBefore = stateIs<AuthAuthenticated>().stores;

  // Neither `stores` nor `store`: the current list stays.
  Json renamed = owner();
  renamed["fullName"] = "Awa N.";
  answer("GET", "/auth/profile", 200, Json{{"data", {{"user", renamed}}}});
  handle(AuthRefreshProfileEvent{});
  EXPECT_EQ(stateIs<AuthAuthenticated>().user, renamed);
  EXPECT_EQ(stateIs<AuthAuthenticated>().stores, storesBefore);
  // The stores reach the store state after the event has ended, so this waits for them instead of
  // reading at once.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return loadedStoreIds() == std::vector<std::string>{"s-1"}; }));
  EXPECT_EQ(storeBloc.state().currentStore->role(), "owner");

  // A failure changes nothing and shows nothing.
  states.clear();
  // The user did not ask for this refresh, so a server error has to pass without an error state
  // and without ending the session.
  answer("GET", "/auth/profile", 500, error("SERVER_ERROR"));
  handle(AuthRefreshProfileEvent{});
  EXPECT_TRUE(states.empty());
}

TEST_F(AuthBlocTest, AnEmptyStoreListIsNotWrittenByAProfileRefresh) {
  put("access_token", "acc-1");
  put("stores_data", "[]");
  // The token alone signs in here, without a user, so the user found afterwards can only have come
  // from the profile.
  handle(AuthCheckRequested{});
  // The user stands at the top of this answer and not under `data`; the refresh has to accept that
  // form too.
  answer("GET", "/auth/profile", 200, Json{{"user", owner()}});
  handle(AuthRefreshProfileEvent{});
  EXPECT_EQ(stateIs<AuthAuthenticated>().user, owner());
  EXPECT_EQ(stored("stores_data"), "[]");
}

// ---- sign-out and deletion -------------------------------------------------------------------------

TEST_F(AuthBlocTest, SignOutEmptiesTheSecureStoreWithOrWithoutTheServer) {
  struct Case {
    const char* name;
    bool refreshToken;
    int status;  // of POST /auth/logout
    std::size_t logoutCalls;
  };
  const Case cases[] = {
      {"no refresh token: no request", false, 200, 0},
      {"server accepts", true, 200, 1},
      {"server unreachable", true, 503, 1},
  };
  // A running total, because calls() counts over the whole test. The cases bring it to 0, then 1,
  // then 2.
  std::size_t logouts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer("POST", "/auth/login", 200, signIn(salesperson(), Json{{"store", {{"id", "s-1"}, {"name", "Akwa"}}}}));
    // A salesperson's answer is used so that an employee id is stored. Without one, the check that
    // sign-out removes it would prove nothing.
    handle(AuthLoginEvent{"+237670000001", "1234"});  // any sign-in
    // The login has just stored a refresh token, so the case without one has to delete it again.
    // There is then nothing for the server to revoke and no request is made.
    if (!c.refreshToken) run(secure.deleteKey("refresh_token"));
    answer("POST", "/auth/logout", c.status, c.status == 200 ? Json{{"data", nullptr}} : error("MAINTENANCE_MODE"));
    starts.clear();
    handle(AuthLogoutEvent{});
    logouts += c.logoutCalls;
    EXPECT_EQ(calls("POST", "/auth/logout"), logouts);
    EXPECT_EQ(bloc.state(), AuthState(AuthUnauthenticated{}));
    // The device is emptied even after the 503: signing out does not depend on the server's
    // consent.
    EXPECT_TRUE(secureStoreEmpty());
    EXPECT_TRUE(run(HiveStoreCache::getStores()).empty());
    // Each case uses a movement id of its own, so a stamp from an earlier round cannot be read by
    // mistake.
    EXPECT_EQ(movementActor(std::string("m-") + c.name), std::nullopt);
    EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::unauthenticated}));
  }
}

TEST_F(AuthBlocTest, ARefusedDeletionKeepsTheUserSignedIn) {
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  handle(AuthLoginEvent{"+237670000001", "1234"});

  // The refusal is told (AuthError), then the session is as it was.
  const AuthState signedIn = bloc.state();
  bool refusalTold = false;
  // The error is followed by the restored session, so it can be seen only while the states change.
  // Once set, the flag stays set, and the later state does not erase it.
  const auto watch = QObject::connect(&bloc, &AuthBloc::stateChanged, [&] { refusalTold = refusalTold || bloc.stateAs<AuthError>(); });
  answer("DELETE", "/account/delete", 403, error("FORBIDDEN"));
  handle(AuthDeleteAccountEvent{});
  // The watch covers the refused attempt alone; the deletion that succeeds below is judged by its
  // final state.
  QObject::disconnect(watch);
  EXPECT_TRUE(refusalTold);
  EXPECT_EQ(bloc.state(), signedIn);
  EXPECT_EQ(bloc.role(), QStringLiteral("owner"));
  EXPECT_EQ(stored("access_token"), "acc-1");
  EXPECT_EQ(stored("user_data"), json::dump(owner()));

  answer("DELETE", "/account/delete", 200, Json{{"data", nullptr}});
  handle(AuthDeleteAccountEvent{});
  EXPECT_EQ(bloc.state(), AuthState(AuthUnauthenticated{}));
  EXPECT_TRUE(secureStoreEmpty());
  // The server is told by this header that the deletion is meant.
  EXPECT_EQ(server.requests("DELETE", "/api/v1/account/delete").back().header("X-Confirm-Delete"), "true");
  // Deleting the account empties the device like a sign-out but sends no logout request besides.
  EXPECT_EQ(calls("POST", "/auth/logout"), 0u);
}

// For each kind of answer the order is the same: send the event, see the request arrive, sign out,
// then let the answer go. The late answer must bring back neither a state nor anything in storage.
TEST_F(AuthBlocTest, ASignInOrProfileAnsweredAfterSignOutIsDropped) {
  // The server holds its answers until released; meanwhile the user signs out.
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    Json answer;
    AuthEvent event;
  };
  const Case cases[] = {
      {"owner login", "POST", "/auth/login", signIn(owner(), Json{{"stores", storeList({"s-1"})}}),
       AuthLoginEvent{"+237670000001", "1234"}},
      {"salesperson login", "POST", "/auth/salesperson/login",
       signIn(salesperson(), Json{{"store", {{"id", "s-1"}, {"name", "A"}}}}), AuthSalespersonLoginEvent{"v@q.test", "1"}},
      {"profile refresh", "GET", "/auth/profile", Json{{"data", {{"user", owner()}, {"stores", storeList({"s-1"})}}}},
       AuthRefreshProfileEvent{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A profile refresh needs someone signed in, so a token is stored and checked first. The two
    // logins start from a signed-out device.
    if (std::holds_alternative<AuthRefreshProfileEvent>(c.event)) {
      put("access_token", "acc-0");
      handle(AuthCheckRequested{});
      ASSERT_TRUE(bloc.isAuthenticated());
    }
    const std::string path = std::string("/api/v1") + c.path;
    const std::string body = json::dump(c.answer);
    // Atomic because the test sets it while a server thread is reading it. Each case has its own,
    // so one case's release does not open the next.
    std::atomic<bool> open{false};
    server.on(c.method, path, [&open, body](const httplib::Request&, httplib::Response& res) {
      while (!open) std::this_thread::sleep_for(1ms);
      res.status = 200;
      res.set_content(body, "application/json");
    });
    // Only a request beyond this number belongs to the event just added.
    const std::size_t before = calls(c.method, c.path);
    bloc.add(c.event);
    // Signing out before the request has arrived would test an event that had not started, not an
    // answer that comes too late.
    ASSERT_TRUE(qiro::test::spinUntil([&] { return calls(c.method, c.path) > before; }));
    handle(AuthLogoutEvent{});
    ASSERT_EQ(bloc.state(), AuthState(AuthUnauthenticated{}));
    // The sign-out made announcements of its own. Clearing the records here leaves only what the
    // late answer might add.
    starts.clear();
    states.clear();
    open = true;
    // Nothing is expected to happen, so there is no condition to wait for; the full 300 ms pass
    // before the checks.
    qiro::test::spinUntil([] { return false; }, 300ms);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(secureStoreEmpty());
    EXPECT_TRUE(run(HiveStoreCache::getStores()).empty());
  }
}

TEST_F(AuthBlocTest, ARefusingCredentialStoreEndsTheSignInWithAnErrorAndSignOutStillCompletes) {
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  // From here on the credential store fails, so the server accepts the sign-in but the session
  // cannot be saved.
  memory->failWith(ErrorKind::Unavailable);
  handle(AuthLoginEvent{"+237670000001", "1234"});
  EXPECT_EQ(bloc.state(),
            AuthState(AuthError{"Qiro keeps your sign-in in the system keyring, and none is available: unlock or "
                                "create a login keyring, then try again."}));
  // The app start state must not hear of a sign-in that could not be kept, or the app would open
  // without stored tokens.
  EXPECT_TRUE(starts.empty());

  // The store is still failing. Sign-out has to reach its end all the same, or the user would be
  // stuck in the session.
  handle(AuthLogoutEvent{});
  EXPECT_EQ(bloc.state(), AuthState(AuthUnauthenticated{}));
  EXPECT_EQ(starts, (std::vector<AppStartState>{AppStartState::unauthenticated}));
}

TEST_F(AuthBlocTest, ASignInWhoseSessionCannotBeKeptSaysWhetherTheKeyringIsTheCause) {
  // No keyring, or a locked one the user did not open, is something the user
  // can fix; any other failure of the store is not theirs to mend.
  const std::string keyringEn =
      "Qiro keeps your sign-in in the system keyring, and none is available: unlock or create a login keyring, "
      "then try again.";
  const std::string keyringFr =
      "Qiro conserve votre connexion dans le trousseau du système, et aucun n'est disponible : déverrouillez ou "
      "créez un trousseau de connexion, puis réessayez.";
  struct Case {
    ErrorKind kind;
    const char* locale;
    std::string message;
  };
  // Unavailable and Permanent both lead to the keyring advice, in the language in force. Transient
  // gives the general message, since advice about the keyring would not help there.
  const Case cases[] = {
      {ErrorKind::Unavailable, "en", keyringEn},
      {ErrorKind::Permanent, "en", keyringEn},
      {ErrorKind::Unavailable, "fr", keyringFr},
      {ErrorKind::Transient, "en", "Something went wrong.\nPlease try again."},
  };
  answer("POST", "/auth/login", 200, signIn(owner(), Json{{"stores", storeList({"s-1"})}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(static_cast<int>(c.kind)));
    const std::string locale = c.locale;
    // Sets the language for this round only, as the object goes out of scope with it. The
    // functions hold their own copy of the locale text.
    ScopedLanguageSources language{LanguageSources{[locale] { return std::optional<std::string>(locale); },
                                                   [locale] { return locale; }}};
    memory->failWith(c.kind);
    handle(AuthLoginEvent{"+237670000001", "1234"});
    EXPECT_EQ(bloc.state(), AuthState(AuthError{c.message}));
    // None of the failed attempts may count as a sign-in, whatever message was shown.
    EXPECT_TRUE(starts.empty());
  }
}

TEST_F(AuthBlocTest, ThePlatformPhoneSignInIsUnavailableHere) {
  handle(AuthFirebaseLoginEvent{});
  EXPECT_EQ(bloc.state(), AuthState(AuthError{"Phone sign-in is not available on this device."}));
  // Loading is announced even though the refusal is certain, so the event passes through the same
  // two steps as a login that fails.
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<AuthLoading>(states[0]));
}

TEST_F(AuthBlocTest, TheOneTimeCodeStateIsKeptUntilCleared) {
  bloc.setOtpState("v-1", "rt-1");
  EXPECT_EQ(bloc.verificationId(), "v-1");
  EXPECT_EQ(bloc.resendToken(), "rt-1");
  // Signing out clears the code state although nobody was signed in, so the next sign-up cannot
  // pick up an old verification.
  handle(AuthLogoutEvent{});
  EXPECT_EQ(bloc.verificationId(), std::nullopt);
  EXPECT_EQ(bloc.resendToken(), std::nullopt);
}

}  // namespace
}  // namespace qiro::auth
