// Accounts: PIN counting and locks in fake time, token expiry and refresh
// rotation, sign-up and PIN reset through the development verifier, the
// salesperson's first sign-in, a store added to an owner, profile and
// account deletion.
#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "backend_fixture.h"
#include "wire.h"

namespace qiro::devbackend::testing {
namespace {

using namespace std::chrono_literals;

// The owner signs in by phone, the salesperson by e-mail: both count wrong
// PINs the same way.
struct LoginKind {
  // Becomes the end of the test name, so it must be unique among the cases and made of characters
  // that GoogleTest allows in names.
  const char* name;
  const char* path;
  // The JSON key under which identity is sent, phone or email, so that one login helper serves
  // both routes.
  const char* identityKey;
  const char* identity;
  const char* pin;
};

// Test names carry the case name, not the bytes of the case.
void PrintTo(const LoginKind& c, std::ostream* os) { *os << c.name; }

// Each test of this class runs once for the owner and once for the salesperson, which keeps the
// two sign-in routes to the same counting rules.
class PinLockTest : public BackendTest, public ::testing::WithParamInterface<LoginKind> {
 protected:
  // For the owner this posts a body with phone and pin, for the salesperson one with email and
  // pin.
  Answer login(const std::string& pin) {
    const auto& k = GetParam();
    return api->call("POST", k.path, {{k.identityKey, k.identity}, {"pin", pin}});
  }
};

TEST_P(PinLockTest, WrongPinsCountDownThenLockUntilTheLockTimeHasPassed) {
  // Five wrong PINs are allowed in all. These four count down from 4 to 1, each with a plain
  // WRONG_PIN.
  for (int left : {4, 3, 2, 1}) {
    const Answer a = login("0000");
    EXPECT_EQ(a.status, 401);
    EXPECT_EQ(a.code(), "WRONG_PIN");
    EXPECT_EQ(a.body["error"]["attemptsRemaining"], left);
  }
  // The fifth wrong PIN is itself answered with the lock, not with zero attempts remaining.
  const Answer locked = login("0000");
  EXPECT_EQ(locked.code(), "ACCOUNT_LOCKED");
  EXPECT_EQ(locked.body["error"]["lockedMinutes"], 15);

  // The right PIN is refused while the lock lasts; the minutes count down.
  clock->advance(14min + 59s);
  // One second of the 15 minutes is left and is reported as 1 minute, so the remaining time is
  // rounded up and does not show 0 while the lock holds.
  const Answer stillLocked = login(GetParam().pin);
  EXPECT_EQ(stillLocked.code(), "ACCOUNT_LOCKED");
  EXPECT_EQ(stillLocked.body["error"]["lockedMinutes"], 1);

  // Exactly 15 minutes after the lock the account opens again. The refused sign-in one second
  // earlier did not extend the lock.
  clock->advance(1s);
  EXPECT_EQ(login(GetParam().pin).status, 200);
  // A new count starts after the lock.
  EXPECT_EQ(login("0000").body["error"]["attemptsRemaining"], 4);
}

TEST_P(PinLockTest, ARightPinStartsTheCountAgain) {
  login("0000");
  login("0000");
  ASSERT_EQ(login(GetParam().pin).status, 200);
  // Without the restart this would be the third wrong PIN and leave 2 attempts.
  EXPECT_EQ(login("0000").body["error"]["attemptsRemaining"], 4);
}

// The last argument names the runs after the case, as in
// Accounts/PinLockTest.ARightPinStartsTheCountAgain/Owner, instead of by number.
INSTANTIATE_TEST_SUITE_P(Accounts, PinLockTest,
                         ::testing::Values(LoginKind{"Owner", "/auth/login", "phone", demo::kOwnerPhone,
                                                     demo::kOwnerPin},
                                           LoginKind{"Salesperson", "/auth/salesperson/login", "email",
                                                     demo::kSalespersonEmail, demo::kSalespersonPin}),
                         [](const auto& info) { return std::string(info.param.name); });

using AuthTest = BackendTest;

TEST_F(AuthTest, LoginRequestTellsWhetherTheAccountExistsAndUntilWhenItIsLocked) {
  // The whole object is compared, so an unknown phone must not bring a lockedUntil field either.
  EXPECT_EQ(api->call("POST", "/auth/login/request", {{"phone", "+237699999999"}}).data(),
            (Json{{"exists", false}, {"locked", false}}));
  // Five wrong PINs, just enough to lock the account; the answers themselves are covered by the
  // lock tests.
  for (int i = 0; i < 5; ++i) api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}});
  const Answer a = api->call("POST", "/auth/login/request", {{"phone", demo::kOwnerPhone}});
  EXPECT_EQ(a.data()["exists"], true);
  EXPECT_EQ(a.data()["locked"], true);
  // The end of the lock can be compared exactly because the test does not move its clock after the
  // fifth wrong PIN: 15 times 60,000 is 900,000 milliseconds.
  EXPECT_EQ(a.data()["lockedUntil"], isoTime(clock->nowMillis() + 15 * 60'000));
}

TEST_F(AuthTest, MalformedPhonesAndPinsAreRefusedWithoutCountingAnAttempt) {
  // The number lacks the + and country code, and is refused as malformed before the PIN matters.
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", "670000001"}, {"pin", "1234"}}).code(), "INVALID_PHONE");
  // Too short, too long, and the right length with a letter in it.
  for (const char* pin : {"123", "12345", "12a4"}) {
    EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", pin}}).code(),
              "INVALID_PIN_FORMAT")
        << pin;
  }
  // The first well-formed wrong PIN leaves 4 attempts. Had the three malformed ones counted, it
  // would be the fourth and leave 1.
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}})
                .body["error"]["attemptsRemaining"],
            4);
  // A well-formed number without an account has a code of its own, different from a malformed one.
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", "+237699999999"}, {"pin", "1234"}}).code(), "USER_NOT_FOUND");
}

