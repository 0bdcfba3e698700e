// Each family of records made on the device, written and queued through the
// storage operations the features use, reaches the development backend over
// loopback through the real upload handlers, and reads back from it with the
// values that matter; the local rows end synced and the queue empty.
#include <gtest/gtest.h>

#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/table_names.h"
#include "core/sync/e2e/backend_e2e_fixture.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/utils/date_time.h"

namespace qiro::test::e2e {
namespace {

using namespace std::chrono_literals;
namespace table = db::table;

// Collects copies of the matching items into a JSON array rather than a vector, so that the result
// can be handed straight to findBy, which takes a Json list. No match gives an empty array, whose
// size() of 0 fails the count checks of the callers.
Json allBy(const std::vector<Json>& list, const std::string& key, const std::string& value) {
  Json out = Json::array();
  for (const Json& item : list) {
    // The contains test comes first because indexing a const JSON object by a key it lacks is not
    // allowed; stored bodies of one collection need not share the same fields.
    if (item.contains(key) && item[key] == value) out.push_back(item);
  }
  return out;
}

// Microseconds since the epoch, used as the tail of the queue ids of product edits and deletes.
// Two edits of one product at different instants so get two entries rather than one shared id.
std::int64_t micros(TimePoint at) {
  return std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
}
// The UTC text in which times go into the payloads. The checks compare it as a string with what
// the backend returns, so both sides must write an instant in the same form.
std::string isoUtc(TimePoint at) { return DateTime::fromTimePoint(at, true).toIso8601(); }

// ---- products, restocks and stock movements ----

// Made, stocked, restocked and repriced while offline, then one pass and the
// follow-ups for the entries that waited on the product's server id.
TEST_F(HandlersBackendTest, AProductMadeOfflineReachesTheBackendWithItsStockRestockAndEdit) {
  // The id the device gives the product. It is not the final one: the upload replaces it with the
  // server's, in this row and in the rows that refer to it, as the checks at the end show.
  const std::string productId = "7c0e4b1a-2f3d-4e5a-9b6c-0d1e2f3a4b5c";
  const TimePoint madeAt = now();

  LocalProductsCompanion product;
  product.id = productId;
  product.storeId = storeId;
  product.customName = std::optional<std::string>("Chargeur USB-C");
  product.costPrice = std::int64_t{600};
  product.sellingPrice = std::int64_t{1000};
  product.quantity = std::int64_t{5};
  product.syncStatus = std::string("pending_create");
  product.createdAt = madeAt;
  product.updatedAt = madeAt;
  run(db().products().insertProduct(std::move(product)));
  // The payload says more than the local row above: the category and the low-stock threshold are
  // set just here, so finding them on the server shows that they travelled in the queued body.
  Json created = Json::object();
  created["storeId"] = storeId;
  created["customName"] = "Chargeur USB-C";
  created["costPrice"] = 600;
  created["sellingPrice"] = 1000;
  created["quantity"] = 5;
  created["lowStockThreshold"] = 3;
  created["tracksStock"] = true;
  created["category"] = "accessories";
  enqueueAs("sync_" + productId, sync::EntityType::Product, sync::Operation::Create, productId, created);

  // Sets the adjustment apart from the creation. NewStockMovement is given no time here, and its
  // createdAt is expected on the server as madeAt + 30 s, the clock's reading when it was
  // recorded.
  advance(30s);
  NewStockMovement adjustment;
  adjustment.id = "adj-7c0e-1";
  adjustment.storeId = storeId;
  adjustment.productId = productId;
  adjustment.delta = -1;
  adjustment.reason = "adjustment";
  adjustment.note = std::optional<std::string>("damaged");
  // No enqueueAs follows, unlike for the product and the restock: recording the movement is enough
  // for it to reach the backend.
  ASSERT_TRUE(run(db().products().recordStockMovement(std::move(adjustment))));

  advance(30s);
  const std::string restockId = "restock-7c0e-1";
  // A restock leaves two local records: this history row, uploaded as a restock, and the stock
  // movement below, uploaded on its own. Both say 4 units, and they must raise the server's count
  // by 4 once: 5 - 1 + 4 = 8, where counting both would give 12.
  StockHistoryCompanion history;
  history.id = restockId;
  history.productId = productId;
  history.changeAmount = std::int64_t{4};
  history.reason = std::string("restock");
  history.note = std::optional<std::string>("supplier Akwa");
  run(db().products().logStockChange(std::move(history)));
  NewStockMovement intake;
  // The movement's id is built from the restock's, which gives "restock_restock-7c0e-1", the
  // literal that the loop over the local rows looks for further down. refId carries the bare
  // restock id.
  intake.id = "restock_" + restockId;
  intake.storeId = storeId;
  intake.productId = productId;
  intake.delta = 4;
  intake.reason = "restock";
  intake.refId = std::optional<std::string>(restockId);
  ASSERT_TRUE(run(db().products().recordStockMovement(std::move(intake))));
  Json restocked = Json::object();
  restocked["storeId"] = storeId;
  restocked["productId"] = productId;
  restocked["quantity"] = 4;
  restocked["note"] = "supplier Akwa";
  // The payload still names the product by its device id, because no server id exists yet. The
  // upload has to exchange it once the product's create has been answered.
  enqueueAs("sync_" + restockId, sync::EntityType::Restock, sync::Operation::Create, restockId, restocked);

  advance(30s);
  // Read once, so that the row's updatedAt and the time inside the queue id are the same instant.
  const TimePoint editedAt = now();
  LocalProductsCompanion edit;
  edit.sellingPrice = std::int64_t{1200};
  edit.updatedAt = editedAt;
  // The returned count of changed rows must be 1: the product is still stored under its device id
  // at this point.
  ASSERT_EQ(run(db().products().updateProductFields(productId, std::move(edit))), 1);
  // An edit that names just some of the fields. The cost price is left out, and the later check
  // for 600 shows that an omitted field is kept on the server, not cleared.
  Json edited = Json::object();
  edited["storeId"] = storeId;
  edited["customName"] = "Chargeur USB-C";
  edited["sellingPrice"] = 1200;
  enqueueAs("sync_product_update_" + productId + "_" + std::to_string(micros(editedAt)), sync::EntityType::Product,
            sync::Operation::Update, productId, edited);

  // Back online a while later. The edit is older than the product's arrival
  // on the server: neither that create nor the stock counts the movements
  // change may count as a conflicting edit there.
  advance(5min);
  pass();
  // Entries read in the create's batch named the old id; they follow at their retry.
  advance(25s);

  // No second pass() is called, so whatever the first pass left waiting has to go out during the
  // 25 s advance for the queue to be empty. The dump in the message shows the last error of an
  // entry that is stuck.
  EXPECT_EQ(queueSize(), 0) << queueDump();
  // Belongs with the check above: an empty queue shows that nothing is waiting, and an empty
  // dead-letter table that nothing was set aside instead of delivered. The other tests repeat the
  // pair for the same reason.
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  const Json products = pulled("products", "products");
  // Looked up by name, since the id the backend chose is not known yet; it is taken from the
  // record found.
  std::optional<Json> onServer = findBy(products, "customName", "Chargeur USB-C");
  ASSERT_TRUE(onServer.has_value());
  const std::string serverId = (*onServer)["id"].get<std::string>();
  // The two ids must differ, or the checks below on rows moved from one to the other would show
  // nothing.
  EXPECT_NE(serverId, productId);
  EXPECT_EQ((*onServer)["costPrice"], 600);
  EXPECT_EQ((*onServer)["sellingPrice"], 1200);
  EXPECT_EQ((*onServer)["category"], "accessories");
  EXPECT_EQ((*onServer)["lowStockThreshold"], 3);
  EXPECT_EQ((*onServer)["quantity"], 8);  // 5 at creation, -1, +4
  // The create must not leave a second product under the device's id, for example through an edit
  // sent before the id was exchanged.
  EXPECT_FALSE(findBy(products, "id", productId).has_value());

  // The local product row itself has moved to the server's id: it is found there, and the lookup
  // by the old id below finds nothing. Customers and sales behave otherwise; they keep their
  // device id and note the server's in remote_id.
  const auto local = run(db().products().getProduct(serverId));
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->syncStatus, "synced");
  EXPECT_EQ(local->quantity, 8);
  EXPECT_EQ(local->sellingPrice, 1200);
  EXPECT_FALSE(run(db().products().getProduct(productId)).has_value());

