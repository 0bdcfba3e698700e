// The expense book: insert, list and watch, local edits and deletes, the
// pull's bulk write and the remote-id lookup.
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace qiro::test {
namespace {

// Builds an expense with a fixed category and description. It leaves remoteId, syncStatus and
// createdAt unset, so a test gets the database's defaults unless it sets them itself. The time is
// given in Unix seconds.
LocalExpensesCompanion expense(const std::string& id, std::int64_t at, std::int64_t amount = 5000,
                               const std::string& storeId = "st") {
  return LocalExpensesCompanion{.id = id,
                                .storeId = storeId,
                                .category = std::string("rent"),
                                .description = std::optional<std::string>("May"),
                                .amount = amount,
                                .expenseDate = atSeconds(at)};
}

// Two ways back to the stored rows: ids() goes through the store's list query and so shows its
// filter and order, while read() fetches one row by its key, whatever its store.
class ExpensesTest : public SalesTest {
 protected:
  // Keeps the order the query returned, so comparing the result with a vector also checks the
  // sorting.
  std::vector<std::string> ids(const std::string& storeId) {
    std::vector<std::string> out;
    for (const auto& e : await(db().sales().getExpensesForStore(storeId))) out.push_back(e.id);
    return out;
  }
  LocalExpense read(const std::string& id) {
    // The lookup gives no row for an unknown id. Throwing with that id makes the test fail with a
    // clear message instead of dereferencing nothing.
    const auto row = await(db().selectSingle(AppDatabase::localExpenses, AppDatabase::localExpenses.id.equals(id)));
    if (!row) throw std::runtime_error("no expense " + id);
    return *row;
  }
};

TEST_F(ExpensesTest, InsertTakesDefaultsAndRefusesAnExistingId) {
  // The date, creation time, sync status and description are left out on purpose: the count below
  // matches only if the table fills them in.
  const LocalExpensesCompanion minimal{.id = "exp_1", .storeId = "st", .category = "transport", .amount = 700};
  EXPECT_GT(await(db().sales().insertExpense(minimal)), 0);
  // The defaults come from SQLite's own clock, in whole seconds.
  EXPECT_EQ(raw().scalar("SELECT COUNT(*) FROM local_expenses WHERE expense_date = created_at AND "
                         "expense_date BETWEEN strftime('%s','now') - 5 AND strftime('%s','now') + 5 "
                         "AND sync_status = 'pending_create' AND description IS NULL AND remote_id IS NULL"),
            1);
  // Same id with amount 1: if the insert replaced the row instead of failing, the amount read back
  // would be 1, not 700.
  const auto again = expense("exp_1", kNowSeconds, 1);
  EXPECT_NE(failureOf(db().sales().insertExpense(again)), "");
  EXPECT_EQ(read("exp_1").amount, 700);
  // Amount has no default to fall back on, and the error has to name the missing column.
  const LocalExpensesCompanion noAmount{.id = "exp_2", .storeId = "st", .category = "rent"};
  EXPECT_NE(failureOf(db().sales().insertExpense(noAmount)).find("amount"), std::string::npos);
}

TEST_F(ExpensesTest, ListsAreNewestFirstPerStoreAndTheWatchFollowsWrites) {
  // Inserted as old, new, mid, so insertion order cannot pass for date order. "away" has the same
  // time as "new" and is kept out by its store alone.
  for (const auto& e : {expense("old", kNowSeconds - 100), expense("new", kNowSeconds),
                        expense("mid", kNowSeconds - 50), expense("away", kNowSeconds, 1, "st2")}) {
    await(db().sales().insertExpense(e));
  }
  EXPECT_EQ(ids("st"), (std::vector<std::string>{"new", "mid", "old"}));
  EXPECT_TRUE(ids("none").empty());

  std::vector<std::vector<std::string>> seen;
  auto watch = db().sales().watchExpensesForStore("st", [&](const std::vector<LocalExpense>& rows) {
    std::vector<std::string> got;
    for (const auto& r : rows) got.push_back(r.id);
    seen.push_back(got);
  });
  await(db().sales().deleteExpenseLocal("mid"));
  // Two deliveries in total: the list at the start and the list after the delete. The wait is
  // needed because the second one may arrive after the delete has returned.
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"new", "old"}));
  // A delete that matches no row completes without an error.
  EXPECT_EQ(failureOf(db().sales().deleteExpenseLocal("never there")), "");
}

