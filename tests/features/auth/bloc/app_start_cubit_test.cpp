/*
 * Drives the start-up check with stored credentials, a fake clock and a fake server, and also
 * tests by themselves the token rules and the network test. A test puts values in secure storage,
 * runs checkSession() and compares `starts`, the announced states in order. A token that is still
 * valid is answered from storage; an expired one leads to a network check and, when that succeeds,
 * to a renewal limited to eight seconds. Early renewals and the server's store list arrive after
 * the answer, so their tests poll for the effect. `starts` keeps growing within a test, so it is
 * cleared before a new round is compared.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/sync/connectivity_source.h"
#include "core/sync/reachability_probe.h"
#include "features/auth/bloc/session_fixture.h"

namespace qiro::auth {
namespace {

using namespace std::chrono_literals;
using qiro::test::run;
using test::tokenExpiringAt;

// Short names keep the expected sequences readable: {L, A} means that loading was announced first
// and then a signed-in session.
constexpr auto L = AppStartState::loading;
constexpr auto A = AppStartState::authenticated;
constexpr auto U = AppStartState::unauthenticated;

// Token ages are set relative to the fake clock, so "59 seconds ahead" is exact however long the
// test takes to run.
class AppStartTest : public test::SessionFixture {
 protected:
  std::int64_t nowSeconds() const { return fakeClock.nowSeconds(); }
  // Runs the check to its end. A test that must act while the check is still waiting uses
  // startCheck() instead.
  void check() { run(appStart.checkSession()); }
  // Starts the check and lets it run until it waits on something.
  void startCheck() {
    // The task is detached because running it to its end would block on an answer that the test
    // itself has yet to release.
    qiro::detach(appStart.checkSession());
    qiro::test::drainEvents();
  }
  static Json ownerUser() { return Json{{"id", "u-1"}, {"role", "owner"}, {"fullName", "Awa"}}; }
  // The store carries no role, so a role found on it later was filled in by the code under test.
  static Json storeJson(const std::string& id) { return Json{{"id", id}, {"name", "Store " + id}}; }
  static Json storeList(std::initializer_list<const char*> ids) {
    Json list = Json::array();
    for (const char* id : ids) list.push_back(storeJson(id));
    return list;
  }
};

// A token whose expiry cannot be read gives no value rather than a zero or an error. The cases
// break one condition at a time: the number of parts, the encoding of the payload, its JSON, and
// the type or presence of `exp`.
TEST(SessionToken, ExpiryIsReadOnlyFromAThreePartTokenWithAJsonPayload) {
  struct Case {
    const char* name;
    std::string token;
    std::optional<std::int64_t> exp;
  };
  const Case cases[] = {
      {"three parts", tokenExpiringAt(1'700'000'100), 1'700'000'100},
      {"two parts", "header.payload", std::nullopt},
      {"four parts", tokenExpiringAt(1) + ".more", std::nullopt},
      {"payload not base64url", "h.!!!!.s", std::nullopt},
      {"payload not JSON", "h." + QByteArray("not json").toBase64(QByteArray::Base64UrlEncoding).toStdString() + ".s",
       std::nullopt},
      {"exp not an integer",
       "h." + QByteArray(R"({"exp":"soon"})").toBase64(QByteArray::Base64UrlEncoding).toStdString() + ".s",
       std::nullopt},
      {"no exp", "h." + QByteArray(R"({"sub":"u"})").toBase64(QByteArray::Base64UrlEncoding).toStdString() + ".s",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(token::expiryOf(c.token), c.exp);
  }
}

// Both answers compare the time with `exp` less a margin. With exp = t + 59 the limit is t - 1,
// which has passed, so the token is expired; with t + 60 the limit is t itself, which has not. For
// the 30-minute margin, 20 minutes ahead is within it and 40 minutes is not.
TEST(SessionToken, ExpiredSixtySecondsAndExpiringThirtyMinutesBeforeExp) {
  // `now` and `t` are the same instant, once as a time point for the calls and once in seconds for
  // building the tokens.
  const TimePoint now{std::chrono::seconds{1'700'000'000}};
  const std::int64_t t = 1'700'000'000;
  struct Case {
    std::int64_t exp;
    bool expired;
    bool expiringSoon;
  };
  const Case cases[] = {
      {t + 59, true, true},          {t + 60, false, true},  // now == exp - 60 is not past it
      {t + 61, false, true},         {t + 20 * 60, false, true},
      {t + 40 * 60, false, false},   {t - 1, true, true},
  };
  for (const Case& c : cases) {
    // Traces the distance to `exp` in seconds, such as 59 or -1, which tells the cases apart
    // better than the full timestamp.
    SCOPED_TRACE(c.exp - t);
    EXPECT_EQ(token::isExpired(tokenExpiringAt(c.exp), now), c.expired);
    EXPECT_EQ(token::isExpiringSoon(tokenExpiringAt(c.exp), now), c.expiringSoon);
  }
  // Milliseconds count: 1 ms past exp - 60 is expired.
  EXPECT_TRUE(token::isExpired(tokenExpiringAt(t + 60), now + 1ms));
  // A token that cannot be read counts as expired and as expiring soon, so it is not taken for a
  // valid one.
  EXPECT_TRUE(token::isExpired("not-a-token", now));
  EXPECT_TRUE(token::isExpiringSoon("not-a-token", now));
}

TEST_F(AppStartTest, TheExpiryBoundaryChoosesBetweenOfflineAndTheExpiredPath) {
  // No refresh token, no stored user or stores, no network: a token valid
  // for 61 s still signs in from storage alone; at 59 s it is expired and,
  // with nothing else stored, nobody is signed in.
  struct Case {
    std::int64_t ahead;
    AppStartState answer;
    int networkChecks;
  };
  // At 61 seconds the limit lies one second ahead and storage decides without a network check. At
  // 59 it lies one second back, so the network is asked once and, being absent, leaves nobody
  // signed in.
  for (const Case c : {Case{61, A, 0}, Case{59, U, 1}}) {
    SCOPED_TRACE(c.ahead);
    starts.clear();
    networkChecks = 0;
    put("access_token", tokenExpiringAt(nowSeconds() + c.ahead));
    check();
    EXPECT_EQ(starts, (std::vector<AppStartState>{L, c.answer}));
    EXPECT_EQ(networkChecks, c.networkChecks);
    EXPECT_EQ(calls("POST", "/auth/refresh"), 0u);
  }
}

TEST_F(AppStartTest, WithoutTokensTheStoredStoresSignInAndAreLoaded) {
  // The owner's stores were stored without a role; they reach the store
  // state as the owner's.
  put("user_data", json::dump(ownerUser()));
  // The list lies in secure storage at first. The check below also copies it to the store cache,
  // which is read back with getStores().
  put("stores_data", json::dump(storeList({"s-1", "s-2"})));
  check();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L, A}));
  EXPECT_EQ(networkChecks, 0);
  EXPECT_EQ(run(HiveStoreCache::getStores()).size(), 2u);
  EXPECT_EQ(loadedStoreIds(), (std::vector<std::string>{"s-1", "s-2"}));
  // No last active store was saved, so the first of the list becomes current.
  EXPECT_EQ(currentStoreId(), "s-1");
  ASSERT_TRUE(storeBloc.state().currentStore);
  EXPECT_EQ(storeBloc.state().currentStore->role(), "owner");
  EXPECT_TRUE(storeBloc.state().currentStore->hasPermission(permission::kRefund));
}

TEST_F(AppStartTest, NothingStoredIsUnauthenticatedWithoutAnyRequest) {
  check();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L, U}));
  EXPECT_TRUE(server.requests().empty());
  // The store state has not left its initial kind, so a signed-out start does not load even an
  // empty list.
  EXPECT_EQ(storeBloc.state().kind, StoreStateKind::initial);
}

TEST_F(AppStartTest, AnExpiredTokenIsRenewedFirstWhenTheNetworkIsThere) {
  // Ten seconds past `exp` is well beyond the limit, and with a refresh token and a network the
  // renewal can go ahead.
  put("access_token", tokenExpiringAt(nowSeconds() - 10));
  put("refresh_token", "ref-1");
  network = true;
  answer("POST", "/auth/refresh", 200, Json{{"data", {{"accessToken", "acc-2"}, {"refreshToken", "ref-2"}}}});
  check();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L, A}));
  // Both tokens are replaced because the answer holds both. An answer without a new refresh token
  // leaves the old one in place.
  EXPECT_EQ(stored("access_token"), "acc-2");
  EXPECT_EQ(stored("refresh_token"), "ref-2");
  const auto sent = server.requests("POST", "/api/v1/auth/refresh");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.front().body, R"({"refreshToken":"ref-1"})");
  // The renewal carries its refresh token in the body and sends no Authorization header, so the
  // expired access token is not sent along.
  EXPECT_EQ(sent.front().header("Authorization"), "");
}

// Given the application's shared refresh (the API client's), the renewal
// goes through it and never through a refresh of its own, so that it and a
// request meeting a 401 cannot spend the same refresh token twice.
TEST_F(AppStartTest, AnExpiredTokenIsRenewedThroughTheSharedRefreshWhenThereIsOne) {
  struct Case {
    const char* name;
    std::optional<std::string> renewed;
  };
  const Case cases[] = {{"renewed", std::string("acc-2")}, {"not renewed", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put("access_token", tokenExpiringAt(nowSeconds() - 10));
    put("refresh_token", "ref-1");
    int sharedCalls = 0;
    // The shared refresh is handed over at construction, so this test builds its own cubit instead
    // of using the fixture's. The fixture's storage and repository are passed in, so the tokens
    // put above are the ones it reads.
    AppStartCubit shared{AppStartServices{
        .storage = secure,
        .repository = repository,
        .sharedRefresh = [&]() -> Task<std::optional<std::string>> {
          ++sharedCalls;
          co_return c.renewed;
        },
        .hasNetwork = []() -> Task<bool> { co_return true; }}};
    // Collects the states of this cubit, as `starts` follows the fixture's own one.
    std::vector<AppStartState> seen;
    QObject::connect(&shared, &AppStartCubit::stateChanged, [&] { seen.push_back(shared.state()); });
    run(shared.checkSession());
    EXPECT_EQ(sharedCalls, 1);
    EXPECT_TRUE(server.requests("POST", "/api/v1/auth/refresh").empty());
    // Both cases end signed in. When the shared refresh brings no token, the refresh token still
    // in storage is enough, as it is after a refused renewal.
    EXPECT_EQ(seen, (std::vector<AppStartState>{L, A}));
  }
}

TEST_F(AppStartTest, AnExpiredTokenWhoseRefreshFailsStillSignsInWithTheStoredRefreshToken) {
  // Refused, or answered without an access token: the stored tokens stay.
  for (const Json& body : {error("INVALID_REFRESH_TOKEN"), Json{{"data", {{"refreshToken", "r"}}}}}) {
    SCOPED_TRACE(json::dump(body));
    starts.clear();
    put("access_token", tokenExpiringAt(nowSeconds() - 10));
    put("refresh_token", "ref-1");
    network = true;
    // The body with an error is sent with 401. The other is a 200 that holds a refresh token but
    // no access token, which must count as a failure too: "r" must not replace "ref-1".
    answer("POST", "/auth/refresh", body.contains("error") ? 401 : 200, body);
    check();
    EXPECT_EQ(starts, (std::vector<AppStartState>{L, A}));
    EXPECT_EQ(stored("refresh_token"), "ref-1");
  }
}

TEST_F(AppStartTest, AnExpiredTokenWithoutNetworkOrSessionMaterialIsUnauthenticated) {
  put("access_token", tokenExpiringAt(nowSeconds() - 10));
  put("refresh_token", "ref-1");
  network = false;
  check();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L, U}));
  // The network was asked once and found missing, so the stored refresh token was not sent, and on
  // its own it did not sign anyone in.
  EXPECT_EQ(networkChecks, 1);
  EXPECT_EQ(calls("POST", "/auth/refresh"), 0u);

  // With a stored user the same device is signed in offline.
  starts.clear();
  // The user is the only thing added. The token is still expired and the network still absent, so
  // it is the stored user that turns the answer round.
  put("user_data", json::dump(ownerUser()));
  check();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L, A}));
}

TEST_F(AppStartTest, TheRenewalIsGivenEightSeconds) {
  const std::string expired = tokenExpiringAt(nowSeconds() - 10);
  put("access_token", expired);
  put("refresh_token", "ref-1");
  network = true;
  server.on("POST", "/api/v1/auth/refresh", [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.status = 200;
    res.set_content(R"({"data":{"accessToken":"late","refreshToken":"late-r"}})", "application/json");
  });
  startCheck();
  // The clock may move only once the request is under way. Moved earlier, it could pass before the
  // eight-second limit has started to run.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return calls("POST", "/auth/refresh") == 1; }));
  // At 7,999 ms the check must still be waiting. One more millisecond makes it exactly 8,000 and
  // ends the wait.
  fakeClock.advance(7'999ms);
  qiro::test::drainEvents();
  EXPECT_EQ(starts, (std::vector<AppStartState>{L}));
  fakeClock.advance(1ms);
  ASSERT_TRUE(qiro::test::spinUntil([&] { return starts.size() == 2; }));
  // Running out of time ends like a refused renewal: the stored refresh token still signs in.
  EXPECT_EQ(starts.back(), A);
  // The answer that comes too late is not stored.
  server.release();
  // The condition is never true, so this spins for the full 200 ms and gives the late answer time
  // to do harm before storage is read.
  qiro::test::spinUntil([] { return false; }, 200ms);
  EXPECT_EQ(stored("access_token"), expired);
  EXPECT_EQ(stored("refresh_token"), "ref-1");
}

TEST_F(AppStartTest, AValidTokenExpiringWithinThirtyMinutesIsRenewedInTheBackground) {
  answer("POST", "/auth/refresh", 200, Json{{"data", {{"accessToken", "acc-2"}}}});
  struct Case {
    std::int64_t ahead;
    std::size_t refreshes;
  };
  // The order matters because requests are counted over the whole test. The 40-minute token must
  // leave the count at 0, and the 20-minute one then brings it to 1.
  for (const Case c : {Case{40 * 60, 0}, Case{20 * 60, 1}}) {
    SCOPED_TRACE(c.ahead);
    starts.clear();
    put("access_token", tokenExpiringAt(nowSeconds() + c.ahead));
    put("refresh_token", "ref-1");
    check();
    // Answered from storage, without waiting for a renewal.
    EXPECT_EQ(starts, (std::vector<AppStartState>{L, A}));
    EXPECT_EQ(networkChecks, 0);
    // For the 20-minute token this ends as soon as the request shows. For the 40-minute one it
    // waits the full 300 ms, since the absence of a request can only be shown by waiting.
    qiro::test::spinUntil([&] { return calls("POST", "/auth/refresh") > 0; }, 300ms);
    EXPECT_EQ(calls("POST", "/auth/refresh"), c.refreshes);
  }
  // The server counts the request before the app has stored the answer, so the new token needs a
  // wait of its own.
  EXPECT_TRUE(qiro::test::spinUntil([&] { return stored("access_token") == "acc-2"; }));
  EXPECT_EQ(stored("refresh_token"), "ref-1");  // none in the answer: kept
}

TEST_F(AppStartTest, RestoringASalespersonStampsTheirIdOnStockMovements) {
  // There is no access token. The refresh token and the stored user are enough to restore the
  // session.
  put("refresh_token", "ref-1");
  put("user_data", R"({"id":"e-7","role":"salesperson"})");
  check();
  EXPECT_EQ(appStart.state(), A);
  EXPECT_EQ(stored("employee_id"), "e-7");
  EXPECT_EQ(movementActor("m-1"), "e-7");

  // An owner's session clears the identity again.
  put("user_data", json::dump(ownerUser()));
  check();
  EXPECT_EQ(stored("employee_id"), std::nullopt);
  // Another movement id is used than before, so the result shows the identity in force now and not
  // the one already stamped on m-1.
  EXPECT_EQ(movementActor("m-2"), std::nullopt);
}

TEST_F(AppStartTest, TheLastActiveStoreBecomesCurrentAndAMissingOneFallsBackToTheFirst) {
  // "gone" is the id of no stored store, so it tests the fallback, while "s-2" shows that the
  // choice is not simply the first of the list.
  for (const char* last : {"s-2", "gone"}) {
    SCOPED_TRACE(last);
    // Stores and last active id are written again in each round, so what the earlier check left
    // behind cannot decide the outcome.
    run(HiveStoreCache::saveStores({StoreModel::fromJson(storeJson("s-1")), StoreModel::fromJson(storeJson("s-2"))}));
    run(HiveStoreCache::saveLastActiveStoreId(last));
    put("user_data", json::dump(ownerUser()));
    check();
    EXPECT_EQ(currentStoreId(), std::string(last) == "gone" ? "s-1" : "s-2");
  }
}

TEST_F(AppStartTest, TheServersStoreListReplacesTheCachedOneInTheBackground) {
  put("refresh_token", "ref-1");
  put("user_data", json::dump(ownerUser()));
  put("stores_data", json::dump(storeList({"s-1"})));
  serverStores = {StoreModel::fromJson(storeJson("s-1")), StoreModel::fromJson(storeJson("s-9"))};
  check();
  // check() returns with the cached list of one store. The server's list arrives later, so the
  // test waits until two are loaded.
  ASSERT_TRUE(qiro::test::spinUntil([&] { return loadedStoreIds().size() == 2; }));
  EXPECT_EQ(storeFetches, 1);
  EXPECT_EQ(run(HiveStoreCache::getStores()).size(), 2u);
  // s-1 is in the new list as well, so replacing the list does not move the user to another store.
  EXPECT_EQ(run(HiveStoreCache::getLastActiveStoreId()), "s-1");
  // The server's stores come without a role here. The owner's role must be filled in for them too,
  // not just for the cached ones.
  for (const auto& store : storeBloc.state().stores) EXPECT_EQ(store.role(), "owner");
}

TEST_F(AppStartTest, AStoreRefreshFinishingAfterSignOutChangesNothing) {
  put("refresh_token", "ref-1");
  put("stores_data", json::dump(storeList({"s-1"})));
  serverStores = {StoreModel::fromJson(storeJson("s-9"))};
  // Signed out before the background refresh gets its turn.
  QObject::connect(&appStart, &AppStartCubit::stateChanged, [this] {
    // This runs inside the announcement of the signed-in state, before the background fetch can
    // continue. markUnauthenticated() announces again, but the state is no longer A, so the slot
    // does not call itself endlessly.
    if (appStart.state() == A) appStart.markUnauthenticated();
  });
  check();
  qiro::test::drainEvents();
  EXPECT_EQ(run(HiveStoreCache::getStores()).front().id(), "s-1");
  // s-9 exists only in the server's answer, so finding it would mean that the late refresh had
  // been applied.
  EXPECT_NE(loadedStoreIds(), (std::vector<std::string>{"s-9"}));
}

TEST_F(AppStartTest, EveryEmissionReachesTheListenersAndASecondCheckWhileBusyDoesNothing) {
  // Two equal states in a row are both announced, so a listener must not take an announcement for
  // a change.
  appStart.markAuthenticated();
  appStart.markAuthenticated();
  EXPECT_EQ(starts, (std::vector<AppStartState>{A, A}));

  starts.clear();
  put("access_token", tokenExpiringAt(nowSeconds() - 10));
  put("refresh_token", "ref-1");
  network = true;
  // Holding the answer keeps the first check busy for as long as the test needs.
  server.on("POST", "/api/v1/auth/refresh", [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.status = 401;
  });
  startCheck();
  ASSERT_TRUE(qiro::test::spinUntil([&] { return calls("POST", "/auth/refresh") == 1; }));
  // The first check still waits for its renewal. Had this one started afresh, a second L would
  // show in `starts`.
  check();  // returns at once
  EXPECT_EQ(starts, (std::vector<AppStartState>{L}));
  server.release();
  ASSERT_TRUE(qiro::test::spinUntil([&] { return starts.size() == 2; }));
  EXPECT_EQ(starts.back(), A);
}

// The fallback looks at what is stored and does not examine it. "x.y.z" is no readable token, yet
// its mere presence signs in, where the normal check would treat it as expired and ask for the
// network.
TEST_F(AppStartTest, TheFallbackDecidesFromStorageOnlyWhileLoading) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::string>> stored;
    AppStartState answer;
  };
  const Case cases[] = {
      {"expired token, no network asked", {{"access_token", "x.y.z"}}, A},
      {"stores only", {{"stores_data", json::dump(storeList({"s-1"}))}}, A},
      {"nothing", {}, U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(secure.clearAll());
    for (const auto& [k, v] : c.stored) put(k, v);
    starts.clear();
    appStart.markAuthenticated();  // not loading: nothing happens
    run(appStart.emergencyComplete());
    // The one announcement is that of markAuthenticated() itself. The fallback added none, because
    // the state was no longer loading.
    EXPECT_EQ(starts.size(), 1u);
    // While loading, it answers.
    AppStartCubit fresh{AppStartServices{.storage = secure, .repository = repository}};
    std::vector<AppStartState> seen;
    QObject::connect(&fresh, &AppStartCubit::stateChanged, [&] { seen.push_back(fresh.state()); });
    run(fresh.emergencyComplete());
    EXPECT_EQ(seen, (std::vector<AppStartState>{c.answer}));
  }
  EXPECT_EQ(networkChecks, 0);
}

// ---- the network test --------------------------------------------------------------

class ScriptedConnectivity final : public ConnectivitySource {
 public:
  // With `throws` set, current() fails whatever kinds were given, which imitates a monitor that
  // cannot be read.
  explicit ScriptedConnectivity(ConnectionKinds kinds, bool throws = false) : kinds_(std::move(kinds)), throws_(throws) {}
  ConnectionKinds current() override {
    if (throws_) throw std::runtime_error("no monitor");
    return kinds_;
  }
  // The listener is dropped, so this source reports no changes; it can only be asked for its
  // current kinds.
  void setListener(std::function<void(const ConnectionKinds&)>) override {}

 private:
  ConnectionKinds kinds_;
  bool throws_;
};

// Records which hosts were tried, in what order and with what time limit, and answers from a
// prepared list.
class ScriptedConnector final : public TcpConnector {
 public:
  explicit ScriptedConnector(std::vector<bool> opens) : opens_(std::move(opens)) {}
  Task<bool> connect(ProbeEndpoint endpoint, Millis timeout) override {
    tried.push_back(endpoint.host);
    timeouts.push_back(timeout);
    // The host has been added already, so the first attempt reads entry 0. With {false, true} the
    // first attempt fails and the second opens. Attempts beyond the list fail instead of reading
    // past its end.
    const bool opened = tried.size() <= opens_.size() && opens_[tried.size() - 1];
    co_return opened;
  }
  std::vector<std::string> tried;
  std::vector<Millis> timeouts;

 private:
  std::vector<bool> opens_;
};

// The probes are tried in order and stop at the first that opens. Without a connection, or when
// the monitor throws, no probe is tried and the answer is no: the exception must not reach the
// caller.
TEST(SessionNetworkCheck, TheMonitorFirstThenEachProbeWithThreeSeconds) {
  const std::vector<ProbeEndpoint> endpoints{{"1.1.1.1", 443}, {"8.8.8.8", 443}};
  struct Case {
    const char* name;
    ConnectionKinds kinds;
    bool monitorFails;
    std::vector<bool> opens;
    bool answer;
    std::vector<std::string> tried;
  };
  const Case cases[] = {
      {"no connection", {ConnectionKind::none}, false, {true, true}, false, {}},
      {"monitor fails", {ConnectionKind::wifi}, true, {true, true}, false, {}},
      {"first opens", {ConnectionKind::wifi}, false, {true, true}, true, {"1.1.1.1"}},
      {"second opens", {ConnectionKind::ethernet}, false, {false, true}, true, {"1.1.1.1", "8.8.8.8"}},
      {"none opens", {ConnectionKind::wifi}, false, {false, false}, false, {"1.1.1.1", "8.8.8.8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The test keeps its own share of the connector so that it can read the recorded attempts
    // after the check.
    auto connector = std::make_shared<ScriptedConnector>(c.opens);
    const NetworkCheck check =
        makeNetworkCheck(std::make_shared<ScriptedConnectivity>(c.kinds, c.monitorFails), endpoints, connector);
    EXPECT_EQ(qiro::test::run(check()), c.answer);
    EXPECT_EQ(connector->tried, c.tried);
    for (const Millis t : connector->timeouts) EXPECT_EQ(t, 3'000ms);
  }
}

}  // namespace
}  // namespace qiro::auth