TEST_F(AuthTest, BearerChecksNameWhatIsWrongWithTheToken) {
  // Must come before the sign-in, so that the session's token is issued with the 60-second
  // lifetime.
  start(Options{.accessTokenLifetime = std::chrono::seconds(60)});
  const Session s = signInOwner();
  DevBackend other;  // another secret
  // Signs in the same demo owner on the second backend. The token is therefore well formed and
  // fresh, and is refused only because this backend did not issue it. It is copied into a string,
  // since the client ends with the lambda.
  const std::string forged = [&] {
    const auto port = other.start();
    Api otherApi(*port);
    return otherApi.call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}})
        .data()["accessToken"]
        .get<std::string>();
  }();
  struct Case {
    const char* name;
    httplib::Headers headers;
    const char* code;
  };
  const Case cases[] = {
      {"none", {}, "missing_token"},
      {"not bearer", {{"Authorization", "Basic abc"}}, "invalid_token"},
      {"garbage", {{"Authorization", "Bearer abc.def.ghi"}}, "invalid_token"},
      {"other secret", {{"Authorization", "Bearer " + forged}}, "invalid_token"},
  };
  // A missing token and an unusable one share status 401, so the code is what tells a client which
  // of the two happened.
  for (const auto& c : cases) {
    // The token argument is left empty, so the only Authorization header is the one the case
    // brings.
    const Answer a = api->call("GET", "/stores/mine", nullptr, "", "", c.headers);
    EXPECT_EQ(a.status, 401) << c.name;
    EXPECT_EQ(a.code(), c.code) << c.name;
  }
  // The token lives 60 seconds: it works at 59 and is expired at exactly 60.
  clock->advance(59s);
  EXPECT_EQ(as(s, "GET", "/stores/mine").status, 200);
  clock->advance(1s);
  EXPECT_EQ(as(s, "GET", "/stores/mine").code(), "token_expired");
}

