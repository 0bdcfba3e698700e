// The members list screen's state: its phases, the cards, the invitation
// and resend outcomes with the PIN sheet, the removal, the details round
// trip, store switches, and what a salesperson is offered.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

#include "core/bloc/locale_cubit.h"
#include "features/employees/presentation/list/employees_state.h"
#include "features/employees_screens/screens_fixture.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using namespace employees;

// Builds the list state over the fixture's repository and navigator and checks what it shows and
// asks for. With a store loaded, constructing the state requests the list at once, so that answer
// is normally set beforehand; without a store nothing is requested. The repository's log keeps
// requests in order, which is how a test tells a reload from a change made in place. Results
// arrive while events are drained. Messages and requests for the PIN sheet are separate signals,
// as one outcome may raise both.
class EmployeesStateTest : public EmployeesScreenTest {
 protected:
  std::unique_ptr<EmployeesState> make() { return std::make_unique<EmployeesState>(services(), nullptr); }

  // The messages so far as "tone: text".
  static std::vector<std::string> messages(const QSignalSpy& spy) {
    std::vector<std::string> out;
    // Each entry holds the text first and the tone second.
    for (const auto& args : spy) {
      out.push_back(args.at(1).toString().toStdString() + ": " + qiro::test::snackText(args.at(0)).toStdString());
    }
    return out;
  }

  EmployeeModel pendingSeller() {
    EmployeeModel m = memberNamed("b", "ben");
    m.email = "ben@shop.cm";
    // The spaces and the capital are deliberate: the status must still count as pending.
    m.status = " Invited ";
    m.inviteEmailSent = false;
    m.salespersonCode = "B7";
    return m;
  }
};

TEST_F(EmployeesStateTest, CardsShowMedalsPendingResendAndFigures) {
  loadStore();
  EmployeeModel top = memberNamed("a", "awa");
  top.rank = 1;
  top.totalRevenue = 1234567;
  top.totalSales = 12;
  EmployeeModel manager = memberNamed("c", "carl");
  manager.role = "manager";
  manager.inviteEmailSent = false;
  manager.totalRevenue = 0;
  manager.totalSales = 0;
  manager.status = "deactivated";
  repo.listAnswer.set(std::vector<EmployeeModel>{top, pendingSeller(), manager});
  auto state = make();
  drainEvents();
  ASSERT_EQ(state->phase(), "list");
  const auto& cards = state->cards();
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards[0].avatar, "🥇");
  EXPECT_EQ(cards[0].revenue, "1,234,567 FCFA");  // as the member's detail shows it
  EXPECT_EQ(cards[0].sales, "12 sales");
  EXPECT_FALSE(cards[0].pending);
  // Without a rank there is no medal, and the avatar is the first letter of "ben" in upper case.
  EXPECT_EQ(cards[1].avatar, "B");
  EXPECT_TRUE(cards[1].pending);
  EXPECT_TRUE(cards[1].showResend);
  EXPECT_EQ(cards[1].code, "Code: B7");
  EXPECT_EQ(cards[1].email, "ben@shop.cm");
  EXPECT_FALSE(cards[2].showResend);  // another role never shows the pill
  EXPECT_TRUE(cards[2].deactivated);
  EXPECT_FALSE(cards[0].deactivated);
  // Zero figures are left blank rather than shown as an amount of 0.
  EXPECT_EQ(cards[2].revenue, "");
  EXPECT_EQ(cards[2].sales, "");
  EXPECT_EQ(repo.log, std::vector<std::string>{"get s1"});
}

// A language switch made while the list is open rewords its cards.
TEST_F(EmployeesStateTest, CardsFollowALanguageSwitch) {
  loadStore();
  LocaleCubit locale{SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false};
  employees::EmployeesServices withLocale = services();
  withLocale.locale = &locale;
  EmployeeModel seller = pendingSeller();
  seller.totalSales = 3;
  repo.listAnswer.set(std::vector<EmployeeModel>{seller});
  // Declared after the locale it points to, so it is destroyed first and never holds a dangling
  // pointer.
  EmployeesState state(withLocale, nullptr);
  drainEvents();
  ASSERT_EQ(state.cards().size(), 1u);
  ASSERT_EQ(state.cards()[0].sales, "3 sales");

  ASSERT_TRUE(locale.setLocale("fr"));
  drainEvents();
  ASSERT_EQ(state.cards().size(), 1u);
  // The card's texts are built in the chosen language, so they have to be rebuilt when it changes.
  // Both the plural and the label's spacing before the colon differ in French.
  EXPECT_EQ(state.cards()[0].sales, "3 ventes");
  EXPECT_EQ(state.cards()[0].code, "Code : B7");
}

