// The account screens' state classes against a loopback server: the edit
// profile's checks and answers, the change-PIN steps with the server's
// verdicts and refusals, and the deletion pad's attempts, lock and
// following of the authentication holder.
#include <QSignalSpy>

#include "features/settings/presentation/account/account_rules.h"
#include "features/settings/presentation/account/change_pin_state.h"
#include "features/settings/presentation/account/delete_account_state.h"
#include "features/settings/presentation/account/edit_profile_state.h"
#include "settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

// As the server sees them, under the API base.
constexpr const char* kProfilePath = "/api/v1/auth/profile";
constexpr const char* kVerifyPath = "/api/v1/auth/verify-pin";
constexpr const char* kOwnerChangePath = "/api/v1/auth/change-pin";
constexpr const char* kSalesChangePath = "/api/v1/auth/salesperson/change-pin";

const std::string kValid = R"({"data":{"valid":true}})";
const std::string kInvalid = R"({"data":{"valid":false}})";

// The code is inserted into the JSON as it is, so it must not contain quotes or backslashes.
std::string errorBody(const std::string& code) {
  return R"({"error":{"code":")" + code + R"(","message":"server text"}})";
}

class AccountScreensTest : public SettingsTest {
 protected:
  AccountScreensTest() {
    // The derived deletion tests rely on this sign-in as well: they need an owner before a pad is
    // created.
    signIn(Json{{"id", "u1"}, {"role", "owner"}, {"fullName", "Awa Ngono"}, {"email", "awa@qiro.test"}});
  }

  // The last navigator call was a pop with `result`.
  bool poppedWith(const QVariant& result) const {
    // The check for an empty list has to come first, since back() on an empty container is
    // undefined.
    return !nav.calls().empty() && nav.calls().back().kind == Nav::Kind::pop && nav.calls().back().value == result;
  }

  // A client whose server is gone: every request fails to connect.
  HttpClient deadHttp{HttpClient::Options{.baseUrl = "http://127.0.0.1:9"}};
};

// ---- edit profile -------------------------------------------------------------

TEST_F(AccountScreensTest, ProfileOpensWithTheSignedInUserAndChecksBeforeSending) {
  server.answer("PATCH", kProfilePath, 200, R"({"data":{"user":{"fullName":"Ab"}}})");
  EditProfileState state(services(), nullptr);
  EXPECT_EQ(state.fullName(), "Awa Ngono");
  EXPECT_EQ(state.email(), "awa@qiro.test");

  struct Case {
    const char* name;
    const char* email;
    const char* error;  // "" when the change is sent
  };
  // The name is trimmed before it is measured: " A " counts as one character and is refused, while
  // "Ab" with two passes. With both fields wrong, the name's error wins. An address needs a dot
  // after the @ and no space inside, but an empty one is accepted.
  const Case cases[] = {
      {" A ", "", "Please enter your full name."},
      {" A ", "not an address", "Please enter your full name."},  // only the name's error
      {"Ada", "ada@qiro", "Enter a valid email address"},
      {"Ada", "ada @qiro.test", "Enter a valid email address"},
      {"Ab", "", ""},
  };
  // One state object goes through all the cases, so the last one also proves that a successful
  // save clears the error left by the case before.
  for (const Case& c : cases) {
    state.setFullName(c.name);
    state.setEmail(c.email);
    test::run(state.runSave());
    EXPECT_EQ(state.error(), c.error) << c.name << " / " << c.email;
  }
  const auto sent = server.requests("PATCH", kProfilePath);
  // Five saves, one request: the four refused ones stopped at the local checks.
  ASSERT_EQ(sent.size(), 1u);
  // An emptied address is sent as null, not as an empty string and not left out.
  EXPECT_EQ(Json::parse(sent.front().body), (Json{{"fullName", "Ab"}, {"email", nullptr}}));
}

