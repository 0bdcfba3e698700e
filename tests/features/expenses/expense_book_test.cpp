// The expense book's writes and their queue entries, the screen's rules
// (labels, amounts, the month's total) and the screen state over them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/utils/json.h"
#include "features/expenses/domain/expense_rules.h"
#include "features/expenses/expenses_fixture.h"

namespace qiro::expenses::test {
namespace {

// An amount is taken as the field shows it, or refused with the reason.
TEST(ExpenseRules, TypedAmounts) {
  const std::string invalid = "Please enter a valid amount";
  const std::string cents = "FCFA amounts have no cents: enter a whole amount.";
  const std::string tooLarge = "Amounts above 1,000,000,000,000 are not accepted";
  // A number means the text is accepted with that value, a string means it is refused with that
  // message. Spaces and commas may group digits, so " 1 500 " gives 1500, but the comma in "12,50"
  // marks cents. Zero cents pass: "15000.00" gives 15000. The bound itself is accepted and one
  // more is not; the last case still fits 64 bits, so it is refused for its size.
  const std::vector<std::pair<std::string, std::variant<std::int64_t, std::string>>> cases{
      {" 1 500 ", 1500},     {"15000.00", 15000},   {"1,000,000,000,000", 1'000'000'000'000},
      {"12,50", cents},      {"12.49", cents},      {"0", invalid},
      {"", invalid},         {",,", invalid},       {" . ", invalid},
      {"1 000 000 000 001", tooLarge},              {"9223372036854775807", tooLarge},
  };
  for (const auto& [typed, expected] : cases) {
    SCOPED_TRACE(typed);
    const auto read = validExpenseAmount(typed, defaultCurrency, Language::english);
    if (const auto* amount = std::get_if<std::int64_t>(&expected)) {
      ASSERT_TRUE(read.has_value()) << read.error().message;
      EXPECT_EQ(*read, *amount);
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_EQ(read.error().message, std::get<std::string>(expected));
    }
  }
}

TEST(ExpenseRules, CategoryLabels) {
  struct Case {
    const char* key;
    const char* english;
    const char* french;
  };
  // Known keys match in any letter case and are translated. An unknown key is made readable
  // instead, the same in both languages: "_fuel_" loses its underscores and gets a capital. A key
  // with nothing left but blanks or underscores becomes "Other".
  const Case cases[] = {
      {"rent", "Rent", "Loyer"},
      {"Rent", "Rent", "Loyer"},
      {"ELECTRICITY", "Electricity", "Électricité"},
      {"office_supplies", "Office supplies", "Office supplies"},
      {"_fuel_", "Fuel", "Fuel"},
      {"", "Other", "Autre"},
      {"  ", "Other", "Autre"},
      {"__", "Other", "Autre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(expenseCategoryLabel(c.key, Language::english), c.english);
    EXPECT_EQ(expenseCategoryLabel(c.key, Language::french), c.french);
  }
}

using ExpenseBookTest = ExpensesTest;

TEST_F(ExpenseBookTest, AddWritesTheRowAndItsCreateEntryForItsStore) {
  const std::string id = run(book.addExpense("s1", {.category = "transport", .description = "  taxi  ", .amount = 13}));
  // The id comes from the clock in milliseconds; the fake clock stands still, so it can be
  // foretold exactly.
  EXPECT_EQ(id, "exp_" + std::to_string(fake.nowMillis()));
  // Joining the columns checks the row in one comparison. In SQL a null part makes the whole text
  // null, so a missing value would fail here too. The description has lost its outer spaces.
  EXPECT_EQ(cell("SELECT store_id || '|' || category || '|' || description || '|' || amount || '|' || sync_status "
                 "FROM local_expenses WHERE id = ?",
                 {id}),
            "s1|transport|taxi|13|pending_create");
  // The queue entry's id is derived from the expense's id, which lets later changes find it.
  EXPECT_EQ(queueIds(), std::vector<std::string>{"sync_" + id});
  const Json payload = Json::parse(cell("SELECT payload FROM sync_queue"));
  EXPECT_EQ(payload["storeId"], "s1");
  EXPECT_EQ(payload["category"], "transport");
  EXPECT_EQ(payload["description"], "taxi");
  EXPECT_EQ(payload["amount"], 13);
  EXPECT_TRUE(payload.contains("expenseDate"));
  // One request for an upload per add, counted by the fixture's callback.
  EXPECT_EQ(syncRequests, 1);

  // A blank description is stored as none.
  fake.setNow(fake.now() + std::chrono::seconds(1));
  const std::string bare = run(book.addExpense("s1", {.category = "rent", .description = "   ", .amount = 5}));
  // An empty string would come back as "" and fail, so this tells a true null from a blank text.
  EXPECT_EQ(cell("SELECT IFNULL(description, 'NULL') FROM local_expenses WHERE id = ?", {bare}), "NULL");
}

TEST_F(ExpenseBookTest, TwoAddsInOneMillisecondTakeTheNextFreeId) {
  const std::string first = run(book.addExpense("s1", {.category = "rent", .amount = 1}));
  const std::string second = run(book.addExpense("s1", {.category = "rent", .amount = 2}));
  EXPECT_EQ(first, "exp_" + std::to_string(fake.nowMillis()));
  // The clock has not moved, so both adds start from the same millisecond. The first id is taken
  // and the second add moves on by one instead of failing or overwriting the row.
  EXPECT_EQ(second, "exp_" + std::to_string(fake.nowMillis() + 1));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 2);
  EXPECT_EQ(queueIds(), (std::vector<std::string>{"sync_" + first, "sync_" + second}));
}

TEST_F(ExpenseBookTest, AFailedQueueWriteLeavesNoExpense) {
  // The trigger makes each insert into the queue fail. The expense row must then go as well: a row
  // without its entry would never be uploaded.
  run(db.customStatement("CREATE TRIGGER refuse_queue BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  EXPECT_ANY_THROW(run(book.addExpense("s1", {.category = "rent", .amount = 100})));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 0);
  // No upload is asked for either, as the request belongs to a write that succeeded.
  EXPECT_EQ(syncRequests, 0);
}

TEST_F(ExpenseBookTest, TwoEditsLeaveOneUpdateEntryWithTheSecondValues) {
  // A synced row put in directly leaves the queue empty, so what is found there later comes from
  // the edits alone.
  addRow("exp_1", "office_supplies", 500, localTime(2026, 3, 1), "s1", "srv-1");
  EXPECT_TRUE(run(book.updateExpense("exp_1", {.category = "office_supplies", .description = "paper", .amount = 600})));
  EXPECT_TRUE(run(book.updateExpense("exp_1", {.category = "supplies", .description = "", .amount = 700})));
  // The entry is named after the expense, not after the edit, so the second edit takes the place
  // of the first and only 700 is sent.
  EXPECT_EQ(queueIds(), std::vector<std::string>{"sync_update_exp_1"});
  const Json payload = Json::parse(cell("SELECT payload FROM sync_queue"));
  EXPECT_EQ(payload["category"], "supplies");
  EXPECT_EQ(payload["amount"], 700);
  // A cleared description travels as an explicit null, in place of the "paper" of the first edit.
  EXPECT_TRUE(payload["description"].is_null());
  EXPECT_EQ(payload["storeId"], "s1");
  // The date in seconds is still that of 1 March: an edit without a date leaves the stored one
  // alone.
  EXPECT_EQ(cell("SELECT category || '|' || amount || '|' || sync_status || '|' || expense_date FROM local_expenses"),
            "supplies|700|pending_update|" +
                std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                   localTime(2026, 3, 1).time_since_epoch()).count()));
  // An expense that is gone is not edited.
  EXPECT_FALSE(run(book.updateExpense("exp_gone", {.category = "rent", .amount = 1})));
  // The refused edit queued nothing; the one entry is still that of exp_1.
  EXPECT_EQ(queueIds().size(), 1u);
}

TEST_F(ExpenseBookTest, DeletesBeforeAndAfterTheUpload) {
  // Never uploaded: its create and its edit leave the queue, nothing is queued.
  const std::string local = run(book.addExpense("s1", {.category = "rent", .amount = 100}));
  run(book.updateExpense(local, {.category = "rent", .amount = 200}));
  // One create and one update entry wait here, so the delete below has both to clear.
  ASSERT_EQ(queueIds().size(), 2u);
  run(book.deleteExpense(local));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 0);
  EXPECT_TRUE(queueIds().empty());