TEST_F(EmployeesStateTest, PhasesFollowTheCubit) {
  auto idle = make();  // no store: nothing asked, the empty state
  EXPECT_EQ(idle->phase(), "empty");
  EXPECT_TRUE(repo.log.empty());
  idle.reset();  // the list's one answer is for the state below

  loadStore();
  auto state = make();
  // The request starts in the constructor, so the loading phase shows before any event is handled.
  EXPECT_EQ(state->phase(), "loading");
  repo.listAnswer.set(left("offline"));
  drainEvents();
  EXPECT_EQ(state->phase(), "error");
  repo.listAnswer = {};
  repo.listAnswer.set(std::vector<EmployeeModel>{});
  state->reload();
  drainEvents();
  // A store without members and no store at all end in the same phase.
  EXPECT_EQ(state->phase(), "empty");
}

TEST_F(EmployeesStateTest, InvitationOutcomes) {
  loadStore();
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa")});
  auto state = make();
  drainEvents();
  QSignalSpy said(state.get(), &EmployeesState::message);
  QSignalSpy pins(state.get(), &EmployeesState::tempPinRequested);

  // The address has no dot after the @, so the form's check refuses it. The log still holds only
  // the first list request.
  EXPECT_FALSE(state->invite("Abel", "abel@shop"));  // fails its check: nothing sent
  EXPECT_EQ(repo.log.size(), 1u);

  struct Case {
    Either<StaffInvitation> answer;
    const char* message;
    bool sheet;
  };
  // The sheet opens only when the email failed and there is a PIN to share. The third case has a
  // PIN, but it was emailed; the second has none. The last shows that the repository's own text is
  // replaced by a general one.
  const Case cases[] = {
      {StaffInvitation{.emailSent = false, .employee = memberNamed("n", "Abel"), .tempPin = "4821"},
       "warning: Employee added but email could not be sent. Share the PIN manually.", true},
      {StaffInvitation{.emailSent = false, .employee = memberNamed("m", "Abel"), .tempPin = ""},
       "warning: Employee added but email could not be sent. Share the PIN manually.", false},
      {StaffInvitation{.emailSent = true, .employee = memberNamed("o", "Abel"), .tempPin = "1"},
       "success: Invitation sent!", false},
      {left("Email in use"), "error: Failed to invite employee", false},
  };
  for (const Case& c : cases) {
    said.clear();
    pins.clear();
    repo.inviteAnswer = {};
    repo.inviteAnswer.set(c.answer);
    // True means that the form was accepted, not that the invitation succeeded: the failing case
    // returns true as well.
    ASSERT_TRUE(state->invite(" Abel ", " abel@shop.cm "));
    drainEvents();
    EXPECT_EQ(messages(said), std::vector<std::string>{c.message});
    ASSERT_EQ(pins.size(), c.sheet ? 1 : 0) << c.message;
    if (c.sheet) {
      EXPECT_FALSE(pins.at(0).at(0).toBool());
      EXPECT_EQ(pins.at(0).at(1).toString(), "Abel");
      EXPECT_EQ(pins.at(0).at(2).toString(), "4821");
    }
  }
  // Entry 0 is the list request, so entry 1 is the first invitation. The name and the address were
  // typed with spaces around them and are sent trimmed.
  EXPECT_EQ(repo.log.at(1), R"(add s1 {"email":"abel@shop.cm","fullName":"Abel"})");
  // The members n, m and o were added in turn after a, and the failed case added nobody, so o
  // comes last.
  EXPECT_EQ(state->cards().back().id, "o");  // appended at the end, no reload
}