TEST_F(AccountScreensTest, TypingClearsTheProfileError) {
  EditProfileState state(services(), nullptr);
  state.setFullName("A");
  test::run(state.runSave());
  ASSERT_FALSE(state.error().isEmpty());
  // The new value is itself no valid address, yet the error goes away: typing clears it and the
  // check waits for the next save.
  state.setEmail("a");
  EXPECT_TRUE(state.error().isEmpty());
  state.setFullName("");
  test::run(state.runSave());
  ASSERT_FALSE(state.error().isEmpty());
  state.setFullName("Ad");
  EXPECT_TRUE(state.error().isEmpty());
}

TEST_F(AccountScreensTest, ASavedProfileReachesTheSignedInUserAndClosesTheScreen) {
  server.answer("PATCH", kProfilePath, 200,
                R"({"data":{"user":{"fullName":"Ada Owner","email":"ada@qiro.test"}}})");
  EditProfileState state(services(), nullptr);
  QSignalSpy messages(&state, &EditProfileState::message);
  state.setFullName("  Ada Owner ");
  state.setEmail(" ada@qiro.test ");
  test::run(state.runSave());
  EXPECT_EQ(Json::parse(server.requests("PATCH", kProfilePath).front().body),
            (Json{{"fullName", "Ada Owner"}, {"email", "ada@qiro.test"}}));
  // The new user reaches the authentication holder through the event loop and may arrive after the
  // save has returned, hence the wait.
  ASSERT_TRUE(test::spinUntil([&] { return auth.stateAs<auth::AuthAuthenticated>()->user["fullName"] == "Ada Owner"; }));
  EXPECT_EQ(auth.stateAs<auth::AuthAuthenticated>()->user["id"], "u1");  // laid over the old user
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(qiro::test::snackText(messages.front().at(0)), "Profile updated.");
  EXPECT_TRUE(poppedWith(QVariant(true)));
  EXPECT_FALSE(state.saving());
}

TEST_F(AccountScreensTest, ProfileAnswersAndFailures) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool dead = false;
    const char* error = "";  // "" : saved
  };
  // The text depends on whether the body holds an error object, not on the status. With one, the
  // user reads the plain refusal; without one, or with no readable answer at all, the text asks to
  // try again. A success without a user still counts as saved.
  const Case cases[] = {
      {"success without data.user", 200, R"({"data":{}})"},
      {"a refusal with an error object", 400, errorBody("INVALID_FIELD"), false, "Unable to update profile"},
      {"an error without an error object", 500, R"({"message":"boom"})", false,
       "Unable to update profile right now. Please try again."},
      {"an answer that is not JSON", 502, "Bad gateway", false,
       "Unable to update profile right now. Please try again."},
      {"no network", 0, "", true, "Unable to update profile right now. Please try again."},
  };
  for (const Case& c : cases) {
    nav.clearCalls();
    if (!c.dead) server.answer("PATCH", kProfilePath, c.status, c.body);
    // Works on a copy of the services, so replacing the client affects this case and no later one.
    SettingsServices s = services();
    if (c.dead) s.http = &deadHttp;
    EditProfileState state(s, nullptr);
    state.setFullName("Ada Owner");
    test::run(state.runSave());
    EXPECT_EQ(state.error(), c.error) << c.name;
    // The screen closes exactly when there is no error; after a failure it stays open with what
    // was typed.
    EXPECT_EQ(poppedWith(QVariant(true)), std::string(c.error).empty()) << c.name;
    EXPECT_FALSE(state.saving()) << c.name;
  }
  // Gives a late user update time to arrive, so that the check below cannot pass just because it
  // ran too early.
  test::drainEvents();
  // The user without data.user kept the old name.
  EXPECT_EQ(auth.stateAs<auth::AuthAuthenticated>()->user["fullName"], "Awa Ngono");
}

// ---- change PIN -----------------------------------------------------------------

