// The member detail screen's state: the fields and switches it starts
// from, what a save sends (flags hidden or inert included, other settings
// kept, the rate checked), the three actions with their busy flags and
// messages, the placeholder member, and what a salesperson is offered.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "features/employees/presentation/detail/employee_detail_state.h"
#include "features/employees_screens/screens_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using namespace employees;

// Runs the detail state against the fixture's repository, which records what was sent and replies
// with answers set by the test. Loading a store comes first wherever something should be sent, as
// the actions refuse without one. An answer may be set before or after the action, but events must
// be drained before its outcome is read. For a second answer the old completion is replaced by a
// fresh one. Outcomes are read from the signals, the recorded navigation and the request bodies.
class EmployeeDetailStateTest : public EmployeesScreenTest {
 protected:
  std::unique_ptr<EmployeeDetailState> make(EmployeeModel member) {
    auto state = std::make_unique<EmployeeDetailState>(services(), nullptr);
    state->setEmployee(QVariant::fromValue(member));
    drainEvents();
    return state;
  }
  // The settings are chosen to be awkward: selling below the minimum is on while discounts are
  // off, swaps are on although the store may not sell phones, and "theme" is not a permission at
  // all. A save must carry all three through.
  static EmployeeModel seller() {
    EmployeeModel m = memberNamed("e1", "awa");
    m.email = "awa@shop.cm";
    m.salespersonCode = "A1";
    m.commissionRate = 12.5;
    m.settings = Json::parse(
        R"({"can_discount":false,"can_discount_below_min":true,"can_swap":true,"can_refund":true,"theme":"dark"})");
    return m;
  }
  static std::vector<std::string> messages(const QSignalSpy& spy) {
    std::vector<std::string> out;
    for (const auto& args : spy) {
      // The signal carries the text first and the tone second; they are joined the other way
      // round.
      out.push_back(args.at(1).toString().toStdString() + ": " + qiro::test::snackText(args.at(0)).toStdString());
    }
    return out;
  }
  QVariantMap flag(const EmployeeDetailState& state, int index) { return state.flags().at(index).toMap(); }
};

TEST_F(EmployeeDetailStateTest, RateFieldStartsAsWrittenByTheRule) {
  // A rate of 0 leaves the field blank, and a blank field is read back as 0 on saving, so the
  // round trip loses nothing.
  for (const auto& [rate, shown] : std::vector<std::pair<double, const char*>>{{12.5, "12.5"}, {10, "10"}, {0, ""}}) {
    EmployeeModel m = seller();
    m.commissionRate = rate;
    EXPECT_EQ(make(m)->rate(), shown);
  }
}

TEST_F(EmployeeDetailStateTest, SwitchesHiddenOrInertAreStillSentAsTheyWere) {
  loadStore();
  auto state = make(seller());
  EXPECT_FALSE(state->sellsPhones());
  EXPECT_FALSE(flag(*state, 6)["shown"].toBool());  // swap hidden
  EXPECT_TRUE(flag(*state, 0)["shown"].toBool());
  // Below-minimum: shown off and disabled while discounts are off; a tap changes nothing.
  EXPECT_FALSE(flag(*state, 1)["on"].toBool());
  EXPECT_FALSE(flag(*state, 1)["enabled"].toBool());
  // The switch already shows off, but the stored value is true. If this tap were taken, the body
  // below would carry false for can_discount_below_min.
  state->setFlag(1, false);
  state->setFlag(11, true);  // can_invoice
  repo.updateAnswer.set(seller());
  state->save();
  drainEvents();
  ASSERT_EQ(repo.bodies.size(), 1u);
  const Json& body = repo.bodies.front();
  EXPECT_EQ(body["salespersonCode"], "A1");
  EXPECT_EQ(body["commissionRate"], 12.5);
  const Json& settings = body["settings"];
  EXPECT_EQ(settings["can_discount"], false);
  EXPECT_EQ(settings["can_discount_below_min"], true);
  EXPECT_EQ(settings["can_swap"], true);
  // The member's settings never mention this key; a save still writes it, as false.
  EXPECT_EQ(settings["can_trade_in"], false);
  EXPECT_EQ(settings["can_invoice"], true);
  EXPECT_EQ(settings["theme"], "dark");
  // Twelve permissions and the kept "theme" make 13.
  EXPECT_EQ(settings.size(), 13u);

  sellsPhones = true;
  // A new state is built after the store's kind changes, and the swap switch is now shown.
  auto phones = make(seller());
  EXPECT_TRUE(flag(*phones, 6)["shown"].toBool());
}

