// What an answered upload writes back to its record (the server's id, the
// synced state) and the end of its queue entry are one commit: a crash
// between them left the record synced with its entry still queued, and each
// upload waited for the disk twice.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/sync/handlers/customer_fixture.h"

namespace qiro::test {
namespace {

// A std::string rather than a character pointer, so that the cases can append each collection's
// path to it with +.
const std::string kStorePath = "/api/v1/stores/store-1";

// Runs the same check over five kinds of record. It listens to which tables change together during
// the pass and expects the record's table to change once, in the same commit as the queue.
TEST(UploadWriteBackTest, TheServerIdOfACreateIsKeptInTheCommitThatEndsItsEntry) {
  struct Case {
    const char* name;
    std::string entityType;
    std::string table;
    std::function<void(SyncHarness&)> lay;  // the record and what it names
    std::string payload;
    std::string path;
  };
  // Records named by the upload are laid as synced with a server id, because the upload needs that
  // id. The credit payment shows it best: its credit k1 must already be srv-k, since the path is
  // /credits/srv-k/payments. The expense is the one posted outside the store's path.
  const Case cases[] = {
      {"customer", "customer", "customers_table", [](SyncHarness& h) { insertCustomer(h, "r1", "pending_create"); },
       R"({"storeId":"store-1","name":"Awa"})", kStorePath + "/customers"},
      {"credit", "credit", "credit_transactions_table",
       [](SyncHarness& h) {
         insertCustomer(h, "c1", "synced", "srv-c");
         insertCredit(h, "r1", "c1", "pending_create");
       },
       R"({"storeId":"store-1","customerId":"c1","amount":5000})", kStorePath + "/credits"},
      {"credit payment", "credit_payment", "credit_payments_table",
       [](SyncHarness& h) {
         insertCustomer(h, "c1", "synced", "srv-c");
         insertCredit(h, "k1", "c1", "synced", "srv-k");
         insertCreditPayment(h, "r1", "k1", "c1");
       },
       R"({"storeId":"store-1","creditTransactionId":"k1","customerId":"c1","amountPaid":2000})",
       kStorePath + "/credits/srv-k/payments"},
      {"change IOU", "change_iou", "change_ious_table",
       [](SyncHarness& h) { insertChangeIou(h, "r1", "pending_create"); },
       R"({"storeId":"store-1","customerName":"Awa","amount":150,"code":"IOU-1"})", kStorePath + "/change-ious"},
      {"expense", "expense", "local_expenses", [](SyncHarness& h) { h.insertExpense("r1"); },
       R"({"storeId":"store-1","category":"rent","amount":5000})", "/api/v1/expenses"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncHarness h;
    h.signIn();
    c.lay(h);
    h.put({.id = "entry-1", .entityType = c.entityType, .localId = "r1", .payload = c.payload});
    h.server.answer("POST", c.path, 201, R"({"data":{"id":"srv-1"}})");
    std::vector<std::set<std::string>> commits;
    // Subscribed after the rows and the entry are laid, so that those inserts are not recorded,
    // and held in a variable so that it lasts through the pass. Each notice becomes one set of
    // table names. The list it fills is declared before it and so outlives it.
    const Subscription heard = h.db().tableUpdates(TableUpdateQuery{{c.table, "sync_queue"}, std::nullopt},
                                                   [&](const std::vector<TableUpdate>& updates) {
                                                     std::set<std::string> tables;
                                                     for (const TableUpdate& u : updates) tables.insert(u.table);
                                                     commits.push_back(std::move(tables));
                                                   });

    h.pass();

    ASSERT_EQ(h.bodies("POST", c.path).size(), 1u);
    EXPECT_EQ(h.remoteIdOf(c.table, "r1"), "srv-1");
    EXPECT_EQ(h.syncStatusOf(c.table, "r1"), "synced");
    EXPECT_FALSE(h.row("entry-1").has_value());
    // Commits that touch only the queue are left out, as they say nothing about the write back.
    std::vector<std::set<std::string>> withRecord;
    for (const auto& tables : commits) {
      if (tables.contains(c.table)) withRecord.push_back(tables);
    }
    // Saving the server id and the synced state in two steps would give two sets here. For a
    // customer the single set must hold both customers_table and sync_queue.
    ASSERT_EQ(withRecord.size(), 1u);
    EXPECT_TRUE(withRecord.front().contains("sync_queue"));
  }
}

}  // namespace
}  // namespace qiro::test