TEST_F(EmployeesStateTest, ResendOutcomesAndThePinSheet) {
  loadStore();
  repo.listAnswer.set(std::vector<EmployeeModel>{pendingSeller()});
  auto state = make();
  drainEvents();
  QSignalSpy said(state.get(), &EmployeesState::message);
  QSignalSpy pins(state.get(), &EmployeesState::tempPinRequested);

  // Unlike an invitation, a resend opens the sheet even though the email went out, because a PIN
  // came back.
  repo.pinAnswer.set(TempPinResult{.emailSent = true, .tempPin = "7788"});
  state->resend("b");
  drainEvents();
  EXPECT_EQ(messages(said), std::vector<std::string>{"success: Invitation sent!"});
  ASSERT_EQ(pins.size(), 1);
  EXPECT_TRUE(pins.at(0).at(0).toBool());  // no warning line
  EXPECT_EQ(pins.at(0).at(1).toString(), "ben");
  EXPECT_EQ(repo.log.back(), "get s1");  // the list is reloaded

  // A failed resend has no PIN to share: its own text, no sheet, no reload.
  said.clear();
  pins.clear();
  // Without this, the reload from the successful resend would still be in the log and hide whether
  // the failed one asks again.
  repo.log.clear();
  repo.pinAnswer = {};
  repo.pinAnswer.set(left("boom"));
  state->resend("b");
  drainEvents();
  EXPECT_EQ(messages(said), std::vector<std::string>{"error: Could not resend the invitation. Try again."});
  EXPECT_EQ(pins.size(), 0);
  EXPECT_EQ(repo.log, std::vector<std::string>{"resend s1 b"});
}

TEST_F(EmployeesStateTest, ARefusedRemovalNamesTheMember) {
  loadStore();
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa"), pendingSeller()});
  auto state = make();
  drainEvents();
  QSignalSpy said(state.get(), &EmployeesState::message);
  state->remove("a");
  // The card goes at once, before the server has answered.
  EXPECT_EQ(state->cards().size(), 1u);
  repo.removeAnswer.set(left("no"));
  drainEvents();
  // The refusal puts the card back, so the list returns from one to two. The name has to be kept
  // for the message, as the card was gone in between.
  EXPECT_EQ(state->cards().size(), 2u);
  EXPECT_EQ(messages(said), std::vector<std::string>{"error: Failed to remove Awa"});
}

TEST_F(EmployeesStateTest, DetailsReloadOnlyAfterTrue) {
  loadStore();
  repo.listAnswer.set(std::vector<EmployeeModel>{pendingSeller()});
  auto state = make();
  drainEvents();
  repo.log.clear();
  state->openDetails("b");
  ASSERT_EQ(navigator.calls().back().location, "/employees/b");
  // The whole member travels with the navigation, so the detail screen can show it without asking
  // again.
  EXPECT_EQ(navigator.calls().back().value.value<EmployeeModel>().salespersonCode, "B7");
  // Closing with false means that nothing was changed, and the list is left as it is. Only the
  // true below asks for it anew.
  navigator.popWith(QVariant(false));
  drainEvents();
  EXPECT_TRUE(repo.log.empty());
  state->openDetails("b");
  navigator.popWith(QVariant(true));
  drainEvents();
  EXPECT_EQ(repo.log, std::vector<std::string>{"get s1"});
}

TEST_F(EmployeesStateTest, AStoreSwitchReloadsForTheNewStore) {
  loadStore();
  repo.listAnswer.set(std::vector<EmployeeModel>{memberNamed("a", "Awa")});
  auto state = make();
  drainEvents();
  // The test never calls reload(); the state notices the new store by itself.
  switchTo("s2");
  EXPECT_EQ(repo.log.back(), "get s2");
}

TEST_F(EmployeesStateTest, ASalespersonIsOfferedNoManagement) {
  role = "salesperson";
  loadStore("s1", "salesperson");
  repo.listAnswer.set(std::vector<EmployeeModel>{pendingSeller()});
  auto state = make();
  drainEvents();
  EXPECT_FALSE(state->canManage());
  // The same member shows the pill to a manager, so here it is the viewer's role that hides it.
  EXPECT_FALSE(state->cards().front().showResend);
  QSignalSpy said(state.get(), &EmployeesState::message);
  // The input passes the form's check, so the answer is true, yet the log below shows that no
  // invitation was sent.
  EXPECT_TRUE(state->invite("Abel", "abel@shop.cm"));
  state->resend("b");
  state->remove("b");
  drainEvents();
  EXPECT_EQ(repo.log, std::vector<std::string>{"get s1"});
  // The refused removal does not take the card away even for a moment, unlike the one a manager
  // starts.
  EXPECT_EQ(state->cards().size(), 1u);
}

TEST_F(EmployeesStateTest, ThePinIsCopiedUnspaced) {
  auto state = make();
  QSignalSpy said(state.get(), &EmployeesState::message);
  EXPECT_EQ(state->spaced("4821"), "4 8 2 1");
  // The spaces are for reading only; a PIN pasted with them would not match.
  state->copyPin("4821");
  EXPECT_EQ(clipboardRecord.texts, std::vector<QString>{"4821"});
  EXPECT_EQ(messages(said), std::vector<std::string>{"success: Copied to clipboard"});
}

}  // namespace
}  // namespace qiro::test
