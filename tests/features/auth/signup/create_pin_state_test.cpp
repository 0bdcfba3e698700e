/*
 * Drives the sign-up PIN keypad through its two entries: four digits, a 300 ms delay, then the
 * same four again. A match sends the PIN with the setup token through the real bloc to a fake
 * backend, and the token in the answer goes on to the name step. A mismatch stays on the keypad
 * and starts over. The delays run on a fake clock that the tests advance by hand, while requests
 * need settle() to wait for the bloc's answer.
 */
#include <gtest/gtest.h>

#include "core/utils/clock.h"
#include "features/auth/presentation/signup/create_pin_state.h"
#include "features/auth/signup/signup_fixture.h"
#include "support/snack_text.h"

namespace qiro::auth {
namespace {

using design::HapticKind;

constexpr const char* kSetPin = "/auth/set-pin";

class CreatePinStateTest : public test::SignupFixture {
 protected:
  // The answer carries another token than the one sent, setup-2 against setup-1, so a test can
  // tell which of them reaches the next step.
  CreatePinStateTest() {
    state.setProperty("setupToken", QStringLiteral("setup-1"));
    answerPost(kSetPin, 200, R"({"data":{"setupToken":"setup-2"}})");
  }
  // Presses the keys one after another with no time passing between them, so the delay after the
  // fourth digit has to be advanced by the test.
  void type(const char* digits) {
    for (const char* d = digits; *d; ++d) state.digit(QString(QChar::fromLatin1(*d)));
  }