  // Filtering on the server's id is itself a check. A movement uploaded with the product's device
  // id would be missing from this list, and the count would fall short of 2.
  const Json movements = allBy(storedRecords("stock_movements"), "productId", serverId);
  // The adjustment and the intake. The 5 units the product was created with come with the product
  // and make no movement of their own.
  ASSERT_EQ(movements.size(), 2u);
  std::optional<Json> damaged = findBy(movements, "id", "adj-7c0e-1");
  ASSERT_TRUE(damaged.has_value());
  EXPECT_EQ((*damaged)["delta"], -1);
  EXPECT_EQ((*damaged)["reason"], "adjustment");
  EXPECT_EQ((*damaged)["note"], "damaged");
  // The moment the movement was recorded on the device, not that of its upload, which ran more
  // than five minutes later.
  EXPECT_EQ((*damaged)["createdAt"], isoUtc(madeAt + 30s));
  std::optional<Json> restockMovement = findBy(movements, "id", "restock_" + restockId);
  ASSERT_TRUE(restockMovement.has_value());
  EXPECT_EQ((*restockMovement)["refId"], restockId);
  // The local movements keep their own ids while their product_id has been rewritten to the
  // server's, so a later look-up by product still finds them.
  for (const char* id : {"adj-7c0e-1", "restock_restock-7c0e-1"}) {
    const auto row = run(db().products().pendingStockMovements(id));
    ASSERT_EQ(row.size(), 1u) << id;
    EXPECT_EQ(row.front().readText("product_id"), serverId) << id;
    EXPECT_EQ(row.front().readText("sync_status"), "synced") << id;
  }

  // The demo account's own seeded delivery is of another product.
  std::vector<Json> restocks;
  // Filtered by product, because the store already holds a restock that this test did not make.
  for (const Json& r : storedRecords("restocks")) {
    if (r["productId"] == serverId) restocks.push_back(r);
  }
  ASSERT_EQ(restocks.size(), 1u);
  EXPECT_EQ(restocks.front()["productId"], serverId);
  // The amount was queued as "quantity" and is stored as "addQuantity": the names differ between
  // the queue payload and the backend's record, the value 4 does not.
  EXPECT_EQ(restocks.front()["addQuantity"], 4);
  EXPECT_EQ(restocks.front()["note"], "supplier Akwa");
  // The history row is still found by its own id; what changed in it is its status and the product
  // it points to.
  EXPECT_EQ(localColumn(table::kStockHistory, restockId, "sync_status"), "synced");
  EXPECT_EQ(localColumn(table::kStockHistory, restockId, "product_id"), serverId);
}

// A product the server holds, deleted on the device: it stays in the pull as
// inactive, so that other devices learn of the deletion.
TEST_F(HandlersBackendTest, AProductDeletedOnTheDeviceIsInactiveOnTheBackend) {
  // This product has the same id on both sides from the start, so no id is exchanged in this test
  // and productId serves for the local row, the queue entry and the pull.
  const std::string productId = productOnBoth("Housse A05", 2, 1500);
  advance(1min);
  // The device deletes by marking the row, not by removing it: the update must still find exactly
  // one row, which stays in the table with isActive false and a deletion time.
  LocalProductsCompanion deleted;
  deleted.isActive = false;
  deleted.deletedAt = std::optional<TimePoint>(now());
  deleted.updatedAt = now();
  ASSERT_EQ(run(db().products().updateProductFields(productId, std::move(deleted))), 1);
  // The payload names no product; the entry's localId alone says which one is to be deleted.
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;
  enqueueAs("sync_product_delete_" + productId + "_" + std::to_string(micros(now())), sync::EntityType::Product,
            sync::Operation::Delete, productId, onlyStore);

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  // The record has to be found first: a backend that dropped the product from its list would fail
  // here, before its flags are looked at.
  std::optional<Json> onServer = findBy(pulled("products", "products"), "id", productId);
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["isActive"], false);
  // Checks that a time is present, not which one, so this holds whether the server stores the
  // device's time or its own.
  EXPECT_TRUE((*onServer)["deletedAt"].is_string());
}

// ---- customers, credits, payments, change IOUs ----

