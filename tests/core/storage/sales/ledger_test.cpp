// The transactions ledger: newest sales and swaps merged by date, cut to 100,
// and its watch re-reading on changes of local_sales or swap_transactions.
#include <gtest/gtest.h>

#include "sales_fixture.h"

namespace qiro::test {
namespace {

// Sales are recorded through the fixture, swaps by plain SQL, and both are read back through the
// ledger. Each test names its stores, as the ledger is read per store.
class LedgerTest : public SalesTest {
 protected:
  // A swap as the device records it: the insert announces its table.
  void addSwap(const std::string& id, const std::string& storeId, std::int64_t createdAtMillis) {
    const SqlArgs args{id, storeId, static_cast<long long>(createdAtMillis)};
    // The statement is free SQL, so the tables it changes are named here. The ledger's watch
    // depends on this: the same kind of insert through raw() reaches the table but wakes no watch.
    const TableSet tables{"swap_transactions"};
    await(db().customInsert(
        "INSERT INTO swap_transactions (id, store_id, swap_type, direction, created_at) VALUES (?, ?, 'even', 'even', ?)",
        args, tables));
  }
  static std::vector<std::string> ids(const std::vector<LedgerEntry>& entries) {
    std::vector<std::string> out;
    // An entry holds either a sale or a swap, and sale() is null for a swap. The prefix keeps the
    // two kinds apart in the expected lists.
    for (const auto& e : entries) out.push_back(e.sale() ? "sale:" + e.sale()->sale.id : "swap:" + e.swap()->swap.id);
    return out;
  }
};

TEST_F(LedgerTest, TheNewestHundredOfSalesAndSwapsMergedByDate) {
  struct Case {
    const char* name;
    int sales;
    int swaps;
    std::size_t expected;
    int salesShown;  // of the expected entries
  };
  // Sale i is recorded at T + 2i seconds, swap i at T + 2i + 1 seconds.
  const Case cases[] = {
      {"no sales and no swaps", 0, 0, 0, 0},
      {"150 sales", 150, 0, 100, 100},
      {"80 sales and 80 swaps", 80, 80, 100, 50},
      {"swaps only", 0, 120, 100, 0},
  };
  // Each case writes to its own store, so rows left by earlier cases stay out of its ledger.
  int store = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string storeId = "store" + std::to_string(++store);
    // The times of sales and swaps interleave. With 80 of each, the newest is swap 79 at T + 159,
    // then sale 79 at T + 158, and so on down, so the cut at 100 leaves the last 50 of each kind:
    // 30 to 79.
    for (int i = 0; i < c.sales; ++i) recordSale(storeId + "-s" + std::to_string(i), storeId, kNowSeconds + 2 * i);
    for (int i = 0; i < c.swaps; ++i) {
      // Swaps store their time in milliseconds while sales are given in seconds, hence the factor
      // of 1000. The merge has to compare the two on one scale.
      addSwap(storeId + "-w" + std::to_string(i), storeId, (kNowSeconds + 2 * i + 1) * 1000);
    }
    const auto entries = await(db().sales()._readLedger(storeId));
    ASSERT_EQ(entries.size(), c.expected);
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const LedgerEntry& e) { return e.sale() != nullptr; }),
              c.salesShown);
    for (std::size_t i = 1; i < entries.size(); ++i) {
      // Asks that no entry is older than the one after it, which lets equal dates stand next to
      // each other.
      EXPECT_FALSE(entries[i - 1].date().isBefore(entries[i].date())) << "at " << i;
    }
    if (!entries.empty()) {
      // Offset of the newest entry from T. For 80 and 80 it is max(158, 159) = 159, for 150 sales
      // alone max(298, -1) = 298. A kind with no rows gives a negative offset and so loses to the
      // other.
      const int newest = std::max(2 * (c.sales - 1), 2 * (c.swaps - 1) + 1);
      EXPECT_EQ(entries.front().date().secondsSinceEpoch(), kNowSeconds + newest);
    }
  }
}