TEST_F(AccountScreensTest, PinFieldsKeepTheFirstFourDigits) {
  EXPECT_EQ(sanitizePin("12a34"), "1234");
  EXPECT_EQ(sanitizePin("123456"), "1234");
  EXPECT_EQ(sanitizePin(" 9-8 7"), "987");
  // Arabic-Indic digits are digits to Unicode, and a test such as QChar::isDigit would let them
  // through.
  EXPECT_EQ(sanitizePin("١٢٣٤"), "");  // digits 0 to 9 only

  ChangePinState state(services(), nullptr);
  // The first argument is the field, numbered like the steps: 0 the current PIN, 1 the new one, 2
  // its confirmation.
  state.setPin(0, "12a34");
  EXPECT_EQ(state.currentPin(), "1234");
  EXPECT_TRUE(state.canContinue());
}

TEST_F(AccountScreensTest, ThreeDigitsDoNothingOnAnyStep) {
  server.answer("POST", kVerifyPath, 200, kValid);
  ChangePinState state(services(), nullptr);
  state.setPin(0, "123");
  // This call returns nothing to wait for, so draining the events gives a request, if one were
  // wrongly started, the chance to show.
  state.primaryAction();
  test::drainEvents();
  EXPECT_EQ(state.step(), 0);
  EXPECT_TRUE(state.error().isEmpty());
  EXPECT_EQ(server.count("POST", kVerifyPath), 0u);
  state.setPin(0, "1234");
  test::run(state.runPrimaryAction());
  ASSERT_EQ(state.step(), 1);
  state.setPin(1, "432");
  state.primaryAction();
  test::drainEvents();
  EXPECT_EQ(state.step(), 1);
  EXPECT_TRUE(state.error().isEmpty());
}

// Only a clear valid:false holds the user on step 0. An odd answer, an error status or a lost
// connection lets the user go on. This does not skip the check, since the later change request
// carries the current PIN and the server can still refuse it.
TEST_F(AccountScreensTest, TheCurrentPinCheckDecidesStepZero) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool dead;
    int step;
    const char* error;
  };
  const Case cases[] = {
      {"valid", 200, kValid, false, 1, ""},
      {"not valid", 200, kInvalid, false, 0, "Your current PIN is incorrect."},
      {"valid not a boolean", 200, R"({"data":{"valid":"yes"}})", false, 1, ""},
      {"no data", 200, R"({"ok":true})", false, 1, ""},
      {"an error status", 500, errorBody("INTERNAL"), false, 1, ""},
      {"no network", 0, "", true, 1, ""},
  };
  for (const Case& c : cases) {
    if (!c.dead) server.answer("POST", kVerifyPath, c.status, c.body);
    SettingsServices s = services();
    if (c.dead) s.http = &deadHttp;
    ChangePinState state(s, nullptr);
    QSignalSpy focus(&state, &ChangePinState::focusRequested);
    state.setPin(0, "1234");
    test::run(state.runPrimaryAction());
    EXPECT_EQ(state.step(), c.step) << c.name;
    EXPECT_EQ(state.error(), c.error) << c.name;
    // A PIN judged wrong is emptied for retyping; otherwise it is kept, because the change request
    // needs it two steps later.
    EXPECT_EQ(state.currentPin(), c.step == 0 ? "" : "1234") << c.name;
    EXPECT_FALSE(state.busy()) << c.name;
    // Focus is asked for once in either outcome: again for the emptied field, or for the field of
    // the next step.
    EXPECT_EQ(focus.count(), 1) << c.name;
  }
  EXPECT_EQ(Json::parse(server.requests("POST", kVerifyPath).front().body), (Json{{"pin", "1234"}}));
}

