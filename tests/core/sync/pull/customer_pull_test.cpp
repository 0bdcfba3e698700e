// The customer, credit and change-IOU pulls: matching through the remote-id
// index, rows with unsent changes left alone, the credit purge on a 403, and
// the columns a record may lack keeping their local values.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// Runs the customer, credit and change-IOU pulls against canned answers and checks the rows,
// cursors and log lines they leave. Local rows are laid by the helpers below, the answer is set
// for the path, and then the pull is run; both must be in place before the run. A record finds its
// local row by remote_id, and that row's sync_status decides whether it may be overwritten. Values
// named "local" or "srv" show in the checks which side a column came from.
constexpr const char* kCustomers = "/stores/store-1/customers";
constexpr const char* kCredits = "/stores/store-1/credits";
constexpr const char* kIous = "/stores/store-1/change-ious";

// Lays a customer whose local id may differ from its remote id, so that a test can tell matching
// by remote_id from matching by id. Both times are 1000, which makes a kept or rewritten time
// visible.
void layCustomer(PullHarness& h, const std::string& id, std::optional<std::string> remoteId, const std::string& status,
                 const std::string& name = "Local") {
  h.exec(
      "INSERT INTO customers_table (id, store_id, name, phone, remote_id, sync_status, created_at, updated_at) "
      "VALUES (?, 'store-1', ?, '600', ?, ?, 1000, 1000)",
      {id, name, remoteId, status});
}

// Lays a credit together with one repayment of 10, so that tests of purging and rewriting can
// check both tables. Every column that a server record may lack gets a recognisable local value,
// such as settled_at 2000.
void layCredit(PullHarness& h, const std::string& id, const std::string& storeId, std::optional<std::string> remoteId,
               const std::string& status) {
  h.exec(
      "INSERT INTO credit_transactions_table (id, store_id, customer_id, employee_id, original_amount, "
      "remaining_balance, description, remote_id, sync_status, credit_date, settled_at, updated_at, sale_id) "
      "VALUES (?, ?, 'cust-local', 'emp-local', 100, 100, 'local description', ?, ?, 1000, 2000, 1000, 'sale-local')",
      {id, storeId, remoteId, status});
  // remote_id and sync_status are left to the column defaults, so this repayment has no remote id
  // and counts as pending_create. No pulled repayment can match it.
  h.exec(
      "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, paid_at) "
      "VALUES (?, ?, ?, 'cust-local', 10, 1000)",
      {id + "-payment", id, storeId});
}

// Lays an IOU with all its links filled in and no settled_at, so that a test can see which links a
// pull keeps and which it replaces.
void layIou(PullHarness& h, const std::string& id, std::optional<std::string> remoteId, const std::string& status) {
  h.exec(
      "INSERT INTO change_ious_table (id, store_id, customer_id, customer_name, code, amount, issued_by_employee_id, "
      "settled_by_employee_id, status, sale_id, remote_id, sync_status, issued_at) "
      "VALUES (?, 'store-1', 'cust-local', 'Local', 'LOCAL1', 100, 'issuer-local', 'settler-local', 'pending', "
      "'sale-local', ?, ?, 1000)",
      {id, remoteId, status});
}