// A customer with a credit, a repayment, an edit and a settled change IOU, all
// made offline: each names the others by the ids the backend gave.
TEST_F(HandlersBackendTest, ACustomersCreditPaymentEditAndIouReachTheBackendUnderServerIds) {
  const std::string customerId = "3f6a1c2e-8d4b-4a7f-9e1d-5c2b3a4f6e7d";
  const std::string creditId = "4a7b2d3f-9e5c-4b8a-8f2e-6d3c4b5a7f8e";
  const std::string paymentId = "5b8c3e4a-af6d-4c9b-9a3f-7e4d5c6b8a9f";
  const std::string iouId = "6c9d4f5b-ba7e-4dac-8b4a-8f5e6d7c9bab";
  // The time of the credit. It is compared with the server's creditDate at the end, after the
  // clock has moved on by 1 h 10 min, so a server that stamped the upload time instead would be
  // noticed.
  const TimePoint at = now();

  CustomersTableCompanion customer;
  customer.id = customerId;
  customer.storeId = storeId;
  customer.name = std::string("Awa Mbida");
  customer.phone = std::string("+237670000042");
  customer.syncStatus = std::string("pending_create");
  customer.createdAt = at;
  customer.updatedAt = at;
  run(db().insert(customer));
  // The row and the queue entry are written separately in this test, so the fields have to be kept
  // in step by hand.
  Json customerCreate = Json::object();
  customerCreate["storeId"] = storeId;
  customerCreate["name"] = "Awa Mbida";
  customerCreate["phone"] = "+237670000042";
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000001", sync::EntityType::Customer, sync::Operation::Create, customerId,
            customerCreate);

  CreditTransactionsTableCompanion credit;
  credit.id = creditId;
  credit.storeId = storeId;
  credit.customerId = customerId;
  // Nothing is paid yet, so the balance starts equal to the amount. The test does not touch this
  // row again when the payment is made.
  credit.originalAmount = std::int64_t{5000};
  credit.remainingBalance = std::int64_t{5000};
  credit.description = std::optional<std::string>("2 cables");
  credit.syncStatus = std::string("pending_create");
  credit.creditDate = at;
  credit.updatedAt = at;
  run(db().insert(credit));
  Json creditCreate = Json::object();
  creditCreate["storeId"] = storeId;
  // The device's customer id, which the backend does not know. The upload must replace it with the
  // customer's server id, and so the customer's create has to be answered first.
  creditCreate["customerId"] = customerId;
  creditCreate["employeeId"] = nullptr;
  creditCreate["amount"] = 5000;
  creditCreate["description"] = "2 cables";
  creditCreate["date"] = isoUtc(at);
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000002", sync::EntityType::Credit, sync::Operation::Create, creditId,
            creditCreate);

  advance(1h);
  CreditPaymentsTableCompanion payment;
  payment.id = paymentId;
  payment.creditTransactionId = creditId;
  payment.storeId = storeId;
  payment.customerId = customerId;
  payment.amountPaid = std::int64_t{2000};
  payment.paymentMethod = std::string("mobile_money");
  payment.syncStatus = std::string("pending_create");
  payment.paidAt = now();
  run(db().insert(payment));
  Json paymentCreate = Json::object();
  // The payment names both its credit and its customer by device id, so two ids have to be
  // exchanged before it can be sent.
  paymentCreate["storeId"] = storeId;
  paymentCreate["creditTransactionId"] = creditId;
  paymentCreate["customerId"] = customerId;
  paymentCreate["amountPaid"] = 2000;
  paymentCreate["paymentMethod"] = "mobile_money";
  // The note is in the payload and not in the local payment row, so reading it back from the
  // server shows that the queued text was sent.
  paymentCreate["notes"] = "first half";
  paymentCreate["collectedByEmployeeId"] = nullptr;
  paymentCreate["date"] = isoUtc(now());
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000003", sync::EntityType::CreditPayment, sync::Operation::Create,
            paymentId, paymentCreate);

  // Starts from a copy of the create payload, so name and phone go along unchanged. The new fields
  // are not written to the local row, and the email and notes found on the server can only come
  // from this entry.
  Json customerEdit = customerCreate;
  customerEdit["email"] = "awa@example.cm";
  customerEdit["address"] = "Akwa, Douala";
  customerEdit["birthday"] = nullptr;
  customerEdit["notes"] = "pays on Fridays";
  // One fixed id for an edit of this customer, with no time in it, unlike the ids of the product
  // edits above.
  enqueueAs("customer_update_" + customerId, sync::EntityType::Customer, sync::Operation::Update, customerId,
            customerEdit);

  // The IOU also refers to the customer, in the row and in the payload, again by the device's id.
  ChangeIousTableCompanion iou;
  iou.id = iouId;
  iou.storeId = storeId;
  iou.customerId = std::optional<std::string>(customerId);
  iou.customerName = std::string("Awa Mbida");
  iou.code = std::string("IOU-0042");
  iou.amount = std::int64_t{150};
  iou.syncStatus = std::string("pending_create");
  iou.issuedAt = now();
  run(db().insert(iou));
  Json iouCreate = Json::object();
  iouCreate["storeId"] = storeId;
  iouCreate["customerName"] = "Awa Mbida";
  iouCreate["customerId"] = customerId;
  iouCreate["amount"] = 150;
  iouCreate["code"] = "IOU-0042";
  iouCreate["issuedByEmployeeId"] = nullptr;
  iouCreate["saleId"] = nullptr;
  iouCreate["issuedAt"] = isoUtc(now());
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000004", sync::EntityType::ChangeIou, sync::Operation::Create, iouId,
            iouCreate);
  advance(10min);
  // Taken after the ten minutes, so the time of settlement differs from that of issue and the two
  // cannot be confused in the last check.
  const TimePoint settledAt = now();
  // A settlement is an update that says just who and when. The payload holds neither the code nor
  // the store; the IOU is identified by the entry's localId, which has to lead to its server id.
  Json iouSettle = Json::object();
  iouSettle["settledByEmployeeId"] = nullptr;
  iouSettle["settledAt"] = isoUtc(settledAt);
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000005", sync::EntityType::ChangeIou, sync::Operation::Update, iouId,
            iouSettle);

  // No time is advanced after this pass, so nothing may be left waiting for a retry: all six
  // entries, from the customer to the settlement, must be gone when it ends.
  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  // These rows are still found by their device ids; the server's id stands beside it in remote_id.
  // The product of the first test was moved to its new id instead.
  const Json customerServerId = localColumn(table::kCustomers, customerId, "remote_id");
  const Json creditServerId = localColumn(table::kCreditTransactions, creditId, "remote_id");
  // An assertion rather than an expectation, because both values are read as strings below and a
  // null would throw there.
  ASSERT_TRUE(customerServerId.is_string() && creditServerId.is_string());
  // One record from each of the four tables, checked alike: all of them keep their device id,
  // become synced and gain a server id. The table name in the message tells which one failed.
  for (const auto& [tableName, id] : {std::pair{table::kCustomers, customerId}, {table::kCreditTransactions, creditId},
                                      {table::kCreditPayments, paymentId}, {table::kChangeIous, iouId}}) {
    EXPECT_EQ(localColumn(tableName, id, "sync_status"), "synced") << tableName;
    EXPECT_TRUE(localColumn(tableName, id, "remote_id").is_string()) << tableName;
  }

  std::optional<Json> onServer = findBy(pulled("customers", "customers"), "id", customerServerId.get<std::string>());
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["name"], "Awa Mbida");
  EXPECT_EQ((*onServer)["phone"], "+237670000042");
  EXPECT_EQ((*onServer)["email"], "awa@example.cm");
  EXPECT_EQ((*onServer)["notes"], "pays on Fridays");
  // The backend works this out from what it received: a credit of 5000 less the payment of 2000.
  // No payload contains 3000.
  EXPECT_EQ((*onServer)["totalDebt"], 3000);

  std::optional<Json> creditOnServer = findBy(pulled("credits", "credits"), "id", creditServerId.get<std::string>());
  ASSERT_TRUE(creditOnServer.has_value());
  // Compared with the id the backend gave, not the one that was queued, which shows that the
  // exchange took place.
  EXPECT_EQ((*creditOnServer)["customerId"], customerServerId);
  EXPECT_EQ((*creditOnServer)["originalAmount"], 5000);
  EXPECT_EQ((*creditOnServer)["amountPaid"], 2000);
  EXPECT_EQ((*creditOnServer)["remainingBalance"], 3000);
  // Partial because something has been paid and something remains: 2000 of 5000.
  EXPECT_EQ((*creditOnServer)["status"], "partial");
  EXPECT_EQ((*creditOnServer)["creditDate"], isoUtc(at));
  ASSERT_EQ((*creditOnServer)["payments"].size(), 1u);
  EXPECT_EQ((*creditOnServer)["payments"][0]["paymentMethod"], "mobile_money");
  EXPECT_EQ((*creditOnServer)["payments"][0]["notes"], "first half");

  // Found by its code, which both sides share, so that the next check can compare the server's id
  // with the one noted on the device.
  std::optional<Json> iouOnServer = findBy(pulled("change-ious", "changeIous"), "code", "IOU-0042");
  ASSERT_TRUE(iouOnServer.has_value());
  EXPECT_EQ((*iouOnServer)["id"], localColumn(table::kChangeIous, iouId, "remote_id"));
  EXPECT_EQ((*iouOnServer)["amount"], 150);
  // Needs both entries to have arrived: the create alone would leave the IOU on the server without
  // its settlement.
  EXPECT_EQ((*iouOnServer)["status"], "settled");
  EXPECT_EQ((*iouOnServer)["settledAt"], isoUtc(settledAt));
}

