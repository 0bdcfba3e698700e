/*
 * Follows the one-time code from sending to the next sign-up or reset step. Opening the screen
 * asks the verifier for a code, six filled boxes are checked by the verifier, and its proof is
 * exchanged at the backend for a setup token that travels with the navigation. The bloc holds the
 * verification id, so it outlives a single screen. The scripted verifier answers at once, the
 * countdown runs on a fake clock, and the exchange needs settle().
 */
#include <gtest/gtest.h>

#include "core/utils/clock.h"
#include "features/auth/presentation/signup/otp_state.h"
#include "features/auth/signup/signup_fixture.h"
#include "support/snack_text.h"

namespace qiro::auth {
namespace {

constexpr const char* kVerifyPhone = "/auth/register/verify-phone";
const QString kPhone = QStringLiteral("+237677123456");

class OtpStateTest : public test::SignupFixture {
 protected:
  OtpStateTest() { answerPost(kVerifyPhone, 200, R"({"data":{"setupToken":"setup-1"}})"); }

  // The properties must be set before open(), which starts the send. The spy is attached before it
  // as well, because the verifier can fail at once and the snack bar would otherwise be missed.
  std::unique_ptr<OtpState> openScreen(bool reset = false) {
    auto screen = std::make_unique<OtpState>(bloc, nullptr);
    screen->setProperty("phoneNumber", kPhone);
    screen->setProperty("isResetFlow", reset);
    snacks = std::make_unique<QSignalSpy>(screen.get(), &OtpState::snack);
    screen->open();
    return screen;
  }
  QString lastSnack() const { return snacks->isEmpty() ? QString() : qiro::test::snackText(snacks->last().at(0)); }