TEST_F(AccountScreensTest, NewPinAndConfirmationAreCheckedBeforeAnyChangeIsSent) {
  server.answer("POST", kVerifyPath, 200, kValid);
  ChangePinState state(services(), nullptr);
  state.setPin(0, "1234");
  test::run(state.runPrimaryAction());
  state.setPin(1, "1234");
  // The new PIN is compared with the current one on the device, so the refusal appears without
  // asking the server.
  test::run(state.runPrimaryAction());
  EXPECT_EQ(state.step(), 1);
  EXPECT_EQ(state.error(), "Your new PIN must be different.");
  state.setPin(1, "4321");
  EXPECT_TRUE(state.error().isEmpty());
  test::run(state.runPrimaryAction());
  ASSERT_EQ(state.step(), 2);
  state.setPin(2, "4312");
  test::run(state.runPrimaryAction());
  EXPECT_EQ(state.step(), 2);
  EXPECT_EQ(state.error(), "PIN confirmation does not match.");
  // Unlike a wrong current PIN, a confirmation that does not match stays in its field.
  EXPECT_EQ(state.confirmPin(), "4312");
  EXPECT_EQ(server.count("POST", kOwnerChangePath), 0u);

  // Back on step 2 keeps the new PIN; back on step 0 leaves.
  state.handleBack();
  EXPECT_EQ(state.step(), 1);
  // Direction is -1 when a step is gone back.
  EXPECT_EQ(state.direction(), -1);
  EXPECT_TRUE(state.error().isEmpty());
  EXPECT_EQ(state.newPin(), "4321");
  state.handleBack();
  EXPECT_EQ(state.step(), 0);
  EXPECT_EQ(state.currentPin(), "1234");
  nav.clearCalls();
  // On step 0 there is no earlier step, so the screen closes, with an empty result and not the
  // true that reports a change.
  state.handleBack();
  EXPECT_TRUE(poppedWith(QVariant()));
}

TEST_F(AccountScreensTest, TheChangeGoesToTheRoutesEndpointAndClosesTheScreen) {
  for (const bool salesperson : {false, true}) {
    const char* path = salesperson ? kSalesChangePath : kOwnerChangePath;
    server.answer("POST", kVerifyPath, 200, kValid);
    server.answer("POST", path, 200, R"({"data":{"changed":true}})");
    nav.clearCalls();
    ChangePinState state(services(), nullptr);
    // Set before the first action, as it picks the endpoint to which the change is sent.
    state.setIsSalesperson(salesperson);
    QSignalSpy messages(&state, &ChangePinState::message);
    for (const auto& [step, pin] : {std::pair{0, "1234"}, std::pair{1, "4321"}, std::pair{2, "4321"}}) {
      state.setPin(step, pin);
      test::run(state.runPrimaryAction());
    }
    const auto sent = server.requests("POST", path);
    ASSERT_EQ(sent.size(), 1u) << path;
    EXPECT_EQ(Json::parse(sent.front().body), (Json{{"currentPin", "1234"}, {"newPin", "4321"}}));
    // The server's counts run on through the loop. In the owner's pass the salesperson path has
    // seen 0 requests; in the second pass the owner's path still shows the 1 from the first.
    EXPECT_EQ(server.count("POST", salesperson ? kOwnerChangePath : kSalesChangePath), salesperson ? 1u : 0u);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(qiro::test::snackText(messages.front().at(0)), "PIN updated successfully.");
    EXPECT_TRUE(poppedWith(QVariant(true)));
  }
}