// The change a sale owed, as an IOU issued at the till offline: the IOU
// names the sale by the server's id, once the sale is uploaded.
TEST_F(HandlersBackendTest, AChangeIouNamesItsSaleByTheServersId) {
  const std::string productId = productOnBoth("Chargeur", 2, 3000);
  const std::string saleId = "5b1e2f3a-4c5d-4e6f-8a7b-9c0d1e2f3a4b";
  const std::string iouId = "6c2f3a4b-5d6e-4f70-9b8c-0d1e2f3a4b5c";
  // One unit at 3000. The helper writes the sale with its line and queues its upload, so no
  // enqueueAs is needed for the sale.
  sellAtTill(db(), storeId, saleId, productId, 1, 3000, now());
  ChangeIousTableCompanion iou;
  iou.id = iouId;
  iou.storeId = storeId;
  iou.customerName = std::string("Paul Essomba");
  iou.code = std::string("IOU-0077");
  iou.amount = std::int64_t{200};
  // The sale's device id stands in the row here and in the payload below; neither is corrected by
  // the test when the server's id arrives.
  iou.saleId = std::optional<std::string>(saleId);
  iou.syncStatus = std::string("pending_create");
  iou.issuedAt = now();
  run(db().insert(iou));
  Json iouCreate = Json::object();
  iouCreate["storeId"] = storeId;
  iouCreate["customerName"] = "Paul Essomba";
  iouCreate["customerId"] = nullptr;
  iouCreate["amount"] = 200;
  iouCreate["code"] = "IOU-0077";
  iouCreate["issuedByEmployeeId"] = nullptr;
  iouCreate["saleId"] = saleId;
  iouCreate["issuedAt"] = isoUtc(now());
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000077", sync::EntityType::ChangeIou, sync::Operation::Create, iouId,
            iouCreate);

  pass();
  advance(std::chrono::seconds(21));  // past any wait for the sale's server id
  // The second pass is for the IOU in case the first found the sale without a server id. If both
  // went out in the first, it has nothing to do.
  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  const Json saleServerId = localColumn("local_sales", saleId, "remote_id");
  ASSERT_TRUE(saleServerId.is_string());
  // If the two ids were equal, the final comparison would hold even for an IOU sent with the
  // device's id unchanged.
  ASSERT_NE(saleServerId, saleId);
  const std::optional<Json> iouOnServer = findBy(pulled("change-ious", "changeIous"), "code", "IOU-0077");
  ASSERT_TRUE(iouOnServer.has_value());
  EXPECT_EQ((*iouOnServer)["saleId"], saleServerId);
}

// ---- refunds ----

