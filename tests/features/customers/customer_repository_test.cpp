// The customer book: customers found or created by phone, credits raising
// the debt, payments bounded by their credit, profile edits, and the
// guarantee that a failed write leaves nothing behind.
#include <gtest/gtest.h>

#include "core/utils/money_bound.h"
#include "features/customers/domain/ledger_errors.h"
#include "ledger_fixture.h"

namespace qiro::test {
namespace {

using customers::AmountOutOfRange;
using customers::CreditGrant;
using customers::PaymentEntry;
using customers::ProfileEdit;

using CustomerBookTest = LedgerTest;

// The match is on the exact phone text within one store, and the name plays no part in it. An
// empty phone matches nothing, not even another customer with an empty phone.
TEST_F(CustomerBookTest, FindsACustomerOnlyByTheSamePhoneTextInTheSameStore) {
  const auto first = await(book().findOrCreateCustomer("Awa", "670000001", "st"));
  const auto again = await(book().findOrCreateCustomer("Someone Else", "670000001", "st"));
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.name, "Awa");  // the stored name stays

  struct Case {
    const char* name;
    const char* phone;
    const char* store;
  };
  const std::vector<Case> newOnes{
      {"Blank phone", "", "st"}, {"Blank phone", "", "st"},  // an empty phone is never found again
      {"Grouped", "670 000 001", "st"},                     // the text differs
      {"Elsewhere", "670000001", "other"},                  // another store
  };
  // The set starts with the first customer's id, so an insert that succeeds proves that the id is
  // new among the customers made so far.
  std::set<std::string> ids{first.id};
  for (const auto& c : newOnes) {
    const auto made = await(book().findOrCreateCustomer(c.name, c.phone, c.store));
    EXPECT_TRUE(ids.insert(made.id).second) << c.name << " " << c.phone;
    EXPECT_EQ(made.trustLevel, "unknown");
    EXPECT_EQ(made.totalDebt, 0);
  }
  // One customer came from the first call and four from the table; the repeated call added none.
  EXPECT_EQ(count("customers_table"), 5);
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries.front().entityType, "customer");
  EXPECT_EQ(entries.front().operation, "create");
  // The comparison covers the keys and their order, so adding or moving a field of the payload
  // fails here.
  EXPECT_EQ(keysOf(entries.front().payload), (std::vector<std::string>{"storeId", "name", "phone"}));
  EXPECT_EQ(syncRequests, 5);  // the look-up that found a customer asked for nothing
}

TEST_F(CustomerBookTest, TwoCustomersSharingAPhoneFailTheLookUpAndNothingIsCreated) {
  // The rows are inserted directly because the book would return the first customer for the second
  // call. It also leaves the queue empty, so the check at the end sees only what the look-up did.
  await(db().insert(CustomersTableCompanion{.id = "a", .storeId = "st", .name = "A", .phone = "699",
                                            .createdAt = kCreated, .updatedAt = kCreated}));
  await(db().insert(CustomersTableCompanion{.id = "b", .storeId = "st", .name = "B", .phone = "699",
                                            .createdAt = kCreated, .updatedAt = kCreated}));
  // With two matches the book must neither pick one nor make a third. failureOf gives the text of
  // the failure, so text that is not empty means that the call failed.
  EXPECT_FALSE(failureOf(book().findOrCreateCustomer("C", "699", "st")).empty());
  EXPECT_EQ(count("customers_table"), 2);
  EXPECT_TRUE(queue().empty());
}