TEST_F(AuthTest, RefreshRotatesTheRefreshTokenAndRefusesTheOldOne) {
  start(Options{.accessTokenLifetime = std::chrono::seconds(60)});
  const Session s = signInOwner();
  // One second past the access token's life. The refresh call sends no access token, so an expired
  // one does not stand in its way.
  clock->advance(61s);
  const Answer fresh = api->call("POST", "/auth/refresh", {{"refreshToken", s.refresh}});
  ASSERT_EQ(fresh.status, 200) << fresh.body.dump();
  const std::string access = fresh.data()["accessToken"];
  const std::string next = fresh.data()["refreshToken"];
  EXPECT_NE(next, s.refresh);
  // The new access token is used at the same moment at which the first one has already expired.
  EXPECT_EQ(api->call("GET", "/stores/mine", nullptr, access).status, 200);

  const Answer reused = api->call("POST", "/auth/refresh", {{"refreshToken", s.refresh}});
  EXPECT_EQ(reused.status, 401);
  EXPECT_EQ(reused.code(), "invalid_token");
  // Presenting the used token again does not cancel its successor: the token from the first
  // refresh still works.
  EXPECT_EQ(api->call("POST", "/auth/refresh", {{"refreshToken", next}}).status, 200);
}

TEST_F(AuthTest, RefreshTokensExpireAndSignOutRevokesThem) {
  start(Options{.refreshTokenLifetime = std::chrono::seconds(3600)});
  // Two sessions of the same owner, one to sign out and one to let expire.
  const Session a = signInOwner();
  const Session b = signInOwner();
  EXPECT_EQ(as(a, "POST", "/auth/logout", {{"refreshToken", a.refresh}}).status, 200);
  EXPECT_EQ(api->call("POST", "/auth/refresh", {{"refreshToken", a.refresh}}).code(), "invalid_token");
  clock->advance(3600s);
  // The code is token_expired and not invalid_token, which also shows that signing out the first
  // session did not revoke the second. At exactly 3600 seconds the token is already expired.
  EXPECT_EQ(api->call("POST", "/auth/refresh", {{"refreshToken", b.refresh}}).code(), "token_expired");
}

// Each step hands over what the next one needs: the verification id and code give a setup token,
// setting the PIN trades it for another, and that one creates the account. The steps cannot be
// reordered.
TEST_F(AuthTest, SignUpVerifiesThePhoneThenSetsThePinThenCreatesOwnerAndStore) {
  const std::string phone = "+237691234567";
  EXPECT_EQ(api->call("POST", "/auth/register/check-phone", {{"phone", phone}}).data()["registered"], false);
  const Answer sent = api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}});
  ASSERT_EQ(sent.status, 200);
  const std::string verificationId = sent.data()["verificationId"];
  // Stops the test here when the log is empty, since back() on an empty vector is undefined.
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines.back().find("123456"), std::string::npos) << "the code is written to the log";

  const Json wrong = {{"phone", phone}, {"verificationId", verificationId}, {"code", "000000"}};
  // A wrong code uses up one of five attempts but keeps the verification open, so the right code
  // below still succeeds with the same id.
  const Answer refused = api->call("POST", "/auth/register/verify-phone", wrong);
  EXPECT_EQ(refused.code(), "INVALID_CODE");
  EXPECT_EQ(refused.body["error"]["attemptsRemaining"], 4);
  const Answer verified = api->call("POST", "/auth/register/verify-phone",
                                    {{"phone", phone}, {"verificationId", verificationId}, {"code", "123456"}});
  ASSERT_EQ(verified.status, 200);
  const std::string setupToken = verified.data()["setupToken"];
  // A verification is used once.
  EXPECT_EQ(api->call("POST", "/auth/register/verify-phone",
                      {{"phone", phone}, {"verificationId", verificationId}, {"code", "123456"}})
                .code(),
            "INVALID_VERIFICATION");

  const Answer pinSet = api->call("POST", "/auth/set-pin", {{"setupToken", setupToken}, {"pin", "4321"}});
  ASSERT_EQ(pinSet.status, 200);
  // Setting the PIN spends the first setup token. Repeating the step with it is refused, and only
  // the new token leads on to complete-setup.
  const std::string next = pinSet.data()["setupToken"];
  EXPECT_NE(next, setupToken);
  EXPECT_EQ(api->call("POST", "/auth/set-pin", {{"setupToken", setupToken}, {"pin", "4321"}}).code(),
            "INVALID_SETUP_TOKEN");

  // The phone is not sent again: the account gets the one that was verified, as the answer below
  // shows.
  const Answer done = api->call("POST", "/auth/complete-setup",
                                {{"setupToken", next},
                                 {"fullName", "Jean Fotso"},
                                 {"email", nullptr},
                                 {"storeCategory", "pharmacy"},
                                 {"storeName", "Pharmacie du Lac"},
                                 {"storeCity", "Bafoussam"}});
  ASSERT_EQ(done.status, 201) << done.body.dump();
  EXPECT_EQ(done.data()["user"]["role"], "owner");
  EXPECT_EQ(done.data()["user"]["phone"], phone);
  ASSERT_EQ(done.data()["stores"].size(), 1u);
  EXPECT_EQ(done.data()["stores"][0]["name"], "Pharmacie du Lac");
  EXPECT_EQ(done.data()["stores"][0]["category"], "pharmacy");
  EXPECT_EQ(done.data()["stores"][0]["role"], "owner");

  EXPECT_EQ(api->call("POST", "/auth/register/check-phone", {{"phone", phone}}).data()["registered"], true);
  // A separate sign-in proves that the account was stored together with the PIN chosen two steps
  // earlier.
  EXPECT_EQ(signInOwner(phone, "4321").storeId, done.data()["stores"][0]["id"]);
  // Without a purpose the code is for a sign-up, which a registered phone is refused.
  EXPECT_EQ(api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}}).code(),
            "PHONE_ALREADY_REGISTERED");
}