TEST_F(AccountScreensTest, RefusedChangesShowTheirTextAndAWrongCurrentPinGoesBackToStepZero) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* error;
    bool backToStart;
  };
  // Codes are compared without regard to case. An unknown code and an error object without a code
  // share one text, while a body without an error object gets the text that suggests trying again.
  const Case cases[] = {
      {"wrong current PIN", 401, errorBody("WRONG_CURRENT_PIN"), "Your current PIN is incorrect.", true},
      {"the code in lower case", 401, errorBody("wrong_current_pin"), "Your current PIN is incorrect.", true},
      {"reuse", 400, errorBody("PIN_REUSE_NOT_ALLOWED"), "Your new PIN must be different.", false},
      {"format", 400, errorBody("invalid_pin_format"), "PIN must be exactly 4 digits.", false},
      {"another code", 403, errorBody("ACCOUNT_LOCKED"), "Unable to change PIN.", false},
      {"an error object without a code", 400, R"({"error":{"message":"x"}})", "Unable to change PIN.", false},
      {"no error object", 500, R"({"message":"x"})", "Unable to change PIN right now. Please try again.", false},
  };
  for (const Case& c : cases) {
    // The check passes in each case, so the refusal comes from the change request alone, as when
    // the PIN was changed elsewhere between the two.
    server.answer("POST", kVerifyPath, 200, kValid);
    server.answer("POST", kOwnerChangePath, c.status, c.body);
    ChangePinState state(services(), nullptr);
    for (const auto& [step, pin] : {std::pair{0, "1234"}, std::pair{1, "4321"}, std::pair{2, "4321"}}) {
      state.setPin(step, pin);
      test::run(state.runPrimaryAction());
    }
    EXPECT_EQ(state.error(), c.error) << c.name;
    // Sent back to the start for a wrong current PIN only; the other refusals leave the user on
    // the confirmation step.
    EXPECT_EQ(state.step(), c.backToStart ? 0 : 2) << c.name;
    EXPECT_EQ(state.currentPin(), c.backToStart ? "" : "1234") << c.name;
    // The new PIN and its confirmation are kept even on the way back to step 0, so just the
    // emptied current PIN has to be typed again.
    EXPECT_EQ(state.newPin(), "4321") << c.name;
    EXPECT_EQ(state.confirmPin(), "4321") << c.name;
    EXPECT_FALSE(state.busy()) << c.name;
    if (c.backToStart) { EXPECT_EQ(state.direction(), -1) << c.name; }
  }
}

TEST_F(AccountScreensTest, WithTheNetworkDownTheUserGoesOnAndTheChangeFails) {
  SettingsServices s = services();
  s.http = &deadHttp;
  ChangePinState state(s, nullptr);
  state.setPin(0, "1234");
  test::run(state.runPrimaryAction());
  ASSERT_EQ(state.step(), 1);
  state.setPin(1, "4321");
  test::run(state.runPrimaryAction());
  state.setPin(2, "4321");
  test::run(state.runPrimaryAction());
  // The change is where a missing connection finally counts: the user stays on the last step and
  // can try again from there.
  EXPECT_EQ(state.step(), 2);
  EXPECT_EQ(state.error(), "Unable to change PIN right now. Please try again.");
}

// ---- account deletion ---------------------------------------------------------------

class DeleteAccountTest : public AccountScreensTest {
 protected:
  void type(DeleteAccountPinState& pad, const std::string& digits) {
    // Digits go in one by one, as from the keys; the pad has no call for a whole PIN.
    for (const char d : digits) pad.digit(QString(QChar(d)));
  }
  // Types four digits and waits for the attempt to end.
  void attempt(DeleteAccountPinState& pad, const std::string& pin) {
    type(pad, pin);
    // The fourth digit starts the attempt without a confirm key. The wait works because the pad is
    // busy by the time that digit returns; were it not, the loop would end before the answer came.
    // A failed ASSERT leaves this helper, not the calling test.
    ASSERT_TRUE(test::spinUntil([&] { return !pad.busy(); }));
    test::drainEvents();
  }
};

TEST_F(DeleteAccountTest, AWrongPinShakesEmptiesAndSendsNoDeletion) {
  server.answer("POST", kVerifyPath, 200, kInvalid);
  DeleteAccountPinState pad(services(), nullptr);
  QSignalSpy shakes(&pad, &DeleteAccountPinState::shake);
  // Cleared so that the last event below belongs to this attempt. The keys give light feedback,
  // the refusal a heavy one.
  haptics.events.clear();
  attempt(pad, "0000");
  EXPECT_EQ(pad.message(), "Your current PIN is incorrect.");
  EXPECT_EQ(pad.filled(), 0);
  EXPECT_EQ(pad.attempts(), 1);
  EXPECT_EQ(shakes.count(), 1);
  EXPECT_EQ(haptics.events.back(), design::HapticKind::heavy);
  EXPECT_EQ(repo.count("deleteAccount"), 0u);
  EXPECT_EQ(Json::parse(server.requests("POST", kVerifyPath).front().body), (Json{{"pin", "0000"}}));

  // A digit after an error clears the message.
  pad.digit("5");
  EXPECT_TRUE(pad.message().isEmpty());
  EXPECT_EQ(pad.filled(), 1);
}