  FakeClock fakeClock;
  // Replaces the clock before a test creates its screen, so the countdown moves only when the test
  // advances it.
  ScopedClock scopedClock{fakeClock};
  std::unique_ptr<QSignalSpy> snacks;
};

// The resend link appears here because the send failed, not because time ran out: the countdown
// still stands at 120.
TEST_F(OtpStateTest, AnUnavailableVerifierOffersTheResendAtOnceAndDisablesTheBoxes) {
  verifier.sendSucceeds = false;
  auto screen = openScreen();
  EXPECT_TRUE(screen->sendFailed());
  EXPECT_FALSE(screen->sending());
  EXPECT_FALSE(screen->boxesEnabled());
  EXPECT_TRUE(screen->resendAvailable());
  EXPECT_EQ(screen->countdown(), 120);
  ASSERT_EQ(snacks->size(), 1);
  EXPECT_EQ(lastSnack(), "Could not send verification code. Please try again.");
  EXPECT_TRUE(snacks->last().at(1).toBool());  // red
  EXPECT_FALSE(bloc.verificationId());

  // A resend that succeeds enables the boxes and brings back the countdown.
  verifier.sendSucceeds = true;
  screen->resend();
  EXPECT_FALSE(screen->sendFailed());
  EXPECT_TRUE(screen->boxesEnabled());
  EXPECT_FALSE(screen->resendAvailable());
  // The scripted verifier records a send before deciding whether it fails, so the failed one
  // counts too.
  EXPECT_EQ(verifier.sends.size(), 2u);
}

TEST_F(OtpStateTest, PastingTheCodeSubmitsOnceAndOpensThePinStep) {
  auto screen = openScreen();
  ASSERT_EQ(verifier.sends.size(), 1u);
  EXPECT_EQ(verifier.sends[0].phone, "+237677123456");
  EXPECT_EQ(verifier.sends[0].purpose, VerificationPurpose::signup);
  EXPECT_EQ(bloc.verificationId(), std::optional<std::string>("v-1"));
  QSignalSpy released(screen.get(), &OtpState::focusReleased);

  // A whole code put into the first box spreads over all six and submits by itself, with no extra
  // press.
  screen->enter(0, "123456");
  EXPECT_EQ(released.size(), 1);
  EXPECT_TRUE(screen->verifying());
  // A second submit during verification must be dropped; the single verify and single exchange
  // below prove it.
  screen->submit();  // Enter in the last box while verifying
  settle();
  EXPECT_EQ(verifier.verifies, (std::vector<std::pair<std::string, std::string>>{{"v-1", "123456"}}));
  const auto exchanges = bodiesOf(kVerifyPhone);
  ASSERT_EQ(exchanges.size(), 1u);
  // The verification id and the code come from the verifier's proof, and the phone number is added
  // to them for the backend.
  EXPECT_EQ(exchanges[0], Json({{"phone", "+237677123456"}, {"verificationId", "v-1"}, {"code", "123456"}}));
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/pin"});
  EXPECT_EQ(lastExtra(), QVariant(QStringLiteral("setup-1")));
  EXPECT_FALSE(screen->verifying());
  EXPECT_FALSE(bloc.verificationId());  // the flow moved on
}

TEST_F(OtpStateTest, TheResetFlowSendsAResetCodeAndOpensTheResetPin) {
  auto screen = openScreen(true);
  EXPECT_EQ(verifier.sends.at(0).purpose, VerificationPurpose::reset);
  screen->enter(0, "654321");
  settle();
  EXPECT_EQ(moves(), std::vector<std::string>{"push /reset-pin/set"});
}

// One second passes per step: 1 s leaves 119, another 118 s leave 1, and the last second brings 0
// and the resend link. Later ticks must not take it below zero.
TEST_F(OtpStateTest, TheCountdownRunsDownToTheResendLinkAndARestartBeginsAt120) {
  auto screen = openScreen();
  fakeClock.advance(Millis(1000));
  EXPECT_EQ(screen->countdown(), 119);
  fakeClock.advance(Millis(118'000));
  EXPECT_EQ(screen->countdown(), 1);
  EXPECT_FALSE(screen->resendAvailable());
  fakeClock.advance(Millis(1000));
  EXPECT_EQ(screen->countdown(), 0);
  EXPECT_TRUE(screen->resendAvailable());
  fakeClock.advance(Millis(5000));
  EXPECT_EQ(screen->countdown(), 0);

  screen->enter(0, "12");
  haptics.events.clear();
  screen->resend();
  EXPECT_EQ(haptics.events, std::vector{design::HapticKind::light});
  EXPECT_EQ(screen->boxes(), QStringList({"", "", "", "", "", ""}));
  EXPECT_EQ(screen->countdown(), 120);
  EXPECT_FALSE(screen->resendAvailable());
  EXPECT_EQ(verifier.sends.size(), 2u);
  // The token was issued by the first send, whose answers end in 1, and has to be kept until the
  // resend.
  EXPECT_EQ(verifier.sends[1].resendToken, std::optional<std::string>("r-1"));  // goes with the resend
  // If the old timer were still running beside the new one, this second would take off two and
  // show 118.
  fakeClock.advance(Millis(1000));
  EXPECT_EQ(screen->countdown(), 119);  // one timer only
}

TEST_F(OtpStateTest, AHeldCodeSendsNoSecondSmsButRestartsTheCountdown) {
  {
    auto first = openScreen();
    fakeClock.advance(Millis(30'000));
  }  // back to the phone screen, then Continue again
  // The bloc still holds the id from the first screen, so no new message is sent. The 30 seconds
  // spent there do not carry over: the count is 120, not 90.
  auto second = openScreen();
  EXPECT_EQ(verifier.sends.size(), 1u);
  EXPECT_FALSE(second->sending());
  EXPECT_EQ(second->countdown(), 120);
  second->enter(0, "123456");
  settle();
  EXPECT_EQ(verifier.verifies.at(0).first, "v-1");
}

TEST_F(OtpStateTest, CompletingTheBoxesBeforeTheSendAnsweredKeepsTheDigits) {
  verifier.sendSucceeds = false;
  // Built by hand instead of through openScreen(), because open() would send at once and there
  // would be no moment without a verification id.
  OtpState screen(bloc, nullptr);
  screen.setProperty("phoneNumber", kPhone);
  QSignalSpy snack(&screen, &OtpState::snack);
  // Not opened: nothing has been sent yet.
  screen.enter(0, "123456");
  ASSERT_EQ(snack.size(), 1);
  EXPECT_EQ(qiro::test::snackText(snack.last().at(0)), "Still sending verification code. Please wait.");
  EXPECT_FALSE(snack.last().at(1).toBool());  // neutral
  EXPECT_EQ(screen.code(), "123456");
  EXPECT_TRUE(verifier.verifies.empty());
}

TEST_F(OtpStateTest, ARefusedCodeKeepsTheDigitsAndTheNextEditResubmits) {
  // The verifier accepts this code; it is the backend that refuses the exchange.
  answerPost(kVerifyPhone, 400, R"({"error":{"code":"INVALID_CODE","message":"Wrong code"}})");
  auto screen = openScreen();
  screen->enter(0, "123450");
  settle();
  EXPECT_FALSE(screen->verifying());
  EXPECT_EQ(screen->code(), "123450");
  ASSERT_TRUE(bloc.stateAs<AuthError>());
  EXPECT_EQ(lastSnack().toStdString(), bloc.stateAs<AuthError>()->message);
  EXPECT_TRUE(snacks->last().at(1).toBool());
  EXPECT_TRUE(nav.calls().empty());

  answerPost(kVerifyPhone, 200, R"({"data":{"setupToken":"setup-2"}})");
  // Index 5 is the last box. All six stay filled after the refusal, so changing one completes the
  // code again and submits it.
  screen->enter(5, "6");
  settle();
  EXPECT_EQ(bodiesOf(kVerifyPhone).size(), 2u);
  EXPECT_EQ(lastExtra(), QVariant(QStringLiteral("setup-2")));
}

TEST_F(OtpStateTest, TheServiceRefusingTheCodeShowsItsOwnMessage) {
  verifier.verifySucceeds = false;
  auto screen = openScreen();
  screen->enter(0, "123456");
  settle();
  EXPECT_FALSE(screen->verifying());
  EXPECT_EQ(lastSnack(), "Could not send verification code. Please try again.");
  // A refusal by the verifier ends the attempt before the exchange, so the backend is not asked.
  EXPECT_TRUE(bodiesOf(kVerifyPhone).empty());
}

// The screen is destroyed with its check under way while the bloc lives on and finishes. The late
// answer must not navigate on behalf of a screen that is gone.
TEST_F(OtpStateTest, AnAnswerAfterTheScreenWentAwayChangesNothing) {
  {
    auto screen = openScreen();
    screen->enter(0, "123456");
  }
  settle();
  EXPECT_TRUE(nav.calls().empty());
}

}  // namespace
}  // namespace qiro::auth