TEST(CustomerPull, WritesRecordsUnderTheMatchedRowAndLeavesPendingRowsAlone) {
  PullHarness h;
  layCustomer(h, "L1", "R1", "synced");
  layCustomer(h, "L2", "R2", "pending_update");
  h.clock.advance(std::chrono::seconds(500));
  // The last three entries are the edge cases: R3 has an id and nothing else and is still stored,
  // while a blank id and a bare string are passed over without failing the pull.
  h.serve(kCustomers, R"({"data":{"customers":[
    {"id":"R1","name":"Awa","phone":"677","totalDebt":"1500","trustLevel":"good","notes":"n","email":"a@b.c",
     "address":"Douala","birthday":19900101},
    {"id":"R2","name":"Server copy"},
    {"id":"R3"},
    {"id":" "},
    "not an object"
  ],"delta":{"applied":true,"cursor":"c1"}}})");
  h.run(pullCustomers(h.ctx()));

  const auto matched = h.rowById("customers_table", "L1");
  ASSERT_TRUE(matched);
  EXPECT_EQ(matched->readText("name"), "Awa");
  EXPECT_EQ(matched->readText("phone"), "677");
  // The debt came as the text "1500" and is stored as a number; the birthday below goes the other
  // way, from a number to text.
  EXPECT_EQ(matched->readInt("total_debt"), 1500);
  EXPECT_EQ(matched->readText("trust_level"), "good");
  EXPECT_EQ(matched->readText("email"), "a@b.c");
  EXPECT_EQ(matched->readText("address"), "Douala");
  EXPECT_EQ(matched->readText("birthday"), "19900101");
  EXPECT_EQ(matched->readText("remote_id"), "R1");
  EXPECT_EQ(matched->readInt("created_at"), 1000);  // kept
  EXPECT_EQ(matched->readInt("updated_at"), h.clock.nowSeconds());

  EXPECT_EQ(h.rowById("customers_table", "L2")->readText("name"), "Local");  // pending: untouched
  // R3 matches no remote_id, so it is inserted with the server id as its local id. A missing name
  // becomes empty text and a missing trust level "unknown".
  const auto added = h.rowById("customers_table", "R3");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->readText("name"), "");
  EXPECT_EQ(added->readText("trust_level"), "unknown");
  EXPECT_EQ(added->readText("sync_status"), "synced");
  EXPECT_EQ(added->readInt("created_at"), h.clock.nowSeconds());
  // L1, L2 and the new R3.
  EXPECT_EQ(h.count("customers_table"), 3);
  EXPECT_EQ(h.cursor("customers"), "c1");
  // L1 and R3; the record for the pending L2 is not counted, yet it does not keep the cursor from
  // moving on to c1.
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 customers"));
}

// The cursor moves only when something was written: it stays at "old" after an empty list and
// after a list of nothing but pending rows, although neither is a failure. In the third case R1 is
// valid and comes first, but the numeric name of R3 fails the whole answer, so R1 is not stored
// either.
TEST(CustomerPull, WritesNothingAndKeepsTheCursorWhenNothingCanBeWritten) {
  struct Case {
    const char* name;
    const char* records;
    bool failed;
  } const cases[] = {
      {"no records", "[]", false},
      {"every record pending locally", R"([{"id":"R2","name":"x"}])", false},
      {"a name that is a number", R"([{"id":"R1","name":"ok"},{"id":"R3","name":5}])", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    layCustomer(h, "L2", "R2", "pending_create");
    h.setCursor("customers", "old");
    // Here the list stands at the top level, without "data" around it; the pull reads both shapes.
    h.serve(kCustomers, std::string(R"({"customers":)") + c.records + R"(,"delta":{"applied":true,"cursor":"new"}})");
    h.run(pullCustomers(h.ctx()));
    EXPECT_EQ(h.count("customers_table"), 1);
    EXPECT_EQ(h.cursor("customers"), "old");
    EXPECT_FALSE(h.logs.contains("[InitialSync] Pulled"));
    // Compared with c.failed rather than expected true, so the two harmless cases also prove that
    // no failure is logged.
    EXPECT_EQ(h.logs.contains("[InitialSync] customers failed: "), c.failed);
  }
}

// A large answer is written in several short transactions: a write that
// fails late (here a row the database refuses) still fails the whole pull,
// so its cursor is not committed and the next run asks for everything again.
TEST(CustomerPull, ALargeAnswerThatFailsLateKeepsTheCursor) {
  PullHarness h;
  // RAISE(ABORT) makes the insert itself fail inside the database. The record is well formed, so
  // checks on the answer cannot catch it before writing starts.
  h.exec(
      "CREATE TRIGGER refuse_customer BEFORE INSERT ON customers_table WHEN NEW.name = 'refused' "
      "BEGIN SELECT RAISE(ABORT, 'customer refused'); END");
  h.setCursor("customers", "old");
  std::string records;
  constexpr int kCount = 4000;
  for (int i = 0; i < kCount; ++i) {
    if (i > 0) records += ",";
    // Only the last record, R3999, is named "refused", so the failure comes after all the others
    // have had their turn.
    records += R"({"id":"R)" + std::to_string(i) + R"(","name":")" + (i == kCount - 1 ? "refused" : "Customer") + "\"}";
  }
  h.serve(kCustomers, R"({"customers":[)" + records + R"(],"delta":{"applied":true,"cursor":"new"}})");
  h.run(pullCustomers(h.ctx()));
  EXPECT_EQ(h.cursor("customers"), "old");
  EXPECT_TRUE(h.logs.contains("[InitialSync] customers failed: "));
  EXPECT_FALSE(h.logs.contains("[InitialSync] Pulled"));
  // Only an upper bound: rows from transactions already committed may remain, and the test does
  // not fix how many.
  EXPECT_LT(h.count("customers_table"), kCount);
}

