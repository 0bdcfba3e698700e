// The expense pull: record mapping, and an uploaded expense matched with its
// local row rather than stored a second time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// Each case serves a canned answer at this path, runs pullExpenses and checks the rows, cursor and
// log lines left behind. A record is matched with a local row by remote_id; a synced match is
// updated under its local id, a pending one is kept, and an unmatched record becomes a new row.
// The cursor moves only when the pull succeeds with usable records.
constexpr const char* kExpenses = "/expenses";

// The local id differs from the remote one, so only a match on remote_id can find the row. The
// fixed rent and 100 show later whether a row was overwritten.
void layExpense(PullHarness& h, const std::string& id, std::optional<std::string> remoteId, const std::string& status) {
  h.exec(
      "INSERT INTO local_expenses (id, store_id, category, description, amount, expense_date, remote_id, "
      "sync_status, created_at) VALUES (?, 'store-1', 'rent', 'local', 100, 1000, ?, ?, 1000)",
      {id, remoteId, status});
}

TEST(ExpensePull, AnUploadedExpenseIsUpdatedInPlaceAndAPendingOneIsLeftAlone) {
  PullHarness h;
  layExpense(h, "local-1", "E1", "synced");           // recorded here, since uploaded
  layExpense(h, "local-2", "E2", "pending_update");   // changed here since
  h.serve(kExpenses, R"({"data":{"expenses":[
    {"id":"E1","category":"transport","amount":2500,"description":"taxi"},
    {"id":"E2","category":"other","amount":1},
    {"id":"E3","amount":"700"}
  ],"delta":{"cursor":"c1"}}})");
  h.run(pullExpenses(h.ctx()));

  // Two local rows plus E3. Matching on id alone would have added E1 and E2 as well and given 5.
  EXPECT_EQ(h.count("local_expenses"), 3);
  EXPECT_EQ(h.count("local_expenses", "remote_id = 'E1'"), 1);
  const auto updated = h.rowById("local_expenses", "local-1");
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->readText("category"), "transport");
  EXPECT_EQ(updated->readInt("amount"), 2500);
  EXPECT_EQ(updated->readText("sync_status"), "synced");
  const auto pending = h.rowById("local_expenses", "local-2");
  EXPECT_EQ(pending->readInt("amount"), 100);
  EXPECT_EQ(pending->readText("sync_status"), "pending_update");
  EXPECT_FALSE(h.rowById("local_expenses", "E2"));
  const auto added = h.rowById("local_expenses", "E3");
  ASSERT_TRUE(added);
  // E3 came without a category and with its amount as text: the first becomes "other", the second
  // is read as 700.
  EXPECT_EQ(added->readText("category"), "other");
  EXPECT_FALSE(added->readOptionalText("description"));
  EXPECT_EQ(added->readInt("amount"), 700);
  EXPECT_EQ(added->readText("remote_id"), "E3");
  EXPECT_EQ(h.cursor("expenses"), "c1");
  // E1 updated and E3 added make 2; the pending E2 is not counted.
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 expenses"));
  const auto sent = h.requests(kExpenses);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].params.find("storeId")->second, "store-1");

  // Pulled again: still one row per expense.
  h.run(pullExpenses(h.ctx()));
  EXPECT_EQ(h.count("local_expenses"), 3);
}

TEST(ExpensePull, TheExpenseDateIsTheFirstDateTheRecordHolds) {
  struct Case {
    const char* name;
    const char* dates;
    // Seconds since the epoch; 0 stands for the harness clock's now and is swapped in at the
    // check.
    std::int64_t expenseDate;
    bool createdNow;
  } const cases[] = {
      {"expenseDate", R"("expenseDate":"2024-05-01T10:00:00Z","date":"2024-05-02T10:00:00Z")", 1'714'557'600, true},
      {"date when expenseDate is null", R"("expenseDate":null,"date":"2024-05-02T10:00:00Z")", 1'714'644'000, true},
      {"createdAt when neither", R"("createdAt":"2024-05-03T10:00:00Z")", 1'714'730'400, false},
      {"now when none", R"("note":1)", 0, true},
      {"now when the chosen one does not parse", R"("expenseDate":"soon","date":"2024-05-02T10:00:00Z")", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    // The dates follow a comma inside the record, so each case must supply at least one member;
    // "note":1 fills that place when there is no date.
    h.serve(kExpenses, std::string(R"({"expenses":[{"id":"E1",)") + c.dates + "}]}");
    h.run(pullExpenses(h.ctx()));
    const auto row = h.rowById("local_expenses", "E1");
    ASSERT_TRUE(row);
    const std::int64_t now = h.clock.nowSeconds();
    // The field is chosen before it is parsed: null passes to the next one, but "soon" is kept as
    // the choice and ends in now, not in the valid date beside it.
    EXPECT_EQ(row->readInt("expense_date"), c.expenseDate ? c.expenseDate : now);
    EXPECT_EQ(row->readInt("created_at") == now, c.createdNow);
  }
}

TEST(ExpensePull, WritesNothingWhenTheAnswerHasNoUsableRecordOrAWrongKind) {
  struct Case {
    const char* name;
    const char* body;
    bool failed;
  } const cases[] = {
      {"no records", R"({"data":{"expenses":[]},"delta":{"cursor":"new"}})", false},
      {"no usable record", R"({"expenses":[{"id":""},7],"delta":{"cursor":"new"}})", false},
      {"a category that is a number", R"({"expenses":[{"id":"E1"},{"id":"E2","category":3}]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.setCursor("expenses", "old");
    h.serve(kExpenses, c.body);
    h.run(pullExpenses(h.ctx()));
    // In the last case E1 is readable, yet it is not written either: one category of the wrong
    // kind fails the whole answer. An empty id or a bare 7 is merely skipped.
    EXPECT_EQ(h.count("local_expenses"), 0);
    EXPECT_EQ(h.cursor("expenses"), "old");
    EXPECT_EQ(h.logs.contains("[InitialSync] expenses failed: "), c.failed);
  }
}

}  // namespace
}  // namespace qiro::test