TEST_F(DeleteAccountTest, TheThirdFailedAttemptLocksThePadUntilTheScreenOpensAgain) {
  server.answer("POST", kVerifyPath, 200, kInvalid);
  DeleteAccountPinState pad(services(), nullptr);
  QSignalSpy shakes(&pad, &DeleteAccountPinState::shake);
  // Three wrong PINs are the limit: the first two shake the pad, the third locks it and shows its
  // own message in place of the shake.
  for (int i = 0; i < 3; ++i) attempt(pad, "0000");
  EXPECT_TRUE(pad.locked());
  EXPECT_EQ(pad.message(), "Too many attempts. Leave this screen to try again.");
  EXPECT_EQ(shakes.count(), 2);  // no shake at the lock
  haptics.events.clear();
  pad.digit("1");
  pad.backspace();
  EXPECT_EQ(pad.filled(), 0);
  EXPECT_TRUE(haptics.events.empty());
  // Three requests for three attempts: the digit typed after the lock sent nothing.
  EXPECT_EQ(server.count("POST", kVerifyPath), 3u);

  // The count and the lock live in the state object, so opening the screen again starts from zero.
  // The server's own lock is a separate matter.
  DeleteAccountPinState fresh(services(), nullptr);
  EXPECT_FALSE(fresh.locked());
  EXPECT_EQ(fresh.attempts(), 0);
  EXPECT_TRUE(fresh.message().isEmpty());
}

TEST_F(DeleteAccountTest, TheServersLockIsThePadsLock) {
  server.answer("POST", kVerifyPath, 403, errorBody("ACCOUNT_LOCKED"));
  DeleteAccountPinState pad(services(), nullptr);
  // One attempt is enough here: ACCOUNT_LOCKED locks the pad whatever its own count says, and the
  // message names a waiting time instead of telling the user to leave the screen.
  attempt(pad, "1234");
  EXPECT_TRUE(pad.locked());
  EXPECT_EQ(pad.message(), "Too many attempts. Try again in 15 minutes.");
}

TEST_F(DeleteAccountTest, OtherFailuresCountButNeverLockByThemselves) {
  // A server error, an answer without a verdict and a verdict that is the number 1. The change-PIN
  // screen lets the user go on after such answers; the deletion pad demands a real true, because
  // the next step cannot be undone.
  const std::string bodies[] = {errorBody("INTERNAL"), R"({"data":{}})", R"({"data":{"valid":1}})"};
  DeleteAccountPinState pad(services(), nullptr);
  for (const std::string& body : bodies) {
    server.answer("POST", kVerifyPath, body == bodies[0] ? 500 : 200, body);
    attempt(pad, "1234");
    EXPECT_EQ(pad.message(), "Something went wrong. Try again.") << body;
  }
  EXPECT_EQ(pad.attempts(), 3);
  // Three attempts are counted, yet the pad is open, because the limit is examined when a PIN is
  // judged wrong. The wrong one below is the fourth attempt, and since 4 is not less than 3 it
  // locks at once.
  EXPECT_FALSE(pad.locked());
  // The next wrong PIN brings the count past 3: locked.
  server.answer("POST", kVerifyPath, 200, kInvalid);
  attempt(pad, "0000");
  EXPECT_TRUE(pad.locked());
  EXPECT_EQ(repo.count("deleteAccount"), 0u);
}