TEST(CreditPull, MapsCreditsAndTheirRepayments) {
  PullHarness h;
  // Local credit P stands for remote credit RP and has unsent changes, so both the record RP and
  // the repayment inside it must be left out.
  layCredit(h, "P", "store-1", "RP", "pending_update");
  // C1 gives only an amount, so the other figures must be filled in, while C2 states them all. The
  // repayment without an id cannot be stored and is passed over. The delta has a cursor but no
  // "applied", and the cursor is still saved.
  h.serve(kCredits, R"({"data":{"credits":[
    {"id":"C1","customerId":77,"amount":5000,"creditDate":"2024-05-01T10:00:00Z","payments":[
      {"id":" pay1 ","amountPaid":1000,"collectedByEmployeeId":"e1","notes":"first"},
      {"amountPaid":50},
      {"id":"pay2","amountPaid":"200","paymentMethod":"momo_mtn","paidAt":"2024-05-03T10:00:00Z"}
    ]},
    {"id":"C2","customerId":"c2","amount":5000,"remainingBalance":2000,"amountPaid":3000,"status":"partial"},
    {"id":"RP","amount":1,"payments":[{"id":"payP","amountPaid":1}]}
  ],"delta":{"cursor":"c1"}}})");
  h.run(pullCredits(h.ctx()));

  struct Credit {
    const char* id;
    const char* customer;
    std::int64_t original, paid, remaining;
    const char* status;
  } const credits[] = {
      {"C1", "77", 5000, 0, 5000, "outstanding"},
      {"C2", "c2", 5000, 3000, 2000, "partial"},
  };
  for (const auto& e : credits) {
    SCOPED_TRACE(e.id);
    const auto row = h.rowById("credit_transactions_table", e.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readText("customer_id"), e.customer);
    EXPECT_EQ(row->readInt("original_amount"), e.original);
    EXPECT_EQ(row->readInt("amount_paid"), e.paid);
    EXPECT_EQ(row->readInt("remaining_balance"), e.remaining);
    EXPECT_EQ(row->readText("status"), e.status);
    EXPECT_EQ(row->readText("sync_status"), "synced");
  }
  EXPECT_EQ(h.rowById("credit_transactions_table", "C1")->readInt("credit_date"), 1'714'557'600);
  // C2 has no creditDate, so the time of the pull is taken.
  EXPECT_EQ(h.rowById("credit_transactions_table", "C2")->readInt("credit_date"), h.clock.nowSeconds());
  EXPECT_EQ(h.rowById("credit_transactions_table", "P")->readInt("original_amount"), 100);  // pending: untouched
  EXPECT_FALSE(h.rowById("credit_payments_table", "payP"));  // skipped with its credit

  const auto first = h.rowById("credit_payments_table", "pay1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->readText("credit_transaction_id"), "C1");
  EXPECT_EQ(first->readText("customer_id"), "77");
  EXPECT_EQ(first->readText("collected_by_employee_id"), "e1");
  // pay1 names no payment method, and "cash" is the default.
  EXPECT_EQ(first->readText("payment_method"), "cash");
  EXPECT_EQ(first->readText("remote_id"), "pay1");
  // pay1 has no paidAt either and takes the date of its credit, the same 1'714'557'600 as C1
  // above.
  EXPECT_EQ(first->readInt("paid_at"), 1'714'557'600);
  const auto second = h.rowById("credit_payments_table", "pay2");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->readInt("amount_paid"), 200);
  EXPECT_EQ(second->readText("payment_method"), "momo_mtn");
  // Its own paidAt wins over the credit's date: two days later, 1'714'557'600 + 172'800.
  EXPECT_EQ(second->readInt("paid_at"), 1'714'730'400);
  EXPECT_EQ(h.count("credit_payments_table"), 3);  // the pending credit's own payment and the two pulled
  EXPECT_EQ(h.cursor("credits"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 credits and 2 repayment(s)"));
}

// Lays a repayment with a chosen remote id and status. Unlike the one laid by layCredit, it can be
// matched by a pulled repayment.
void layRepayment(PullHarness& h, const std::string& id, const std::string& creditId,
                  std::optional<std::string> remoteId, const std::string& status, std::int64_t amount) {
  h.exec(
      "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, remote_id, "
      "sync_status, paid_at) VALUES (?, ?, 'store-1', 'cust-local', ?, ?, ?, 1000)",
      {id, creditId, amount, remoteId, status});
}

// A repayment recorded here (local id L) and uploaded (remote id R) comes
// back inside its credit as R: it is the same repayment, stored once.
TEST(CreditPull, AnUploadedRepaymentMeetingAPullIsRewrittenInPlace) {
  PullHarness h;
  layCredit(h, "CL", "store-1", "RC", "synced");
  layRepayment(h, "L1", "CL", "R1", "synced", 700);
  layRepayment(h, "L2", "CL", "R2", "pending_update", 300);  // edited again since its upload
  // A device that pulled before this was mended holds a copy of R3 under
  // the server id beside the repayment made here.
  layRepayment(h, "L3", "CL", "R3", "synced", 400);
  layRepayment(h, "R3", "CL", "R3", "synced", 400);
  // One repayment for each situation: R1 changes a synced row, R2 meets an unsent edit, R3 meets
  // two local copies, and N1 is new here.
  h.serve(kCredits, R"({"data":{"credits":[
    {"id":"RC","customerId":"server-cust","amount":5000,"creditDate":"2024-05-01T10:00:00Z","payments":[
      {"id":"R1","amountPaid":750},
      {"id":"R2","amountPaid":1},
      {"id":"R3","amountPaid":400},
      {"id":"N1","amountPaid":100}
    ]}
  ]}})");
  h.run(pullCredits(h.ctx()));

  const struct Expected {
    const char* id;
    std::int64_t amount;
    const char* remoteId;
    const char* syncStatus;
    const char* customer;
  } expected[] = {
      {"CL-payment", 10, "", "pending_create", "cust-local"},  // laid with the credit, never uploaded
      {"L1", 750, "R1", "synced", "cust-local"},
      {"L2", 300, "R2", "pending_update", "cust-local"},
      {"L3", 400, "R3", "synced", "cust-local"},
      {"N1", 100, "N1", "synced", "server-cust"},
  };
  // Five rows: the six laid or pulled repayments with distinct local ids, less the extra copy R3.
  EXPECT_EQ(h.count("credit_payments_table"), static_cast<std::int64_t>(std::size(expected)));
  for (const auto& e : expected) {
    SCOPED_TRACE(e.id);
    const auto row = h.rowById("credit_payments_table", e.id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->readInt("amount_paid"), e.amount);
    EXPECT_EQ(row->readOptionalText("remote_id").value_or(""), e.remoteId);
    EXPECT_EQ(row->readText("sync_status"), e.syncStatus);
    // A rewritten repayment keeps its local customer; only the new N1 takes the customer id of the
    // credit it came in.
    EXPECT_EQ(row->readText("customer_id"), e.customer);
    // N1 too hangs on the local id CL, not on the server id RC, or it would point to no local
    // credit.
    EXPECT_EQ(row->readText("credit_transaction_id"), "CL");
  }
  // Of the two copies, the row made here survives and the one under the server id is removed, so
  // the 400 is not counted twice.
  EXPECT_FALSE(h.rowById("credit_payments_table", "R3"));
}

// L gets a record lacking all four columns, M one that has three of them, so the same columns are
// seen both kept and replaced. Keeping applies to absent values only; amount and status are taken
// from the server in either case.
TEST(CreditPull, ARecordWithoutEmployeeDescriptionSettleTimeOrSaleKeepsTheLocalValues) {
  PullHarness h;
  layCredit(h, "L", "store-1", "C1", "synced");
  layCredit(h, "M", "store-1", "C2", "synced");
  h.serve(kCredits, R"({"credits":[
    {"id":"C1","customerId":"srv-cust","amount":300,"status":"settled"},
    {"id":"C2","amount":300,"employeeId":"emp-srv","description":"server text","settledAt":"2024-05-01T10:00:00Z"}
  ]})");
  h.run(pullCredits(h.ctx()));

  const auto kept = h.rowById("credit_transactions_table", "L");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->readText("employee_id"), "emp-local");
  EXPECT_EQ(kept->readText("description"), "local description");
  // Even a status that changes to settled does not touch the settle time when the record gives
  // none.
  EXPECT_EQ(kept->readInt("settled_at"), 2000);
  EXPECT_EQ(kept->readText("sale_id"), "sale-local");
  EXPECT_EQ(kept->readText("customer_id"), "srv-cust");  // the run relinks it afterwards
  EXPECT_EQ(kept->readInt("original_amount"), 300);
  EXPECT_EQ(kept->readText("status"), "settled");

  const auto taken = h.rowById("credit_transactions_table", "M");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->readText("employee_id"), "emp-srv");
  EXPECT_EQ(taken->readText("description"), "server text");
  EXPECT_EQ(taken->readInt("settled_at"), 1'714'557'600);
  // The record for C2 has no sale id, so this column stays local although its neighbours were
  // replaced.
  EXPECT_EQ(taken->readText("sale_id"), "sale-local");
}

