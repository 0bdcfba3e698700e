/*
 * Covers the phone step of sign-up, from typing a number to handing it to the code screen. The
 * number is brought to one international form, checked at the fake backend through the real bloc,
 * and passed on with the navigation if it is not registered yet. Two limits apply: a looser one
 * enables the button and a stricter one per country is tested on submit. Tests must call settle()
 * before reading an answer.
 */
#include <gtest/gtest.h>

#include "features/auth/presentation/signup/signup_phone_state.h"
#include "features/auth/signup/signup_fixture.h"

namespace qiro::auth {
namespace {

using design::HapticKind;

constexpr const char* kCheckPhone = "/auth/register/check-phone";

class SignupPhoneStateTest : public test::SignupFixture {
 protected:
  SignupPhoneState state{bloc, nullptr};
};

// Seven or eight digits are enough to enable the button but not for a Cameroon number, which needs
// nine. The press is therefore accepted and refused on the spot, with an error and a heavy haptic.
TEST_F(SignupPhoneStateTest, AShortCameroonNumberIsRefusedWithoutARequest) {
  for (const char* typed : {"6771234", "67712345"}) {
    SCOPED_TRACE(typed);
    state.setPhone(typed);
    ASSERT_TRUE(state.canContinue());
    state.submit();
    EXPECT_EQ(state.error(), "Check the number. A Cameroon number has 9 digits after +237.");
    EXPECT_FALSE(state.loading());
    EXPECT_TRUE(state.canContinue());  // the button stays enabled
    EXPECT_EQ(takeHaptics(), std::vector{HapticKind::heavy});
  }
  qiro::test::drainEvents();
  EXPECT_TRUE(server.requests().empty());
  state.setPhone("677123456");
  EXPECT_EQ(state.error(), "");  // typing clears it
}

// Spaces do not count, so "677 123" has six digits. A submit that arrives anyway is dropped
// silently, without error or haptic.
TEST_F(SignupPhoneStateTest, SixNationalDigitsKeepContinueDisabled) {
  state.setPhone("677 123");
  EXPECT_FALSE(state.canContinue());
  state.submit();
  EXPECT_EQ(state.error(), "");
  EXPECT_TRUE(takeHaptics().empty());
}

// Spaces, a +237 or 00237 prefix and a leading 0 all reduce to 677123456 before the dial code is
// put in front.
TEST_F(SignupPhoneStateTest, EveryWayOfTypingTheNumberSendsTheSameCheck) {
  answerPost(kCheckPhone, 200, R"({"data":{"registered":false}})");
  for (const char* typed : {"677 12 34 56", "+237 677123456", "00237677123456", "0677123456"}) {
    SCOPED_TRACE(typed);
    // A new navigator for each spelling keeps the call count at one per round. It is declared
    // before the screen, so it is still there when the screen is destroyed.
    testing::RecordingNavigator fresh;
    ScopedService<Navigator> scoped(fresh);
    SignupPhoneState screen(bloc, nullptr);
    screen.setPhone(typed);
    screen.submit();
    EXPECT_TRUE(screen.loading());
    settle();
    EXPECT_FALSE(screen.loading());
    ASSERT_EQ(fresh.calls().size(), 1u);
    EXPECT_EQ(fresh.lastLocation(), "/signup/otp");
    EXPECT_EQ(fresh.calls().back().value, QVariant(QStringLiteral("+237677123456")));
  }
  for (const Json& body : bodiesOf(kCheckPhone)) EXPECT_EQ(body, Json({{"phone", "+237677123456"}}));
  EXPECT_EQ(bodiesOf(kCheckPhone).size(), 4u);
  // The number was handed on for the one-time code.
  EXPECT_EQ(bloc.signupPhone(), "677123456");
  EXPECT_EQ(bloc.signupCountryCode(), "+237");
  EXPECT_TRUE(bloc.stateAs<AuthSignupProgress>());
}

// The second press adds neither a request nor a haptic, so the single medium one belongs to the
// first.
TEST_F(SignupPhoneStateTest, ASecondPressWhileCheckingDoesNothing) {
  answerPost(kCheckPhone, 200, R"({"data":{"registered":false}})");
  state.setPhone("677123456");
  state.submit();
  EXPECT_FALSE(state.canContinue());
  state.submit();
  settle();
  EXPECT_EQ(bodiesOf(kCheckPhone).size(), 1u);
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/otp"});
  EXPECT_EQ(takeHaptics(), std::vector{HapticKind::medium});
}

TEST_F(SignupPhoneStateTest, ARefusedCheckShowsItsMessageAndKeepsTheNumber) {
  // The backend answers with success here; it is the registered flag that makes it a refusal.
  answerPost(kCheckPhone, 200, R"({"data":{"registered":true}})");
  state.setPhone("677123456");
  state.submit();
  settle();
  EXPECT_EQ(state.error(), "This number already has an account. Sign in instead.");
  EXPECT_EQ(state.phone(), "677123456");
  EXPECT_EQ(state.dialCode(), "+237");
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(nav.calls().empty());
}

// The typed number survives the change of country: ten digits are refused under +237, and the same
// ten go through under +234 without retyping.
TEST_F(SignupPhoneStateTest, ChoosingNigeriaChangesTheChipAndClearsTheError) {
  answerPost(kCheckPhone, 200, R"({"data":{"registered":false}})");
  state.setPhone("8031234567");
  state.submit();  // ten digits are too many for Cameroon
  ASSERT_FALSE(state.error().isEmpty());
  // Throws away the haptic of the refused submit, so the check after the choice sees only its own.
  takeHaptics();
  state.pickCountry(1);
  EXPECT_EQ(state.dialCode(), "+234");
  EXPECT_EQ(state.countryName(), "Nigeria");
  EXPECT_EQ(state.flag(), QString::fromUcs4(U"\U0001F1F3\U0001F1EC"));
  EXPECT_EQ(state.error(), "");
  EXPECT_EQ(takeHaptics(), std::vector{HapticKind::light});
  state.submit();
  settle();
  EXPECT_EQ(bodiesOf(kCheckPhone).back(), Json({{"phone", "+2348031234567"}}));
  EXPECT_EQ(lastExtra(), QVariant(QStringLiteral("+2348031234567")));
}

// The bloc is shared, so this screen also sees answers it did not ask for. A registered number
// would show an error here if the screen did not first check that it is waiting itself.
TEST_F(SignupPhoneStateTest, AnswersToOtherScreensAreIgnored) {
  bloc.add(AuthCheckPhoneEvent{"677123456", "+237"});  // not this screen's request
  answerPost(kCheckPhone, 200, R"({"data":{"registered":true}})");
  settle();
  EXPECT_EQ(state.error(), "");
  EXPECT_TRUE(nav.calls().empty());
}

TEST_F(SignupPhoneStateTest, TheLegalLinksAndBack) {
  state.openPrivacy();
  state.openTerms();
  state.back();
  EXPECT_EQ(moves(), (std::vector<std::string>{"push /legal/privacy", "push /legal/terms", "pop"}));
}

}  // namespace
}  // namespace qiro::auth
