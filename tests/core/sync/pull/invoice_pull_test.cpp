// The invoice pull: pages of 500, merged over synced rows only.
#include <gtest/gtest.h>

#include "pull_harness.h"

namespace qiro::test {
namespace {

constexpr const char* kInvoicesPath = "/stores/store-1/invoices";

void layInvoice(PullHarness& h, const std::string& id, const std::string& number, const std::string& syncStatus,
                const std::string& name) {
  h.exec(
      "INSERT INTO invoices (id, store_id, number, customer_name, sync_status, issued_at, updated_at) "
      "VALUES (?, 'store-1', ?, ?, ?, 1000, 1000)",
      {id, number, name, syncStatus});
}

TEST(InvoicePull, AsksForFiveHundredWithTheStoredCursor) {
  struct Case {
    std::optional<std::string> stored;
    QueryParams expected;
  } const cases[] = {
      {std::nullopt, {{"limit", "500"}, {"page", "1"}}},
      {"c7", {{"limit", "500"}, {"page", "1"}, {"updatedSince", "c7"}}},
  };
  for (const auto& c : cases) {
    PullHarness h;
    if (c.stored) h.setCursor("invoices", c.stored);
    h.serve(kInvoicesPath, R"({"data":{"invoices":[]}})");
    h.run(pullInvoices(h.ctx()));
    const auto seen = h.requests(kInvoicesPath);
    ASSERT_EQ(seen.size(), 1u);
    QueryParams params(seen[0].params.begin(), seen[0].params.end());
    std::sort(params.begin(), params.end());
    EXPECT_EQ(params, c.expected);
    EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 0 invoice(s)"));
  }
}

TEST(InvoicePull, MergesObjectRecordsOverSyncedRowsAndCommits) {
  PullHarness h;
  layInvoice(h, "inv-synced", "INV-1", "synced", "Old");
  layInvoice(h, "inv-pending", "INV-2", "pending_update", "Mine");
  h.serve(kInvoicesPath,
          R"({"data":{"invoices":[{"id":"inv-synced","number":"INV-1","customerName":"New"},"junk",)"
          R"({"id":"inv-pending","number":"INV-2","customerName":"Server"},)"
          R"({"id":"inv-new","number":"INV-3","customerName":"Fresh"}],)"
          R"("delta":{"applied":true,"cursor":"c1"}}})");
  h.run(pullInvoices(h.ctx()));
  EXPECT_EQ(h.rowById("invoices", "inv-synced")->readText("customer_name"), "New");
  EXPECT_EQ(h.rowById("invoices", "inv-pending")->readText("customer_name"), "Mine");
  EXPECT_EQ(h.rowById("invoices", "inv-new")->readText("customer_name"), "Fresh");
  EXPECT_EQ(h.cursor("invoices"), "c1");
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 invoice(s)"));
}

TEST(InvoicePull, AFailureIsLoggedAndKeepsTheCursor) {
  PullHarness h;
  h.setCursor("invoices", "old");
  h.serve(kInvoicesPath, R"({"error":{"message":"no"}})", 503);
  h.run(pullInvoices(h.ctx()));
  EXPECT_EQ(h.cursor("invoices"), "old");
  EXPECT_TRUE(h.logs.contains("[InitialSync] invoices failed: "));
}

}  // namespace
}  // namespace qiro::test