  // Uploaded: one delete entry with the server id, for the expense's store.
  addRow("exp_up", "rent", 300, localTime(2026, 3, 2), "s2", "srv-9");
  // Only the id is passed. The store "s2" in the payload is therefore read from the row, even
  // though the current store is "s1".
  run(book.deleteExpense("exp_up"));
  EXPECT_EQ(queueIds(), std::vector<std::string>{"sync_delete_exp_up"});
  const Json payload = Json::parse(cell("SELECT payload FROM sync_queue"));
  EXPECT_EQ(payload["remoteId"], "srv-9");
  EXPECT_EQ(payload["storeId"], "s2");
  EXPECT_EQ(cell("SELECT operation FROM sync_queue"), "delete");
}

// ---- the screen state ----------------------------------------------------------------

class ExpensesStateTest : public ExpensesTest {
 protected:
  // Replaces any earlier state. Both signals are connected before the events are drained, so
  // nothing sent during the first load is missed, and the drain lets the rows arrive before the
  // test reads them. Messages are kept in English whatever language the screen shows.
  ExpensesState& open() {
    state = std::make_unique<ExpensesState>(services());
    QObject::connect(state.get(), &ExpensesState::message,
                     [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages.emplace_back(text.in(qiro::Language::english), tone);
                     });
    QObject::connect(state.get(), &ExpensesState::sheetDone, [this] { ++closed; });
    qiro::test::drainEvents();
    return *state;
  }
  // Finds the role number by its name, as QML does, and reads the value as text; a boolean
  // therefore compares as "true" or "false".
  QString role(int row, const char* name) {
    const auto& model = state->expenseModel();
    return model.data(model.index(row), model.roleNames().key(name)).toString();
  }