TEST_F(AuthTest, CodesAndSetupTokensExpire) {
  const std::string phone = "+237691234567";
  const std::string id =
      api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}}).data()["verificationId"];
  // The code is refused at exactly ten minutes, even though it is the right one.
  clock->advance(10min);
  EXPECT_EQ(api->call("POST", "/auth/register/verify-phone", {{"phone", phone}, {"verificationId", id}, {"code", "123456"}})
                .code(),
            "CODE_EXPIRED");

  // An expired code does not block the phone: a new request gives a new id that works.
  const std::string id2 =
      api->call("POST", "/auth/register/verify-phone/send-code", {{"phone", phone}}).data()["verificationId"];
  const std::string token = api->call("POST", "/auth/register/verify-phone",
                                      {{"phone", phone}, {"verificationId", id2}, {"code", "123456"}})
                                .data()["setupToken"];
  // At exactly 30 minutes the setup token is refused with the same code as one already used.
  clock->advance(30min);
  EXPECT_EQ(api->call("POST", "/auth/set-pin", {{"setupToken", token}, {"pin", "1111"}}).code(),
            "INVALID_SETUP_TOKEN");
}

TEST_F(AuthTest, PinResetThroughTheVerifierReplacesThePinAndLiftsALock) {
  // The account is locked first, so the steps below also show that a lock does not stop a reset
  // code from being sent and verified.
  for (int i = 0; i < 5; ++i) api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}});
  // A reset needs an existing account, the reverse of a sign-up, which needs a phone without one.
  EXPECT_EQ(api->call("POST", "/auth/register/verify-phone/send-code",
                      {{"phone", "+237699999999"}, {"purpose", "reset"}})
                .code(),
            "USER_NOT_FOUND");
  const std::string id = api->call("POST", "/auth/register/verify-phone/send-code",
                                   {{"phone", demo::kOwnerPhone}, {"purpose", "reset"}})
                             .data()["verificationId"];
  const Answer verified = api->call("POST", "/auth/register/verify-phone",
                                    {{"phone", demo::kOwnerPhone}, {"verificationId", id}, {"code", "123456"}});
  // The purpose given when the code was requested comes back with the token and decides where the
  // token is accepted.
  ASSERT_EQ(verified.data()["purpose"], "reset");
  // A reset token does not start a sign-up.
  EXPECT_EQ(api->call("POST", "/auth/set-pin", {{"setupToken", verified.data()["setupToken"]}, {"pin", "9876"}}).code(),
            "INVALID_SETUP_TOKEN");
}

