// Two devices of one store against the development backend: what one of them
// did reaches the other whole through the pulls, and what both did offline
// is reconciled (an invoice number both took).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/e2e/backend_e2e_fixture.h"
#include "core/sync/pull/initial_sync_service.h"

namespace qiro::test::e2e {
namespace {

// A second device of the demo owner: its own database, session and worker.
struct Device {
  TempDir dir;
  LadderFlag ladder;
  std::shared_ptr<MemorySecureStore> secrets = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{secrets};
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<SyncWorker> worker;
};

class TwoDevicesTest : public HandlersBackendTest {
 protected:
  void SetUp() override {
    HandlersBackendTest::SetUp();
    if (HasFatalFailure()) return;
    other_ = std::make_unique<Device>();
    other_->db = openDatabase(other_->dir, other_->ladder);
    other_->api = std::make_unique<ApiClient>(other_->storage, backend_->baseUrl());
    other_->worker = makeWorker(*other_->db, *other_->api, other_->storage);
    ASSERT_EQ(signInAsOwner(*other_->api, other_->storage), storeId);
  }
  void TearDown() override {
    if (other_ && other_->worker && !other_->worker->isIdle()) settle(*other_->worker);
    other_.reset();
    HandlersBackendTest::TearDown();
  }

  AppDatabase& otherDb() { return *other_->db; }
  void otherPass() { pass(*other_->worker); }
  // A store pull run to its end on a device.
  void pullOn(AppDatabase& database, ApiClient& client) {
    InitialSyncService pulls(client, database);
    run(pulls.runIfNeeded(storeId, true));
  }
  void pullHere() { pullOn(db(), api()); }
  void pullThere() { pullOn(*other_->db, *other_->api); }

  std::vector<QueryRow> rows(AppDatabase& database, const std::string& sql) {
    return run(database.customSelect(sql, SqlArgs{}));
  }

