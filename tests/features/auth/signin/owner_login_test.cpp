// The owner's login: the phone step and the PIN step.
#include <gtest/gtest.h>

#include "core/error/api_exception.h"
#include "features/auth/presentation/login/login_phone_state.h"
#include "features/auth/presentation/login/pin_login_state.h"
#include "sign_in_fixture.h"

namespace qiro::auth::testing {
namespace {

class LoginPhoneTest : public SignInTest {
 protected:
  // The stack becomes /welcome, /login. Clearing the calls afterwards leaves in nav.calls() only
  // what the test itself causes.
  LoginPhoneTest() {
    detach(nav.push("/login"));
    nav.clearCalls();
  }
  LoginPhoneState screen{&bloc, nullptr};
};

TEST_F(LoginPhoneTest, EveryWayOfTypingTheNumberSendsTheSameE164Phone) {
  // With +237 as the dial code at the start, 0670000001 loses its leading 0 and gains +237, spaces
  // are dropped, and a leading 00 reads as +.
  for (const char* typed : {"670000001", "6 70 00 00 01", "0670000001", "+237670000001", "00237 670000001"}) {
    SCOPED_TRACE(typed);
    // The same screen serves all spellings, so the record is emptied to make the count of one
    // apply to the current spelling.
    repo.calls.clear();
    // An unknown account keeps the flow on the phone step, so the next spelling can be submitted
    // from there.
    repo.loginRequestAnswer = AnswerData{Json{{"exists", false}}};
    screen.setPhone(QString::fromUtf8(typed));
    ASSERT_TRUE(screen.canContinue());
    screen.submit();
    ASSERT_EQ(repo.calls.size(), 1u);
    EXPECT_EQ(repo.calls[0], (FakeAuthRepository::Call{"loginRequest", {"+237670000001"}}));
  }
}

TEST_F(LoginPhoneTest, ContinueWaitsForSevenDigitsAndForTheRunningRequest) {
  // Six digits are one too few, and submit() checks this itself: calling it past a disabled button
  // sends nothing.
  screen.setPhone(QStringLiteral("670000"));
  EXPECT_FALSE(screen.canContinue());
  screen.submit();
  EXPECT_TRUE(repo.calls.empty());
  // Another country does not lower the minimum; the seventh digit below is what enables the
  // button.
  screen.setCountry(QStringLiteral("+33"), QStringLiteral("F"));
  EXPECT_FALSE(screen.canContinue());
  screen.setPhone(QStringLiteral("6700001"));
  EXPECT_TRUE(screen.canContinue());

  // Held, the request stays under way, so the loading state and a second submit can be checked.
  repo.hold = true;
  screen.submit();
  EXPECT_TRUE(screen.loading());
  EXPECT_FALSE(screen.canContinue());
  screen.submit();
  EXPECT_EQ(repo.count("loginRequest"), 1u);
  // One medium tap for three submits: the one with six digits and the one made while loading give
  // no feedback.
  EXPECT_EQ(takeHaptics(), std::vector<HapticKind>{HapticKind::medium});
  // Set after the request was made, yet still used, because the repository reads its answer once
  // the gate opens.
  repo.loginRequestAnswer = AnswerData{Json{{"exists", true}}};
  repo.release();
  EXPECT_FALSE(screen.loading());
}

// An existing account can still be refused: a lock keeps the PIN step closed, and without a
// duration the text falls back to 15 minutes. Only the missing account offers the sign-up link.
TEST_F(LoginPhoneTest, TheAnswerOpensThePinStepOrSaysWhyNot) {
  const struct {
    const char* name;
    Either<AnswerData> answer;
    const char* error;  // "" when the PIN step opens
    bool signUpLink;
  } cases[] = {
      {"no account", AnswerData{Json{{"exists", false}}}, "No account found. Sign up?", true},
      {"locked, no duration", AnswerData{Json{{"exists", true}, {"locked", true}}},
       "Account locked. Try again in 15 minutes.", false},
      {"request failed", left(std::string("No connection")), "No connection", false},
      {"known and open", AnswerData{Json{{"exists", true}, {"locked", false}}}, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the stack for each case, so that none depends on where the previous one ended, and
    // then forgets these moves so that the checks below see only the submit.
    nav.go("/welcome");
    detach(nav.push("/login"));
    nav.clearCalls();
    repo.loginRequestAnswer = c.answer;
    screen.setPhone(QStringLiteral("670000001"));
    screen.submit();
    EXPECT_FALSE(screen.loading());
    EXPECT_EQ(screen.error(), QString::fromUtf8(c.error));
    EXPECT_EQ(screen.showSignUpLink(), c.signUpLink);
    if (*c.error == '\0') {
      ASSERT_EQ(nav.calls().size(), 1u);
      EXPECT_EQ(nav.lastLocation(), "/login/pin");
      // The PIN step receives the phone in its full +237 form, not as it was typed.
      EXPECT_EQ(nav.calls()[0].value.toString(), QStringLiteral("+237670000001"));
    } else {
      EXPECT_TRUE(nav.calls().empty());
    }
    screen.setPhone(QString());  // the next case starts from an edit
  }
}

TEST_F(LoginPhoneTest, EditingOrChangingTheCountryRemovesTheErrorAndTheLink) {
  repo.loginRequestAnswer = AnswerData{Json{{"exists", false}}};
  screen.setPhone(QStringLiteral("670000001"));
  screen.submit();
  ASSERT_TRUE(screen.showSignUpLink());
  // One digit less leaves eight, still above the minimum of seven, so the submit below goes out
  // again and brings the link back for the country check.
  screen.setPhone(QStringLiteral("67000000"));
  EXPECT_EQ(screen.error(), QString());
  EXPECT_FALSE(screen.showSignUpLink());

  screen.submit();
  ASSERT_TRUE(screen.showSignUpLink());
  screen.setCountry(QStringLiteral("+225"), QStringLiteral("CI"));
  EXPECT_FALSE(screen.showSignUpLink());
  EXPECT_EQ(screen.dialCode(), QStringLiteral("+225"));
}

TEST_F(LoginPhoneTest, PickingACountryTakesItsDialCodeAndFlag) {
  const QVariantList countries = LoginPhoneState::countries();
  // Entry 1 is picked below, so the list needs at least two entries.
  ASSERT_GT(countries.size(), 1);
  EXPECT_EQ(countries[0].toMap().value("dialCode").toString(), QStringLiteral("+237"));
  screen.pickCountry(1);
  EXPECT_EQ(screen.dialCode(), countries[1].toMap().value("dialCode").toString());
  EXPECT_EQ(screen.flag(), countries[1].toMap().value("flag").toString());
  // Indexes just outside both ends of the list change nothing: the dial code stays that of entry
  // 1.
  screen.pickCountry(-1);
  screen.pickCountry(static_cast<int>(countries.size()));
  EXPECT_EQ(screen.dialCode(), countries[1].toMap().value("dialCode").toString());
}

TEST_F(LoginPhoneTest, TheNoAccountMessageAndItsLinkFollowTheLanguage) {
  // The language is switched before the submit, so the message is produced in French. The link
  // still shows, so it does not depend on the English wording.
  speakFrench();
  repo.loginRequestAnswer = AnswerData{Json{{"exists", false}}};
  screen.setPhone(QStringLiteral("670000001"));
  screen.submit();
  EXPECT_EQ(screen.error(), QStringLiteral("Aucun compte trouvé. Créer un compte ?"));
  EXPECT_TRUE(screen.showSignUpLink());
}

TEST_F(LoginPhoneTest, CreateAnAccountReplacesTheLoginSoBackReturnsToWelcome) {
  screen.createAccount();
  // /login is gone from the stack; had sign-up been pushed on top of it, back would lead to the
  // login instead of /welcome.
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/welcome", "/signup/phone"}));
  nav.popWith();
  EXPECT_EQ(nav.lastLocation(), "/welcome");
}

TEST_F(LoginPhoneTest, TheLegalPagesOpenBeforeSigningIn) {
  screen.openPrivacy();
  // Closes the privacy page first, so the stack below holds only the terms page above the login.
  // The pop is not counted in nav.calls(), which keeps just the two openings.
  nav.popWith();
  screen.openTerms();
  EXPECT_EQ(nav.stack(), (std::vector<std::string>{"/welcome", "/login", "/legal/terms"}));
  ASSERT_EQ(nav.calls().size(), 2u);
  EXPECT_EQ(nav.calls()[0].location, "/legal/privacy");
}

TEST_F(LoginPhoneTest, AnswersToOtherScreensAreIgnored) {
  // A PIN step above this one fails: the phone step shows nothing.
  repo.loginAnswer = std::unexpected(ApiException("SERVER_ERROR", "Boom"));
  // Sent straight to the shared bloc, as a PIN step would do; the phone step has submitted nothing
  // itself.
  bloc.add(AuthLoginEvent{"+237670000001", "1234"});
  EXPECT_EQ(screen.error(), QString());
  EXPECT_FALSE(screen.loading());
  EXPECT_TRUE(nav.calls().empty());
}

class LoginPinTest : public SignInTest {
 protected:
  // Builds the path /welcome, /login, /login/pin and hands over the phone as the phone step would.
  // The calls are not cleared here, so tests look at the last one.
  LoginPinTest() {
    detach(nav.push("/login"));
    detach(nav.push("/login/pin"));
    screen.setPhoneNumber(QStringLiteral("+237670000001"));
  }
  // Feeds the digits one key at a time, as the pad does; the fourth one submits without a separate
  // button.
  void typePin(const std::string& digits) {
    for (char d : digits) screen.digit(QString(QChar(d)));
  }
  LoginPinState screen{&bloc, nullptr};
};

TEST_F(LoginPinTest, TheFourthDigitSendsExactlyOneLoginAndFurtherKeysAreIgnored) {
  // Keeps the login under way, so the keys pressed after the fourth digit meet a busy screen.
  repo.hold = true;
  typePin("123");
  EXPECT_TRUE(repo.calls.empty());
  typePin("4");
  ASSERT_EQ(repo.calls.size(), 1u);
  EXPECT_EQ(repo.calls[0], (FakeAuthRepository::Call{"login", {"+237670000001", "1234"}}));
  EXPECT_TRUE(screen.submitting());
  // A light tap for each of the four digits, then a medium one for the send.
  EXPECT_EQ(takeHaptics(), (std::vector<HapticKind>{HapticKind::light, HapticKind::light, HapticKind::light,
                                                     HapticKind::light, HapticKind::medium}));
  // While the login runs, both a digit and Delete are dropped without a tap, so the four dots stay
  // filled.
  typePin("5");
  screen.backspace();
  EXPECT_EQ(screen.filled(), 4);
  EXPECT_TRUE(takeHaptics().empty());
  EXPECT_EQ(repo.calls.size(), 1u);
  // Lets the suspended login finish before the fixture is destroyed.
  repo.release();
}

TEST_F(LoginPinTest, DeleteEditsThePinAndDoesNothingOnAnEmptyOne) {
  // On an empty PIN, Delete gives no tap either.
  screen.backspace();
  EXPECT_TRUE(takeHaptics().empty());
  typePin("12");
  screen.backspace();
  EXPECT_EQ(screen.pin(), "1");
  EXPECT_EQ(takeHaptics().back(), HapticKind::light);
}

TEST_F(LoginPinTest, ARefusalEmptiesThePinAndSaysWhy) {
  // The number after the status is the count of attempts left, and the last one is the lock in
  // minutes. A missing count reads as 0 and a missing lock as 15; other codes show the exception's
  // own text.
  const struct {
    const char* name;
    ApiException error;
    const char* message;
  } cases[] = {
      {"wrong, none left", ApiException("WRONG_PIN", "Wrong", 401, 0), "Wrong PIN. 0 attempts remaining."},
      {"wrong, no count", ApiException("WRONG_PIN", "Wrong", 401), "Wrong PIN. 0 attempts remaining."},
      {"locked, no duration", ApiException("ACCOUNT_LOCKED", "Locked", 423),
       "Too many attempts. Try again in 15 minutes."},
      {"locked for 12", ApiException("ACCOUNT_LOCKED", "Locked", 423, std::nullopt, 12),
       "Too many attempts. Try again in 12 minutes."},
      {"other failure", ApiException("NETWORK_ERROR", "No connection"), "No connection"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    repo.loginAnswer = std::unexpected(c.error);
    // The fourth 9 sends the login and the refusal is already in when this returns, since nothing
    // is held.
    typePin("9999");
    EXPECT_FALSE(screen.submitting());
    EXPECT_TRUE(screen.errorFlag());
    EXPECT_EQ(screen.filled(), 0);
    EXPECT_EQ(screen.message(), QString::fromUtf8(c.message));
    EXPECT_EQ(takeHaptics().back(), HapticKind::heavy);
    EXPECT_EQ(nav.lastLocation(), "/login/pin");
    // The pad works again at once; the next digit clears the red look.
    typePin("1");
    EXPECT_FALSE(screen.errorFlag());
    EXPECT_EQ(screen.message(), QString());
    // Removes the probing digit. Left in place, the next 9999 would be sent as 1999 after three
    // keys, and the last 9 would remain as the start of a new entry, so filled() would be 1
    // instead of 0.
    screen.backspace();
  }
}

TEST_F(LoginPinTest, SuccessLoadsTheStoresAndOpensTheDashboardOrThePicker) {
  const struct {
    int stores;
    const char* home;
  } cases[] = {{0, "/dashboard"}, {1, "/dashboard"}, {2, "/store-picker"}};
  // None or one store leads to the dashboard; the picker opens only from two stores on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stores);
    // Each case gets its own step; typePin() drives the fixture's screen, so the digits are fed by
    // a loop here.
    LoginPinState pinStep{&bloc, nullptr};
    pinStep.setPhoneNumber(QStringLiteral("+237670000001"));
    repo.loginAnswer = signInAnswer(c.stores);
    for (char d : std::string("1234")) pinStep.digit(QString(QChar(d)));
    // Runs the queued work that follows the login before the stack and the stores are checked.
    test::drainEvents();
    // One entry is left: the move replaces the whole stack, so back cannot return to the PIN step.
    EXPECT_EQ(nav.stack(), std::vector<std::string>{c.home});
    EXPECT_EQ(nav.calls().back().kind, Nav::Kind::go);
    EXPECT_EQ(stores.state().stores.size(), static_cast<std::size_t>(c.stores));
    // Signed in, the tokens were stored before the screen moved on.
    EXPECT_EQ(stored(SecureStorageService::kAccessToken), "access");
    // Ends the session so that the next case starts signed out; otherwise its token check could
    // pass on the token of this one.
    bloc.add(AuthLogoutEvent{});
    test::drainEvents();
  }
}

TEST_F(LoginPinTest, ForgotPinStartsTheResetWithThePhoneEvenWhenEmpty) {
  // Plants an old verification id, so the check below proves that forgotPin() removed it before
  // the reset starts.
  bloc.setOtpState("verification", std::nullopt);
  screen.forgotPin();
  EXPECT_EQ(nav.lastLocation(), "/reset-pin/otp");
  EXPECT_EQ(nav.calls().back().value.toString(), QStringLiteral("+237670000001"));
  EXPECT_FALSE(bloc.verificationId().has_value());

  // A step that never got a phone still opens the reset, with an empty value in place of the
  // number.
  LoginPinState noPhone{&bloc, nullptr};
  noPhone.forgotPin();
  EXPECT_EQ(nav.lastLocation(), "/reset-pin/otp");
  EXPECT_EQ(nav.calls().back().value.toString(), QString());
}

}  // namespace
}  // namespace qiro::auth::testing