TEST_F(DeleteAccountTest, ARefusedDeletionShowsTheHoldersMessageAsAFailedAttempt) {
  server.answer("POST", kVerifyPath, 200, kValid);
  // The PIN is accepted and the deletion itself is refused, so the text shown is the repository's
  // and not one of the pad's own.
  repo.deleteAccountAnswer = left("You cannot delete this account now.");
  DeleteAccountPinState pad(services(), nullptr);
  attempt(pad, "1234");
  EXPECT_EQ(repo.count("deleteAccount"), 1u);
  EXPECT_EQ(pad.message(), "You cannot delete this account now.");
  EXPECT_EQ(pad.attempts(), 1);
  EXPECT_FALSE(pad.locked());
  EXPECT_EQ(nav.lastLocation(), "/settings");

  // The owner is still signed in as before: a second try is sent and deletes.
  EXPECT_TRUE(auth.isAuthenticated());
  EXPECT_EQ(auth.role(), QStringLiteral("owner"));
  repo.deleteAccountAnswer = {};
  // Uses type and not attempt, since success is seen in the navigation to the welcome screen.
  type(pad, "1234");
  ASSERT_TRUE(test::spinUntil([&] { return nav.lastLocation() == "/welcome"; }));
  // The second try asks for the PIN's verdict again; an earlier valid answer is not reused.
  EXPECT_EQ(server.count("POST", kVerifyPath), 2u);
  EXPECT_EQ(repo.count("deleteAccount"), 2u);
}

TEST_F(DeleteAccountTest, ADeletionFollowsOnlyTheStatesAfterItsEventAndEndsOnTheWelcomeScreen) {
  server.answer("POST", kVerifyPath, 200, kValid);
  // Holds the repository's answer back, so the state in between can be looked at.
  repo.hold = true;
  DeleteAccountPinState pad(services(), nullptr);
  type(pad, "1234");
  ASSERT_TRUE(test::spinUntil([&] { return repo.count("deleteAccount") == 1; }));
  EXPECT_TRUE(pad.busy());
  // While the answer is held, the holder reports loading. The pad must take that neither for
  // success nor for failure, and stays busy.
  EXPECT_TRUE(auth.isLoading());
  repo.release();
  ASSERT_TRUE(test::spinUntil([&] { return nav.lastLocation() == "/welcome"; }));
  // The whole stack is replaced, so there is no way back into a screen of the deleted account.
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/welcome"}));
  EXPECT_TRUE(auth.stateAs<auth::AuthUnauthenticated>() != nullptr);
}

TEST_F(DeleteAccountTest, BackspaceAndTheSalespersonsPad) {
  server.answer("POST", kVerifyPath, 200, kInvalid);
  DeleteAccountPinState pad(services(), nullptr);
  haptics.events.clear();
  // With no digit entered, a backspace does nothing and gives no feedback.
  pad.backspace();
  EXPECT_TRUE(haptics.events.empty());
  attempt(pad, "0000");
  type(pad, "123");
  haptics.events.clear();
  pad.backspace();
  // Of three digits two remain, which shows that the failed attempt before left none behind.
  EXPECT_EQ(pad.filled(), 2);
  EXPECT_EQ(haptics.events, (std::vector<design::HapticKind>{design::HapticKind::light}));

  // Only the owner deletes the account: a salesperson's pad sends nothing.
  signIn(Json{{"id", "u2"}, {"role", "salesperson"}, {"fullName", "Vendeur"}});
  // The owner's attempt above has already sent one request, so the count is compared with its
  // value here and not with zero.
  const auto before = server.count("POST", kVerifyPath);
  DeleteAccountPinState theirs(services(), nullptr);
  attempt(theirs, "5678");
  EXPECT_EQ(server.count("POST", kVerifyPath), before);
  EXPECT_EQ(theirs.message(), "Something went wrong. Try again.");
  EXPECT_EQ(repo.count("deleteAccount"), 0u);
}

}  // namespace
}  // namespace qiro::settings::testing
