// Every pull refuses a record whose amount is beyond the money bound, or
// outside what its field allows (a negative expense): the record is skipped
// (with a log line) and the records beside it are kept, so a server's
// 9 x 10^18 or -500,000 never reaches a local total.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pull_harness.h"

namespace qiro::test {
namespace {

// Still fits a signed 64-bit integer, whose maximum is about 9.22 x 10^18. The number can thus be
// read without overflow, and it is the money bound that has to refuse it.
constexpr const char* kHuge = "9000000000000000000";

// One pull with the list it is served and the place where its records land. Each list holds a good
// record and a bad one side by side, so a case fails both when the bad one is kept and when it
// takes its neighbour down.
struct Case {
  const char* name;
  const char* path;
  const char* collection;
  std::string records;  // the JSON list: "ok" is kept, "bad" is refused
  // A function, so that every case can run its own pull on the harness's context through one loop.
  std::function<Task<>(PullContext&)> pull;
  const char* table;
  const char* idColumn;  // the column that holds the server id
};

// Puts the huge number wherever the text says HUGE. The search starts again from the front after
// each replacement and ends because the digits never contain the word. A sign or quotes around the
// word stay, so -HUGE becomes a negative number and a quoted HUGE becomes an amount given as text.
std::string withHuge(std::string text) {
  for (std::size_t at = text.find("HUGE"); at != std::string::npos; at = text.find("HUGE")) text.replace(at, 4, kHuge);
  return text;
}

TEST(AmountBoundPull, ARecordWithAnAmountBeyondTheBoundIsSkippedAndItsNeighboursKept) {
  // The sign matters by field: a cash difference of -20000 is kept, an incoming value of -1 is
  // not. In that bad swap 70000 minus -1 does give 70001, so its sums agree and only the sign is
  // at fault. For sales and invoices one huge line price refuses the whole record, though its
  // total of 1000 or 100 is within the bound.
  const Case cases[] = {
      {"customer debt", "/stores/store-1/customers", "customers",
       R"([{"id":"ok","name":"A","totalDebt":1500},{"id":"bad","name":"B","totalDebt":HUGE}])",
       [](PullContext& c) { return pullCustomers(c); }, "customers_table", "remote_id"},
      {"credit amount", "/stores/store-1/credits", "credits",
       R"([{"id":"ok","customerId":"c","originalAmount":100,"remainingBalance":100},)"
       R"({"id":"bad","customerId":"c","originalAmount":HUGE,"remainingBalance":HUGE}])",
       [](PullContext& c) { return pullCredits(c); }, "credit_transactions_table", "remote_id"},
      {"change IOU amount", "/stores/store-1/change-ious", "changeIous",
       R"([{"id":"ok","code":"A1","amount":500},{"id":"bad","code":"B1","amount":-HUGE}])",
       [](PullContext& c) { return pullChangeIous(c); }, "change_ious_table", "remote_id"},
      {"expense amount", "/expenses", "expenses",
       R"([{"id":"ok","amount":2500},{"id":"bad","amount":"HUGE"}])",
       [](PullContext& c) { return pullExpenses(c); }, "local_expenses", "remote_id"},
      // Below what the field allows: as refused as beyond the bound.
      {"a negative expense", "/expenses", "expenses",
       R"([{"id":"ok","amount":2500},{"id":"bad","amount":-500000}])",
       [](PullContext& c) { return pullExpenses(c); }, "local_expenses", "remote_id"},
      {"a swap's incoming value below 0", "/stores/store-1/swaps", "swaps",
       R"([{"id":"ok","incomingValue":50000,"outgoingPrice":70000,"cashDifference":20000},)"
       R"({"id":"bad","incomingValue":-1,"outgoingPrice":70000,"cashDifference":70001}])",
       [](PullContext& c) { return pullSwaps(c); }, "swap_transactions", "id"},
      {"a swap's cash difference beyond the bound", "/stores/store-1/swaps", "swaps",
       R"([{"id":"ok","incomingValue":90000,"outgoingPrice":70000,"cashDifference":-20000},)"
       R"({"id":"bad","incomingValue":1,"outgoingPrice":1,"cashDifference":-HUGE}])",
       [](PullContext& c) { return pullSwaps(c); }, "swap_transactions", "id"},
      {"sale total", "/sales", "sales",
       R"([{"id":"ok","grandTotal":1000,"subtotal":1000},{"id":"bad","grandTotal":HUGE,"subtotal":HUGE}])",
       [](PullContext& c) { return pullSales(c); }, "local_sales", "remote_id"},
      {"sale line price", "/sales", "sales",
       R"([{"id":"ok","grandTotal":1000},{"id":"bad","grandTotal":1000,)"
       R"("items":[{"productId":"p1","quantity":1,"unitPrice":HUGE}]}])",
       [](PullContext& c) { return pullSales(c); }, "local_sales", "remote_id"},
      {"invoice total", "/stores/store-1/invoices", "invoices",
       R"([{"id":"ok","number":"INV-1","grandTotal":100},{"id":"bad","number":"INV-2","grandTotal":HUGE}])",
       [](PullContext& c) { return pullInvoices(c); }, "invoices", "id"},
      {"invoice line price", "/stores/store-1/invoices", "invoices",
       R"([{"id":"ok","number":"INV-1","grandTotal":100},{"id":"bad","number":"INV-2","grandTotal":100,)"
       R"("items":[{"itemName":"x","quantity":1,"unitPrice":HUGE,"totalPrice":HUGE}]}])",
       [](PullContext& c) { return pullInvoices(c); }, "invoices", "id"},
      {"product price", "/stores/store-1/products", "products",
       R"([{"id":"ok","sellingPrice":100},{"id":"bad","sellingPrice":HUGE}])",
       [](PullContext& c) { return pullProducts(c); }, "local_products", "remote_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    // Wraps the list under data and the collection's key, giving for example
    // {"data":{"customers":[...]}}.
    h.serve(c.path, std::string(R"({"data":{")") + c.collection + R"(":)" + withHuge(c.records) + "}}");
    h.run(c.pull(h.ctx()));
    // The column differs by table: swaps and invoices hold the server id in id itself, the other
    // tables in remote_id.
    const std::string where = std::string(c.idColumn) + " = ?";
    EXPECT_EQ(h.count(c.table, where, {std::string("ok")}), 1);
    EXPECT_EQ(h.count(c.table, where, {std::string("bad")}), 0);
    // Looks for the refused record's id in the log, so a skip that leaves no trace of which record
    // was dropped fails here.
    EXPECT_TRUE(h.logs.contains("bad")) << "the refusal is logged";
  }
}

// A repayment beyond the bound is left out; its credit stays.
TEST(AmountBoundPull, ARepaymentBeyondTheBoundIsSkipped) {
  // Repayments are checked one by one, unlike the lines of a sale or invoice: p-bad is dropped
  // alone, while its credit and p-ok are kept. The credit's own figures agree without it, as 100
  // less the 60 repaid leaves 40.
  PullHarness h;
  h.serve("/stores/store-1/credits", withHuge(R"({"data":{"credits":[{"id":"cr","customerId":"c","originalAmount":100,)"
                                              R"("remainingBalance":40,"payments":[{"id":"p-ok","amountPaid":60},)"
                                              R"({"id":"p-bad","amountPaid":HUGE}]}]}})"));
  h.run(pullCredits(h.ctx()));
  // Counted without a condition, so this also shows that the refused repayment neither removed the
  // credit nor led to a second one.
  EXPECT_EQ(h.count("credit_transactions_table"), 1);
  EXPECT_EQ(h.count("credit_payments_table", "remote_id = ?", {std::string("p-ok")}), 1);
  EXPECT_EQ(h.count("credit_payments_table", "remote_id = ?", {std::string("p-bad")}), 0);
}

}  // namespace
}  // namespace qiro::test