TEST_F(CustomerBookTest, ACreditRaisesTheDebtWithoutLimitAndQueuesItsPayload) {
  addCustomer("cust", "st", std::nullopt, 1'500'000'000);
  struct Case {
    std::optional<std::string> saleId;
    std::vector<std::string> keys;
  };
  // The saleId key is added at the end and only when there is a sale. The description is handled
  // differently: its key is there even when it has no value.
  const std::vector<std::string> base{"storeId", "customerId", "employeeId", "amount", "description", "date"};
  std::vector<std::string> withSale = base;
  withSale.push_back("saleId");
  const std::vector<Case> cases{{std::nullopt, base}, {"sale-1", withSale}};
  // The expected debt is kept as a running figure: 1,500,000,000, then 1,500,012,500, then
  // 1,500,025,000.
  std::int64_t debt = 1'500'000'000;
  for (const auto& c : cases) {
    const auto credit = await(book().giveCreditToCustomer(
        CreditGrant{.amount = 12'500, .customerId = "cust", .employeeId = "emp", .saleId = c.saleId, .storeId = "st"}));
    debt += 12'500;
    EXPECT_EQ(customer("cust").totalDebt, debt);
    const auto row = this->credit(credit.id);
    EXPECT_EQ(row.originalAmount, 12'500);
    // A new credit starts wholly unpaid, so the balance equals the amount, nothing is paid and
    // there is no settlement time.
    EXPECT_EQ(row.remainingBalance, 12'500);
    EXPECT_EQ(row.amountPaid, 0);
    EXPECT_EQ(row.status, "outstanding");
    EXPECT_EQ(row.creditDate, fakeClock.now());
    EXPECT_EQ(row.updatedAt, fakeClock.now());
    EXPECT_FALSE(row.settledAt);
    const auto saleIds = await(db().customSelect("SELECT sale_id FROM credit_transactions_table WHERE id = ?",
                                                 SqlArgs{credit.id}));
    EXPECT_EQ(saleIds.front().readOptionalText("sale_id"), c.saleId);

    // The newest entry is the last, so it belongs to the credit just given.
    const auto entry = queue().back();
    EXPECT_EQ(entry.entityType, "credit");
    EXPECT_EQ(entry.localId, credit.id);
    EXPECT_EQ(keysOf(entry.payload), c.keys);
    const Json payload = Json::parse(entry.payload);
    EXPECT_EQ(payload["amount"], 12'500);
    EXPECT_TRUE(payload["description"].is_null());
    // The payload's local time names the same instant as credit_date.
    EXPECT_EQ(DateTime::parse(payload["date"].get<std::string>()).secondsSinceEpoch(),
              DateTime::fromTimePoint(fakeClock.now()).secondsSinceEpoch());
    EXPECT_EQ(payload["date"].get<std::string>().back(), '0');  // no zone
  }
  EXPECT_EQ(syncRequests, 2);
}

TEST_F(CustomerBookTest, ACreditBelowOneOrForAnUnknownCustomerWritesNothing) {
  addCustomer("cust", "st", std::nullopt, 100);
  // Zero and a negative amount fail on the amount, with a customer who exists. The last grant has
  // a good amount and fails on the customer, so one check cannot hide the other.
  const std::vector<CreditGrant> refused{
      {.amount = 0, .customerId = "cust", .storeId = "st"},
      {.amount = -5, .customerId = "cust", .storeId = "st"},
      {.amount = 1000, .customerId = "nobody", .storeId = "st"},
  };
  for (const auto& grant : refused) {
    EXPECT_FALSE(failureOf(book().giveCreditToCustomer(grant)).empty()) << grant.amount << grant.customerId;
  }
  EXPECT_EQ(count("credit_transactions_table"), 0);
  EXPECT_EQ(customer("cust").totalDebt, 100);
  EXPECT_TRUE(queue().empty());
  EXPECT_EQ(syncRequests, 0);
}

// Two credits of 9 x 10^18 once overflowed the debt to a negative figure.
TEST_F(CustomerBookTest, ACreditBeyondTheMoneyBoundOrTakingTheDebtBeyondItWritesNothing) {
  // The debt of 1 is what makes the third case fail: its amount is within the bound, but the sum
  // is one beyond it.
  addCustomer("cust", "st", std::nullopt, 1);
  // One such amount still fits a signed 64-bit integer, which ends near 9.22 x 10^18, but the sum
  // of two does not. It must therefore be refused before it is added to anything.
  constexpr std::int64_t huge = 9'000'000'000'000'000'000;
  struct Case {
    const char* name;
    std::int64_t amount;
  };
  const Case cases[] = {
      {"an amount beyond the bound", huge},
      {"the same again", huge},
      {"a debt of 1 plus the bound", money::kMaxAmount},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(await(book().giveCreditToCustomer(CreditGrant{.amount = c.amount, .customerId = "cust", .storeId = "st"})),
                 money::AmountOutOfBounds);
  }
  // The sale names a customer who does not exist yet, so the count of 1 below also shows that the
  // refused sale did not create one.
  EXPECT_THROW(await(book().recordCreditSale("Awa", "670000009", CreditGrant{.amount = huge, .storeId = "st"})),
               money::AmountOutOfBounds);
  EXPECT_EQ(count("credit_transactions_table"), 0);
  EXPECT_EQ(count("customers_table"), 1);
  EXPECT_EQ(customer("cust").totalDebt, 1);
  EXPECT_TRUE(queue().empty());
  EXPECT_EQ(syncRequests, 0);

  // Up to the bound itself the debt rises.
  await(book().giveCreditToCustomer(CreditGrant{.amount = money::kMaxAmount - 1, .customerId = "cust", .storeId = "st"}));
  EXPECT_EQ(customer("cust").totalDebt, money::kMaxAmount);
}

TEST_F(CustomerBookTest, PaymentsLowerTheCreditUntilItIsSettled) {
  // The debt is given here and adding the credit row does not raise it, so the customer starts
  // with 5000 and not with 10000.
  addCustomer("cust", "st", std::nullopt, 5000);
  addCredit({.id = "cr", .originalAmount = 5000});
  struct Step {
    std::int64_t pay;
    std::int64_t paid;
    std::int64_t remaining;
    const char* status;
    bool settled;
    std::int64_t debt;
  };
  // Paying 2000 of 5000 leaves 3000 and the status partial. Paying the other 3000 leaves 0, and
  // only then does the credit become settled and get its settlement time.
  const std::vector<Step> steps{{2000, 2000, 3000, "partial", false, 3000}, {3000, 5000, 0, "settled", true, 0}};
  for (const auto& s : steps) {
    const auto recorded = await(book().recordCreditPayment(
        PaymentEntry{.amountPaid = s.pay, .creditTransactionId = "cr", .notes = "n", .paymentMethod = "momo_mtn"}));
    const auto row = credit("cr");
    EXPECT_EQ(row.amountPaid, s.paid);
    EXPECT_EQ(row.remainingBalance, s.remaining);
    EXPECT_EQ(row.status, s.status);
    EXPECT_EQ(row.settledAt.has_value(), s.settled);
    EXPECT_EQ(row.syncStatus, "pending_create");
    EXPECT_EQ(customer("cust").totalDebt, s.debt);
    EXPECT_EQ(recorded.creditAfter.remainingBalance, s.remaining);
    // What was paid before is the new total less this payment: 2000 - 2000 = 0 in the first step
    // and 5000 - 3000 = 2000 in the second.
    EXPECT_EQ(recorded.paidBefore(), s.paid - s.pay);
    EXPECT_EQ(recorded.paymentMethod, "momo_mtn");
  }
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].entityType, "credit_payment");
  // The entry names neither store nor customer, yet the payload carries both; they come from the
  // credit.
  EXPECT_EQ(keysOf(entries[0].payload),
            (std::vector<std::string>{"storeId", "creditTransactionId", "customerId", "amountPaid", "paymentMethod",
                                      "notes", "collectedByEmployeeId", "date"}));
  EXPECT_EQ(count("credit_payments_table"), 2);
  EXPECT_EQ(syncRequests, 2);
}

TEST_F(CustomerBookTest, APaymentOutsideOneToTheBalanceIsRefusedAndChangesNothing) {
  addCustomer("cust", "st", std::nullopt, 5000);
  // With 2000 of 5000 already paid, the credit still owes 3000 while the customer's debt is 5000.
  // The two differ, so the test shows that the limit is the credit's balance and not the debt.
  addCredit({.id = "cr", .originalAmount = 5000, .amountPaid = 2000, .status = "partial"});
  // These are the values just outside the range on both sides: 0 is below the smallest payment and
  // 3001 is one more than is owed.
  for (const std::int64_t amount : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{3001}}) {
    // The exception is caught by hand because its fields are checked too; without ADD_FAILURE a
    // payment that went through would pass in silence.
    try {
      await(book().recordCreditPayment(PaymentEntry{.amountPaid = amount, .creditTransactionId = "cr"}));
      ADD_FAILURE() << amount << " was accepted";
    } catch (const AmountOutOfRange& e) {
      EXPECT_EQ(e.argument(), "amountPaid");
      EXPECT_EQ(e.value(), amount);
      EXPECT_EQ(e.message(), "must be between 1 and the 3000 still owed");
    }
  }
  // A credit that does not exist must fail as well, even for an amount that would be fine
  // otherwise.
  EXPECT_FALSE(failureOf(book().recordCreditPayment(PaymentEntry{.amountPaid = 1, .creditTransactionId = "none"}))
                   .empty());
  EXPECT_EQ(credit("cr").remainingBalance, 3000);
  EXPECT_EQ(customer("cust").totalDebt, 5000);
  EXPECT_EQ(count("credit_payments_table"), 0);
  EXPECT_TRUE(queue().empty());
  EXPECT_EQ(syncRequests, 0);
}

// The debt never falls below 0, and a large debt is lowered by exactly the
// payment.
TEST_F(CustomerBookTest, ThePaidDebtIsFlooredAtZeroOnly) {
  struct Case {
    const char* customer;
    std::int64_t debt;
    std::int64_t pay;
    std::int64_t after;
  };
  // The small debt is lower than its credit of 5000, so a payment of 3000 is allowed but would
  // take the debt to -2000; it stops at 0. The large one falls by exactly 1000, to 1,199,999,000.
  const std::vector<Case> cases{{"small", 1000, 3000, 0}, {"large", 1'200'000'000, 1000, 1'199'999'000}};
  for (const auto& c : cases) {
    addCustomer(c.customer, "st", std::nullopt, c.debt);
    addCredit({.id = std::string("cr-") + c.customer, .customerId = c.customer, .originalAmount = 5000});
    await(book().recordCreditPayment(
        PaymentEntry{.amountPaid = c.pay, .creditTransactionId = std::string("cr-") + c.customer}));
    EXPECT_EQ(customer(c.customer).totalDebt, c.after) << c.customer;
  }
}

// The payment follows its credit: the credit's customer and store, whatever
// store is current where it is taken.
TEST_F(CustomerBookTest, APaymentBelongsToItsCreditsCustomerAndStore) {
  addCustomer("cust", "store-a", std::nullopt, 4000);
  addCredit({.id = "cr", .storeId = "store-a", .customerId = "cust", .originalAmount = 4000});
  // The entry gives only the credit's id, so the store and customer checked below can have come
  // from nowhere else.
  await(book().recordCreditPayment(PaymentEntry{.amountPaid = 1500, .creditTransactionId = "cr"}));
  const auto payment = await(db().select(db().creditPaymentsTable)).front();
  EXPECT_EQ(payment.storeId, "store-a");
  EXPECT_EQ(payment.customerId, "cust");
  const Json payload = Json::parse(queue().front().payload);
  EXPECT_EQ(payload["storeId"], "store-a");
  EXPECT_EQ(payload["customerId"], "cust");
  // 4000 - 1500 leaves 2500 on the credit's own customer.
  EXPECT_EQ(customer("cust").totalDebt, 2500);
}

TEST_F(CustomerBookTest, ProfileEditsShareOneQueueEntry) {
  addCustomer("cust", "st");
  // The second edit is made while the first is still in the queue, and it must replace that
  // entry's payload instead of adding an entry.
  for (const char* name : {"First", "Second"}) {
    await(book().updateCustomerProfile(ProfileEdit{.customerId = "cust", .name = name, .phone = "677",
                                                   .email = "a@b.c", .storeId = "st"}));
  }
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 1u);
  // The id is built from the customer's id, which is what makes two edits of one customer meet in
  // one entry.
  EXPECT_EQ(entries[0].id, "customer_update_cust");
  EXPECT_EQ(entries[0].operation, "update");
  // The fields left out of the edit are in the payload too, so the keys are the same whatever was
  // changed.
  EXPECT_EQ(keysOf(entries[0].payload),
            (std::vector<std::string>{"storeId", "name", "phone", "email", "address", "birthday", "notes"}));
  EXPECT_EQ(Json::parse(entries[0].payload)["name"], "Second");
  const auto row = customer("cust");
  EXPECT_EQ(row.name, "Second");
  EXPECT_EQ(row.syncStatus, "pending_update");
  EXPECT_FALSE(row.address);
}

TEST_F(CustomerBookTest, AnEditOfAnUnknownCustomerOrToAnotherCustomersPhoneWritesNothing) {
  addCustomer("cust", "st");
  // Both rows are inserted directly, so they add nothing to the queue. One shares the store of the
  // edited customer and the other does not, which is what decides whether a phone is taken.
  await(db().insert(CustomersTableCompanion{.id = "other", .storeId = "st", .name = "O", .phone = "699",
                                            .createdAt = kCreated, .updatedAt = kCreated}));
  await(db().insert(CustomersTableCompanion{.id = "far", .storeId = "elsewhere", .name = "F", .phone = "655",
                                            .createdAt = kCreated, .updatedAt = kCreated}));
  // The two refusals have types of their own, so a caller can tell a missing customer from a phone
  // that is in use.
  EXPECT_THROW(await(book().updateCustomerProfile(ProfileEdit{.customerId = "nobody", .name = "X", .storeId = "st"})),
               customers::NoSuchRecord);
  EXPECT_THROW(await(book().updateCustomerProfile(
                   ProfileEdit{.customerId = "cust", .name = "X", .phone = "699", .storeId = "st"})),
               customers::PhoneTaken);
  EXPECT_TRUE(queue().empty());
  // The name and the phone came in one edit, so the phone still being empty shows that the refused
  // edit was not half applied.
  EXPECT_EQ(customer("cust").phone, "");
  EXPECT_EQ(syncRequests, 0);
  // Another store's customer may have the phone; the customer's own phone is no conflict.
  await(book().updateCustomerProfile(ProfileEdit{.customerId = "cust", .name = "X", .phone = "655", .storeId = "st"}));
  // The second, equal edit finds the phone on the very customer it changes and must not take that
  // for a conflict.
  await(book().updateCustomerProfile(ProfileEdit{.customerId = "cust", .name = "X", .phone = "655", .storeId = "st"}));
  EXPECT_EQ(customer("cust").phone, "655");
}

// A queue write that fails undoes the rows of its operation.
TEST_F(CustomerBookTest, AFailedQueueWriteLeavesNoTrace) {
  addCustomer("cust", "st", std::nullopt, 5000);
  addCredit({.id = "cr", .originalAmount = 5000});
  struct Case {
    const char* entityType;
    // The write is a function so that it starts in the loop below, after the trigger for its
    // entity type is in place.
    std::function<Task<>()> write;
  };
  // The lambdas refer to this variable, and as coroutines they read their captures from the
  // closure object. The vector of cases keeps the closures alive until each write has finished.
  auto& b = book();
  // (Each request is built in a statement of its own: a braced temporary
  // inside a co_await is destroyed twice by GCC 12.)
  const std::vector<Case> cases{
      {"customer", [&]() -> Task<> { co_await b.findOrCreateCustomer("New", "690", "st"); }},
      {"credit",
       [&]() -> Task<> {
         const CreditGrant grant{.amount = 700, .customerId = "cust", .storeId = "st"};
         co_await b.giveCreditToCustomer(grant);
       }},
      {"credit_payment",
       [&]() -> Task<> {
         const PaymentEntry entry{.amountPaid = 700, .creditTransactionId = "cr"};
         co_await b.recordCreditPayment(entry);
       }},
      {"customer",
       [&]() -> Task<> {
         const ProfileEdit edit{.customerId = "cust", .name = "Renamed", .storeId = "st"};
         co_await b.updateCustomerProfile(edit);
       }},
  };
  for (const auto& c : cases) {
    failQueueWritesOf(c.entityType);
    // The text "injected" proves that the write got as far as the queue. A failure from an earlier
    // check would leave no trace either, but would say nothing about undoing the rows.
    EXPECT_NE(failureOf(c.write()).find("injected"), std::string::npos) << c.entityType;
    // The trigger is dropped after each round so that it does not affect the next one; the
    // customer type comes up twice, so its trigger is also set up again.
    await(db().customStatement(std::string("DROP TRIGGER fail_") + c.entityType));
  }
  // The counts and values are those of the setup: one customer with its name and debt, one credit
  // with its full balance. Any row kept from the four writes would change one of them.
  EXPECT_EQ(count("customers_table"), 1);
  EXPECT_EQ(customer("cust").name, "Awa cust");
  EXPECT_EQ(customer("cust").totalDebt, 5000);
  EXPECT_EQ(count("credit_transactions_table"), 1);
  EXPECT_EQ(credit("cr").remainingBalance, 5000);
  EXPECT_EQ(count("credit_payments_table"), 0);
  EXPECT_TRUE(queue().empty());
  EXPECT_EQ(syncRequests, 0);
}

// The credit sale finds or creates its customer in the credit's transaction:
// a failed credit leaves no customer, so retrying with an empty phone does
// not pile up customers.
TEST_F(CustomerBookTest, AFailedCreditSaleLeavesNoCustomer) {
  // Only the credit's queue entry fails. The customer is written before it, so it is the earlier
  // part of the transaction that has to be undone.
  failQueueWritesOf("credit");
  // An empty phone never finds a stored customer, so without the undo these two attempts would
  // leave two customers.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(failureOf(book().recordCreditSale("Awa", "", CreditGrant{.amount = 5000, .storeId = "st"})).empty());
  }
  EXPECT_EQ(count("customers_table"), 0);
  EXPECT_TRUE(queue().empty());
  // With the trigger gone, the same sale goes through and shows that the earlier failures left
  // nothing in its way.
  await(db().customStatement("DROP TRIGGER fail_credit"));

  const auto sale = await(book().recordCreditSale(
      "Awa", "", CreditGrant{.amount = 5000, .saleId = "sale-9", .storeId = "st"}));
  // The grant has no customer id; the sale fills it in with the customer it has just found or
  // made.
  EXPECT_EQ(sale.credit.customerId, sale.customer.id);
  EXPECT_EQ(customer(sale.customer.id).totalDebt, 5000);
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 2u);  // the customer first, then its credit
  EXPECT_EQ(entries[0].entityType, "customer");
  EXPECT_EQ(entries[1].entityType, "credit");
  // The sale queues two entries but is one operation, so it asks for a sync once.
  EXPECT_EQ(syncRequests, 1);
}

TEST_F(CustomerBookTest, WatchesFollowTheBook) {
  // Declared before the watch because the callback writes to it; it is destroyed after the watch
  // and so outlives it.
  std::vector<std::vector<std::string>> delivered;
  auto watch = book().watchCustomers("st", [&](const std::vector<CustomerModel>& list) {
    std::vector<std::string> names;
    for (const auto& c : list) names.push_back(c.name + ":" + std::to_string(c.totalDebt));
    delivered.push_back(names);
  });
  const auto made = await(book().findOrCreateCustomer("Awa", "1", "st"));
  await(book().findOrCreateCustomer("Ben", "2", "st"));
  await(book().giveCreditToCustomer(CreditGrant{.amount = 300, .customerId = made.id, .storeId = "st"}));
  // Deliveries arrive later and may be fewer than the writes, so the test waits for the final list
  // and does not count them. Awa comes first because she owes 300 and Ben owes nothing.
  ASSERT_TRUE(spinUntil([&] { return !delivered.empty() && delivered.back().size() == 2 &&
                                     delivered.back().front() == "Awa:300"; }));
  customers::CreditStatuses statuses;
  // The first delivery has already been made when this call returns, so the statuses can be
  // checked at once, with no waiting.
  auto credits = book().watchCreditStatuses("st", [&](const auto& delivered) { statuses = delivered; });
  EXPECT_EQ(statuses, (customers::CreditStatuses{{made.id, {"outstanding"}}}));
}

// The book's watches read only what the lists and filters use, in place;
// awkward rows must come out as the whole rows give them: ties in debt and
// name broken byte-wise, names and statuses outside ASCII, repeated and
// mixed-case statuses, another store's rows, a credit without its customer.
TEST_F(CustomerBookTest, TheBooksNarrowReadsGiveWhatTheWholeRowsGive) {
  struct Customer {
    const char* id;
    const char* store;
    const char* name;
    const char* phone;
    std::int64_t debt;
    const char* trust;
  };
  const std::vector<Customer> customers{
      {"c1", "st", "awa", "690", 500, "good"},
      {"c2", "st", "Awa", "", 500, "slow"},            // upper case sorts before lower case
      {"c0", "st", "Awa", "691", 500, "unknown"},      // same debt and name: by id
      {"c3", "st", "Émile", "692", 500, "defaulted"},  // beyond ASCII sorts after it
      {"c4", "st", "", "693", 0, "unknown"},
      {"c5", "st", "Zoé", "694", money::kMaxAmount, "good"},
      {"c6", "st", "Ben", "695", 0, "good"},
      {"c7", "other", "Awa", "690", 900, "good"},  // another store's
  };
  for (const auto& c : customers) {
    // The note, email and remote id are filled in on purpose: they are columns that the list does
    // not carry, and with values in them the whole rows really differ from the narrow ones.
    const CustomersTableCompanion row{.id = c.id, .storeId = c.store, .name = c.name, .phone = c.phone,
                                      .totalDebt = c.debt, .trustLevel = c.trust,
                                      .notes = std::optional<std::string>("a note"),
                                      .email = std::optional<std::string>("a@b.c"),
                                      .remoteId = std::optional<std::string>("r-1"),
                                      .createdAt = kCreated, .updatedAt = kCreated};
    await(db().insert(row));
  }
  struct Credit {
    const char* id;
    const char* store;
    const char* customer;
    const char* status;
  };
  const std::vector<Credit> credits{
      {"k1", "st", "c1", "OUTSTANDING"}, {"k2", "st", "c1", "outstanding"}, {"k3", "st", "c1", "Partial"},
      {"k4", "st", "c2", "settled"},     {"k5", "st", "c2", "SETTLED"},     {"k6", "st", "c3", "ÉCHUE"},
      {"k7", "st", "c3", "settled"},     {"k8", "st", "c5", "Settled"},     {"k9", "st", "gone", "partial"},
      {"k10", "other", "c4", "outstanding"},  // another store's credit of this store's customer
      {"k11", "st", "c0", "overdue"},
  };
  for (const auto& c : credits) {
    // The rows are written in SQL because the book would set the status itself, and this test
    // needs mixed case, text outside ASCII and a customer who does not exist.
    await(db().customStatement(
        "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, amount_paid, "
        "remaining_balance, status, credit_date, updated_at) VALUES (?, ?, ?, 100, 0, 100, ?, 0, 0)",
        SqlArgs{std::string(c.id), std::string(c.store), std::string(c.customer), std::string(c.status)}));
  }

  // What the whole rows give: every column read, statuses lower-cased by Qt.
  const auto& t = db().customersTable;
  // The expected order is by debt from high to low, then by name, then by id. The id makes it a
  // full order, so rows with the same debt and name cannot change places between two reads.
  SelectSpec order{.where = t.storeId.equals("st"), .orderBy = {t.totalDebt.desc(), t.name.asc(), t.id.asc()}};
  std::vector<CustomerModel> wholeCustomers;
  for (const auto& row : await(db().select(t, std::move(order)))) {
    auto model = CustomerModel::fromDrift(row);
    // The narrow read leaves these fields empty, so they are cleared here too; otherwise the
    // comparison of the lists would fail on columns that were never read.
    model.notes = model.email = model.address = model.birthday = model.remoteId = std::nullopt;
    wholeCustomers.push_back(std::move(model));
  }
  customers::CreditStatuses wholeStatuses;
  const auto& ct = db().creditTransactionsTable;
  SelectSpec ofStore{.where = ct.storeId.equals("st")};
  for (const auto& row : await(db().select(ct, std::move(ofStore)))) {
    // A set per customer merges repeats: OUTSTANDING and outstanding of c1 become one value beside
    // partial. The credit of "gone" keeps its key although there is no such customer.
    wholeStatuses[row.customerId].insert(QString::fromStdString(row.status).toLower().toStdString());
  }

  auto listed = book().watchCustomers("st");
  auto statuses = book().watchCreditStatuses("st");
  // A watch must have its first result as soon as it is returned, since no events are processed
  // between the calls and these checks.
  ASSERT_TRUE(listed.latest());
  ASSERT_TRUE(statuses.latest());
  std::vector<std::string> ids;
  for (const auto& c : *listed.latest()) ids.push_back(c.id);
  // c5 owes the most. Among the four who owe 500, the two named Awa come first, c0 before c2 by
  // id, then awa, then Émile, whose first byte is above the ASCII letters. Of the two who owe 0,
  // the empty name of c4 sorts before Ben.
  EXPECT_EQ(ids, (std::vector<std::string>{"c5", "c0", "c2", "c1", "c3", "c4", "c6"}));
  EXPECT_EQ(*listed.latest(), wholeCustomers);
  EXPECT_EQ(*statuses.latest(), wholeStatuses);
  // Turning É into é needs lower-casing that knows Unicode; SQLite's built-in lower() changes only
  // ASCII letters and would leave it as it is.
  EXPECT_EQ(statuses.latest()->at("c3"), (std::set<std::string>{"échue", "settled"}));
  // The lists are also compared after filtering, since the filters read the statuses and the total
  // adds up debts, one of which is the largest amount allowed.
  for (const auto filter : {customers::CreditFilter::all, customers::CreditFilter::outstanding,
                            customers::CreditFilter::partial, customers::CreditFilter::settled}) {
    const auto narrow = customers::creditBook(*listed.latest(), statuses.latest(), filter);
    const auto whole = customers::creditBook(wholeCustomers, wholeStatuses, filter);
    EXPECT_EQ(narrow.customers, whole.customers) << int(filter);
    EXPECT_EQ(narrow.total, whole.total) << int(filter);
  }
}

}  // namespace
}  // namespace qiro::test