// A sale and its refund with restock, both offline: the refund goes out under
// the sale's server id, and the stock the sale took comes back on both sides.
TEST_F(HandlersBackendTest, ARefundFollowsItsSaleAndBringsTheStockBack) {
  // Four in stock at 2500 each; the sale below takes two, leaving 2 until the refund.
  const std::string productId = productOnBoth("Écouteurs", 4, 2500);
  const std::string saleId = "8e1f6b7d-dc9a-4fce-8d6c-ab7f8e9dbcde";
  const std::string refundId = "9f2a7c8e-edab-4adf-9e7d-bc8a9faecdef";

  SaleCheckout checkout;
  checkout.sale.id = saleId;
  checkout.sale.storeId = storeId;
  checkout.sale.subtotal = std::int64_t{5000};
  checkout.sale.grandTotal = std::int64_t{5000};
  checkout.sale.syncStatus = std::string("pending_create");
  LocalSaleItemsCompanion line;
  line.id = saleId + "_1";
  line.saleId = saleId;
  line.productId = productId;
  line.productName = std::string("Écouteurs");
  line.quantity = std::int64_t{2};
  line.unitPrice = std::int64_t{2500};
  line.totalPrice = std::int64_t{5000};
  checkout.lines.push_back(line);
  checkout.queuePayload["storeId"] = storeId;
  // The quantities to take from stock are given apart from the lines, so they must agree with
  // them: here 2 in both.
  checkout.stockQuantities = {{productId, 2}};
  run(db().sales().checkoutSale(std::move(checkout)));

  advance(20min);
  const TimePoint refundedAt = now();
  // The whole amount, 2 x 2500, with restock set. The refund lists no product or quantity, so what
  // returns to the shelf has to be worked out from the sale it names.
  SaleRefund refund;
  refund.amount = 5000;
  refund.id = refundId;
  refund.reason = "wrong model";
  refund.refundedAt = refundedAt;
  refund.restock = true;
  refund.saleId = saleId;
  refund.storeId = storeId;
  // The refund is both stored and queued by this call; no entry is written by hand, yet the refund
  // must appear on the backend after the pass.
  ASSERT_TRUE(run(db().sales().refundSale(std::move(refund))));

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  const Json saleServerId = localColumn(table::kLocalSales, saleId, "remote_id");
  ASSERT_TRUE(saleServerId.is_string());
  EXPECT_EQ(localColumn(table::kLocalSales, saleId, "sync_status"), "synced");
  // The local sale keeps its id, so the server's copy is looked up through remote_id, and the copy
  // in turn holds the device's id as localId.
  std::optional<Json> saleOnServer =
      findBy(get("/sales?storeId=" + storeId)["sales"], "id", saleServerId.get<std::string>());
  ASSERT_TRUE(saleOnServer.has_value());
  EXPECT_EQ((*saleOnServer)["localId"], saleId);

  // The refund is stored on the backend under the id the device gave it, unlike the sale. This is
  // why its remote_id is expected to equal refundId further down.
  const Json stored = storedRecord("refunds", refundId);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored["saleId"], saleServerId);
  EXPECT_EQ(stored["reason"], "wrong model");
  EXPECT_EQ(stored["restock"], true);
  EXPECT_EQ(stored["refundedAt"], isoUtc(refundedAt));
  EXPECT_EQ(stored["amount"], 5000);
  EXPECT_EQ(localColumn(table::kSaleRefunds, refundId, "remote_id"), refundId);

  std::optional<Json> product = findBy(pulled("products", "products"), "id", productId);
  ASSERT_TRUE(product.has_value());
  EXPECT_EQ((*product)["quantity"], 4);  // 4, sold 2, refunded 2
  // The same count on the device, so the return was applied once on each side: the upload must not
  // add the two units to the local stock again.
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 4);
  // The sale's movement and the refund's. Without this check a count of 4 would also fit a backend
  // that had received neither.
  EXPECT_EQ(allBy(storedRecords("stock_movements"), "productId", productId).size(), 2u);
}

// ---- invoices ----

// An invoice settled in euros in a store that counts in francs: its sale
// stays out of the store's money on the device, also once the invoice pull
// names the sale by the server's id, and on the server, which learns the
// sale's currency from its upload.
TEST_F(HandlersBackendTest, AForeignCurrencySaleStaysOutOfTheStoresMoneyThroughItsIdChange) {
  // The year of the test's own clock, by which the sale is dated, not that of the machine.
  const int year = DateTime::fromTimePoint(now()).parts().year;
  const std::string yearly = "/reports/yearly?storeId=" + storeId + "&year=" + std::to_string(year);
  // The demo store may have revenue of its own, so the test compares before and after instead of
  // expecting a fixed total.
  const Json revenueBefore = get(yearly)["totalRevenue"];

  // The empty product id means no stock quantities, so no stock is touched. The sale itself states
  // no currency; what ties it to euros is the invoice inserted below, which names it through
  // sale_id.
  sellAtTill(db(), storeId, "sale_eur", "", 1, 400, now(), Json{{"paymentNote", "INV-2024-0042"}});
  // The invoice's time columns hold milliseconds since the epoch; the same instant serves for
  // issue, settlement and last change.
  const std::int64_t millis = std::chrono::duration_cast<Millis>(now().time_since_epoch()).count();
  run(db().customStatement(
      "INSERT INTO invoices (id, store_id, number, customer_name, subtotal, grand_total, status, sale_id, currency, "
      "sync_status, issued_at, settled_at, updated_at) VALUES ('inv_eur', ?, 'INV-2024-0042', 'Marie Dubois', 400, "
      "400, 'paid', 'sale_eur', 'EUR', 'pending_create', ?, ?, ?)",
      SqlArgs{storeId, millis, millis, millis}));
  Json create = Json::object();
  create["storeId"] = storeId;
  enqueueAs(sync::invoiceQueueId(sync::Operation::Create, "inv_eur"), sync::EntityType::Invoice,
            sync::Operation::Create, "inv_eur", create);
  // Checked before the upload, while the invoice still names the sale by its device id. With the
  // store counting in XAF, this one sale must be set apart, or the same check after the id change
  // would prove nothing.
  ASSERT_EQ(run(db().sales().otherCurrencySaleIds(storeId, "XAF")), std::set<std::string>{"sale_eur"});

  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  // The pull brings the invoice back from the backend, which names the sale by its own id. That is
  // how the local invoice's sale_id comes to differ from the local sale's id.
  InitialSyncService pulls(api(), db());
  run(pulls.runIfNeeded(storeId, true));

  const Json saleServerId = localColumn(table::kLocalSales, "sale_eur", "remote_id");
  ASSERT_TRUE(saleServerId.is_string());
  ASSERT_EQ(localColumn(table::kInvoices, "inv_eur", "sale_id"), saleServerId);  // the id changed
  // The sale's row is still "sale_eur" while the invoice now points to the server's id. A match on
  // the local id alone would lose the link, and the 400 euros would be counted as 400 francs.
  EXPECT_TRUE(run(db().sales().otherCurrencySaleIds(storeId, "XAF")).contains("sale_eur"));
  // The opposite case: for a store that counts in euros, the same sale is in its own currency and
  // is not set apart.
  EXPECT_TRUE(run(db().sales().otherCurrencySaleIds(storeId, "EUR")).empty());

  const std::optional<Json> onServer = findBy(get("/sales?storeId=" + storeId)["sales"], "localId", "sale_eur");
  ASSERT_TRUE(onServer.has_value());
  // The sale was queued without a currency, so the value has to be found through its invoice when
  // the sale is uploaded.
  EXPECT_EQ((*onServer)["currency"], "EUR");
  // Were the sale taken for one in the store's currency, this total would have grown by 400.
  EXPECT_EQ(get(yearly)["totalRevenue"], revenueBefore);
}


