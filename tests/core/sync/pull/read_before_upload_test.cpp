// A pull reads the server, then writes; an upload of this device may reach
// the server in between. What the pull read must not undo it: a credit's
// repayments the answer has not counted still count, a product whose upload
// began or ended after the pull's request keeps its own values, and so does
// the debt of a customer whose repayment did.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/stores/sync_queue_store.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

constexpr const char* kCredits = "/stores/store-1/credits";
constexpr const char* kProducts = "/stores/store-1/products";
constexpr const char* kCustomers = "/stores/store-1/customers";

// Answers GET `path` with `answer` once the test releases the server.
void answerOnRelease(PullHarness& h, const char* path, std::string answer) {
  h.server.on("GET", std::string("/api/v1") + path,
              [&h, answer = std::move(answer)](const httplib::Request&, httplib::Response& res) {
                h.server.waitForRelease();
                res.status = 200;
                res.set_content(answer, "application/json");
              });
}

constexpr std::string_view kStorePayload = R"({"storeId":"store-1"})";

// Queues the upload of a record of `table` (payload {storeId}); with `send`,
// the upload then begins and ends, and the row is "synced".
Task<> upload(PullHarness& h, std::string entityType, std::string operation, std::string localId,
              std::string table, bool send) {
  SyncQueueCompanion entry;
  entry.id = entityType + "_" + localId;
  entry.entityType = entityType;
  entry.operation = operation;
  entry.localId = localId;
  entry.payload = std::string(kStorePayload);
  co_await h.db().sync().enqueueSync(entry);
  if (!send) co_return;
  const std::vector<SyncQueueData> batch = co_await h.db().sync().getPendingSyncItems();
  co_await h.db().sync().markSyncItemsStarted(batch);
  std::string synced = "UPDATE " + table + " SET sync_status = 'synced' WHERE id = ?";
  SqlArgs row{localId};
  co_await h.db().customStatement(std::move(synced), std::move(row));
  co_await h.db().sync().deleteSyncItemIfUnchanged(batch.front());
}

// A credit of 7,500 of which 3,750 was repaid here (as the repayment left
// it), and the server's answer read before that repayment reached it.
TEST(ReadBeforeUpload, ACreditCountsTheRepaymentsItsAnswerHasNotCounted) {
  struct Case {
    const char* name;
    std::int64_t repaid;                 // repaid here
    const char* repaymentStatus;         // of the repayment made here
    std::optional<std::string> remoteId;  // of the repayment made here
    const char* listed;                  // the answer's `payments` list
    std::int64_t serverPaid;             // the answer's amount paid
    std::int64_t paid, remaining;
    const char* status;
  };
  const Case cases[] = {
      {"queued", 3750, "pending_create", std::nullopt, "[]", 0, 3750, 3750, "partial"},
      {"sent after the answer was read", 3750, "synced", "srv-pay", "[]", 0, 3750, 3750, "partial"},
      {"counted by the answer", 3750, "synced", "srv-pay", R"([{"id":"srv-pay","amountPaid":3750}])", 3750, 3750,
       3750, "partial"},
      {"counted by the answer under this device's id", 3750, "pending_create", std::nullopt,
       R"([{"id":"srv-pay","localId":"pay-here","amountPaid":3750}])", 3750, 3750, 3750, "partial"},
      {"settling the credit, in flight", 7500, "pending_create", std::nullopt, "[]", 0, 7500, 0, "settled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.exec(
        "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, amount_paid, "
        "remaining_balance, status, remote_id, sync_status, credit_date, updated_at) "
        "VALUES ('credit-here', 'store-1', 'cust', 7500, ?, ?, ?, 'srv-credit', 'synced', 1000, 1000)",
        {static_cast<long long>(c.repaid), static_cast<long long>(7500 - c.repaid),
         c.repaid == 7500 ? "settled" : "partial"});
    h.exec(
        "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
        "remote_id, sync_status, paid_at) VALUES ('pay-here', 'credit-here', 'store-1', 'cust', ?, ?, ?, 1000)",
        {static_cast<long long>(c.repaid), SqlValue(c.remoteId), c.repaymentStatus});
    const std::int64_t serverRemaining = 7500 - c.serverPaid;
    h.serve(kCredits, std::string(R"({"data":{"credits":[{"id":"srv-credit","customerId":"cust","amount":7500,)") +
                          R"("originalAmount":7500,"amountPaid":)" + std::to_string(c.serverPaid) +
                          R"(,"remainingBalance":)" + std::to_string(serverRemaining) + R"(,"status":")" +
                          (c.serverPaid > 0 ? "partial" : "outstanding") + R"(","payments":)" + c.listed + "}]}}");
    h.run(pullCredits(h.ctx()));

    const auto credit = h.rowById("credit_transactions_table", "credit-here");
    ASSERT_TRUE(credit);
    EXPECT_EQ(credit->readInt("amount_paid"), c.paid);
    EXPECT_EQ(credit->readInt("remaining_balance"), c.remaining);
    EXPECT_EQ(credit->readText("status"), c.status);
    EXPECT_EQ(credit->readText("sync_status"), "synced");
  }
}