TEST_F(ExpensesTest, AnEditWritesItsFourColumnsAndNothingElse) {
  // status is the row's state before the edit, description is what the edit passes in, and stored
  // is what must be read back.
  struct Case {
    const char* name;
    const char* status;
    std::optional<std::string> description;
    std::optional<std::string> stored;
  };
  // The builder stores "May" first, so the case without a description shows that a missing value
  // overwrites the column with NULL rather than leaving it alone.
  const std::vector<Case> cases{
      {"still pending creation", "pending_create", std::string("June"), std::string("June")},
      {"synced", "synced", std::nullopt, std::nullopt},
      {"empty description", "sync_failed", std::string(""), std::nullopt},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each takes an id of its own: e1, e2, e3.
    const std::string id = "e" + std::to_string(++n);
    // The expense date lies one hour back and the creation time two, so an edit that reset either
    // to the current time or swapped them would show.
    auto row = expense(id, kNowSeconds - 3600);
    row.syncStatus = std::string(c.status);
    row.remoteId = std::optional<std::string>("srv-" + id);
    row.createdAt = atSeconds(kNowSeconds - 7200);
    await(db().sales().insertExpense(row));

    await(db().sales().updateExpenseLocal(9900, "supplies", c.description, id));
    const auto e = read(id);
    EXPECT_EQ(e.category, "supplies");
    EXPECT_EQ(e.amount, 9900);
    EXPECT_EQ(e.description, c.stored);
    // The edit sets this status from each of the three starting states, even for a row that was
    // still pending_create.
    EXPECT_EQ(e.syncStatus, "pending_update");
    EXPECT_EQ(db::toUnixSeconds(e.expenseDate), kNowSeconds - 3600);
    EXPECT_EQ(db::toUnixSeconds(e.createdAt), kNowSeconds - 7200);
    EXPECT_EQ(e.remoteId, "srv-" + id);
    EXPECT_EQ(e.storeId, "st");
  }
  EXPECT_EQ(failureOf(db().sales().updateExpenseLocal(1, "rent", std::nullopt, "unknown")), "");
}

TEST_F(ExpensesTest, ThePullReplacesRowsWholeInOneNotifiedBatch) {
  // A local edit not yet uploaded, under an id the pull also brings: the bulk write replaces it
  // without regard to its pending status.
  auto local = expense("srv-1", kNowSeconds - 10, 100);
  local.syncStatus = std::string("pending_update");
  await(db().sales().insertExpense(local));

  int notifications = 0;
  // Subscribed after the first insert, so the counter holds the bulk writes alone.
  TableUpdateQuery query{.tables = {"local_expenses"}};
  auto subscription = db().tableUpdates(query, [&](const auto&) { ++notifications; });
  std::vector<LocalExpensesCompanion> pulled;
  for (const char* id : {"srv-1", "srv-2"}) {
    // The size is 0 and then 1, so srv-1 lies 20 seconds back and srv-2 30. That gives the
    // newest-first order srv-1, srv-2 checked at the end.
    auto e = expense(id, kNowSeconds - 20 - 10 * static_cast<std::int64_t>(pulled.size()), 4000);
    e.remoteId = std::optional<std::string>(id);
    e.syncStatus = std::string("synced");
    // Sets the description to null, since the builder would otherwise put "May" into the pulled
    // row.
    e.description = std::optional<std::string>();
    pulled.push_back(e);
  }
  await(db().sales().bulkInsertExpenses(pulled));
  EXPECT_EQ(notifications, 1);
  const auto replaced = read("srv-1");
  EXPECT_EQ(replaced.amount, 4000);
  EXPECT_EQ(replaced.syncStatus, "synced");
  EXPECT_EQ(replaced.description, std::nullopt);
  EXPECT_EQ(await(db().sales().expenseRemoteId("srv-2")), "srv-2");

  // One bad companion rolls the whole batch back.
  auto bad = expense("srv-3", kNowSeconds);
  // Category is required, so this companion cannot be written. The valid srv-4 stands before it in
  // the batch, and its absence afterwards shows that the batch is undone as a whole.
  bad.category = Value<std::string>::absent();
  const std::vector<LocalExpensesCompanion> broken{expense("srv-4", kNowSeconds), bad};
  EXPECT_NE(failureOf(db().sales().bulkInsertExpenses(broken)), "");
  EXPECT_EQ(ids("st"), (std::vector<std::string>{"srv-1", "srv-2"}));
  // Still 1 from the first batch: a batch that rolled back announces nothing.
  EXPECT_EQ(notifications, 1);
}

TEST_F(ExpensesTest, RemoteIdIsNullWithoutRowOrValue) {
  // The builder sets no remote id. The lookup answers the same for this row as for a missing one,
  // so a caller cannot tell the two apart by it.
  const auto e = expense("exp_1", kNowSeconds);
  await(db().sales().insertExpense(e));
  EXPECT_EQ(await(db().sales().expenseRemoteId("exp_1")), std::nullopt);
  EXPECT_EQ(await(db().sales().expenseRemoteId("missing")), std::nullopt);
}

}  // namespace
}  // namespace qiro::test
