// Settling the credits of a refunded sale.
#include <gtest/gtest.h>

#include "customers_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

using CreditReversalTest = CustomersTest;

// Open here means outstanding or partial: four of the seven credits are open and tied to the sale,
// and the call must return exactly that number. A synced credit has to go up again, so it becomes
// pending_update, while a pending_create one stays as it is because its first upload is still due.
TEST_F(CreditReversalTest, SettlesTheSalesOpenCreditsAndKeepsTheirSyncState) {
  const TimePoint earlier{1'650'000'000s};
  struct Case {
    Credit credit;
    bool reversed;
    std::string expectedSync;
  };
  // For partly-paid, addCredit stores a balance of 5000 - 2000 = 3000. After the reversal the
  // balance is 0 while amountPaid is still 2000, so on a reversed row the balance no longer equals
  // originalAmount minus amountPaid.
  const std::vector<Case> cases{
      {{.id = "new", .syncStatus = "pending_create", .saleId = "sale"}, true, "pending_create"},
      {{.id = "pushed", .syncStatus = "synced", .saleId = "sale"}, true, "pending_update"},
      {{.id = "edited", .syncStatus = "pending_update", .saleId = "sale"}, true, "pending_update"},
      {{.id = "partly-paid", .originalAmount = 5000, .amountPaid = 2000, .status = "partial",
        .syncStatus = "synced", .saleId = "sale"},
       true, "pending_update"},
      {{.id = "settled", .originalAmount = 800, .amountPaid = 800, .status = "settled", .syncStatus = "synced",
        .settledAt = earlier, .saleId = "sale"},
       false, "synced"},
      {{.id = "other-sale", .saleId = "sale-2"}, false, "pending_create"},
      {{.id = "no-sale"}, false, "pending_create"},  // typed insert: sale_id stays NULL
  };
  for (const auto& c : cases) addCredit(c.credit);
  listen({"credit_transactions_table"});
  // The extra 750 ms show that the stamp is cut to whole seconds: a value kept in milliseconds or
  // rounded up would differ from refundSecond.
  fakeClock.setNow(TimePoint{1'700'000'100s} + 750ms);

  EXPECT_EQ(await(db().customers().reverseCreditsForSale("sale")), 4);

  const TimePoint refundSecond{1'700'000'100s};
  for (const auto& c : cases) {
    const auto row = credit(c.credit.id);
    SCOPED_TRACE(c.credit.id);
    EXPECT_EQ(row.syncStatus, c.expectedSync);
    EXPECT_EQ(row.amountPaid, c.credit.amountPaid);  // no payment is made up
    EXPECT_EQ(row.originalAmount, c.credit.originalAmount);
    if (c.reversed) {
      EXPECT_EQ(row.status, "settled");
      EXPECT_EQ(row.remainingBalance, 0);
      EXPECT_EQ(row.settledAt, refundSecond);  // written by SQL in seconds, read back typed
      EXPECT_EQ(row.updatedAt, refundSecond);
    } else {
      // These rows must not be written at all, which is why updatedAt is compared with kCreated
      // and not just the status and balance.
      EXPECT_EQ(row.status, c.credit.status);
      EXPECT_EQ(row.remainingBalance, c.credit.originalAmount - c.credit.amountPaid);
      EXPECT_EQ(row.settledAt, c.credit.settledAt);
      EXPECT_EQ(row.updatedAt, kCreated);
    }
  }
  // Four credits change, yet listeners hear of it once.
  EXPECT_EQ(notifications.size(), 1u);
  EXPECT_EQ(RawDb(file()).scalar("SELECT COUNT(*) FROM credit_payments_table"), 0);
  EXPECT_EQ(RawDb(file()).scalar("SELECT COUNT(*) FROM sync_queue"), 0);
}

TEST_F(CreditReversalTest, ASaleWithNothingOpenGivesZero) {
  // The 5000 paid equals the default originalAmount, so nothing remains. Its settledAt differs
  // from the fake clock's time, so a second settling would show in the checks below.
  addCredit({.id = "settled", .amountPaid = 5000, .status = "settled", .settledAt = kCreated, .saleId = "paid-sale"});
  for (const char* sale : {"paid-sale", "sale-without-credits"}) {
    EXPECT_EQ(await(db().customers().reverseCreditsForSale(sale)), 0) << sale;
  }
  EXPECT_EQ(credit("settled").settledAt, kCreated);
  EXPECT_EQ(credit("settled").updatedAt, kCreated);
}

// The refunded balances are no longer owed, so they leave the customer's
// running debt (never below 0; a large debt only loses what was refunded),
// without marking the customer for upload.
TEST_F(CreditReversalTest, LowersTheDebtOfTheCustomersWhoOwedTheSale) {
  struct Case {
    const char* customer;
    std::int64_t debtBefore;
    std::vector<Credit> credits;
    std::int64_t debtAfter;
  };
  // For two-credits the debt falls by 3000 (a1's unpaid part) and 5000 (a2) to 1000, which is what
  // a3 still owes for another sale. For pulled-lower, 500 - 2000 would be negative and stops at 0.
  // The credits reversed are a1, a2, b1 and c1, hence the 4 expected below.
  const std::vector<Case> cases{
      {"two-credits", 9000,
       {{.id = "a1", .originalAmount = 5000, .amountPaid = 2000, .status = "partial", .saleId = "sale"},
        {.id = "a2", .originalAmount = 5000, .saleId = "sale"},
        {.id = "a3", .originalAmount = 1000, .saleId = "another-sale"}},
       1000},
      {"pulled-lower", 500, {{.id = "b1", .originalAmount = 2000, .saleId = "sale"}}, 0},
      {"large-debt", 1'200'000'000, {{.id = "c1", .originalAmount = 1000, .saleId = "sale"}}, 1'199'999'000},
      {"settled-only", 700,
       {{.id = "d1", .originalAmount = 300, .amountPaid = 300, .status = "settled", .settledAt = kCreated,
         .saleId = "sale"}},
       700},
      {"no-credit-of-the-sale", 400, {{.id = "e1", .originalAmount = 400, .saleId = "another-sale"}}, 400},
  };
  for (const auto& c : cases) {
    addCustomer(c.customer, "st", std::nullopt, c.debtBefore, "synced");
    for (auto credit : c.credits) {
      // The case lists leave customerId at its default, so it is filled in on a copy; the cases
      // themselves are const.
      credit.customerId = c.customer;
      addCredit(credit);
    }
  }
  listen({"credit_transactions_table", "customers_table"});
  fakeClock.setNow(TimePoint{1'700'000'200s});

  EXPECT_EQ(await(db().customers().reverseCreditsForSale("sale")), 4);

  for (const auto& c : cases) {
    const auto row = customer(c.customer);
    SCOPED_TRACE(c.customer);
    EXPECT_EQ(row.totalDebt, c.debtAfter);
    EXPECT_EQ(row.syncStatus, "synced");
    // A customer whose debt stays the same must not be written, so settled-only and
    // no-credit-of-the-sale keep their old stamp.
    EXPECT_EQ(row.updatedAt, c.debtAfter != c.debtBefore ? TimePoint{1'700'000'200s} : kCreated);
  }
  // Both tables in one notification, at the commit.
  ASSERT_EQ(notifications.size(), 1u);
  // Comparing vectors also fixes the order: credits first, then customers.
  EXPECT_EQ(notifications[0], (std::vector<TableUpdate>{{"credit_transactions_table", UpdateKind::Update},
                                                        {"customers_table", UpdateKind::Update}}));
}

}  // namespace
}  // namespace qiro::test