// Three credits with one repayment each are laid: two in store-1 and one in store-2. A 403 leaves
// 1 and 1, the rows of store-2. Any other failure leaves 3 and 3, including a 200 answer whose
// payments are an object instead of a list; its credit C9 is not stored.
TEST(CreditPull, AForbiddenAnswerPurgesTheStoresCreditsAndOtherFailuresKeepThem) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    std::int64_t creditsLeft, paymentsLeft;
    const char* line;
  } const cases[] = {
      {"403 purges the store's credits, pending included", 403, R"({"error":{"code":"FORBIDDEN"}})", 1, 1,
       "[InitialSync] credits access revoked, purged locally"},
      {"500 leaves them", 500, R"({"error":{"message":"boom"}})", 3, 3, "[InitialSync] credits failed: "},
      {"payments not a list fails the pull", 200, R"({"credits":[{"id":"C9","payments":{"id":"x"}}]})", 3, 3,
       "[InitialSync] credits failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    layCredit(h, "A", "store-1", "RA", "synced");
    // Never uploaded, yet the purge removes it as well: a pending status protects a row from being
    // overwritten, not from lost access.
    layCredit(h, "B", "store-1", std::nullopt, "pending_create");
    layCredit(h, "X", "store-2", "RX", "synced");
    h.setCursor("credits", "old");
    h.serve(kCredits, c.body, c.status);
    h.run(pullCredits(h.ctx()));
    EXPECT_EQ(h.count("credit_transactions_table"), c.creditsLeft);
    EXPECT_EQ(h.count("credit_payments_table"), c.paymentsLeft);
    // The purge must be limited by store id, since other stores share these tables.
    EXPECT_TRUE(h.rowById("credit_transactions_table", "X"));
    EXPECT_EQ(h.cursor("credits"), "old");
    EXPECT_TRUE(h.logs.contains(c.line));
  }
}