  std::unique_ptr<ExpensesState> state;
  // Text and tone of each message, in the order sent.
  std::vector<std::pair<QString, QString>> messages;
  // How often the state asked for its sheet to close.
  int closed = 0;
};

TEST_F(ExpensesStateTest, ListsTheStoresExpensesWithThisMonthsTotal) {
  addRow("a", "transport", 13, localTime(2026, 3, 10), "s1");
  // Midnight on 1 March in Douala is still 23:00 on 28 February in UTC. The row counts only if the
  // month begins in local time.
  addRow("b", "office_supplies", 500, localTime(2026, 3, 1, 0), "s1", "srv-b");
  addRow("c", "Rent", 7000, localTime(2025, 3, 20), "s1", "srv-c");   // last year's March
  addRow("d", "rent", 90, localTime(2026, 2, 28, 23), "s1", "srv-d");  // last month
  addRow("e", "rent", 1, localTime(2026, 3, 11), "s2");                // another store
  auto& screen = open();
  ASSERT_TRUE(screen.hasStore());
  // Rows a to d; e belongs to "s2".
  EXPECT_EQ(screen.count(), 4);
  // 13 + 500 = 513. Neither last month's 90 nor the 7000 of March a year earlier is added, so the
  // year counts as well as the month.
  EXPECT_EQ(screen.monthTotalText(), "513 FCFA");
  EXPECT_EQ(role(0, "expenseId"), "a");
  EXPECT_EQ(role(0, "amountText"), "13 FCFA");
  EXPECT_EQ(role(0, "pending"), "true");
  EXPECT_EQ(role(0, "dateText"), "Mar 10, 2026");
  EXPECT_EQ(role(1, "categoryLabel"), "Office supplies");
  EXPECT_EQ(role(1, "pending"), "false");
  // Newest first: a, b, d, then c of 2025 in the last row.
  EXPECT_EQ(role(3, "categoryLabel"), "Rent");
  screen.setFrench(true);
  // The rows already listed change their labels and dates with the language, with no new load by
  // the test.
  EXPECT_EQ(role(3, "categoryLabel"), "Loyer");
  EXPECT_EQ(role(0, "dateText"), "10 mars 2026");
  EXPECT_EQ(screen.amountHint(), "Montant (FCFA)");

  // A row marked uploaded loses its mark at once.
  run(db.customUpdate("UPDATE local_expenses SET sync_status = 'synced', remote_id = 'srv-a' WHERE id = 'a'", {},
                      {"local_expenses"}));
  // The update names local_expenses as the table it changes, which tells those watching it; the
  // drain lets the new rows reach the model.
  qiro::test::drainEvents();
  EXPECT_EQ(role(0, "pending"), "false");
}

TEST_F(ExpensesStateTest, WithoutAStoreOnlyTheLoader) {
  // Taken away before the state opens, so it finds no current store from the start.
  run(memory->remove("current_store_id"));
  auto& screen = open();
  EXPECT_FALSE(screen.hasStore());
  // "100" and "rent" would be accepted with a store, so the missing store alone stops this save.
  run(screen.saveTask(screen.openSheet(), "", "100", "rent", ""));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 0);
}

