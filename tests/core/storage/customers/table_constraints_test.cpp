// What the customer, credit and change-IOU tables deliberately do not
// enforce: nothing but the id is unique, and no reference is checked.
#include <gtest/gtest.h>

#include "customers_fixture.h"

namespace qiro::test {
namespace {

using TableConstraintsTest = CustomersTest;

TEST_F(TableConstraintsTest, OnlyTheIdIsUniqueAndReferencesAreNotChecked) {
  // Two customers of one store with the same name and phone.
  for (const char* id : {"c1", "c2"}) {
    await(db().insert(CustomersTableCompanion{.id = id, .storeId = "st", .name = "Awa", .phone = "677000000",
                                              .createdAt = kCreated, .updatedAt = kCreated}));
  }
  // A credit and a payment naming rows that do not exist (foreign keys are on).
  addCredit({.id = "t1", .customerId = "nobody"});
  await(db().insert(CreditPaymentsTableCompanion{.id = "p1", .creditTransactionId = "no-credit", .storeId = "st",
                                                 .customerId = "nobody", .amountPaid = 5, .paidAt = kCreated}));
  // Two change IOUs of one store with the same code.
  for (const char* id : {"i1", "i2"}) {
    await(db().insert(ChangeIousTableCompanion{.id = id, .storeId = "st", .customerName = "Awa", .code = "0420",
                                               .amount = 150, .issuedAt = kCreated}));
  }
  EXPECT_EQ(await(db().customSelect("PRAGMA foreign_keys"))[0].readInt("foreign_keys"), 1);
  RawDb raw(file());
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM customers_table WHERE phone = '677000000'"), 2);
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM change_ious_table WHERE code = '0420'"), 2);
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM credit_payments_table"), 1);

  // The id stays the one key.
  EXPECT_NE(failureOf(db().insert(ChangeIousTableCompanion{.id = "i1", .storeId = "st", .customerName = "Awa",
                                                           .code = "9999", .amount = 1, .issuedAt = kCreated}))
                .find("UNIQUE constraint"),
            std::string::npos);
}

}  // namespace
}  // namespace qiro::test