TEST_F(LedgerTest, EntriesWithEqualDatesAreAllKeptAndDatedBySecondsAndMilliseconds) {
  recordSale("sale", "st", kNowSeconds);
  addSwap("same", "st", kNowSeconds * 1000);
  // One millisecond after the sale and "same". If dates were cut to whole seconds this would be a
  // three-way tie, so its place at the front shows that milliseconds count.
  addSwap("later by a millisecond", "st", kNowSeconds * 1000 + 1);
  addSwap("older", "st", (kNowSeconds - 1) * 1000);
  const auto entries = await(db().sales()._readLedger("st"));
  const auto got = ids(entries);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got.front(), "swap:later by a millisecond");
  EXPECT_EQ(got.back(), "swap:older");
  // The order between two equal dates is left open, so the middle pair is compared as a set.
  EXPECT_EQ(std::set<std::string>(got.begin() + 1, got.begin() + 3), (std::set<std::string>{"sale:sale", "swap:same"}));
  EXPECT_EQ(entries[1].date(), entries[2].date());
}

TEST_F(LedgerTest, TheWatchReadsOnListenAndOnceForEveryNotificationOfItsTwoTables) {
  recordSale("s1", "st", kNowSeconds);
  std::vector<std::vector<std::string>> delivered;
  auto watch = db().sales().watchLedgerForStore("st", [&](const std::vector<LedgerEntry>& e) { delivered.push_back(ids(e)); });
  // Checked without waiting: the first read is delivered before the watch call returns.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], std::vector<std::string>{"sale:s1"});

  // deliveries is a running total, so a step that repeats the number before it expects no new
  // read.
  struct Step {
    const char* name;
    std::function<void()> write;
    std::size_t deliveries;  // in total after the step
  };
  // The steps build on each other's rows and totals and must stay in this order. A sale of another
  // store still counts, because the notification names a table, not a store: the list is read
  // again and delivered unchanged.
  const std::vector<Step> steps{
      {"a sale", [this] { recordSale("s2", "st", kNowSeconds + 10); }, 2},
      {"a swap that announces itself", [this] { addSwap("w1", "st", (kNowSeconds + 20) * 1000); }, 3},
      {"a sale of another store", [this] { recordSale("x", "st2", kNowSeconds); }, 4},
      {"an expense",
       [this] {
         // Expenses and refunds live in tables the ledger does not read, so this step and the next
         // add no delivery.
         const LocalExpensesCompanion e{.id = "e1", .storeId = "st", .category = "rent", .amount = 5};
         await(db().sales().insertExpense(e));
       },
       4},
      {"a refund",
       [this] {
         const SaleRefund r{.amount = 1, .id = "r1", .refundedAt = atSeconds(kNowSeconds), .saleId = "s1", .storeId = "st"};
         await(db().sales().insertSaleRefund(r));
       },
       4},
      {"a swap written without announcement",
       [this] {
         // The row is in the table from here on, but nobody is told. It first shows up in the read
         // caused by the next step.
         raw().exec("INSERT INTO swap_transactions (id, store_id, swap_type, created_at) VALUES ('w2', 'st', 'even', 1)");
       },
       4},
      {"a sale status update", [this] {
         // Only the sync status is set. No entry moves, yet the write to local_sales is enough for
         // another read.
         const LocalSalesCompanion synced{.syncStatus = std::string("synced")};
         await(db().update(synced, AppDatabase::localSales.id.equals("s1")));
       },
       5},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.write();
    EXPECT_EQ(delivered.size(), step.deliveries);
  }
  // Newest first: w1 at T + 20, s2 at T + 10, s1 at T, and w2 last with its time of 1 millisecond.
  // Sale x belongs to st2 and is missing.
  EXPECT_EQ(delivered.back(), (std::vector<std::string>{"swap:w1", "sale:s2", "sale:s1", "swap:w2"}));

  // Many sales in one transaction: one notification, one read.
  std::function<Task<>()> batch = [this]() -> Task<> {
    for (int i = 0; i < 3; ++i) {
      const auto sale = saleRow("b" + std::to_string(i), "st", kNowSeconds + 30 + i);
      co_await db().sales().recordLocalSale(sale, {});
    }
  };
  // The notifications are held until the commit, so three sales raise the total from 5 to 6, not
  // to 8. The lambda is kept in a named variable because the coroutine reaches its captured this
  // through it while it runs.
  await(db().transaction(batch));
  EXPECT_EQ(delivered.size(), 6u);
  EXPECT_EQ(delivered.back().front(), "sale:b2");

  // After stop() a further sale must leave the count at 6.
  watch.stop();
  EXPECT_FALSE(watch.active());
  recordSale("after", "st", kNowSeconds + 99);
  EXPECT_EQ(delivered.size(), 6u);
}

