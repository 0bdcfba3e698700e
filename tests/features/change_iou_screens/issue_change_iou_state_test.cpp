// The issue screen's state: the amount rules, a blank name, what an issue
// writes (sale and customer ids), the right, failures and "Done".
#include <gtest/gtest.h>

#include "core/l10n/snack_text.h"
#include "features/change_iou/presentation/screens/issue_change_iou_state.h"
#include "features/change_iou_screens/change_iou_screens_fixture.h"

namespace qiro::change_iou::test {
namespace {

// The state lives in this class, so it is destroyed before the base fixture's database, bloc and
// navigator that it points to.
class IssueStateTest : public ChangeIouScreensTest {
 protected:
  // Builds a fresh state with a valid name, so a test has only to set what it is about. The new
  // state is constructed before the old one is destroyed, and references returned by an earlier
  // call then dangle.
  IssueChangeIouState& open(qint64 changeAmount = 0) {
    state = std::make_unique<IssueChangeIouState>(services());
    state->setChangeAmount(changeAmount);
    state->setNameText("Awa");
    return *state;
  }
  std::vector<std::pair<QString, QString>> messages() {
    return messages_;
  }
  // Connects to the state that exists now, so it must come after open(); a later open() makes a
  // new state that is not listened to.
  void listen() {
    QObject::connect(state.get(), &IssueChangeIouState::message,
                     [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages_.emplace_back(text.in(qiro::Language::english), tone);
                     });
  }
  std::int64_t iouCount() { return std::stoll(cell("SELECT COUNT(*) FROM change_ious_table")); }

