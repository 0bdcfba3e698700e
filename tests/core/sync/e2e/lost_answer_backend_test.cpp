// Creates whose answer is lost after the backend carried them out: the
// connection closes before the answer, so the device cannot tell whether the
// record arrived and sends it again. Every create carries the device's own
// id (`localId`), and the backend answers a repeat with the record it made
// the first time: each record arrives exactly once, and the local row takes
// that record's id.
#include <gtest/gtest.h>

#include <functional>

#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/table_names.h"
#include "core/sync/e2e/backend_e2e_fixture.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/utils/date_time.h"

namespace qiro::test::e2e {
namespace {

using namespace std::chrono_literals;
namespace table = db::table;

class LostAnswerBackendTest : public HandlersBackendTest {
 protected:
  // The backend carries out the next `times` requests of the route, then
  // closes each connection without its answer.
  void dropAnswers(const std::string& method, const std::string& path, int times) {
    devbackend::Fault fault;
    fault.dropAnswer = true;
    fault.times = times;
    backend_->injectFault(method, path, fault);
  }

  // Passes, with time moving on past every retry, until the queue is empty.
  void drainAll() {
    for (int round = 0; round < 20 && queueSize() > 0; ++round) {
      pass();
      if (queueSize() > 0) advance(10min);
    }
  }

  std::string isoUtc(TimePoint at) const { return DateTime::fromTimePoint(at, true).toIso8601(); }

  void customer(const std::string& id, const std::string& name) {
    CustomersTableCompanion row;
    row.id = id;
    row.storeId = storeId;
    row.name = name;
    row.phone = std::string("+237670000099");
    row.syncStatus = std::string("pending_create");
    row.createdAt = now();
    row.updatedAt = now();
    run(db().insert(row));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["name"] = name;
    payload["phone"] = "+237670000099";
    enqueueAs("sync_" + id, sync::EntityType::Customer, sync::Operation::Create, id, payload);
  }

  void credit(const std::string& id, const std::string& customerId, std::int64_t amount) {
    CreditTransactionsTableCompanion row;
    row.id = id;
    row.storeId = storeId;
    row.customerId = customerId;
    row.originalAmount = amount;
    row.remainingBalance = amount;
    row.syncStatus = std::string("pending_create");
    row.creditDate = now();
    row.updatedAt = now();
    run(db().insert(row));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["customerId"] = customerId;
    payload["employeeId"] = nullptr;
    payload["amount"] = amount;
    payload["description"] = nullptr;
    payload["date"] = isoUtc(now());
    enqueueAs("sync_" + id, sync::EntityType::Credit, sync::Operation::Create, id, payload);
  }

  void repayment(const std::string& id, const std::string& creditId, const std::string& customerId,
                 std::int64_t amount) {
    CreditPaymentsTableCompanion row;
    row.id = id;
    row.creditTransactionId = creditId;
    row.storeId = storeId;
    row.customerId = customerId;
    row.amountPaid = amount;
    row.paymentMethod = std::string("cash");
    row.syncStatus = std::string("pending_create");
    row.paidAt = now();
    run(db().insert(row));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["creditTransactionId"] = creditId;
    payload["customerId"] = customerId;
    payload["amountPaid"] = amount;
    payload["paymentMethod"] = "cash";
    payload["notes"] = nullptr;
    payload["collectedByEmployeeId"] = nullptr;
    payload["date"] = isoUtc(now());
    enqueueAs("sync_" + id, sync::EntityType::CreditPayment, sync::Operation::Create, id, payload);
  }

  void iou(const std::string& id, const std::string& code) {
    ChangeIousTableCompanion row;
    row.id = id;
    row.storeId = storeId;
    row.customerName = std::string("Walk-in");
    row.code = code;
    row.amount = std::int64_t{100};
    row.syncStatus = std::string("pending_create");
    row.issuedAt = now();
    run(db().insert(row));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["customerName"] = "Walk-in";
    payload["customerId"] = nullptr;
    payload["amount"] = 100;
    payload["code"] = code;
    payload["issuedByEmployeeId"] = nullptr;
    payload["saleId"] = nullptr;
    payload["issuedAt"] = isoUtc(now());
    enqueueAs("sync_" + id, sync::EntityType::ChangeIou, sync::Operation::Create, id, payload);
  }