TEST(ChangeIouPull, MapsIousAndKeepsTheLinksARecordLacks) {
  PullHarness h;
  layIou(h, "L", "I1", "synced");
  layIou(h, "P", "I2", "pending_update");
  // I1 mixes usable values with a settle date that cannot be read, I2 meets a pending row, and I3
  // is new and lacks amount, status and dates.
  h.serve(kIous, R"({"data":{"changeIous":[
    {"id":"I1","customerId":"srv-cust","saleId":"srv-sale","amount":"250","status":"settled",
     "settledAt":"not a date","settledByEmployeeId":"settler-srv","issuedAt":"2024-05-01T10:00:00Z"},
    {"id":"I2","amount":1},
    {"id":"I3","customerId":"c3","saleId":"s3","issuedByEmployeeId":"e3","code":"AB12","customerName":"Awa"}
  ]}})");
  h.run(pullChangeIous(h.ctx()));

  const auto kept = h.rowById("change_ious_table", "L");
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->readInt("amount"), 250);
  EXPECT_EQ(kept->readText("status"), "settled");
  // An unreadable date becomes null instead of failing the pull.
  EXPECT_FALSE(kept->readOptionalInt("settled_at"));
  EXPECT_EQ(kept->readInt("issued_at"), 1'714'557'600);
  EXPECT_EQ(kept->readText("customer_id"), "cust-local");  // local links are never replaced
  EXPECT_EQ(kept->readText("sale_id"), "sale-local");
  EXPECT_EQ(kept->readText("issued_by_employee_id"), "issuer-local");
  // Employee ids follow a different rule from the customer and sale links: the server's value is
  // taken when given, and the local one stays when it is absent, as with the issuer above.
  EXPECT_EQ(kept->readText("settled_by_employee_id"), "settler-srv");
  // Code and customer name are not among the kept columns: the record lacks both, so "LOCAL1" and
  // "Local" are replaced by empty text.
  EXPECT_EQ(kept->readText("code"), "");
  EXPECT_EQ(kept->readText("customer_name"), "");

  EXPECT_EQ(h.rowById("change_ious_table", "P")->readInt("amount"), 100);
  const auto added = h.rowById("change_ious_table", "I3");
  ASSERT_TRUE(added);
  EXPECT_FALSE(added->readOptionalText("customer_id"));  // server ids are not local links
  EXPECT_FALSE(added->readOptionalText("sale_id"));
  EXPECT_EQ(added->readText("issued_by_employee_id"), "e3");
  EXPECT_EQ(added->readText("status"), "pending");
  EXPECT_EQ(added->readText("code"), "AB12");
  EXPECT_EQ(added->readInt("issued_at"), h.clock.nowSeconds());
  // L and I3; the pending P is not counted.
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 change IOUs"));

  // A second pull in the same harness, now that I3 is stored. A numeric code is not turned into
  // text but fails the pull, and the row keeps its earlier code.
  h.serve(kIous, R"({"changeIous":[{"id":"I3","code":7}]})");
  h.run(pullChangeIous(h.ctx()));
  EXPECT_TRUE(h.logs.contains("[InitialSync] change-ious failed: "));
  EXPECT_EQ(h.rowById("change_ious_table", "I3")->readText("code"), "AB12");
}

}  // namespace
}  // namespace qiro::test
