// Choosing a PIN twice: the owner's PIN reset and the salesperson's own PIN.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/auth/presentation/reset_pin/pin_setup_state.h"
#include "features/auth/presentation/salesperson/sales_pin_states.h"
#include "sign_in_fixture.h"
#include "support/snack_text.h"

namespace qiro::auth::testing {
namespace {

using namespace std::chrono_literals;

class ResetPinTest : public SignInTest {
 protected:
  // Builds the whole path to the PIN step, so that leaving it has /reset-pin/otp to return to.
  ResetPinTest() {
    detach(nav.push("/login"));
    detach(nav.push("/login/pin"));
    detach(nav.push("/reset-pin/otp"));
    detach(nav.push("/reset-pin/set"));
    screen.setSetupToken(QStringLiteral("setup-1"));
  }
  // Takes the base class, so a test can also drive a step it created itself.
  void type(PinSetupState& s, const std::string& digits) {
    for (char d : digits) s.digit(QString(QChar(d)));
  }
  void type(const std::string& digits) { type(screen, digits); }
  ResetPinState screen{&bloc, nullptr};
};

TEST_F(ResetPinTest, TheConfirmationOpens300MsAfterTheFourthDigitAndDigitsMeanwhileAreDropped) {
  type("1234");
  EXPECT_FALSE(screen.confirming());
  // The 9 falls into the pause: it is neither added to the first entry nor carried into the
  // confirmation, and it does not restart the wait, which ends 1 ms later at 300 ms in total.
  fakeClock.advance(299ms);
  type("9");
  EXPECT_FALSE(screen.confirming());
  EXPECT_EQ(screen.pin(), "1234");
  fakeClock.advance(1ms);
  EXPECT_TRUE(screen.confirming());
  EXPECT_EQ(screen.filled(), 0);
  EXPECT_EQ(screen.confirmPin(), "");
}

TEST_F(ResetPinTest, BackFromTheConfirmationKeepsTheFirstEntryAndBackAgainLeaves) {
  type("1234");
  fakeClock.advance(300ms);
  type("12");
  // With two confirmation digits typed, back returns to the full first entry and does not leave
  // the route.
  screen.back();
  EXPECT_FALSE(screen.confirming());
  EXPECT_EQ(screen.filled(), 4);
  EXPECT_EQ(nav.lastLocation(), "/reset-pin/set");
  // Any digit starts the confirmation again after 300 ms; Delete edits the first entry.
  type("7");
  fakeClock.advance(300ms);
  EXPECT_TRUE(screen.confirming());
  screen.back();
  screen.backspace();
  EXPECT_EQ(screen.pin(), "123");
  // From the first entry, back leaves the step, even with digits in it.
  screen.back();
  EXPECT_EQ(nav.lastLocation(), "/reset-pin/otp");
}

TEST_F(ResetPinTest, DifferentEntriesShowTheMismatchFor600MsThenStartOver) {
  type("1234");
  fakeClock.advance(300ms);
  // Discards the taps of the first entry, so those read below belong to the confirmation.
  takeHaptics();
  type("4321");
  EXPECT_TRUE(screen.mismatch());
  EXPECT_EQ(takeHaptics().back(), HapticKind::heavy);
  // The entries are compared on the device; a mismatch sends nothing.
  EXPECT_TRUE(repo.calls.empty());
  fakeClock.advance(599ms);
  EXPECT_TRUE(screen.mismatch());
  // The wrong confirmation stays visible for the whole 600 ms, then both entries are emptied
  // together.
  EXPECT_EQ(screen.filled(), 4);
  fakeClock.advance(1ms);
  EXPECT_FALSE(screen.mismatch());
  EXPECT_FALSE(screen.confirming());
  EXPECT_EQ(screen.pin(), "");
  EXPECT_EQ(screen.confirmPin(), "");
}

TEST_F(ResetPinTest, EqualEntriesSendTheResetAndKeysWaitForTheAnswer) {
  // Holds the reset open, so the keys below arrive while it is loading.
  repo.hold = true;
  type("2580");
  fakeClock.advance(300ms);
  type("2580");
  ASSERT_EQ(repo.calls.size(), 1u);
  EXPECT_EQ(repo.calls[0], (FakeAuthRepository::Call{"resetPin", {"setup-1", "2580"}}));
  EXPECT_TRUE(screen.loading());
  takeHaptics();
  type("1");
  screen.backspace();
  EXPECT_EQ(screen.confirmPin(), "2580");
  EXPECT_TRUE(takeHaptics().empty());
  // Scripted just before the release, which is in time because the answer is read after the gate.
  repo.resetPinAnswer = signInAnswer(1);
  repo.release();
}

TEST_F(ResetPinTest, ASuccessfulResetOpensTheDashboardOrTheStorePicker) {
  const struct {
    int stores;
    const char* home;
  } cases[] = {{1, "/dashboard"}, {3, "/store-picker"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stores);
    ResetPinState step{&bloc, nullptr};
    step.setSetupToken(QStringLiteral("setup-1"));
    repo.resetPinAnswer = signInAnswer(c.stores);
    type(step, "1111");
    // The second entry has to wait for the confirmation to open; digits typed during the pause
    // would be lost.
    fakeClock.advance(300ms);
    type(step, "1111");
    test::drainEvents();
    EXPECT_EQ(nav.stack(), std::vector<std::string>{c.home});
    EXPECT_EQ(stores.state().stores.size(), static_cast<std::size_t>(c.stores));
  }
}

TEST_F(ResetPinTest, ARefusedResetStartsOverWithARedSnackBar) {
  // The signal is declared in the base class, so both PIN choice screens report a refusal the same
  // way.
  QSignalSpy failed(&screen, &PinSetupState::failed);
  repo.resetPinAnswer = left(std::string("Code expired"));
  type("1111");
  fakeClock.advance(300ms);
  type("1111");
  EXPECT_FALSE(screen.loading());
  EXPECT_FALSE(screen.confirming());
  // The first entry is dropped as well, so the owner has to choose the PIN from the beginning,
  // unlike the salesperson's screen below.
  EXPECT_EQ(screen.pin(), "");
  ASSERT_EQ(failed.size(), 1);
  // Reads the first argument of the first emission, which carries the snack bar.
  EXPECT_EQ(qiro::test::snackText(failed[0][0]), QStringLiteral("Code expired"));
  EXPECT_EQ(nav.lastLocation(), "/reset-pin/set");
}

class SalesNewPinTest : public SignInTest {
 protected:
  void type(const std::string& digits) {
    for (char d : digits) screen.digit(QString(QChar(d)));
  }
  // No route is pushed for this screen, so the navigator is still at /welcome when a test begins.
  SalesNewPinState screen{&bloc, nullptr};
};

TEST_F(SalesNewPinTest, ARefusedPinKeepsBothEntriesAndTheNextDigitSendsThemAgain) {
  screen.setFirstLoginToken(QStringLiteral("first-1"));
  QSignalSpy failed(&screen, &PinSetupState::failed);
  repo.salespersonSetPinAnswer = left(std::string("Try later"));
  type("1357");
  fakeClock.advance(300ms);
  type("1357");
  EXPECT_EQ(failed.size(), 1);
  // Both entries survive the refusal, so the same PIN can be sent again without retyping it.
  EXPECT_TRUE(screen.confirming());
  EXPECT_EQ(screen.confirmPin(), "1357");
  repo.salespersonSetPinAnswer = signInAnswer(0, "salesperson");
  // The confirmation is already full, so the 0 is not added; it only triggers the resend, and the
  // second call again carries 1357.
  type("0");
  ASSERT_EQ(repo.count("salespersonSetPin"), 2u);
  EXPECT_EQ(repo.calls.back(), (FakeAuthRepository::Call{"salespersonSetPin", {"first-1", "1357"}}));
  // The move to the home screen runs from queued events, so these have to be processed before the
  // stack is read.
  test::drainEvents();
  // Without a store the salesperson home still opens.
  EXPECT_EQ(nav.stack(), std::vector<std::string>{"/salesperson"});
}

}  // namespace
}  // namespace qiro::auth::testing