  void expense(const std::string& id, std::int64_t amount) {
    const LocalExpensesCompanion row{.id = id, .storeId = storeId, .category = "transport", .amount = amount};
    run(db().sales().insertExpense(row));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["category"] = "transport";
    payload["description"] = nullptr;
    payload["amount"] = amount;
    payload["expenseDate"] = isoUtc(now());
    enqueueAs("sync_" + id, sync::EntityType::Expense, sync::Operation::Create, id, payload);
  }

  void product(const std::string& id, const std::string& name) {
    LocalProductsCompanion row;
    row.id = id;
    row.storeId = storeId;
    row.customName = std::optional<std::string>(name);
    row.costPrice = 500;
    row.sellingPrice = 1000;
    row.quantity = 0;
    row.syncStatus = std::string("pending_create");
    run(db().products().insertProduct(std::move(row)));
    Json payload = Json::object();
    payload["storeId"] = storeId;
    payload["customName"] = name;
    payload["costPrice"] = 500;
    payload["sellingPrice"] = 1000;
    payload["quantity"] = 0;
    enqueue(sync::EntityType::Product, sync::Operation::Create, id, payload, "sync_" + id);
  }

  // How many records of the store the backend holds in the collection.
  std::size_t onServer(const std::string& collection) { return storedRecords(collection).size(); }
};

// One record of each kind whose create answer is lost once: the retry finds
// the record the first request made, and the local row takes its id.
TEST_F(LostAnswerBackendTest, ACreateWhoseAnswerWasLostIsNotMadeTwice) {
  const struct Case {
    const char* name;
    std::string_view table;
    std::string collection;
    std::function<std::string()> make;  // queues the record, returns its local id
    std::string route;
  } cases[] = {
      {"customer", table::kCustomers, "customers",
       [&] {
         customer("c1000000-0000-4000-8000-000000000001", "Awa");
         return std::string("c1000000-0000-4000-8000-000000000001");
       },
       "/customers"},
      {"change IOU", table::kChangeIous, "change_ious",
       [&] {
         iou("c2000000-0000-4000-8000-000000000001", "IOU-0001");
         return std::string("c2000000-0000-4000-8000-000000000001");
       },
       "/change-ious"},
      {"product", table::kLocalProducts, "products",
       [&] {
         product("c3000000-0000-4000-8000-000000000001", "Charger");
         return std::string("c3000000-0000-4000-8000-000000000001");
       },
       "/products"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = onServer(c.collection);
    dropAnswers("POST", "/stores/" + storeId + c.route, 1);
    const std::string localId = c.make();

    pass();  // the backend made the record; the device did not hear of it
    EXPECT_EQ(onServer(c.collection), before + 1);
    EXPECT_EQ(queueSize(), 1) << "the create waits for its retry";

    drainAll();
    EXPECT_EQ(queueSize(), 0) << queueDump();
    EXPECT_EQ(onServer(c.collection), before + 1) << "the retry made no second record";
    // The local row names the record that was made (a product moves to the
    // server's id; the other records keep theirs with the server's beside it).
    const std::string where = c.collection == "products" ? " WHERE custom_name = 'Charger'" : " WHERE id = ?";
    const SqlArgs args = c.collection == "products" ? SqlArgs{} : SqlArgs{localId};
    const auto row = run(db().customSelect("SELECT remote_id, sync_status FROM " + std::string(c.table) + where, args));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.front().readText("sync_status"), "synced");
    EXPECT_TRUE(storedRecord(c.collection, row.front().readText("remote_id")).is_object());
  }
}

// A whole day of records offline, then a backend that drops the answer of
// every create it carries out, twice per route: every record arrives once.
TEST_F(LostAnswerBackendTest, EveryRecordArrivesExactlyOnceWhenAnswersAreLost) {
  const std::string base = "/stores/" + storeId;
  for (const char* route : {"/customers", "/credits", "/change-ious", "/products"}) {
    dropAnswers("POST", base + route, 2);
  }
  dropAnswers("POST", "/expenses", 2);

  const std::size_t customersBefore = onServer("customers");
  const std::size_t productsBefore = onServer("products");
  const std::size_t expensesBefore = onServer("expenses");
  const std::size_t iousBefore = onServer("change_ious");
  const std::size_t creditsBefore = onServer("credits");
  const std::string awa = "d1000000-0000-4000-8000-000000000001";
  const std::string ben = "d1000000-0000-4000-8000-000000000002";
  customer(awa, "Awa");
  customer(ben, "Ben");
  credit("d2000000-0000-4000-8000-000000000001", awa, 5000);
  credit("d2000000-0000-4000-8000-000000000002", ben, 3000);
  iou("d3000000-0000-4000-8000-000000000001", "IOU-0101");
  iou("d3000000-0000-4000-8000-000000000002", "IOU-0102");
  expense("exp_1700000000001", 700);
  expense("exp_1700000000002", 900);
  product("d4000000-0000-4000-8000-000000000001", "Cable");
  product("d4000000-0000-4000-8000-000000000002", "Case");
  drainAll();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  // Repayments go under the credit's server id, known only now.
  const std::string creditServerId =
      localColumn(table::kCreditTransactions, "d2000000-0000-4000-8000-000000000001", "remote_id").get<std::string>();
  dropAnswers("POST", base + "/credits/" + creditServerId + "/payments", 2);
  repayment("d5000000-0000-4000-8000-000000000001", "d2000000-0000-4000-8000-000000000001", awa, 1000);
  repayment("d5000000-0000-4000-8000-000000000002", "d2000000-0000-4000-8000-000000000001", awa, 1500);
  drainAll();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  EXPECT_EQ(onServer("customers"), customersBefore + 2);
  EXPECT_EQ(onServer("credits"), creditsBefore + 2);
  EXPECT_EQ(onServer("change_ious"), iousBefore + 2);
  EXPECT_EQ(onServer("expenses"), expensesBefore + 2);
  EXPECT_EQ(onServer("products"), productsBefore + 2);
  const Json credit = storedRecord("credits", creditServerId);
  ASSERT_TRUE(credit.is_object());
  EXPECT_EQ(credit["payments"].size(), 2u) << credit.dump();
  EXPECT_EQ(credit["amountPaid"], 2500);
  EXPECT_EQ(credit["remainingBalance"], 2500);
  for (const auto& [tableName, id] :
       {std::pair{table::kCustomers, awa}, {table::kCustomers, ben},
        {table::kCreditPayments, std::string("d5000000-0000-4000-8000-000000000002")},
        {table::kChangeIous, std::string("d3000000-0000-4000-8000-000000000001")},
        {table::kLocalExpenses, std::string("exp_1700000000002")}}) {
    EXPECT_EQ(localColumn(tableName, id, "sync_status"), "synced") << tableName << " " << id;
  }
}

// A stock movement whose answer was lost is in the server's count already:
// a pull before its retry does not add it again, and once the retry is
// answered the device counts what the server counts.
TEST_F(LostAnswerBackendTest, AMovementWhoseAnswerWasLostIsCountedOnce) {
  const std::string productId = productOnBoth("Power bank", 10);
  dropAnswers("POST", "/stores/" + storeId + "/stock-movements", 1);
  ASSERT_TRUE(run(db().products().recordStockMovement(NewStockMovement{
      .id = "mv_lost_1", .storeId = storeId, .productId = productId, .delta = -3, .reason = "sale"})));
  pass();  // the backend applied the movement; the device did not hear of it
  ASSERT_EQ(queueSize(), 1);
  // Another sale, recorded after: not sent yet when the pull runs.
  ASSERT_TRUE(run(db().products().recordStockMovement(NewStockMovement{
      .id = "mv_later_2", .storeId = storeId, .productId = productId, .delta = -1, .reason = "sale"})));

  InitialSyncService pulls(api(), db());
  run(pulls.runIfNeeded(storeId, true));
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 6) << "the server's 7 less the unsent 1";

  drainAll();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  const Json onServer = storedRecord("products", productId);
  EXPECT_EQ(onServer["quantity"], 6);
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 6);
}

}  // namespace
}  // namespace qiro::test::e2e
