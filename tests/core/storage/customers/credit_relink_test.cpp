// Relinking credits that carry a customer's server id to the customer's
// local row.
#include <gtest/gtest.h>

#include "customers_fixture.h"

namespace qiro::test {
namespace {

using CreditRelinkTest = CustomersTest;

TEST_F(CreditRelinkTest, CustomersWithoutAUsableServerIdGiveZeroAndWriteNothing) {
  addCustomer("no-remote", "st");
  addCustomer("srv-1", "st", "srv-1");  // created by a pull under its server id
  addCustomer("blank", "st", "   ");
  addCustomer("elsewhere", "other", "srv-9");  // another store's customer
  addCredit({.id = "c1", .customerId = "srv-9"});
  listen({"credit_transactions_table"});

  EXPECT_EQ(await(db().customers().relinkCreditsToLocalCustomers("st")), 0);
  EXPECT_TRUE(notifications.empty());  // no transaction, no update
  EXPECT_EQ(credit("c1").customerId, "srv-9");
}

TEST_F(CreditRelinkTest, PointsTheStoresCreditsAtTheLocalRowAndNothingElse) {
  addCustomer("local-1", "st", " srv-1\t");
  addCustomer("local-2", "st", "srv-2");
  struct Case {
    Credit credit;
    std::string expectedCustomer;
  };
  const std::vector<Case> cases{
      {{.id = "a", .customerId = "srv-1", .syncStatus = "synced"}, "local-1"},
      {{.id = "b", .customerId = "srv-1", .syncStatus = "pending_update"}, "local-1"},
      {{.id = "c", .customerId = "srv-2"}, "local-2"},
      {{.id = "untrimmed", .customerId = " srv-1\t"}, " srv-1\t"},  // only the trimmed id matches
      {{.id = "other-store", .storeId = "other", .customerId = "srv-1"}, "srv-1"},
      {{.id = "already-local", .customerId = "local-1"}, "local-1"},
  };
  for (const auto& c : cases) addCredit(c.credit);
  await(db().insert(CreditPaymentsTableCompanion{.id = "p", .creditTransactionId = "a", .storeId = "st",
                                                 .customerId = "srv-1", .amountPaid = 100, .paidAt = kCreated}));
  listen({"credit_transactions_table", "credit_payments_table", "customers_table"});

  EXPECT_EQ(await(db().customers().relinkCreditsToLocalCustomers("st")), 3);
  for (const auto& c : cases) {
    const auto row = credit(c.credit.id);
    EXPECT_EQ(row.customerId, c.expectedCustomer) << c.credit.id;
    // A re-pointed credit is not a change for the server.
    EXPECT_EQ(row.syncStatus, c.credit.syncStatus) << c.credit.id;
    EXPECT_EQ(row.updatedAt, kCreated) << c.credit.id;
  }
  const auto& payments = db().creditPaymentsTable;
  EXPECT_EQ(await(db().selectSingle(payments, payments.id.equals("p")))->customerId, "srv-1");
  // One notification, at the commit, for the credits only.
  EXPECT_EQ(notifications,
            (std::vector<std::vector<TableUpdate>>{{{"credit_transactions_table", UpdateKind::Update}}}));

  // The credits no longer carry server ids.
  EXPECT_EQ(await(db().customers().relinkCreditsToLocalCustomers("st")), 0);
}

TEST_F(CreditRelinkTest, TwoCustomersWithOneServerIdTakeAllItsCreditsToOneOfThem) {
  addCustomer("twin-a", "st", "srv-1");
  addCustomer("twin-b", "st", " srv-1");
  for (const char* id : {"a", "b", "c"}) addCredit({.id = id, .customerId = "srv-1"});

  EXPECT_EQ(await(db().customers().relinkCreditsToLocalCustomers("st")), 3);
  const std::string owner = credit("a").customerId;
  EXPECT_TRUE(owner == "twin-a" || owner == "twin-b") << owner;
  EXPECT_EQ(credit("b").customerId, owner);
  EXPECT_EQ(credit("c").customerId, owner);
}

}  // namespace
}  // namespace qiro::test