  std::unique_ptr<IssueChangeIouState> state;
  std::vector<std::pair<QString, QString>> messages_;
};

TEST_F(IssueStateTest, TheAmountIsCheckedAgainstTheMinimumAndTheChangeOwed) {
  struct Case {
    qint64 owed;
    QString typed;
    QString error;  // empty: issued
  };
  // With 500 owed, 500 itself passes and 501 is refused, so the upper bound is inclusive. With 0
  // owed there is no upper bound and 25000 passes. Blanks and a comma do not stop " 1,00 " from
  // being issued. The twenty-digit figure does not fit in 64 bits and gets the same minimum error
  // as an empty field.
  const std::vector<Case> cases{
      {500, "500", ""},
      {500, " 1,00 ", ""},
      {500, "501", "Cannot exceed change owed: 500 FCFA"},
      {500, "0", "Minimum amount is 1 FCFA"},
      {500, "", "Minimum amount is 1 FCFA"},
      {0, "", "Minimum amount is 1 FCFA"},
      {0, "99999999999999999999", "Minimum amount is 1 FCFA"},
      {0, "25000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + " of " + std::to_string(c.owed));
    // The table is emptied for each row, so the count below is 0 or 1 for this case alone.
    run(db.customStatement("DELETE FROM change_ious_table"));
    auto& issue = open(c.owed);
    // The prefilled amount is checked only where change is owed; the rows that owe 0 are the
    // manual form.
    if (c.owed > 0) {
      EXPECT_EQ(issue.amountText(), QString::number(c.owed));
    }
    issue.setAmountText(c.typed);
    run(issue.generateCodeTask());
    EXPECT_EQ(issue.errorText(), c.error);
    EXPECT_EQ(issue.issued(), c.error.isEmpty());
    EXPECT_EQ(iouCount(), c.error.isEmpty() ? 1 : 0);
    // An edit of the amount clears the text.
    issue.setAmountText(c.typed + "1");
    EXPECT_EQ(issue.errorText(), "");
  }
}

// An owed amount of 0 selects the manual wording; 1500 selects the other one and is shown grouped
// as 1,500.
TEST_F(IssueStateTest, TheHintTellsTheManualFormFromTheChangeOwed) {
  EXPECT_EQ(open(0).hintText(), "Set how much change to owe the customer.");
  EXPECT_EQ(open(1500).hintText(), "Change owed: 1,500 FCFA. Adjust if giving partial.");
}

TEST_F(IssueStateTest, ABlankNameDoesNothingAtAll) {
  auto& issue = open(500);
  issue.setAmountText("0");  // would be refused, but the name comes first
  issue.setNameText("   ");
  run(issue.generateCodeTask());
  EXPECT_EQ(issue.errorText(), "");
  EXPECT_FALSE(issue.issued());
  // The empty haptics list shows that the blank name ends the task before any feedback, and not
  // just before the write.
  EXPECT_TRUE(haptics.events.empty());
  EXPECT_EQ(iouCount(), 0);
}

TEST_F(IssueStateTest, AnIssueFromASaleOrAProfileKeepsItsLinksAndShowsTheCode) {
  struct Case {
    QString saleId;
    QString customerId;
    std::string rowSale, rowCustomer;
  };
  // One row has only a sale and the other only a customer. The id left as an empty string must be
  // stored as SQL null, not as empty text.
  for (const Case& c : std::vector<Case>{{"sale-1", "", "sale-1", "NULL"}, {"", "cust-1", "NULL", "cust-1"}}) {
    run(db.customStatement("DELETE FROM change_ious_table"));
    auto& issue = open(0);
    issue.setSaleId(c.saleId);
    issue.setCustomerId(c.customerId);
    issue.setNameText("  Awa Ngono ");
    issue.setAmountText("750");
    run(issue.generateCodeTask());
    ASSERT_TRUE(issue.issued());
    EXPECT_EQ(issue.issuedName(), "Awa Ngono");
    EXPECT_EQ(issue.issuedAmountText(), "750 FCFA change owed");
    EXPECT_FALSE(issue.loading());
    // IFNULL is needed because joining text with a null gives null in SQL, which would lose the
    // whole line. The name comes back trimmed, and the stored code must be the one the screen
    // shows.
    EXPECT_EQ(cell("SELECT IFNULL(sale_id, 'NULL') || '|' || IFNULL(customer_id, 'NULL') || '|' || customer_name || "
                   "'|' || issued_by_employee_id || '|' || store_id || '|' || code FROM change_ious_table"),
              c.rowSale + "|" + c.rowCustomer + "|Awa Ngono|e1|s1|" + issue.issuedCode().toStdString());
    EXPECT_EQ(haptics.events.back(), design::HapticKind::heavy);
  }
}

TEST_F(IssueStateTest, WithoutTheRightTheButtonIsOffAndTheStateRefuses) {
  struct Case {
    const char* name;
    std::optional<StoreModel> store;
    bool canIssue;
  };
  // The row without a store has to run first: once loadStores has run, the bloc keeps a current
  // store for the rows after it. That first row may issue because the id to write comes from the
  // secure store, which the fixture has already filled with s1.
  const std::vector<Case> cases{
      {"no current store", std::nullopt, true},
      {"owner", iouStore("s1"), true},
      {"salesperson with the right", iouStore("s1", "salesperson", Json{{"can_issue_iou", true}}), true},
      {"salesperson without it", iouStore("s1", "salesperson", Json{{"can_settle_iou", true}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(db.customStatement("DELETE FROM change_ious_table"));
    if (c.store) loadStores({*c.store}, "s1");
    // The state is opened after the stores are loaded, so it starts with the rights of this row.
    auto& issue = open(0);
    issue.setAmountText("100");
    EXPECT_EQ(issue.canIssue(), c.canIssue);
    // The task is called directly although the button would be off, which shows that the refusal
    // is in the state as well as in the button.
    run(issue.generateCodeTask());
    EXPECT_EQ(issue.issued(), c.canIssue);
    EXPECT_EQ(iouCount(), c.canIssue ? 1 : 0);
  }
}

TEST_F(IssueStateTest, FailuresKeepTheFormAndSayWhyInRed) {
  // No current store in the secure store: the generic text.
  run(secure.deleteKey("current_store_id"));
  auto& issue = open(0);
  // Listening starts after open() because it needs the state to exist, and before the first issue
  // so that its message is caught.
  listen();
  issue.setAmountText("100");
  run(issue.generateCodeTask());
  EXPECT_FALSE(issue.issued());
  EXPECT_FALSE(issue.loading());
  EXPECT_EQ(issue.amountText(), "100");
  EXPECT_EQ(issue.nameText(), "Awa");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages().back(), std::make_pair(QString("Something went wrong. Try again"), QString("error")));

  // Every code of the store held: its own text.
  run(memory->write("current_store_id", "s1"));
  // The recursion counts from 1000 to 9999, which makes 9,000 rows and uses up the four-digit
  // codes of s1. Leaving one out would let the issue below succeed.
  run(db.customStatement(
      "WITH RECURSIVE n(c) AS (SELECT 1000 UNION ALL SELECT c + 1 FROM n WHERE c < 9999) "
      "INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, issued_at) "
      "SELECT 'i' || c, 's1', 'x', CAST(c AS TEXT), 1, 1 FROM n"));
  // The same state is used again after its first failure, so a failure must leave it ready for
  // another try.
  run(issue.generateCodeTask());
  EXPECT_FALSE(issue.issued());
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages().back(),
            std::make_pair(QString("All 9,000 change codes of this store are in use. Settle some IOUs first."),
                           QString("error")));
}

TEST_F(IssueStateTest, AScreenClosedWhileTheStoreIsReadIssuesNothing) {
  auto& issue = open(0);
  issue.setAmountText("100");
  gated->holding = true;
  // This variant returns at once, unlike the task that the other tests run to its end. The read of
  // the secure store is then parked at the gate.
  issue.generateCode();
  ASSERT_EQ(gated->held.size(), 1u);
  // The state must be destroyed while the read is still held. Releasing it afterwards resumes work
  // whose owner is gone, and the count of 0 shows that no row was written.
  state.reset();
  gated->holding = false;
  gated->release(0);
  qiro::test::drainEvents();
  EXPECT_EQ(iouCount(), 0);
}

TEST_F(IssueStateTest, DoneMakesTheHomeTheWholeStack) {
  // Two targets show that the route comes from the service and is not fixed. The stack must equal
  // a list of one, so any screen left under the home would fail the test.
  for (const std::string target : {"/salesperson", "/dashboard"}) {
    home = target;
    open(0).done();
    EXPECT_EQ(nav.stack(), std::vector<std::string>{target});
  }
}

}  // namespace
}  // namespace qiro::change_iou::test