// An invoice to a customer made on the device, for a product the server
// knows, settled by a sale: created and settled in one pass, naming the
// customer and the sale by their server ids.
TEST_F(HandlersBackendTest, AnInvoiceForANewCustomerIsCreatedAndSettledBySale) {
  const std::string productId = productOnBoth("Écran iPhone 11", 5, 15000);
  const std::string customerId = "0a3b8d9f-fe1c-4b0e-8f8e-cd9babf0def0";
  const std::string invoiceId = "1b4c9eaf-0f2d-4c1f-9a9f-de0cbc01ef01";
  const std::string saleId = "2c5dafb0-1a3e-4d2a-8bab-ef1dcd12f012";
  const TimePoint issuedAt = now();

  CustomersTableCompanion customer;
  customer.id = customerId;
  customer.storeId = storeId;
  customer.name = std::string("Jean Ekambi");
  customer.phone = std::string("+237690000007");
  customer.syncStatus = std::string("pending_create");
  customer.createdAt = issuedAt;
  customer.updatedAt = issuedAt;
  run(db().insert(customer));
  Json customerCreate = Json::object();
  customerCreate["storeId"] = storeId;
  customerCreate["name"] = "Jean Ekambi";
  customerCreate["phone"] = "+237690000007";
  enqueueAs("e1d0c0a0-0000-4000-8000-000000000011", sync::EntityType::Customer, sync::Operation::Create, customerId,
            customerCreate);

  const std::int64_t issuedMillis = std::chrono::duration_cast<Millis>(issuedAt.time_since_epoch()).count();
  // Seven days in milliseconds: 7 x 24 x 3600 x 1000 = 604,800,000, added to the time of issue.
  // The server's due date is checked against the same seven days.
  const std::int64_t dueMillis = issuedMillis + 7 * 24 * 3600 * 1000LL;
  // The arguments follow the question marks in order: id, store, customer, due date, issue, last
  // change. The last two are the same instant, and the number, names and amounts stand as literals
  // in the statement.
  SqlArgs invoiceRow{invoiceId, storeId, customerId, dueMillis, issuedMillis, issuedMillis};
  run(db().customStatement(
      "INSERT INTO invoices (id, store_id, number, customer_id, customer_name, customer_phone, subtotal, "
      "grand_total, status, due_date, sync_status, issued_at, updated_at) VALUES (?, ?, 'FAC-2023-0001', ?, "
      "'Jean Ekambi', '+237690000007', 30000, 30000, 'unpaid', ?, 'pending_create', ?, ?)",
      std::move(invoiceRow)));
  // A single line of 2 x 15000, which makes up the invoice's total of 30000.
  SqlArgs lineRow{invoiceId + "_1", invoiceId, productId};
  run(db().customStatement(
      "INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_price, total_price) "
      "VALUES (?, ?, ?, 'Écran iPhone 11', 2, 15000, 30000)",
      std::move(lineRow)));
  // The payload holds the store and nothing more. Number, customer, due date and lines are found
  // on the server later, so the upload has to read them from the invoice's rows.
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;
  enqueueAs(sync::invoiceQueueId(sync::Operation::Create, invoiceId), sync::EntityType::Invoice,
            sync::Operation::Create, invoiceId, onlyStore);

  // Puts two hours between issue and settlement, so that the checks on issuedAt and settledAt
  // cannot both pass with one of the times used twice.
  advance(2h);
  // The sale that pays the invoice: the same product, quantity and total as the invoice's line. It
  // is queued before the settlement, which needs its server id.
  SaleCheckout checkout;
  checkout.sale.id = saleId;
  checkout.sale.storeId = storeId;
  checkout.sale.subtotal = std::int64_t{30000};
  checkout.sale.grandTotal = std::int64_t{30000};
  checkout.sale.customerName = std::optional<std::string>("Jean Ekambi");
  checkout.sale.syncStatus = std::string("pending_create");
  LocalSaleItemsCompanion line;
  line.id = saleId + "_1";
  line.saleId = saleId;
  line.productId = productId;
  line.productName = std::string("Écran iPhone 11");
  line.quantity = std::int64_t{2};
  line.unitPrice = std::int64_t{15000};
  line.totalPrice = std::int64_t{30000};
  checkout.lines.push_back(line);
  checkout.queuePayload["storeId"] = storeId;
  checkout.queuePayload["customerName"] = "Jean Ekambi";
  checkout.stockQuantities = {{productId, 2}};
  run(db().sales().checkoutSale(std::move(checkout)));
  const TimePoint settledAt = now();
  const std::int64_t settledMillis = std::chrono::duration_cast<Millis>(settledAt.time_since_epoch()).count();
  // In the order of the question marks: the sale, the settlement time, the last change, and the
  // invoice to update. The sale is named by its device id here.
  SqlArgs settle{saleId, settledMillis, settledMillis, invoiceId};
  run(db().customStatement(
      "UPDATE invoices SET status = 'paid', sale_id = ?, settled_at = ?, updated_at = ? WHERE id = ?",
      std::move(settle)));
  // The settlement's payload does not say which sale paid. That link is in the invoice's row,
  // written just above, and must be turned into the server's sale id on the way out.
  Json settled = Json::object();
  settled["storeId"] = storeId;
  settled["settledAt"] = isoUtc(settledAt);
  enqueueAs(sync::invoiceQueueId(sync::Operation::Settle, invoiceId), sync::EntityType::Invoice,
            sync::Operation::Settle, invoiceId, settled);

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  // The invoice keeps the device's id on the server, while its customer and its sale are known
  // there by ids of the server's own, as the comparisons with remote_id below show.
  std::optional<Json> onServer = findBy(pulled("invoices", "invoices"), "id", invoiceId);
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["number"], "FAC-2023-0001");
  EXPECT_EQ((*onServer)["customerId"], localColumn(table::kCustomers, customerId, "remote_id"));
  EXPECT_EQ((*onServer)["customerName"], "Jean Ekambi");
  EXPECT_EQ((*onServer)["grandTotal"], 30000);
  EXPECT_EQ((*onServer)["issuedAt"], isoUtc(issuedAt));
  EXPECT_EQ((*onServer)["dueDate"], isoUtc(issuedAt + std::chrono::hours(7 * 24)));
  EXPECT_EQ((*onServer)["status"], "paid");
  EXPECT_EQ((*onServer)["settledAt"], isoUtc(settledAt));
  EXPECT_EQ((*onServer)["saleId"], localColumn(table::kLocalSales, saleId, "remote_id"));
  ASSERT_EQ((*onServer)["items"].size(), 1u);
  EXPECT_EQ((*onServer)["items"][0]["productId"], productId);
  EXPECT_EQ((*onServer)["items"][0]["quantity"], 2);
  EXPECT_EQ(run(db().invoices().getInvoice(invoiceId))->readText("sync_status"), "synced");
}