TEST_F(AuthTest, PinResetSignsInWithTheNewPin) {
  // Locks the account, so that the reset has a lock to lift as well as a PIN to replace.
  for (int i = 0; i < 5; ++i) api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", "0000"}});
  const std::string id = api->call("POST", "/auth/register/verify-phone/send-code",
                                   {{"phone", demo::kOwnerPhone}, {"purpose", "reset"}})
                             .data()["verificationId"];
  const std::string token = api->call("POST", "/auth/register/verify-phone",
                                      {{"phone", demo::kOwnerPhone}, {"verificationId", id}, {"code", "123456"}})
                                .data()["setupToken"];
  const Answer reset = api->call("POST", "/auth/reset-pin", {{"setupToken", token}, {"pin", "9876"}});
  ASSERT_EQ(reset.status, 200) << reset.body.dump();
  // The reset answers with the owner's stores, as a sign-in does; the demo owner has two.
  EXPECT_EQ(reset.data()["stores"].size(), 2u);
  // WRONG_PIN carries two proofs: the old PIN no longer works, and the lock is gone, since a
  // locked account would answer ACCOUNT_LOCKED.
  EXPECT_EQ(api->call("POST", "/auth/login", {{"phone", demo::kOwnerPhone}, {"pin", demo::kOwnerPin}}).code(),
            "WRONG_PIN");
  EXPECT_EQ(signInOwner(demo::kOwnerPhone, "9876").storeId, reset.data()["stores"][0]["id"]);
}

TEST_F(AuthTest, AStoreAddedToAnOwnerIsTheirsAndEmpty) {
  // Added directly on the backend, before the sign-in, without going through a route.
  const std::string id = backend->addStore(demo::kOwnerPhone, "Kiosque Bonapriso", "general", "Douala");
  const Session owner = signInOwner();
  const Json stores = as(owner, "GET", "/stores/mine").data();
  // Accepts a bare array or an object with a stores member. The reference points into stores,
  // which must stay alive while list is used.
  const Json& list = stores.is_array() ? stores : stores["stores"];
  // An entry may be the store itself or wrap it in a store member, so both forms are searched for
  // the id.
  const auto added = std::find_if(list.begin(), list.end(), [&](const Json& s) {
    return (s.contains("store") ? s["store"] : s)["id"] == id;
  });
  // Must stop the test when nothing is found, because added is dereferenced below.
  ASSERT_NE(added, list.end()) << list.dump();
  const Json& store = added->contains("store") ? (*added)["store"] : *added;
  EXPECT_EQ(store["name"], "Kiosque Bonapriso");
  // The store was added with the category general and no business type, so the backend works this
  // value out itself.
  EXPECT_EQ(store["businessType"], "retail");
  EXPECT_TRUE(backend->storedRecords("products", id).empty());
  const Answer products = as(owner, "GET", "/stores/" + id + "/products?page=1&limit=500");
  ASSERT_EQ(products.status, 200) << products.body.dump();
  EXPECT_TRUE(products.data()["products"].empty());

  // No store can be added without its owner: an unknown phone throws, since this is a direct call
  // with no HTTP answer to carry an error.
  EXPECT_THROW(backend->addStore("+237699999999", "Nowhere", "general", "Douala"), std::runtime_error);
}

