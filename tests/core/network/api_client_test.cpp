/*
 * Runs the API client against a fake HTTP server and an in-memory secret store, and checks what is
 * sent, stored and reported. A call reads the access token, refreshes first if there is none, and
 * goes out with its headers; a 401 that refuses the session leads to a refresh and one repeat.
 * Refreshes are shared between concurrent calls, reused for ten seconds after a success and held
 * back for 120 seconds after a refusal. Tests about those windows or about time-outs install a
 * fake clock before the client is first used.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "core/error/api_exception.h"
#include "core/error/error_presentation.h"
#include "core/network/api_client.h"
#include "core/network/api_client_wiring.h"
#include "core/storage/boxes/box_store.h"
#include "core/network/fake_http_server.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::FakeHttpServer;
using namespace std::chrono_literals;

// Keeps the error text of each report and drops the other two arguments, so tests compare plain
// strings in the order they were reported.
class RecordingReporter : public CrashReporter {
 public:
  std::vector<std::string> errors;
  void recordNonFatal(const std::string& error, const std::optional<std::string>&,
                      const std::optional<std::string>&) override {
    errors.push_back(error);
  }
};

constexpr const char* kOk = R"({"data":{"ok":true}})";
// Its code is one of those that count as a refused session, so an answer with this body leads to a
// refresh unless the path is exempt or a window prevents it.
constexpr const char* kUnauthorized = R"({"error":{"code":"token_expired","message":"Token has expired"}})";

// The order of the members matters. The store has to exist before the storage built on it, and the
// client is declared after the server, storage and hooks, so it is destroyed before them. The
// scoped reporter likewise follows the reporter it refers to.
class ApiClientTest : public ::testing::Test {
 protected:
  ApiClientTest() : storage(store) { speak("en"); }

  // Makes `locale` the stored language for the rest of the test.
  void speak(std::string locale) {
    language.reset();
    // The locale is captured by value because the lambda is called long after speak() has
    // returned.
    language.emplace(LanguageSources{[locale] { return std::optional<std::string>(locale); }, [] { return "en"; }});
  }

  // An empty argument leaves the stored entry as it is; it does not delete it.
  void storeTokens(std::optional<std::string> access, std::optional<std::string> refresh) {
    if (access) test::run(store->write("access_token", *access));
    if (refresh) test::run(store->write("refresh_token", *refresh));
  }
  // Looks straight into the store's entries, so tests see the raw text, spaces included.
  std::optional<std::string> stored(const std::string& key) {
    const auto it = store->entries().find(key);
    return it == store->entries().end() ? std::nullopt : std::optional(it->second);
  }

  // GET path answers 200 for "Bearer <good>" and 401 otherwise.
  void protectedRoute(const std::string& path, std::string good) {
    // The handler keeps its own copy of the expected token, as it runs after this function has
    // returned.
    server.on("GET", "/api/v1" + path, [good](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") == "Bearer " + good) {
        res.set_content(kOk, "application/json");
      } else {
        res.status = 401;
        res.set_content(kUnauthorized, "application/json");
      }
    });
  }
  void refreshAnswers(int status, std::string body) { server.answer("POST", "/api/v1/auth/refresh", status, body); }
  std::size_t refreshes() const { return server.count("POST", "/api/v1/auth/refresh"); }

  ApiClient& client() {
    // The client is built on first use, so a test that wants other hooks has to set them before
    // its first request.
    if (!client_) client_ = std::make_unique<ApiClient>(storage, server.baseUrl(), hooks);
    return *client_;
  }
  HttpResult get(const std::string& path) { return test::run(client().http().get(path)); }

  FakeHttpServer server;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage;
  RecordingReporter reporter;
  int maintenanceEntered = 0;
  // The language and store hooks are empty by default; the third one counts how often maintenance
  // is entered.
  ApiClientHooks hooks{{}, {}, [this] { ++maintenanceEntered; }};

 private:
  std::unique_ptr<ApiClient> client_;
  ScopedCrashReporter reporterScope{reporter};
  std::optional<ScopedLanguageSources> language;
};

TEST_F(ApiClientTest, RequestsCarryTokenLanguageStoreAndJsonHeaders) {
  storeTokens("t1", "r1");
  protectedRoute("/things", "t1");
  struct Case {
    const char* name;
    std::function<std::optional<std::string>()> language;
    std::function<std::optional<std::string>()> store;
    const char* expectedLanguage;  // "*": none chosen
    const char* expectedStore;
  };
  // A hook that throws has the same effect as one that answers nothing: the language becomes "*",
  // no store is set, and the request still goes out.
  const Case cases[] = {
      {"box open with a locale", [] { return std::optional<std::string>("fr"); },
       [] { return std::optional<std::string>("s1"); }, "fr", "s1"},
      {"box not open, no store", [] { return std::nullopt; }, [] { return std::nullopt; }, "*", nullptr},
      {"hooks that throw count as nothing", []() -> std::optional<std::string> { throw std::runtime_error("x"); },
       []() -> std::optional<std::string> { throw std::runtime_error("no StoreBloc"); }, "*", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs hooks of its own, so it builds a separate client and not the fixture's
    // shared one.
    ApiClient api(storage, server.baseUrl(), ApiClientHooks{c.language, c.store, {}});
    // The name is in lower case to show that header names match regardless of case. A known
    // current store replaces the caller's value; without one the caller's value stays.
    HttpHeaders callerHeaders{{"x-store-id", "caller-choice"}};
    const HttpResult result = test::run(api.http().get("/things", {}, callerHeaders));
    ASSERT_TRUE(result.has_value());
    const auto seen = server.requests().back();
    EXPECT_EQ(seen.header("Authorization"), "Bearer t1");
    EXPECT_EQ(seen.header("Accept"), "application/json");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    EXPECT_EQ(seen.header("Accept-Language"), c.expectedLanguage);
    EXPECT_EQ(seen.header("X-Store-Id"), c.expectedStore ? c.expectedStore : "caller-choice");
  }
}

TEST_F(ApiClientTest, ATokenStoredOnlyUnderALegacyKeyIsSentAndCopied) {
  // The spaces are part of the test: the token is trimmed before it is sent and before it is
  // copied to "access_token", while the legacy entry keeps its original text.
  test::run(store->write("token", "  legacy  "));
  protectedRoute("/things", "legacy");

  ASSERT_TRUE(get("/things").has_value());

  EXPECT_EQ(stored("access_token"), "legacy");
  EXPECT_EQ(stored("token"), "  legacy  ");
  EXPECT_EQ(refreshes(), 0u);
}

TEST_F(ApiClientTest, WithoutAnyTokenTheRequestIsNotSentAndTheSessionHasExpired) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french ? "fr" : "en");
    // A locale with a region has to select the French message too.
    speak(french ? "fr_FR" : "en");
    const HttpResult result = get("/things");
    ASSERT_FALSE(result.has_value());
    // The call fails before there is any answer, so the failure carries no response, and
    // ApiException gives it the general server code.
    EXPECT_EQ(result.error().kind(), HttpFailureKind::unknown);
    EXPECT_FALSE(result.error().response());
    EXPECT_EQ(result.error().message(), french ? "Session expirée. Veuillez vous reconnecter."
                                               : "Session expired. Please sign in again.");
    EXPECT_EQ(ApiException::fromDioError(result.error()).code(), "SERVER_ERROR");
  }
  EXPECT_TRUE(server.requests().empty());  // neither the call nor a refresh
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(ApiClientTest, WithoutAnAccessTokenOneRefreshIsTriedFirst) {
  storeTokens(std::nullopt, "r1");
  // The new token comes with spaces around it. The route accepts exactly "Bearer fresh", so the
  // call succeeds only if the token is trimmed first.
  refreshAnswers(200, R"({"accessToken":" fresh ","refreshToken":"r2"})");
  protectedRoute("/things", "fresh");

  ASSERT_TRUE(get("/things").has_value());

  EXPECT_EQ(refreshes(), 1u);
  EXPECT_EQ(stored("access_token"), "fresh");
  EXPECT_EQ(stored("refresh_token"), "r2");
}

TEST_F(ApiClientTest, AuthExemptPathsGoWithoutTokenAndTheir401ReachesTheCaller) {
  // A refresh would work here, so the count of 0 below shows that the client did not try one,
  // neither before the call nor after the 401.
  storeTokens(std::nullopt, "r1");
  refreshAnswers(200, R"({"accessToken":"fresh"})");
  for (const char* path : {"/auth/login/request", "/auth/salesperson/login", "/auth/complete-setup"}) {
    SCOPED_TRACE(path);
    server.answer("POST", std::string("/api/v1") + path, 401, kUnauthorized);
    const HttpResult result = test::run(client().http().post(path, Json::object()));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().response()->statusCode, 401);
    EXPECT_FALSE(server.requests().back().hasHeader("Authorization"));
  }
  EXPECT_EQ(refreshes(), 0u);
  // The match allows a version prefix before the exempt part and a further segment after it. Being
  // under /auth is not enough: /auth/me needs a token.
  EXPECT_TRUE(ApiClient::isAuthExemptPath("/v2/auth/set-pin/confirm"));
  EXPECT_FALSE(ApiClient::isAuthExemptPath("/auth/me"));
}

TEST_F(ApiClientTest, ConcurrentUnauthorizedCallsShareOneRefreshAndAreEachRepeatedOnce) {
  storeTokens("old", "r0");
  // Both first attempts are answered only once both have arrived, and the
  // refresh answers late, so both 401s wait for the same refresh.
  server.on("GET", "/api/v1/things", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == "Bearer fresh") {
      res.set_content(kOk, "application/json");
      return;
    }
    // Holds the first refusal until the second request is in. Without it the second call might
    // start after the refresh, carry the new token and meet no 401.
    server.waitForCount("GET", "/api/v1/things", 2);
    res.status = 401;
    res.set_content(kUnauthorized, "application/json");
  });
  server.on("POST", "/api/v1/auth/refresh", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(150ms);
    res.set_content(R"({"data":{"accessToken":"fresh"}})", "application/json");
  });
  // Set before the client exists, so ordinary requests do carry a store and a language; only then
  // does it mean something that the refresh lacks them.
  hooks.currentStoreId = [] { return std::optional<std::string>("s1"); };
  hooks.acceptLanguage = [] { return std::optional<std::string>("en"); };

  std::optional<HttpResult> first, second;
  auto call = [this](std::optional<HttpResult>& out) -> Task<> { out = co_await client().http().get("/things"); };
  // A task starts running as soon as it is created, so both calls are under way before the first
  // run() waits.
  auto a = call(first);
  auto b = call(second);
  test::run(std::move(a));
  test::run(std::move(b));

  ASSERT_TRUE(first && first->has_value());
  ASSERT_TRUE(second && second->has_value());
  EXPECT_EQ(refreshes(), 1u);
  // Two refused attempts and two repeats, one for each call.
  EXPECT_EQ(server.count("GET", "/api/v1/things"), 4u);
  // The data member's access token is stored; the old refresh token stays.
  EXPECT_EQ(stored("access_token"), "fresh");
  // The answer held no new refresh token, so the one in use has to be kept, or the next refresh
  // would have nothing to send.
  EXPECT_EQ(stored("refresh_token"), "r0");
  // The refresh goes out bare: its body only, none of the client's headers.
  const auto refresh = server.requests("POST", "/api/v1/auth/refresh").at(0);
  EXPECT_EQ(refresh.body, R"({"refreshToken":"r0"})");
  EXPECT_FALSE(refresh.hasHeader("Authorization"));
  EXPECT_FALSE(refresh.hasHeader("X-Store-Id"));
  // The language hook above answers "en", yet the refresh does not use it.
  EXPECT_EQ(refresh.header("Accept-Language"), "*");
  EXPECT_FALSE(refresh.hasHeader("Accept"));
}

// The start-up silent refresh and a request that meets a 401 at the same
// time spend the refresh token once: with strict rotation a second refresh
// with the same token would be refused and sign the user out.
TEST_F(ApiClientTest, ASessionRefreshAndARefreshAfterA401ShareOneRequest) {
  storeTokens("old", "r0");
  server.on("GET", "/api/v1/things", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == "Bearer fresh") {
      res.set_content(kOk, "application/json");
      return;
    }
    // Keeps back the 401 until the session refresh has reached the server, so that the refused
    // call finds a refresh already in flight.
    server.waitForCount("POST", "/api/v1/auth/refresh", 1);
    res.status = 401;
    res.set_content(kUnauthorized, "application/json");
  });
  // Strict rotation: r0 works once.
  server.on("POST", "/api/v1/auth/refresh", [](const httplib::Request& req, httplib::Response& res) {
    std::this_thread::sleep_for(150ms);
    if (req.body != R"({"refreshToken":"r0"})") {
      res.status = 401;
      res.set_content(kUnauthorized, "application/json");
      return;
    }
    res.set_content(R"({"data":{"accessToken":"fresh","refreshToken":"r1"}})", "application/json");
  });

  // The outer optional tells whether the coroutine has finished, the inner one whether it obtained
  // a token.
  std::optional<std::optional<std::string>> renewed;
  std::optional<HttpResult> answer;
  auto refresh = [this](std::optional<std::optional<std::string>>& out) -> Task<> {
    out = co_await client().refreshSession();
  };
  auto call = [this](std::optional<HttpResult>& out) -> Task<> { out = co_await client().http().get("/things"); };
  auto a = refresh(renewed);
  auto b = call(answer);
  test::run(std::move(a));
  test::run(std::move(b));

  EXPECT_EQ(refreshes(), 1u);
  ASSERT_TRUE(renewed.has_value());
  // The caller of refreshSession() gets the new token itself, while the refused call uses it for
  // its repeat.
  EXPECT_EQ(*renewed, "fresh");
  ASSERT_TRUE(answer && answer->has_value());
  EXPECT_EQ(stored("access_token"), "fresh");
  EXPECT_EQ(stored("refresh_token"), "r1");
}

// A sign-out while the refresh was out removed the token it spent: its
// answer must not store a session again.
TEST_F(ApiClientTest, ARefreshAnsweredAfterSignOutStoresNothing) {
  storeTokens(std::nullopt, "r0");
  server.on("POST", "/api/v1/auth/refresh", [this](const httplib::Request&, httplib::Response& res) {
    // Holds the answer so that the sign-out below falls between the request and its reply.
    server.waitForRelease();
    res.set_content(R"({"data":{"accessToken":"fresh","refreshToken":"r1"}})", "application/json");
  });
  std::optional<std::optional<std::string>> renewed;
  auto refresh = [this](std::optional<std::optional<std::string>>& out) -> Task<> {
    out = co_await client().refreshSession();
  };
  auto a = refresh(renewed);
  // Wait until the request has arrived: if the token were deleted earlier, no refresh might be
  // sent at all and the test would show nothing.
  ASSERT_TRUE(test::spinUntil([&] { return refreshes() == 1; }));
  test::run(storage.deleteKey("refresh_token"));  // signed out meanwhile
  server.release();
  test::run(std::move(a));

  ASSERT_TRUE(renewed.has_value());
  // The refresh itself was answered with 200, but its result is dropped, so the caller is told
  // there is no token.
  EXPECT_FALSE(renewed->has_value());
  EXPECT_FALSE(stored("access_token").has_value());
  EXPECT_FALSE(stored("refresh_token").has_value());
}

TEST_F(ApiClientTest, ARepeated401ReachesTheCallerWithoutASecondRefresh) {
  storeTokens("old", "r0");
  refreshAnswers(200, R"({"accessToken":"fresh","refreshToken":"r1"})");
  // No refresh hands out the token "never", so this route refuses the repeat as well.
  protectedRoute("/things", "never");

  const HttpResult result = get("/things");

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().response()->statusCode, 401);
  EXPECT_EQ(refreshes(), 1u);
  // The first attempt and one repeat. A client that treated the second 401 like the first would go
  // round without end.
  EXPECT_EQ(server.count("GET", "/api/v1/things"), 2u);
  EXPECT_EQ(server.requests("GET", "/api/v1/things").back().header("Authorization"), "Bearer fresh");
}

// Only a refusal of the session is cured by a new token. A refusal the
// server names otherwise (a wrong PIN counts against the account) reaches
// the caller after one request.
TEST_F(ApiClientTest, A401IsSentAgainOnlyWhenItRefusesTheSession) {
  // Four codes stand for the session, in either case of letters as the server sends them, and so
  // does a 401 with no code or no body. Any of the PIN codes means the session was accepted and
  // the PIN was not, so repeating would use up another attempt.
  struct Case {
    const char* name;
    const char* body;
    bool refreshed;
  } const cases[] = {
      {"expired token", R"({"error":{"code":"token_expired","message":"Token has expired"}})", true},
      {"invalid token", R"({"error":{"code":"invalid_token"}})", true},
      {"missing token", R"({"error":{"code":"missing_token"}})", true},
      {"unauthorized", R"({"error":{"code":"UNAUTHORIZED"}})", true},
      {"no code", R"({"error":{"message":"Unauthorized"}})", true},
      {"no body", "", true},
      {"wrong current PIN", R"({"error":{"code":"WRONG_CURRENT_PIN","attemptsRemaining":2}})", false},
      {"invalid PIN", R"({"error":{"code":"INVALID_PIN"}})", false},
      {"wrong PIN", R"({"error":{"code":"WRONG_PIN","attemptsRemaining":1}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server, store and client for each case let the counts start at zero, and no token or
    // refresh window is carried over from the case before.
    FakeHttpServer local;
    local.answer("POST", "/api/v1/auth/refresh", 200, R"({"accessToken":"fresh","refreshToken":"r1"})");
    local.answer("POST", "/api/v1/auth/change-pin", 401, c.body);
    auto secrets = std::make_shared<MemorySecureStore>();
    SecureStorageService secure(secrets);
    test::run(secrets->write("access_token", "old"));
    test::run(secrets->write("refresh_token", "r0"));
    ApiClient api(secure, local.baseUrl(), hooks);
    // The body is moved into the call, yet it has to be there twice when the request is repeated.
    RequestBody body = Json{{"currentPin", "1111"}, {"newPin", "2222"}};

    const HttpResult result = test::run(api.http().post("/auth/change-pin", std::move(body)));

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().response()->statusCode, 401);
    EXPECT_EQ(local.count("POST", "/api/v1/auth/change-pin"), c.refreshed ? 2u : 1u);
    EXPECT_EQ(local.count("POST", "/api/v1/auth/refresh"), c.refreshed ? 1u : 0u);
  }
}

TEST_F(ApiClientTest, ARefusedRefreshBlocksRefreshesFromA401For120Seconds) {
  // The window is measured on this clock, so the test can step through 120 seconds without
  // waiting.
  FakeClock fake;
  ScopedClock scoped(fake);
  storeTokens("old", "r0");
  refreshAnswers(401, kUnauthorized);
  protectedRoute("/things", "never");

  // This call meets a 401 and then a refused refresh, which opens the window. The next two, at 0
  // and 119 seconds, also meet a 401 but leave the refresh count at 1.
  EXPECT_FALSE(get("/things").has_value());
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_FALSE(get("/things").has_value());
  fake.advance(119s);
  EXPECT_FALSE(get("/things").has_value());
  EXPECT_EQ(refreshes(), 1u);

  // A missing access token is always worth one attempt, window or not.
  test::run(storage.deleteKey("access_token"));
  EXPECT_FALSE(get("/things").has_value());
  EXPECT_EQ(refreshes(), 2u);

  // Puts an access token back so that the next call takes the 401 path again; the refresh token is
  // still stored. A full 120 seconds is enough even if the refusal just above started a new
  // window.
  storeTokens("old", std::nullopt);
  fake.advance(120s);
  EXPECT_FALSE(get("/things").has_value());
  EXPECT_EQ(refreshes(), 3u);
}

TEST_F(ApiClientTest, RefreshFailuresThatAreNotRefusalsDoNotBlock) {
  FakeClock fake;
  ScopedClock scoped(fake);
  storeTokens("old", "r0");
  protectedRoute("/things", "never");
  struct Case {
    const char* name;
    int status;
    const char* body;
  };
  const Case cases[] = {
      {"server error", 500, "{}"},
      {"answer without a token", 200, R"({"data":{"refreshToken":"r9"}})"},
      {"token of the wrong kind", 200, R"({"accessToken":42})"},
      {"not an object", 200, "[]"},
  };
  // The clock stands still through the loop, so a window opened by one case would stop the refresh
  // in the next and the count would fall behind.
  std::size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    refreshAnswers(c.status, c.body);
    const HttpResult result = get("/things");
    ASSERT_FALSE(result.has_value());
    // The caller sees the original 401 and not the failure of the refresh.
    EXPECT_EQ(result.error().response()->statusCode, 401);
    EXPECT_EQ(refreshes(), ++expected);
  }
  EXPECT_EQ(stored("access_token"), "old");
  // "r9" came without an access token and was not stored: an answer counts as a whole or not at
  // all.
  EXPECT_EQ(stored("refresh_token"), "r0");
}

TEST_F(ApiClientTest, WithinTenSecondsOfARefreshTheStoredTokenIsReused) {
  FakeClock fake;
  ScopedClock scoped(fake);
  storeTokens("old", "r0");
  // This first refresh succeeds and starts the ten seconds; the clock does not move until it is
  // advanced below.
  refreshAnswers(200, R"({"accessToken":"fresh"})");
  protectedRoute("/things", "fresh");
  ASSERT_TRUE(get("/things").has_value());
  ASSERT_EQ(refreshes(), 1u);

  // Another 401 inside the window is repeated with the stored token.
  server.on("GET", "/api/v1/once", [this](const httplib::Request&, httplib::Response& res) {
    // Odd requests are refused and even ones accepted. Each get("/once") therefore sends two: the
    // first meets a 401 and its repeat succeeds.
    if (server.count("GET", "/api/v1/once") % 2 == 1) {
      res.status = 401;
      res.set_content(kUnauthorized, "application/json");
    } else {
      res.set_content(kOk, "application/json");
    }
  });
  // Nine seconds after the refresh the stored token still counts as new, so the repeat uses it
  // directly.
  fake.advance(9s);
  ASSERT_TRUE(get("/once").has_value());
  EXPECT_EQ(refreshes(), 1u);
  EXPECT_EQ(server.requests("GET", "/api/v1/once").back().header("Authorization"), "Bearer fresh");

  // One more second makes ten in total, and the window is over at exactly that point: this 401
  // leads to a second refresh.
  fake.advance(1s);
  ASSERT_TRUE(get("/once").has_value());
  EXPECT_EQ(refreshes(), 2u);
}

TEST_F(ApiClientTest, MaintenanceAnswersSwitchTheAppAndStillFailTheCall) {
  storeTokens("t1", "r1");
  struct Case {
    const char* body;
    int entered;
  };
  // Status 503 alone does not mean maintenance. The code has to be inside an error object, so the
  // same word as plain error text does not count, and neither does another code or an empty body.
  const Case cases[] = {
      {R"({"error":{"code":"MAINTENANCE_MODE","message":"Back soon"}})", 1},
      {R"({"error":{"code":"SERVICE_UNAVAILABLE"}})", 1},
      {R"({"error":{"code":"UPSTREAM_DOWN"}})", 0},
      {R"({"error":"MAINTENANCE_MODE"})", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The client and its hook serve all the cases, so the counter has to start again for each.
    maintenanceEntered = 0;
    server.answer("GET", "/api/v1/things", 503, c.body);
    const HttpResult result = get("/things");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().response()->statusCode, 503);
    EXPECT_EQ(maintenanceEntered, c.entered);
  }
  // None of these answers is sent to the crash reporter, not even those that do not mean
  // maintenance, while the 500 and 502 in the next test are.
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(ApiClientTest, ServerErrorsAreReportedWithStatusAndPath) {
  storeTokens("t1", "r1");
  server.answer("POST", "/api/v1/sales", 500, "");
  server.answer("GET", "/api/v1/stores/s1/products", 502, "{}");
  server.answer("GET", "/api/v1/missing", 404, "{}");

  EXPECT_FALSE(test::run(client().http().post("/sales", Json::object())).has_value());
  HttpRequest withQuery;
  withQuery.path = "/stores/s1/products";
  // The query is there to show that it stays out of the report, as does the /api/v1 prefix.
  withQuery.query = {{"page", "1"}};
  EXPECT_FALSE(test::run(client().http().send(withQuery)).has_value());
  // A 404 fails the call but is no server error, so it adds nothing to the list checked below.
  EXPECT_FALSE(get("/missing").has_value());

  EXPECT_EQ(reporter.errors, (std::vector<std::string>{"Server error 500: /sales",
                                                       "Server error 502: /stores/s1/products"}));
  EXPECT_EQ(maintenanceEntered, 0);
}

TEST_F(ApiClientTest, TimeOutsAndConnectionFailuresAreNotReported) {
  FakeClock fake;
  ScopedClock scoped(fake);
  storeTokens("t1", "r1");
  // The route stays silent until released, so the client has only its own timer to end the call.
  server.on("GET", "/api/v1/slow", [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.set_content("{}", "application/json");
  });
  std::optional<HttpResult> result;
  auto call = [this, &result]() -> Task<> { result = co_await client().http().get("/slow"); };
  auto task = call();
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", "/api/v1/slow") == 1; }));
  // The server may see the request before the client's network thread
  // reports it sent: the silence is timed once the client waits for an
  // answer instead of the connection.
  ASSERT_TRUE(test::spinUntil([&] { return fake.nextDue() == fake.now() + ApiClient::kReceiveTimeout; }));
  // Lets events that are already queued run before the clock jumps, so the time-out is the next
  // thing the client meets.
  test::drainEvents();
  fake.advance(ApiClient::kReceiveTimeout);
  test::run(std::move(task));
  // Released only after the call has ended; earlier, the answer could arrive before the time-out.
  server.release();

  ASSERT_TRUE(result && !result->has_value());
  EXPECT_EQ(result->error().kind(), HttpFailureKind::receiveTimeout);
  EXPECT_TRUE(reporter.errors.empty());
}

TEST_F(ApiClientTest, AMultipartUploadIsSentAgainAfterARefresh) {
  storeTokens("old", "r0");
  refreshAnswers(200, R"({"accessToken":"fresh"})");
  server.on("POST", "/api/v1/photos", [](const httplib::Request& req, httplib::Response& res) {
    if (req.get_header_value("Authorization") == "Bearer fresh") {
      res.set_content(kOk, "application/json");
    } else {
      res.status = 401;
      res.set_content(kUnauthorized, "application/json");
    }
  });
  // The body is filled once, and its parts have to outlast the first attempt, since the repeat
  // needs the same file and field.
  MultipartBody body;
  body.field("productId", "p1").file("photo", "p1.jpg", "image/jpeg", QByteArray("JPEG"));

  const HttpResult result = test::run(client().http().post("/photos", body));

  ASSERT_TRUE(result.has_value());
  const auto seen = server.requests("POST", "/api/v1/photos");
  ASSERT_EQ(seen.size(), 2u);
  // Index 1 is the repeat after the refresh. It has to hold the file's bytes and not an empty
  // part.
  EXPECT_EQ(seen[1].files.find("photo")->second.content, "JPEG");
  EXPECT_EQ(seen[1].files.find("productId")->second.content, "p1");
}

TEST_F(ApiClientTest, AnUnreadableSecureStoreFailsTheRequestUnsent) {
  storeTokens("t1", "r1");
  // The tokens are stored but cannot be read. The call then fails without going out, and no
  // refresh is attempted either.
  store->failWith(ErrorKind::Unavailable);

  const HttpResult result = get("/things");

  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().kind(), HttpFailureKind::unknown);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ApiClientTest, NeitherTheBodyNorTheTokenIsLogged) {
  // Capturing starts before the client is built, so its construction is covered along with the
  // requests.
  test::LogCapture log;
  // Both tokens begin with "secret-", so one search in each line finds either of them.
  storeTokens("secret-access", "secret-refresh");
  // Failures are chosen on purpose: the call with the PIN ends in a 500, the other in a 401 and a
  // failed refresh, so the lines written on errors are checked too.
  refreshAnswers(500, "{}");
  server.answer("POST", "/api/v1/auth/set-pin", 500, "{}");
  protectedRoute("/things", "never");

  EXPECT_FALSE(test::run(client().http().post("/auth/set-pin", Json{{"pin", "4831"}})).has_value());
  EXPECT_FALSE(get("/things").has_value());

  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("4831"), std::string::npos) << line;
    EXPECT_EQ(line.find("secret-"), std::string::npos) << line;
    EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
  }
}

// Goes through the three states in turn: box not open, box open without a locale, and box open
// with one.
TEST(AcceptLanguageTest, FollowsTheSettingsBoxOnceItIsOpen) {
  test::TempDir dir;
  BoxStore store(dir.path());
  ScopedBoxStore scoped(store);
  // No answer here is different from "en": the client sends "*" when this function gives nothing.
  EXPECT_EQ(acceptLanguageFromSettingsBox(), std::nullopt);

  Box* box = store.open("settings").value();
  // Once the box is open, a missing locale entry counts as English.
  EXPECT_EQ(acceptLanguageFromSettingsBox(), "en");

  // The function is called again after the write and sees the new value, so a change of language
  // needs no new client.
  ASSERT_TRUE(box->put(BoxKey(std::string("locale")), BoxValue("fr")).has_value());
  EXPECT_EQ(acceptLanguageFromSettingsBox(), "fr");
}

}  // namespace
}  // namespace qiro