  FakeClock fakeClock;
  // Installed before the state is constructed and removed after it is destroyed, because members
  // follow declaration order. Moving it below the state would break that.
  ScopedClock scopedClock{fakeClock};
  CreatePinState state{bloc, nullptr};
  QSignalSpy snacks{&state, &CreatePinState::snack};
};

// The fourth digit does not switch to the confirmation at once. Digits typed in the gap must
// neither lengthen the first entry nor leak into the second, so "99" is lost. The switch comes at
// exactly 300 ms: 299 is too early, one more is enough.
TEST_F(CreatePinStateTest, DigitsDuringTheConfirmationDelayAreDropped) {
  type("1234");
  EXPECT_FALSE(state.confirming());
  type("99");
  EXPECT_EQ(state.pin(), "1234");
  fakeClock.advance(Millis(299));
  EXPECT_FALSE(state.confirming());
  fakeClock.advance(Millis(1));
  EXPECT_TRUE(state.confirming());
  EXPECT_EQ(state.filled(), 0);
  EXPECT_EQ(state.confirmation(), "");
}

TEST_F(CreatePinStateTest, MatchingEntriesSendOneRequestAndOpenTheNameStep) {
  type("1234");
  fakeClock.advance(Millis(300));
  type("1234");
  EXPECT_TRUE(state.loading());
  type("5");  // ignored while the request runs
  state.backspace();
  EXPECT_EQ(state.confirmation(), "1234");
  settle();
  const auto sent = bodiesOf(kSetPin);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Json({{"setupToken", "setup-1"}, {"pin", "1234"}}));
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/name"});
  EXPECT_EQ(lastExtra(), QVariant(QStringLiteral("setup-2")));  // the answer's token
  EXPECT_EQ(haptics.events.back(), HapticKind::medium);
}

TEST_F(CreatePinStateTest, AMismatchShowsFor600MsThenStartsOver) {
  type("1234");
  fakeClock.advance(Millis(300));
  // Clears the haptics of the first entry, leaving those of the confirmation to be checked.
  haptics.events.clear();
  type("1235");
  EXPECT_TRUE(state.mismatch());
  EXPECT_EQ(haptics.events.back(), HapticKind::heavy);
  fakeClock.advance(Millis(599));
  EXPECT_TRUE(state.mismatch());
  EXPECT_TRUE(state.confirming());
  fakeClock.advance(Millis(1));
  EXPECT_FALSE(state.mismatch());
  EXPECT_FALSE(state.confirming());
  EXPECT_EQ(state.filled(), 0);
  EXPECT_EQ(state.pin(), "");
  // Gives a wrongly started request the chance to run before the server is checked for none.
  qiro::test::drainEvents();
  EXPECT_TRUE(server.requests().empty());
}

// Going back means two things: from the confirmation it drops the partial "12" and returns to the
// full first entry, and from the first entry it leaves the screen.
TEST_F(CreatePinStateTest, BackFromTheConfirmationKeepsTheFirstEntry) {
  type("1234");
  fakeClock.advance(Millis(300));
  type("12");
  state.back();
  EXPECT_FALSE(state.confirming());
  EXPECT_EQ(state.filled(), 4);
  EXPECT_TRUE(nav.calls().empty());
  type("7");  // dropped: the first entry is full
  EXPECT_EQ(state.pin(), "1234");
  state.back();
  EXPECT_EQ(moves(), std::vector<std::string>{"pop"});
}

TEST_F(CreatePinStateTest, BackspaceEditsTheActiveEntry) {
  state.backspace();  // empty: only the haptic
  EXPECT_EQ(haptics.events, std::vector{HapticKind::light});
  type("123");
  state.backspace();
  EXPECT_EQ(state.pin(), "12");
  // Cut back during the confirmation delay: the first entry stays open.
  type("34");
  // The entry is "1234" before this press and "123" after it. When the delay ends, the length must
  // be looked at again, or the confirmation would open on a three-digit PIN.
  state.backspace();
  fakeClock.advance(Millis(300));
  EXPECT_FALSE(state.confirming());
  EXPECT_EQ(state.pin(), "123");
}

TEST_F(CreatePinStateTest, ARefusalIsShownAndTheNextDigitSendsTheSamePinAgain) {
  // A success status with an empty token still counts as a refusal, since the next step would have
  // nothing to work with.
  answerPost(kSetPin, 200, R"({"data":{"setupToken":""}})");
  type("1234");
  fakeClock.advance(Millis(300));
  type("1234");
  settle();
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(qiro::test::snackText(snacks.last().at(0)), "Could not start sign up. Try again.");
  EXPECT_FALSE(state.loading());
  EXPECT_TRUE(nav.calls().empty());

  answerPost(kSetPin, 200, R"({"data":{"setupToken":"setup-3"}})");
  // The confirmation is still full after the refusal, so this digit does not extend it but sets
  // off the second request.
  type("0");
  settle();
  EXPECT_EQ(bodiesOf(kSetPin).size(), 2u);
  EXPECT_EQ(lastExtra(), QVariant(QStringLiteral("setup-3")));
}

// Once its PIN is accepted the screen stays below the later steps: their
// answers are not its own. A failed store setup must neither show a second
// snack bar here nor wake the keypad up.
TEST_F(CreatePinStateTest, AnAcceptedPinIgnoresALaterStepsFailure) {
  type("1234");
  fakeClock.advance(Millis(300));
  type("1234");
  settle();
  ASSERT_EQ(moves(), std::vector<std::string>{"push /signup/name"});

  answerPost("/auth/complete-setup", 500, R"({"error":{"code":"INTERNAL","message":"store setup failed"}})");
  // Sent straight to the shared bloc, as a later step would do, so its error state reaches this
  // screen too.
  bloc.add(AuthCompleteSetupEvent{.setupToken = "setup-2", .fullName = "Al", .email = std::nullopt,
                                  .storeCategory = "grocery", .storeName = "Chez Al", .storeCity = "Douala"});
  settle();
  ASSERT_TRUE(bloc.stateAs<AuthError>()) << "the later step failed";
  EXPECT_EQ(snacks.size(), 0);
  EXPECT_TRUE(state.loading()) << "the keypad stays inert";
  type("5");
  state.backspace();
  EXPECT_EQ(state.confirmation(), "1234");
  settle();
  EXPECT_EQ(bodiesOf(kSetPin).size(), 1u);
  EXPECT_EQ(moves(), std::vector<std::string>{"push /signup/name"});
}

// The missing token is noticed only when the confirmation is complete. It gives the same text as
// an empty token from the backend, but without a request.
TEST_F(CreatePinStateTest, WithoutASetupTokenNothingIsSent) {
  state.setProperty("setupToken", QString());
  type("1234");
  fakeClock.advance(Millis(300));
  type("1234");
  settle();
  ASSERT_EQ(snacks.size(), 1);
  EXPECT_EQ(qiro::test::snackText(snacks.last().at(0)), "Could not start sign up. Try again.");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace qiro::auth