// A product edited here twice: the server's answer holds the first edit
// (550/310) while the second (600/320) is on its way.
TEST(ReadBeforeUpload, AProductSentAfterThePullsRequestKeepsItsOwnValues) {
  struct Case {
    const char* name;
    // What happens to the product on this device, and when.
    bool beforeThePull;   // else while the pull waits for its answer
    bool uploadEnds;      // the upload of the edit ends (else it is still queued)
    std::int64_t selling, cost;
    const char* syncStatus;
  };
  const Case cases[] = {
      {"edited and sent while the pull waits", false, true, 600, 320, "synced"},
      {"edited while the pull waits, still queued", false, false, 600, 320, "pending_update"},
      // The answer was read after that upload: a later change from elsewhere.
      {"edited and sent before the pull began", true, true, 550, 310, "synced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.exec(
        "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, remote_id, "
        "sync_status, created_at, updated_at) VALUES ('prod-here', 'store-1', 'Soap', 310, 550, 4, 'srv-prod', "
        "'synced', 0, 0)");
    const std::string answer =
        R"({"data":{"products":[{"id":"srv-prod","customName":"Soap","sellingPrice":550,"costPrice":310,)"
        R"("quantity":4}]}})";
    answerOnRelease(h, kProducts, answer);
    // The second edit, and its upload when it ends.
    const auto edit = [&]() -> Task<> {
      co_await h.db().customStatement(
          "UPDATE local_products SET selling_price = 600, cost_price = 320, sync_status = 'pending_update' "
          "WHERE id = 'prod-here'");
      co_await upload(h, "product", "update", "prod-here", "local_products", c.uploadEnds);
    };

    if (c.beforeThePull) {
      h.run(edit());
      h.server.release();
      h.run(pullProducts(h.ctx()));
    } else {
      Task<> pull = pullProducts(h.ctx());
      ASSERT_TRUE(spinUntil([&] { return h.server.count("GET", std::string("/api/v1") + kProducts) >= 1; }));
      h.run(edit());
      h.server.release();
      h.run(std::move(pull));
    }

    const auto product = h.rowById("local_products", "prod-here");
    ASSERT_TRUE(product);
    EXPECT_EQ(product->readInt("selling_price"), c.selling);
    EXPECT_EQ(product->readInt("cost_price"), c.cost);
    EXPECT_EQ(product->readText("sync_status"), c.syncStatus);
    EXPECT_EQ(product->readText("remote_id"), "srv-prod");
  }
}

// A customer owing 7,500 who repaid 3,750 here (the repayment lowered the
// debt to 3,750); the server's answer, read before that repayment reached
// it, still says 7,500. A debt the device holds no move for follows the
// server, whose answer may carry what another device did (2,000).
TEST(ReadBeforeUpload, ACustomerKeepsTheDebtARepaymentMadeHereLeftUntilTheServerCountsIt) {
  struct Case {
    const char* name;
    const char* repaymentStatus;  // when the pull reads the server
    bool sentWhileThePullWaits;   // the repayment's upload begins and ends then
    const char* serverDebt;
    std::int64_t debt;
  };
  const Case cases[] = {
      {"queued", "pending_create", false, "7500", 3750},
      {"sent while the pull waits", "pending_create", true, "7500", 3750},
      {"sent before the pull began", "synced", false, "2000", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PullHarness h;
    h.exec(
        "INSERT INTO customers_table (id, store_id, name, phone, total_debt, trust_level, remote_id, sync_status, "
        "created_at, updated_at) VALUES ('cust', 'store-1', 'Awa', '677000000', 3750, 'unknown', 'srv-cust', "
        "'synced', 1000, 1000)");
    h.exec(
        "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, amount_paid, "
        "remaining_balance, status, remote_id, sync_status, credit_date, updated_at) "
        "VALUES ('credit-here', 'store-1', 'cust', 7500, 3750, 3750, 'partial', 'srv-credit', 'synced', 1000, 1000)");
    h.exec(
        "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
        "sync_status, paid_at) VALUES ('pay-here', 'credit-here', 'store-1', 'cust', 3750, ?, 1000)",
        {c.repaymentStatus});
    const std::string answer = std::string(R"({"data":{"customers":[{"id":"srv-cust","name":"Awa",)") +
                               R"("phone":"677000000","totalDebt":)" + c.serverDebt + "}]}}";
    answerOnRelease(h, kCustomers, answer);

    Task<> pull = pullCustomers(h.ctx());
    ASSERT_TRUE(spinUntil([&] { return h.server.count("GET", std::string("/api/v1") + kCustomers) >= 1; }));
    if (c.sentWhileThePullWaits) h.run(upload(h, "credit_payment", "create", "pay-here", "credit_payments_table", true));
    h.server.release();
    h.run(std::move(pull));

    const auto customer = h.rowById("customers_table", "cust");
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->readInt("total_debt"), c.debt);
    EXPECT_EQ(customer->readText("sync_status"), "synced");
    EXPECT_EQ(customer->readText("name"), "Awa");
  }
}

}  // namespace
}  // namespace qiro::test