TEST_F(EmployeeDetailStateTest, SaveSendsTheRateOnlyWhenItReadsFrom0To100) {
  loadStore();
  struct Case {
    const char* typed;
    std::optional<double> sent;
  };
  // A value means the rate is sent, nullopt that the save is refused. Blank counts as 0, and
  // spaces around a number are ignored.
  const Case cases[] = {{"", 0.0}, {" 15 ", 15.0}, {"abc", std::nullopt}, {"-2", std::nullopt}, {"101", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto state = make(seller());
    QSignalSpy said(state.get(), &EmployeeDetailState::message);
    // The repository outlives each state in the loop, so the last case's body has to be cleared or
    // the counts below would include it.
    repo.bodies.clear();
    repo.updateAnswer = {};
    repo.updateAnswer.set(seller());
    state->setRate(c.typed);
    state->setCode("   ");
    state->save();
    drainEvents();
    if (!c.sent) {
      EXPECT_TRUE(repo.bodies.empty());
      EXPECT_EQ(messages(said), std::vector<std::string>{"error: Enter a commission rate from 0 to 100."});
      // The check runs before anything is sent, and a refused rate must not leave the screen busy.
      EXPECT_FALSE(state->saving());
      continue;
    }
    ASSERT_EQ(repo.bodies.size(), 1u);
    EXPECT_EQ(repo.bodies.front()["commissionRate"], *c.sent);
    // A code of spaces only is sent as null, not as an empty string.
    EXPECT_TRUE(repo.bodies.front()["salespersonCode"].is_null());
  }
}

TEST_F(EmployeeDetailStateTest, SaveClosesAnsweringTrueOrStaysWithTheMessage) {
  loadStore();
  auto state = make(seller());
  QSignalSpy said(state.get(), &EmployeeDetailState::message);
  state->save();
  // The busy flag is up as soon as save() returns, before any answer, and it is what holds back
  // the second tap. The single body counted below proves that the second save sent nothing.
  EXPECT_TRUE(state->saving());
  EXPECT_FALSE(state->resetting());
  state->save();  // held back while saving
  repo.updateAnswer.set(left("Something went wrong. Try again"));
  drainEvents();
  EXPECT_FALSE(state->saving());
  EXPECT_EQ(repo.bodies.size(), 1u);
  EXPECT_EQ(messages(said), std::vector<std::string>{"error: Something went wrong. Try again"});
  // A failed save keeps the screen open, so what was typed is not lost.
  EXPECT_TRUE(navigator.calls().empty());

  said.clear();
  repo.updateAnswer = {};
  repo.updateAnswer.set(seller());
  state->save();
  drainEvents();
  EXPECT_EQ(messages(said), std::vector<std::string>{"success: Employee settings updated."});
  ASSERT_FALSE(navigator.calls().empty());
  EXPECT_EQ(navigator.calls().back().kind, qiro::testing::RecordingNavigator::Kind::pop);
  // The value true tells the list that something changed; the list reloads on true alone.
  EXPECT_EQ(navigator.calls().back().value, QVariant(true));
}

TEST_F(EmployeeDetailStateTest, PinResetAndDeactivation) {
  loadStore();
  auto state = make(seller());
  QSignalSpy said(state.get(), &EmployeeDetailState::message);
  QSignalSpy pins(state.get(), &EmployeeDetailState::tempPinRequested);

  state->resetPin();
  EXPECT_TRUE(state->resetting());
  EXPECT_FALSE(state->saving());
  // The email did not go out but there is a PIN, so the tone is a warning and the sheet opens for
  // sharing it by hand.
  repo.pinAnswer.set(TempPinResult{.emailSent = false, .tempPin = "5521"});
  drainEvents();
  EXPECT_FALSE(state->resetting());
  EXPECT_EQ(messages(said), std::vector<std::string>{"warning: PIN reset. Share temporary PIN manually with the employee."});
  ASSERT_EQ(pins.size(), 1);
  EXPECT_EQ(pins.at(0).at(1).toString(), "awa");
  EXPECT_EQ(pins.at(0).at(2).toString(), "5521");
  EXPECT_TRUE(navigator.calls().empty());  // the screen stays open

  said.clear();
  pins.clear();
  repo.pinAnswer = {};
  repo.pinAnswer.set(TempPinResult{.emailSent = true, .tempPin = ""});
  state->resetPin();
  drainEvents();
  EXPECT_EQ(messages(said), std::vector<std::string>{"success: Temporary PIN reset and sent by email."});
  EXPECT_EQ(pins.size(), 0);  // no PIN, no sheet

  said.clear();
  repo.deactivateAnswer.set(false);  // whatever boolean: success
  state->deactivate();
  drainEvents();
  EXPECT_EQ(messages(said), std::vector<std::string>{"success: Employee deactivated."});
  EXPECT_EQ(navigator.calls().back().value, QVariant(true));
  // The log is not cleared between the steps, so it shows both resets and the removal in order,
  // each naming the store and the member.
  EXPECT_EQ(repo.log, (std::vector<std::string>{"reset s1 e1", "reset s1 e1", "deactivate s1 e1"}));
}

TEST_F(EmployeeDetailStateTest, WithoutAStoreEachActionSaysSoAndSendsNothing) {
  auto state = make(seller());
  QSignalSpy said(state.get(), &EmployeeDetailState::message);
  state->save();
  state->resetPin();
  state->deactivate();
  drainEvents();
  // Each of the three actions checks for the store by itself, hence three equal messages.
  EXPECT_EQ(messages(said), std::vector<std::string>(3, "error: No active store selected."));
  EXPECT_TRUE(repo.log.empty());
}

TEST_F(EmployeeDetailStateTest, APlaceholderMemberShowsDefaultsAndLeavesTheUnknownFlagsAlone) {
  loadStore();
  auto state = std::make_unique<EmployeeDetailState>(services(), nullptr);
  // Only the id is set. The settings stay absent, which is different from the empty object used
  // further down.
  EmployeeModel placeholder;
  placeholder.id = "e9";
  state->setEmployee(QVariant::fromValue(placeholder));
  EXPECT_EQ(state->avatar(), "?");
  EXPECT_EQ(state->name(), "Employees");
  EXPECT_EQ(state->email(), "No email");
  EXPECT_TRUE(state->active());
  EXPECT_EQ(state->status(), "Active");
  // Its flags are unknown: every switch off and inert, and a save leaves
  // the server's flags as they are.
  EXPECT_FALSE(state->flagsKnown());
  for (const QVariant& f : state->flags()) {
    EXPECT_FALSE(f.toMap()["on"].toBool());
    EXPECT_FALSE(f.toMap()["enabled"].toBool());
  }
  state->setFlag(0, true);
  EXPECT_FALSE(state->values()[0]);
  repo.updateAnswer.set(placeholder);
  state->save();
  drainEvents();
  ASSERT_EQ(repo.bodies.size(), 1u);
  // The whole key is left out: sending twelve false values here would wipe permissions that were
  // never loaded. The rate is still sent.
  EXPECT_FALSE(repo.bodies.front().contains("settings"));
  EXPECT_TRUE(repo.bodies.front().contains("commissionRate"));

  // A member listed with no flags at all holds none: those are known, and sent.
  placeholder.settings = Json::object();
  auto listed = make(placeholder);
  EXPECT_TRUE(listed->flagsKnown());
  repo.bodies.clear();
  repo.updateAnswer = {};
  repo.updateAnswer.set(placeholder);
  listed->save();
  drainEvents();
  ASSERT_EQ(repo.bodies.size(), 1u);
  // An empty object has no other keys to keep, so just the twelve permissions are sent, against 13
  // for the member with a "theme".
  EXPECT_EQ(repo.bodies.front()["settings"].size(), 12u);
}

TEST_F(EmployeeDetailStateTest, ASalespersonChangesNothing) {
  role = "salesperson";
  loadStore("s1", "salesperson");
  auto state = make(seller());
  EXPECT_FALSE(state->canManage());
  EXPECT_FALSE(flag(*state, 0)["enabled"].toBool());
  // The seller's discount flag starts as false, so a tap that got through would show as true on
  // the next line.
  state->setFlag(0, true);
  EXPECT_FALSE(state->values()[0]);
  state->save();
  state->resetPin();
  state->deactivate();
  drainEvents();
  EXPECT_TRUE(repo.log.empty());
}

}  // namespace
}  // namespace qiro::test