// ---- handset units and passports ----

// A handset taken into stock for a product the server knows, with its passport.
TEST_F(HandlersBackendTest, AHandsetUnitAndItsPassportReachTheBackend) {
  // The product starts with a count of 0.
  const std::string productId = productOnBoth("Galaxy A15", 0, 95000);
  const std::string unitId = "3d6eb0c1-2b4f-4e3b-9cbc-f02ede230123";
  const std::string imei = "352099001761481";
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;

  // The unit's columns are given by name. No status is among them, though the server's copy is
  // expected to be "in_stock". The attributes are stored as JSON text here and come back from the
  // server as an object.
  RowMap unit{{"id", unitId},
              {"product_id", productId},
              {"store_id", storeId},
              {"imei", imei},
              {"variant_key", "128gb-black"},
              {"variant_label", "128 GB, noir"},
              {"cost_price", 80000},
              {"selling_price", 95000},
              {"attributes_json", R"({"storage":"128 GB","colour":"noir"})"},
              {"acquired_from", "supplier"}};
  run(db().handsets().upsertUnit(std::move(unit)));
  // Queued as an update although the backend has never seen the unit, so the upload must also work
  // as the first one. The payload is just the store; the unit's fields come from its row.
  run(db().sync().enqueueEntity(sync::EntityType::ProductUnit, unitId, sync::Operation::Update, onlyStore));

  // A passport is known by its IMEI and has no id of its own here: the IMEI serves as the entry's
  // localId and for the look-ups on both sides. unit_id links it to the unit queued before it.
  RowMap passport{{"imei", imei},
                  {"store_id", storeId},
                  {"unit_id", unitId},
                  {"product_id", productId},
                  {"model", "Galaxy A15"},
                  {"variant_label", "128 GB, noir"},
                  {"status", "in_stock"},
                  {"origin", "new"},
                  {"warranty_months", 12},
                  {"condition_json", R"({"screen":"new","battery":100})"}};
  run(db().handsets().upsertPassport(std::move(passport)));
  run(db().sync().enqueueEntity(sync::EntityType::DevicePassport, imei, sync::Operation::Update, onlyStore));

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  std::optional<Json> unitOnServer = findBy(pulled("units", "units"), "id", unitId);
  ASSERT_TRUE(unitOnServer.has_value());
  EXPECT_EQ((*unitOnServer)["productId"], productId);
  EXPECT_EQ((*unitOnServer)["imei"], imei);
  EXPECT_EQ((*unitOnServer)["variantLabel"], "128 GB, noir");
  EXPECT_EQ((*unitOnServer)["sellingPrice"], 95000);
  EXPECT_EQ((*unitOnServer)["status"], "in_stock");
  EXPECT_EQ((*unitOnServer)["attributes"]["colour"], "noir");
  EXPECT_EQ(run(db().handsets().loadUnit(unitId))->readText("sync_status"), "synced");

  std::optional<Json> passportOnServer = findBy(pulled("passports", "passports"), "imei", imei);
  ASSERT_TRUE(passportOnServer.has_value());
  EXPECT_EQ((*passportOnServer)["unitId"], unitId);
  EXPECT_EQ((*passportOnServer)["productId"], productId);
  EXPECT_EQ((*passportOnServer)["model"], "Galaxy A15");
  EXPECT_EQ((*passportOnServer)["warrantyMonths"], 12);
  // Reads a number from inside the condition, which shows that the stored text arrived as an
  // object and not as a string.
  EXPECT_EQ((*passportOnServer)["condition"]["battery"], 100);
  EXPECT_EQ(run(db().handsets().loadPassport(imei))->readText("sync_status"), "synced");
}

// ---- services and jobs ----