TEST_F(LedgerTest, AFailedReadIsDeliveredAsAnErrorAndEndsTheWatch) {
  int data = 0;
  std::vector<std::string> errors;
  // The third argument receives a failed read. Data and errors are counted apart, to show that a
  // failure is not also delivered as a list.
  auto watch = db().sales().watchLedgerForStore(
      "st", [&](const auto&) { ++data; },
      [&](std::exception_ptr e) {
        try {
          // An exception_ptr gives no access to its message, so it is rethrown and caught here to
          // read it.
          std::rethrow_exception(e);
        } catch (const std::exception& x) {
          errors.push_back(x.what());
        }
      });
  EXPECT_EQ(data, 1);
  // Renaming the table makes the next ledger read fail. The rename itself announces nothing, so
  // the sale below is what sets off that read.
  raw().exec("ALTER TABLE swap_transactions RENAME TO swaps_gone");
  recordSale("s1", "st", kNowSeconds);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("swap_transactions"), std::string::npos) << errors[0];
  // One error ends the watch: the second sale brings neither data nor another error.
  EXPECT_FALSE(watch.active());
  recordSale("s2", "st", kNowSeconds);
  EXPECT_EQ(data, 1);
  EXPECT_EQ(errors.size(), 1u);
}

// Needs no database: the rows are put together by hand, which allows columns to be missing or to
// hold a value of an unexpected type.
TEST(SwapRecordTest, ReadsAnyRowWithoutFailing) {
  struct Case {
    const char* name;
    std::vector<std::string> columns;
    // Lined up with columns by position, so both lists need the same length.
    std::vector<SqlValue> values;
    SwapDirection direction;
    std::int64_t cash;
    std::int64_t createdAtMillis;
    std::optional<std::string> customerName;
  };
  // Text is trimmed before it is judged: " upgrade " is a valid direction and wins over the type,
  // while a blank direction gives way to swap_type. A blank customer name counts as none, a
  // missing or NULL number becomes 0, and the text "-2500" is read as the number -2500.
  const std::vector<Case> cases{
      {"direction wins", {"id", "direction", "swap_type", "cash_difference", "created_at", "customer_name"},
       {"w", " upgrade ", "downgrade", 1500, 1700000000123LL, "  Ama  "}, SwapDirection::upgrade, 1500, 1700000000123,
       std::string("Ama")},
      {"empty direction reads the type", {"id", "direction", "swap_type"}, {"w", "  ", "downgrade"},
       SwapDirection::downgrade, 0, 0, std::nullopt},
      {"unknown words are even", {"id", "direction", "customer_name"}, {"w", "sideways", "   "}, SwapDirection::even, 0,
       0, std::nullopt},
      {"NULLs and missing columns", {"id", "cash_difference", "created_at"}, {nullptr, nullptr, nullptr},
       SwapDirection::even, 0, 0, std::nullopt},
      {"text amounts", {"id", "cash_difference"}, {"w", "-2500"}, SwapDirection::even, -2500, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QueryRow row(std::make_shared<std::vector<std::string>>(c.columns), c.values);
    const auto swap = SwapRecord::fromRow(row);
    EXPECT_EQ(swap.direction, c.direction);
    EXPECT_EQ(swap.cashDifference, c.cash);
    EXPECT_EQ(swap.createdAt.millisSinceEpoch(), c.createdAtMillis);
    EXPECT_EQ(swap.customerName, c.customerName);
    // The time is kept as local time, even though it comes from a plain count of milliseconds.
    EXPECT_FALSE(swap.createdAt.isUtc());
  }
}

}  // namespace
}  // namespace qiro::test