TEST_F(ExpensesStateTest, SavingRefusesBadAmountsAndIsInertWhileWriting) {
  auto& screen = open();
  // openSheet gives a number that each save or delete must carry. A refusal leaves the number
  // usable, so this one serves until the first save that succeeds.
  const int sheet = screen.openSheet();
  for (const char* bad : {"0", "", ",,"}) {
    run(screen.saveTask(sheet, "", bad, "rent", ""));
  }
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.back(), (std::pair<QString, QString>{"Please enter a valid amount", "error"}));
  EXPECT_EQ(closed, 0);
  messages.clear();

  // Cents are never rounded away: the sheet stays and says why.
  run(screen.saveTask(sheet, "", "12,50", "transport", " taxi "));
  EXPECT_EQ(messages.back(),
            (std::pair<QString, QString>{"FCFA amounts have no cents: enter a whole amount.", "error"}));
  EXPECT_EQ(closed, 0);
  messages.clear();

  // A double tap on Save: the sheet's second save makes nothing.
  run(screen.saveTask(sheet, "", "13", "transport", " taxi "));
  // The first save is complete by now, so it is the used sheet number that stops this one, not a
  // write still under way.
  run(screen.saveTask(sheet, "", "13", "transport", " taxi "));
  qiro::test::drainEvents();
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 1);
  EXPECT_EQ(number("SELECT amount FROM local_expenses"), 13);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(messages.empty());  // an addition closes silently
  EXPECT_EQ(screen.monthTotalText(), "13 FCFA");

  // An edit keeps an unknown key it was given back, and says so.
  const std::string id = cell("SELECT id FROM local_expenses");
  // Puts a key without a translation into the row, as data from elsewhere might hold.
  run(db.customStatement("UPDATE local_expenses SET category = 'office_supplies'"));
  const int editSheet = screen.openSheet();
  // An expense id in the second argument makes this an edit; an empty one, as above, adds.
  run(screen.saveTask(editSheet, QString::fromStdString(id), "20", "office_supplies", ""));
  EXPECT_EQ(cell("SELECT category || amount FROM local_expenses"), "office_supplies20");
  EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{"Expense updated", "success"}}));

  // The sheet that saved deletes nothing more; a new one does.
  run(screen.removeTask(editSheet, QString::fromStdString(id)));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 1);
  run(screen.removeTask(screen.openSheet(), QString::fromStdString(id)));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 0);
  EXPECT_EQ(messages.back(), (std::pair<QString, QString>{"Expense deleted", "success"}));
  // One close each for the addition, the edit and the delete. The delete tried with the used sheet
  // number added none.
  EXPECT_EQ(closed, 3);
}

// "This Month" once showed 1,000,000,000,000 FCFA, as if exact, for an
// expense of the bound itself beside 77,500 of others.
TEST_F(ExpensesStateTest, AMonthPastTheMoneyBoundIsShownAsExceeded) {
  // Together with e2 this makes 1,000,000,077,500, which is past the bound, so the total is shown
  // as "more than" and not cut down to the bound.
  addRow("e1", "rent", 1'000'000'000'000, localTime(2026, 3, 2), "s1", "srv-1");
  addRow("e2", "transport", 77'500, localTime(2026, 3, 3), "s1", "srv-2");
  addRow("e3", "rent", 5'000, localTime(2026, 2, 3), "s1", "srv-3");  // last month: not summed
  auto& screen = open();
  EXPECT_EQ(screen.monthTotalText(), "> 1,000,000,000,000 FCFA");
  run(db.customUpdate("DELETE FROM local_expenses WHERE id = 'e1'", {}, {"local_expenses"}));
  qiro::test::drainEvents();
  // Once e1 is gone the sum is exact again: the exceeded mark follows the present rows and does
  // not stick.
  EXPECT_EQ(screen.monthTotalText(), "77,500 FCFA");
}

// An expense of 9,223,372,036,854,775,807 once made "This Month" negative.
TEST_F(ExpensesStateTest, AnAmountBeyondTheMoneyBoundIsRefusedAndTheMonthsTotalNeverWraps) {
  // Rows stored before the bound existed: their sum would overflow.
  addRow("old1", "rent", 9'000'000'000'000'000'000, localTime(2026, 3, 2), "s1", "srv-1");
  // Twice 9,000,000,000,000,000,000 is more than a 64-bit integer holds (about 9.22 × 10^18), so a
  // plain sum would overflow.
  addRow("old2", "rent", 9'000'000'000'000'000'000, localTime(2026, 3, 3), "s1", "srv-2");
  auto& screen = open();
  EXPECT_EQ(screen.monthTotalText(), "> 1,000,000,000,000 FCFA");  // past the bound: never shown as exact

  const QString tooLarge = "Amounts above 1,000,000,000,000 are not accepted";
  for (const char* typed : {"9,223,372,036,854,775,807", "1 000 000 000 001"}) {
    SCOPED_TRACE(typed);
    messages.clear();
    // Tried as an addition here and as an edit of old1 below, since both ways must apply the
    // bound.
    run(screen.saveTask(screen.openSheet(), "", typed, "rent", ""));
    run(screen.saveTask(screen.openSheet(), "old1", typed, "rent", ""));
    EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{tooLarge, "error"}, {tooLarge, "error"}}));
  }
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 2);
  // Rows put in by addRow queue nothing, so an empty queue proves that no refused save left an
  // entry.
  EXPECT_EQ(number("SELECT COUNT(*) FROM sync_queue"), 0);
  EXPECT_EQ(closed, 0);

  // The bound itself is an amount.
  run(screen.saveTask(screen.openSheet(), "", "1,000,000,000,000", "rent", ""));
  EXPECT_EQ(number("SELECT COUNT(*) FROM local_expenses"), 3);
}

}  // namespace
}  // namespace qiro::expenses::test