  std::unique_ptr<Device> other_;
};

// ---- sales and refunds ----

TEST_F(TwoDevicesTest, ASaleWithAServiceLineAndItsRefundReachTheOtherDevice) {
  const std::string productId = productOnBoth("Cable USB-C", 10, 2000);
  RequestBody screenRepair = Json{{"id", "svc-screen"}, {"name", "Screen repair"}, {"price", 25000}};
  ASSERT_TRUE(run(api().http().post("/stores/" + storeId + "/services", std::move(screenRepair))).has_value());
  const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
  LocalSalesCompanion sale{.id = "sale_here_1",
                           .storeId = storeId,
                           .subtotal = 27000,
                           .discountAmount = 0,
                           .grandTotal = 27000,
                           .paymentMethod = "cash",
                           .syncStatus = "pending_create",
                           .recordedAt = TimePoint{std::chrono::seconds{seconds}}};
  std::vector<LocalSaleItemsCompanion> lines{
      {.id = "sale_here_1_" + productId,
       .saleId = "sale_here_1",
       .productId = productId,
       .productName = "Cable USB-C",
       .quantity = 1,
       .unitPrice = 2000,
       .costPrice = 1000,
       .totalPrice = 2000},
      {.id = "sale_here_1_svc-screen",
       .saleId = "sale_here_1",
       .productId = "",
       .productName = "Screen repair",
       .quantity = 1,
       .unitPrice = 25000,
       .totalPrice = 25000,
       .storeServiceId = std::optional<std::string>("svc-screen"),
       .itemType = std::string(kServiceLine)},
  };
  Json payload = Json::object();
  payload["storeId"] = storeId;
  run(db().sales().checkoutSale(SaleCheckout{.sale = sale, .lines = lines, .queuePayload = payload}));
  pass();
  ASSERT_TRUE(run(db().sales().refundSale(SaleRefund{.amount = 27000,
                                                     .id = "refund_1_here",
                                                     .refundedAt = now(),
                                                     .restock = false,
                                                     .saleId = "sale_here_1",
                                                     .storeId = storeId})));
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  pullThere();
  const auto there = rows(otherDb(), "SELECT id FROM local_sales");
  ASSERT_EQ(there.size(), 1u);
  const std::string saleThere = there.front().readText("id");
  const auto items = rows(otherDb(), "SELECT * FROM local_sale_items ORDER BY id");
  ASSERT_EQ(items.size(), 2u);
  const auto service = rows(otherDb(), "SELECT * FROM local_sale_items WHERE item_type = 'service'");
  ASSERT_EQ(service.size(), 1u);
  EXPECT_EQ(service.front().readText("product_name"), "Screen repair");
  EXPECT_EQ(service.front().readOptionalText("store_service_id"), "svc-screen");
  EXPECT_EQ(service.front().readInt("total_price"), 25000);

  const auto refunds = rows(otherDb(), "SELECT * FROM sale_refunds_table");
  ASSERT_EQ(refunds.size(), 1u);
  EXPECT_EQ(refunds.front().readText("sale_id"), saleThere);
  EXPECT_EQ(refunds.front().readInt("amount"), 27000);
  EXPECT_EQ(refunds.front().readInt("restock"), 0);
  EXPECT_EQ(refunds.front().readText("sync_status"), "synced");

  // The other device cannot refund the sale a second time.
  EXPECT_FALSE(run(otherDb().sales().refundSale(SaleRefund{.amount = 27000,
                                                           .id = "refund_2_there",
                                                           .refundedAt = now(),
                                                           .saleId = saleThere,
                                                           .storeId = storeId})));
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
}

// ---- invoice numbers ----

// An invoice issued offline, as the invoice book issues one: the store's next
// number, "pending_create", queued for upload.
std::string issueInvoice(AppDatabase& database, const std::string& storeId, const std::string& id,
                         const std::string& customer, TimePoint at) {
  const std::string number =
      run(database.invoices().nextInvoiceNumber(storeId, DateTime::fromTimePoint(at)));
  const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  run(database.customStatement(
      "INSERT INTO invoices (id, store_id, number, customer_name, subtotal, grand_total, status, sync_status, "
      "issued_at, updated_at) VALUES (?, ?, ?, ?, 5000, 5000, 'unpaid', 'pending_create', ?, ?)",
      SqlArgs{id, storeId, number, customer, millis, millis}));
  SyncQueueCompanion entry;
  entry.id = sync::invoiceQueueId(sync::Operation::Create, id);
  entry.entityType = sync::textOf(sync::EntityType::Invoice);
  entry.operation = sync::textOf(sync::Operation::Create);
  entry.localId = id;
  Json payload = Json::object();
  payload["storeId"] = storeId;
  entry.payload = json::dump(payload);
  run(database.sync().enqueueSync(std::move(entry)));
  return number;
}

TEST_F(TwoDevicesTest, AnInvoiceNumberBothDevicesTookIsRenumberedOnTheSecond) {
  // The second device learns of the taken number by its upload's refusal, or
  // by a pull that runs before its upload.
  for (const bool pullsFirst : {false, true}) {
    SCOPED_TRACE(pullsFirst ? "the pull comes first" : "the upload comes first");
    const std::string suffix = pullsFirst ? "b" : "a";
    const std::string here = issueInvoice(db(), storeId, "inv_here_" + suffix, "Awa Ngono", now());
    const std::string there = issueInvoice(otherDb(), storeId, "inv_there_" + suffix, "Jean Mbarga", now());
    ASSERT_EQ(here, there);

    pass();
    if (pullsFirst) {
      pullThere();
      EXPECT_FALSE(logs_.contains("invoices failed"));
    }
    otherPass();
    EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
    EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_dead_letter").size(), 0u);

    const auto mine = rows(otherDb(), "SELECT number, sync_status FROM invoices WHERE id = 'inv_there_" + suffix + "'");
    ASSERT_EQ(mine.size(), 1u);
    const std::string renumbered = mine.front().readText("number");
    EXPECT_NE(renumbered, here);
    EXPECT_EQ(mine.front().readText("sync_status"), "synced");
    EXPECT_EQ(storedRecord("invoices", "inv_there_" + suffix)["number"], renumbered);
    EXPECT_EQ(storedRecord("invoices", "inv_here_" + suffix)["number"], here);

    // Both devices then hold both invoices under the server's numbers.
    pullThere();
    pullHere();
    EXPECT_FALSE(logs_.contains("invoices failed"));
    for (AppDatabase* database : {&db(), &otherDb()}) {
      const auto numbers = rows(*database, "SELECT id, number FROM invoices WHERE id LIKE '%_" + suffix + "'");
      ASSERT_EQ(numbers.size(), 2u);
      for (const QueryRow& r : numbers) {
        EXPECT_EQ(r.readText("number"), r.readText("id") == "inv_here_" + suffix ? here : renumbered);
      }
    }
  }
}

}  // namespace
}  // namespace qiro::test::e2e