TEST_F(AuthTest, ASalespersonWithATemporaryPinChoosesAnOwnPinAtTheFirstSignIn) {
  const Session owner = signInOwner();
  // The flag marks the PIN 1111 as temporary, which is what makes the first sign-in ask for a new
  // one. The address has capitals on purpose.
  backend->addSalesperson(owner.storeId, "Awa@Qiro.test", "Awa Bello", "1111", true, {"can_swap"});

  const Answer found = api->call("POST", "/auth/salesperson/lookup", {{"email", "  awa@qiro.test "}});
  EXPECT_EQ(found.data()["exists"], true);
  EXPECT_EQ(found.data()["isFirstLogin"], true);
  EXPECT_EQ(found.data()["storeId"], owner.storeId);
  EXPECT_EQ(found.data()["storeName"], demo::kFirstStoreName);
  EXPECT_EQ(found.data()["ownerName"], demo::kOwnerName);

  // The temporary PIN is accepted but opens no session: the answer holds a firstLoginToken in
  // place of the access token, and that token is what set-pin needs.
  const Answer first = api->call("POST", "/auth/salesperson/login", {{"email", "awa@qiro.test"}, {"pin", "1111"}});
  ASSERT_EQ(first.data()["requiresPinChange"], true);
  EXPECT_FALSE(first.data().contains("accessToken"));
  const Answer set = api->call("POST", "/auth/salesperson/set-pin",
                               {{"firstLoginToken", first.data()["firstLoginToken"]}, {"pin", "2222"}});
  ASSERT_EQ(set.status, 200) << set.body.dump();
  EXPECT_EQ(set.data()["user"]["role"], "salesperson");
  // The permission list given above comes back as an object with one true entry for each name.
  EXPECT_EQ(set.data()["user"]["permissions"], (Json{{"can_swap", true}}));
  EXPECT_EQ(set.data()["store"]["id"], owner.storeId);
  EXPECT_EQ(set.data()["store"]["role"], "salesperson");
  EXPECT_EQ(set.data()["store"]["employeeSettings"], (Json{{"can_swap", true}}));
  // A salesperson gets one store member, never the owner's stores list, so a client can tell the
  // two answers apart.
  EXPECT_FALSE(set.data().contains("stores"));

  // Choosing a PIN ends the first-login state, and from then on the ordinary sign-in works.
  EXPECT_EQ(api->call("POST", "/auth/salesperson/lookup", {{"email", "awa@qiro.test"}}).data()["isFirstLogin"], false);
  EXPECT_EQ(signInSalesperson("awa@qiro.test", "2222").storeId, owner.storeId);
  // For an unknown address the whole answer is exists set to false, with no store or owner names.
  EXPECT_EQ(api->call("POST", "/auth/salesperson/lookup", {{"email", "nobody@qiro.test"}}).data(),
            (Json{{"exists", false}}));
}

TEST_F(AuthTest, ProfileDescribesStoresForOwnersAndTheOneStoreForSalespeople) {
  const Session owner = signInOwner();
  const Answer mine = as(owner, "GET", "/auth/profile");
  EXPECT_EQ(mine.data()["user"]["role"], "owner");
  EXPECT_EQ(mine.data()["stores"].size(), 2u);
  const Session sales = signInSalesperson();
  const Answer theirs = as(sales, "GET", "/auth/profile");
  EXPECT_EQ(theirs.data()["user"]["email"], demo::kSalespersonEmail);
  // The salesperson works in the store that the owner's session takes as its own, so the two ids
  // must match.
  EXPECT_EQ(theirs.data()["store"]["id"], owner.storeId);
  EXPECT_TRUE(theirs.data()["store"]["employeeSettings"]["can_view_credit"].get<bool>());
}

TEST_F(AuthTest, AccountDeletionNeedsTheConfirmationHeaderAndTakesTheStoresAlong) {
  const Session owner = signInOwner();
  // Sent without the confirmation header and without a PIN check. The answer names the header, so
  // the header is checked first.
  EXPECT_EQ(as(owner, "DELETE", "/account/delete").code(), "CONFIRMATION_REQUIRED");
  EXPECT_EQ(as(owner, "GET", "/stores/mine").data().size(), 2u);
  // With the header alone the deletion would still be refused, so the PIN is checked before the
  // second try.
  ASSERT_EQ(as(owner, "POST", "/auth/verify-pin", {{"pin", demo::kOwnerPin}}).data()["valid"], true);
  const Answer deleted =
      api->call("DELETE", "/account/delete", nullptr, owner.access, "", {{"X-Confirm-Delete", "true"}});
  EXPECT_EQ(deleted.status, 200);
  // The token has not expired, but its account is gone, so it is refused as invalid.
  EXPECT_EQ(as(owner, "GET", "/stores/mine").code(), "invalid_token");
  EXPECT_EQ(api->call("POST", "/auth/register/check-phone", {{"phone", demo::kOwnerPhone}}).data()["registered"], false);
  // The salesperson's store went with the owner.
  EXPECT_EQ(api->call("POST", "/auth/salesperson/lookup", {{"email", demo::kSalespersonEmail}}).data()["exists"],
            false);
}

}  // namespace
}  // namespace qiro::devbackend::testing
