/*
 * Runs the sign-in operations through a real ApiClient against a loopback server and checks both
 * ends: the request the server recorded and the value the caller got. A test first scripts the
 * answer for a method and path, then runs the operation to its end with run, then compares. A good
 * answer comes back as its `data` object, unwrapped; the two sign-ins fail with a code, a status
 * and counts, while several other operations fail with a text. The generic text follows the
 * language chosen in the fixture, so a test picks the language before the call. Server, store and
 * client are built anew for each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/unit/auth_fixture.h"

namespace qiro::auth {
namespace {

using qiro::test::run;

// Both texts are compared character by character, line break included, so a changed wording has to
// be changed here too.
constexpr const char* kEnglishGeneric = "Something went wrong.\nPlease try again.";
constexpr const char* kFrenchGeneric = "Une erreur s'est produite.\nVeuillez réessayer.";

class AuthRepositoryTest : public test::AuthFixture {
 protected:
  // The base class is built before this member, so `api` already has its storage and the server's
  // address when the repository receives it.
  AuthRepositoryImpl repository{api};
};

// The rows share one server that keeps its recorded requests, and no two rows use the same method
// and path. That is what lets the loop expect exactly one request per row; a second row for, say,
// POST /auth/login would find two.
TEST_F(AuthRepositoryTest, EachOperationSendsItsRequestAndGivesTheDataObject) {
  // Every operation against an answer {"data": {"n": 7}}: method, path, the
  // exact body (key order and JSON null kept) and whether the bearer token
  // goes with it.
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    const char* body;  // "" for no body
    bool bearer;
    std::function<bool(AuthRepositoryImpl&)> call;  // true when the right value is {"n": 7} (or nothing)
  };
  // The server wraps the object as {"data":{"n":7}}, so equality with {"n":7} proves that the
  // wrapper was removed.
  const auto data = [](const auto& either) { return either.has_value() && either->json == Json{{"n", 7}}; };
  const Case cases[] = {
      {"checkPhone", "POST", "/auth/register/check-phone", R"({"phone":"+237670000001"})", false,
       [&](auto& r) { return data(run(r.checkPhone("+237670000001"))); }},
      {"loginRequest", "POST", "/auth/login/request", R"({"phone":"+237670000001"})", false,
       [&](auto& r) { return data(run(r.loginRequest("+237670000001"))); }},
      {"login", "POST", "/auth/login", R"({"phone":"+237670000001","pin":"1234"})", false,
       [&](auto& r) { return data(run(r.login("+237670000001", "1234"))); }},
      {"verifyPhone", "POST", "/auth/register/verify-phone",
       R"({"phone":"+237670000009","verificationId":"v-1","code":"123456"})", false,
       [&](auto& r) {
         // The members of the proof are placed in the body after the phone, in the order given
         // here. The body is compared as text, so swapping these two would fail the row.
         Json proof = {{"verificationId", "v-1"}, {"code", "123456"}};
         return data(run(r.verifyPhone("+237670000009", proof)));
       }},
      {"setPin", "POST", "/auth/set-pin", R"({"setupToken":"st","pin":"0000"})", false,
       [&](auto& r) { return data(run(r.setPin("st", "0000"))); }},
      {"completeSetup without e-mail", "POST", "/auth/complete-setup",
       R"({"setupToken":"st","fullName":"Amina","email":null,"storeCategory":"general","storeName":"Akwa","storeCity":"Douala"})",
       false,
       [&](auto& r) {
         // An absent e-mail has to travel as "email":null; leaving the key out would change the
         // body text and fail the row.
         CompleteSetupRequest request{"st", "Amina", std::nullopt, "general", "Akwa", "Douala"};
         return data(run(r.completeSetup(request)));
       }},
      {"resetPin", "POST", "/auth/reset-pin", R"({"setupToken":"rt","pin":"4321"})", false,
       [&](auto& r) { return data(run(r.resetPin("rt", "4321"))); }},
      {"salespersonLookup", "POST", "/auth/salesperson/lookup", R"({"email":"v@q.test"})", false,
       [&](auto& r) { return data(run(r.salespersonLookup("v@q.test"))); }},
      {"salespersonLogin", "POST", "/auth/salesperson/login", R"({"email":"v@q.test","pin":"5678"})", false,
       [&](auto& r) { return data(run(r.salespersonLogin("v@q.test", "5678"))); }},
      {"salespersonSetPin", "POST", "/auth/salesperson/set-pin", R"({"firstLoginToken":"fl","pin":"9999"})", false,
       [&](auto& r) { return data(run(r.salespersonSetPin("fl", "9999"))); }},
      {"logout", "POST", "/auth/logout", R"({"refreshToken":"ref-1"})", true,
       [&](auto& r) { return run(r.logout("ref-1")).has_value(); }},
      {"deleteAccount", "DELETE", "/account/delete", "", true,
       [&](auto& r) { return run(r.deleteAccount()).has_value(); }},
      {"fetchProfile", "GET", "/auth/profile", "", true, [&](auto& r) { return data(run(r.fetchProfile())); }},
      {"refreshTokens", "POST", "/auth/refresh", R"({"refreshToken":"ref-9"})", false,
       [&](auto& r) { return data(run(r.refreshTokens("ref-9"))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer(c.method, std::string("/api/v1") + c.path, 200, R"({"data":{"n":7}})");
    EXPECT_TRUE(c.call(repository));
    const auto seen = server.requests(c.method, std::string("/api/v1") + c.path);
    // Stops the test before back() is called on an empty list, which would be undefined. The
    // remaining rows are then not run.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back().body, c.body);
    // acc-1 is the access token the fixture wrote to the store, so the bearer rows also show that
    // the client reads it from there. The other rows must read as an empty header although the
    // same token is available.
    EXPECT_EQ(seen.back().header("Authorization"), c.bearer ? "Bearer acc-1" : "");
  }
}

TEST_F(AuthRepositoryTest, DeleteAccountConfirmsByHeader) {
  server.answer("DELETE", "/api/v1/account/delete", 200, R"({"data":{"deleted":true}})");
  ASSERT_TRUE(run(repository.deleteAccount()).has_value());
  // requests() returns a temporary list, so the last request is copied out of it; a reference
  // would dangle after this statement.
  const auto seen = server.requests("DELETE", "/api/v1/account/delete").back();
  EXPECT_EQ(seen.header("X-Confirm-Delete"), "true");
  EXPECT_TRUE(seen.body.empty());
}

// The three bodies cover a missing `data`, a `data` that is a list, and a body that is no object
// at all. All arrive with status 200, so the failure comes from the shape of the answer and not
// from the HTTP status.
TEST_F(AuthRepositoryTest, AnAnswerWithoutADataObjectIsAFailure) {
  for (const char* body : {R"({"ok":true})", R"({"data":[1]})", R"("text")"}) {
    SCOPED_TRACE(body);
    answerPost("/auth/register/check-phone", 200, body);
    answerPost("/auth/login", 200, body);

    // The previous round ended in French, so English has to be set again. The message is worded at
    // the time of the call, which is why the same repository gives both texts without being
    // rebuilt.
    speak("en");
    EXPECT_EQ(run(repository.checkPhone("+237670000001")), left(std::string(kEnglishGeneric)));
    speak("fr");
    EXPECT_EQ(run(repository.checkPhone("+237670000001")), left(std::string(kFrenchGeneric)));

    // Still in French here, but login reports a code instead of a text, and the code does not
    // depend on the language.
    const auto login = run(repository.login("+237670000001", "1234"));
    ASSERT_FALSE(login.has_value());
    EXPECT_EQ(login.error().code(), "SERVER_ERROR");
  }
}

// A `data` that is present but null counts as no object, even with the success status 201.
TEST_F(AuthRepositoryTest, CompleteSetupWithANullDataIsTheGenericFailure) {
  answerPost("/auth/complete-setup", 201, R"({"data":null})");
  CompleteSetupRequest request{"st", "Amina", "a@q.test", "general", "Akwa", "Douala"};
  EXPECT_EQ(run(repository.completeSetup(request)), left(std::string(kEnglishGeneric)));
  // The request did go out before the answer was refused, and a given e-mail is sent as it is, in
  // contrast to the null of an absent one.
  EXPECT_EQ(lastBody("POST", "/auth/complete-setup")["email"], "a@q.test");
}

// Sign-in failures keep the details of the error body, because the caller needs more than a
// sentence: 401 with WRONG_PIN carries 2 remaining attempts, 403 with ACCOUNT_LOCKED carries 15
// minutes. The store holds a refresh token during the test, so the zero refresh count at the end
// is a real result and not a lack of means.
TEST_F(AuthRepositoryTest, RefusedPinsReachTheCallerWithCodeAndCounts) {
  answerPost("/auth/login", 401,
             R"({"error":{"code":"WRONG_PIN","message":"Wrong PIN.","attemptsRemaining":2}})");
  answerPost("/auth/salesperson/login", 403,
             R"({"error":{"code":"ACCOUNT_LOCKED","message":"Locked.","attemptsRemaining":0,"lockedMinutes":15}})");

  const auto owner = run(repository.login("+237670000001", "0000"));
  ASSERT_FALSE(owner.has_value());
  EXPECT_EQ(owner.error().code(), "WRONG_PIN");
  EXPECT_EQ(owner.error().attemptsRemaining(), 2);
  EXPECT_EQ(owner.error().statusCode(), 401);

  const auto salesperson = run(repository.salespersonLogin("v@q.test", "0000"));
  ASSERT_FALSE(salesperson.has_value());
  EXPECT_EQ(salesperson.error().code(), "ACCOUNT_LOCKED");
  EXPECT_EQ(salesperson.error().lockedMinutes(), 15);
  // Sign-in paths go without a token and are never refreshed.
  EXPECT_EQ(server.count("POST", "/api/v1/auth/refresh"), 0u);
}

TEST_F(AuthRepositoryTest, FailuresOfTheOtherOperationsAreMessages) {
  const std::string body = R"({"error":{"code":"PHONE_ALREADY_REGISTERED","message":"taken"}})";
  answerPost("/auth/set-pin", 409, body);
  const auto result = run(repository.setPin("st", "1234"));
  ASSERT_FALSE(result.has_value());
  // The expected text is computed from an equal failure instead of being written out. The test
  // therefore fixes the way the message is made, and a new wording does not break it. The path in
  // the failure has no /api/v1 in front.
  EXPECT_EQ(result.error(),
            ApiException::safeMessage(HttpFailure(HttpFailureKind::badResponse, "/auth/set-pin",
                                                  HttpResponse{409, Json::parse(body)})));

  // Nothing listening: a connection error, still a value and never a throw.
  ApiClient nowhere(storage, "http://127.0.0.1:1/api/v1");
  AuthRepositoryImpl offline(nowhere);
  EXPECT_FALSE(run(offline.logout("ref-1")).has_value());
  const auto login = run(offline.login("+237670000001", "1234"));
  ASSERT_FALSE(login.has_value());
  // No answer arrived, so there is no status. This tells a lost connection from a refused PIN,
  // which has 401 here.
  EXPECT_FALSE(login.error().statusCode().has_value());
}

// Two shapes are accepted: {"data":{"user":...}} gives the inner object, and a body with `user` at
// its top is returned whole. An object with neither, or a list, is the generic failure.
TEST_F(AuthRepositoryTest, ProfileIsTheDataObjectOrABodyWithAUser) {
  struct Case {
    const char* body;
    std::optional<Json> expected;  // nullopt: the generic failure
  };
  const Case cases[] = {
      {R"({"user":{"id":"u1"}})", Json::parse(R"({"user":{"id":"u1"}})")},
      {R"({"data":{"user":{"id":"u2"}}})", Json::parse(R"({"user":{"id":"u2"}})")},
      {R"({"ok":true})", std::nullopt},
      {R"([1,2])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The rows share one path, so the answer set last has to replace the one before it.
    server.answer("GET", "/api/v1/auth/profile", 200, c.body);
    const auto result = run(repository.fetchProfile());
    if (c.expected) {
      EXPECT_EQ(result, AnswerData{*c.expected});
    } else {
      EXPECT_EQ(result, left(std::string(kEnglishGeneric)));
    }
  }
}

TEST_F(AuthRepositoryTest, RefreshGoesBareAndLeavesTheSharedRefreshAlone) {
  // A 401 from the refresh endpoint is a plain failure: no refresh of the
  // shared client is started for it and no token is attached.
  answerPost("/auth/refresh", 401, R"({"error":{"code":"INVALID_REFRESH_TOKEN","message":"no"}})");
  EXPECT_FALSE(run(repository.refreshTokens("ref-1")).has_value());
  // The one request is the call itself. A refresh started because of the 401 would post to the
  // same path and raise the count to 2.
  EXPECT_EQ(server.count("POST", "/api/v1/auth/refresh"), 1u);
  const auto seen = server.requests("POST", "/api/v1/auth/refresh").back();
  EXPECT_FALSE(seen.hasHeader("Authorization"));
  EXPECT_FALSE(seen.hasHeader("X-Store-Id"));
}

// For a user u1 with role owner, a store without a usable role gets "owner" unless its ownerId
// names somebody else. So s1 (no role, no ownerId) and s2 (role null, ownerId u1) become "owner",
// s3 keeps "admin", and s4 (ownerId u9) stays without the key.
TEST_F(AuthRepositoryTest, AnOwnersStoresWithoutARoleBecomeTheirs) {
  const std::string answer = R"({"data":{"accessToken":"a","refreshToken":"r",
      "user":{"id":"u1","role":"owner"},
      "stores":[{"id":"s1","name":"Akwa"},
                {"id":"s2","name":"Bastos","role":null,"ownerId":"u1"},
                {"id":"s3","name":"Partner","role":"admin"},
                {"id":"s4","name":"Other","ownerId":"u9"}]}})";
  // The same answer is served to four operations, since the role has to be filled in whichever way
  // the stores reach the app.
  answerPost("/auth/login", 200, answer);
  answerPost("/auth/reset-pin", 200, answer);
  answerPost("/auth/complete-setup", 201, answer);
  server.answer("GET", "/api/v1/auth/profile", 200, answer);
  CompleteSetupRequest setup{"st", "Amina", std::nullopt, "general", "Akwa", "Douala"};

  std::vector<std::optional<Json>> answers;
  // Generic because the operations do not all share one error type; a failure becomes nullopt and
  // is caught by the assertion in the loop.
  const auto keep = [&](const auto& result) {
    answers.push_back(result.has_value() ? std::optional<Json>(result->json) : std::nullopt);
  };
  keep(run(repository.login("+237670000001", "1234")));
  keep(run(repository.resetPin("rt", "1234")));
  keep(run(repository.completeSetup(setup)));
  keep(run(repository.fetchProfile()));
  for (const auto& answer : answers) {
    ASSERT_TRUE(answer.has_value());
    const Json& stores = (*answer)["stores"];
    EXPECT_EQ(stores[0]["role"], "owner");
    EXPECT_EQ(stores[1]["role"], "owner");
    EXPECT_EQ(stores[2]["role"], "admin");
    EXPECT_FALSE(stores[3].contains("role"));
  }

  // A salesperson's store keeps what the server said.
  answerPost("/auth/salesperson/login", 200,
             R"({"data":{"user":{"id":"e-7","role":"salesperson"},"store":{"id":"s1","name":"Akwa"}}})");
  const auto salesperson = run(repository.salespersonLogin("v@q.test", "5678"));
  ASSERT_TRUE(salesperson.has_value());
  EXPECT_FALSE(salesperson->json["store"].contains("role"));
}

}  // namespace
}  // namespace qiro::auth