// A service and a repair job that uses it and a product, with a deposit; and
// the delete of a service the server never had, which is done all the same.
TEST_F(HandlersBackendTest, AServiceAndAJobWithItsLinesAndPaymentReachTheBackend) {
  const std::string productId = productOnBoth("Vitre Tecno Spark", 10, 3000);
  const std::string serviceId = "4e7fc1d2-3c5a-4f4c-8dcd-013fef341234";
  const std::string goneServiceId = "5f80d2e3-4d6b-4a5d-9ede-124a0a452345";
  const std::string jobId = "6a91e3f4-5e7c-4b6e-8fef-235b1b563456";

  LocalServicesCompanion service;
  service.id = serviceId;
  service.storeId = storeId;
  service.name = std::string("Pose de vitre");
  service.price = std::int64_t{2000};
  service.durationMinutes = std::optional<std::int64_t>(30);
  service.category = std::optional<std::string>("repair");
  std::vector<LocalServicesCompanion> services{service};
  run(db().serviceJobs().upsertServices(std::move(services)));
  // Unlike the invoice's, this payload carries the whole service, with its id, under which the
  // server's copy is looked up below.
  Json serviceBody = Json::object();
  serviceBody["storeId"] = storeId;
  serviceBody["id"] = serviceId;
  serviceBody["name"] = "Pose de vitre";
  serviceBody["description"] = nullptr;
  serviceBody["price"] = 2000;
  serviceBody["durationMinutes"] = 30;
  serviceBody["category"] = "repair";
  serviceBody["isActive"] = true;
  run(db().sync().enqueueEntity(sync::EntityType::Service, serviceId, sync::Operation::Create, serviceBody));
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;
  // The id has no local row and no create before it, so the backend has nothing to delete. The
  // entry must still leave the queue without becoming a dead letter, which the two counts after
  // the pass check.
  run(db().sync().enqueueEntity(sync::EntityType::Service, goneServiceId, sync::Operation::Delete, onlyStore));

  LocalServiceJobsCompanion job;
  job.id = jobId;
  job.storeId = storeId;
  job.customerName = std::optional<std::string>("Paul Essomba");
  job.customerPhone = std::optional<std::string>("+237650000011");
  job.label = std::optional<std::string>("Tecno Spark 10, vitre cassée");
  job.status = std::string("in_progress");
  run(db().serviceJobs().upsertJob(std::move(job)));
  // The two lines show the two kinds of item: labour refers to a service, the part to a product,
  // and each sets just the reference that fits its itemType.
  LocalServiceJobItemsCompanion labour;
  labour.id = jobId + "_1";
  labour.jobId = jobId;
  labour.itemType = std::string("service");
  labour.storeServiceId = std::optional<std::string>(serviceId);
  labour.itemName = std::string("Pose de vitre");
  labour.quantity = std::int64_t{1};
  labour.unitPrice = std::int64_t{2000};
  labour.totalPrice = std::int64_t{2000};
  LocalServiceJobItemsCompanion part;
  part.id = jobId + "_2";
  part.jobId = jobId;
  part.itemType = std::string("product");
  part.productId = std::optional<std::string>(productId);
  part.itemName = std::string("Vitre Tecno Spark");
  part.quantity = std::int64_t{1};
  part.unitPrice = std::int64_t{3000};
  part.totalPrice = std::int64_t{3000};
  std::vector<LocalServiceJobItemsCompanion> lines{labour, part};
  run(db().serviceJobs().replaceJobItems(jobId, std::move(lines)));
  const TimePoint paidAt = now();
  LocalServiceJobPaymentsCompanion deposit;
  deposit.id = jobId + "_p1";
  deposit.jobId = jobId;
  // A deposit of 2500 against lines worth 2000 + 3000. The job row itself is given no amount paid,
  // so the 2500 expected as amountPaid on the server has to come from this payment.
  deposit.amount = std::int64_t{2500};
  deposit.method = std::string("cash");
  deposit.paidAt = paidAt;
  run(db().serviceJobs().insertJobPayment(std::move(deposit)));
  // One entry stands for the whole job. Neither the lines nor the payment are queued, and the
  // payload names just the store, so the upload must gather them from their own tables.
  enqueueAs("syncjob_" + jobId, sync::EntityType::Job, sync::Operation::Upsert, jobId, onlyStore);

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  const Json servicesOnServer = pulled("services", "services");
  std::optional<Json> serviceOnServer = findBy(servicesOnServer, "id", serviceId);
  ASSERT_TRUE(serviceOnServer.has_value());
  EXPECT_EQ((*serviceOnServer)["name"], "Pose de vitre");
  EXPECT_EQ((*serviceOnServer)["price"], 2000);
  EXPECT_EQ((*serviceOnServer)["durationMinutes"], 30);
  EXPECT_EQ((*serviceOnServer)["isActive"], true);
  EXPECT_FALSE(findBy(servicesOnServer, "id", goneServiceId).has_value());

  std::optional<Json> jobOnServer = findBy(pulled("jobs", "jobs"), "id", jobId);
  ASSERT_TRUE(jobOnServer.has_value());
  EXPECT_EQ((*jobOnServer)["customerName"], "Paul Essomba");
  EXPECT_EQ((*jobOnServer)["status"], "in_progress");
  EXPECT_EQ((*jobOnServer)["amountPaid"], 2500);
  ASSERT_EQ((*jobOnServer)["items"].size(), 2u);
  // Lines are picked by id, so the test does not depend on the order in which the server returns
  // them.
  std::optional<Json> labourOnServer = findBy((*jobOnServer)["items"], "id", jobId + "_1");
  std::optional<Json> partOnServer = findBy((*jobOnServer)["items"], "id", jobId + "_2");
  ASSERT_TRUE(labourOnServer.has_value() && partOnServer.has_value());
  EXPECT_EQ((*labourOnServer)["storeServiceId"], serviceId);
  // The part's productId on the device is called storeProductId on the server; the id itself is
  // the same on both sides.
  EXPECT_EQ((*partOnServer)["storeProductId"], productId);
  ASSERT_EQ((*jobOnServer)["payments"].size(), 1u);
  EXPECT_EQ((*jobOnServer)["payments"][0]["paidAt"], isoUtc(paidAt));
  EXPECT_EQ(run(db().serviceJobs().getJob(jobId))->syncStatus, "synced");
}

// ---- store settings and receipt template ----

TEST_F(HandlersBackendTest, TheStoresSettingsAndReceiptTemplateReachTheBackend) {
  // The settings are not written to any local row by this test, so what the server shows
  // afterwards comes from this payload.
  Json settings = Json::object();
  settings["storeId"] = storeId;
  settings["currency"] = "EUR";
  settings["businessType"] = "hybrid";
  // The id is fixed for a store and has no time in it; the store's own id also serves as the
  // entry's localId.
  enqueueAs("store_settings_" + storeId, sync::EntityType::StoreSettings, sync::Operation::Update, storeId, settings);

  // The layout is kept on the device as JSON text but queued as a nested object, and must come
  // back as an object too.
  const Json layout = Json::parse(R"({"header":"Boutique Akwa","footer":"Merci !","showLogo":true,"width":58})");
  run(db().receiptTemplates().saveReceiptTemplate(storeId, json::dump(layout)));
  Json templatePayload = Json::object();
  templatePayload["storeId"] = storeId;
  templatePayload["receiptTemplate"] = layout;
  run(db().sync().enqueueEntity(sync::EntityType::ReceiptTemplate, storeId, sync::Operation::Update,
                                templatePayload));

  pass();

  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  // This route returns the list itself, not an object with the list under a key as the pulls do,
  // so the result goes to findBy directly.
  std::optional<Json> store = findBy(get("/stores/mine"), "id", storeId);
  ASSERT_TRUE(store.has_value());
  EXPECT_EQ((*store)["currency"], "EUR");
  EXPECT_EQ((*store)["businessType"], "hybrid");
  // JSON objects are compared by content, so the order of the keys may change on the way; a
  // missing field or a number turned into text would fail.
  EXPECT_EQ((*store)["receiptTemplate"], layout);
}

}  // namespace
}  // namespace qiro::test::e2e
