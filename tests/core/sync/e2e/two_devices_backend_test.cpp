// Two devices of one store against the development backend: what one of them
// did reaches the other whole through the pulls, and what both did offline
// is reconciled (an invoice number both took, a sale both refunded), and
// what an unpaid invoice holds is held on both.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/e2e/backend_e2e_fixture.h"
#include "core/sync/pull/initial_sync_service.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/sales/data/sale_refund.h"
#include "features/services/data/job_repository.h"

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

// Longer than an entry waits for a record it needs to reach the server.
constexpr std::chrono::seconds kPastDependencyWait{21};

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


// B refunds a sale before its pull brings A's refund of it: the server keeps
// one refund, B takes it in place of its own, and B's restock, which never
// went out, is taken back. The stock counts the refund once everywhere.
TEST_F(TwoDevicesTest, ASaleRefundedOnBothDevicesIsRefundedOnceAndTheLoserTakesTheServersRefund) {
  const std::string productId = productOnBoth("Écouteurs Bluetooth", 10, 3000);
  sellAtTill(db(), storeId, "sale_a", productId, 2, 3000, now());
  pass();
  pullThere();
  const auto there = rows(otherDb(), "SELECT id FROM local_sales");
  ASSERT_EQ(there.size(), 1u);
  const std::string saleThere = there.front().readText("id");
  ASSERT_EQ(run(otherDb().products().getProduct(productId))->quantity, 8);

  ASSERT_TRUE(run(db().sales().refundSale(SaleRefund{.amount = 6000,
                                                     .id = "refund_here",
                                                     .reason = std::string("wrong colour"),
                                                     .refundedAt = now(),
                                                     .restock = true,
                                                     .saleId = "sale_a",
                                                     .storeId = storeId})));
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  ASSERT_TRUE(run(otherDb().sales().refundSale(SaleRefund{.amount = 6000,
                                                          .id = "refund_there",
                                                          .refundedAt = now(),
                                                          .restock = true,
                                                          .saleId = saleThere,
                                                          .storeId = storeId})));
  ASSERT_EQ(run(otherDb().products().getProduct(productId))->quantity, 10);
  otherPass();

  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_dead_letter").size(), 0u);
  EXPECT_EQ(storedRecords("refunds").size(), 1u);
  const std::optional<Json> product = findBy(pulled("products", "products"), "id", productId);
  ASSERT_TRUE(product.has_value());
  EXPECT_EQ((*product)["quantity"], 10);  // 10, sold 2, refunded 2 once

  // B holds the server's refund, and its own restock is gone.
  const auto refunds = rows(otherDb(), "SELECT * FROM sale_refunds_table");
  ASSERT_EQ(refunds.size(), 1u);
  EXPECT_EQ(refunds.front().readText("id"), "refund_here");
  EXPECT_EQ(refunds.front().readText("sale_id"), saleThere);
  EXPECT_EQ(refunds.front().readOptionalText("reason"), "wrong colour");
  EXPECT_EQ(refunds.front().readText("sync_status"), "synced");
  EXPECT_TRUE(rows(otherDb(), "SELECT id FROM stock_movements WHERE reason = 'refund'").empty());
  EXPECT_EQ(run(otherDb().products().getProduct(productId))->quantity, 8);

  pullThere();
  EXPECT_EQ(run(otherDb().products().getProduct(productId))->quantity, 10);
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sale_refunds_table").size(), 1u);
  EXPECT_EQ(run(otherDb().products().ledgerBalance(productId)), 10);
}

// A handset B sold and both devices refunded: A without restock first, then
// B, before its pull, with restock. The server keeps A's refund, so the phone
// stays sold: B's restore of its unit and passport is taken back, locally and
// in what B sends, and A, B and the server agree on the IMEI.
TEST_F(TwoDevicesTest, AHandsetTheLosingRefundPutBackIsSoldAgainWhenTheServersRefundKeptItSold) {
  const std::string productId = productOnBoth("Galaxy A15", 1, 90000);
  pullThere();
  ASSERT_TRUE(run(otherDb().products().getProduct(productId)).has_value());
  DevicePassportRepository passportsThere(otherDb());
  ProductUnitRepository unitsThere(otherDb(), passportsThere, {});
  const Result<ProductUnit> unit = run(unitsThere.intake(UnitIntake{.imei = std::string("356938035643809"),
                                                                    .productId = productId,
                                                                    .sellingPrice = 90000,
                                                                    .storeId = storeId,
                                                                    .storeName = "Akwa",
                                                                    .alreadyCounted = true}));
  ASSERT_TRUE(unit.has_value());
  const std::string unitId = unit->id;
  sellAtTill(otherDb(), storeId, "sale_b", productId, 1, 90000, now());
  run(unitsThere.recordSale(UnitSale{.unitId = unitId, .saleId = "sale_b", .storeId = storeId, .storeName = "Akwa"}));
  otherPass();
  // The unit and passport, queued before the sale, wait for its server id.
  advance(kPastDependencyWait);
  otherPass();
  ASSERT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  ASSERT_EQ(storedRecord("units", unitId)["status"], "sold");

  // A learns of the sale and refunds it, keeping the phone sold.
  pullHere();
  const auto here = rows(db(), "SELECT id FROM local_sales");
  ASSERT_EQ(here.size(), 1u);
  ASSERT_TRUE(run(db().sales().refundSale(SaleRefund{.amount = 90000,
                                                     .id = "refund_here",
                                                     .refundedAt = now(),
                                                     .restock = false,
                                                     .saleId = here.front().readText("id"),
                                                     .storeId = storeId})));
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  // B refunds it too, putting the phone back in stock.
  const auto sale = run(otherDb().selectSingle(AppDatabase::localSales, AppDatabase::localSales.id.equals("sale_b")));
  ASSERT_TRUE(sale.has_value());
  const sales::RefundOutcome outcome = run(sales::refundSale(
      otherDb(), &unitsThere,
      sales::RefundRequest{.sale = *sale, .storeId = storeId, .storeName = "Akwa", .restock = true}));
  ASSERT_EQ(outcome, sales::RefundOutcome::Refunded);
  ASSERT_EQ(toText(run(unitsThere.byId(unitId))->status), "in_stock");
  otherPass();
  otherPass();
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_dead_letter").size(), 0u);

  const auto unitThere = run(unitsThere.byId(unitId));
  ASSERT_TRUE(unitThere.has_value());
  EXPECT_EQ(toText(unitThere->status), "sold");
  EXPECT_EQ(unitThere->soldSaleId, "sale_b");
  const auto passportThere = run(passportsThere.byImei("356938035643809"));
  ASSERT_TRUE(passportThere.has_value());
  EXPECT_EQ(toText(passportThere->status), "active");
  EXPECT_EQ(passportThere->saleId, "sale_b");

  const Json onServer = storedRecord("units", unitId);
  EXPECT_EQ(onServer["status"], "sold");
  // The server knows the sale by its own id, and A by the id it holds it under.
  const auto saleOnServer = rows(otherDb(), "SELECT remote_id FROM local_sales WHERE id = 'sale_b'");
  ASSERT_EQ(saleOnServer.size(), 1u);
  EXPECT_EQ(onServer["soldSaleId"], saleOnServer.front().readText("remote_id"));
  EXPECT_EQ(storedRecord("passports", "356938035643809")["status"], "active");

  pullHere();
  const auto unitHere = rows(db(), "SELECT status, sold_sale_id FROM product_units");
  ASSERT_EQ(unitHere.size(), 1u);
  EXPECT_EQ(unitHere.front().readText("status"), "sold");
  EXPECT_EQ(unitHere.front().readOptionalText("sold_sale_id"), here.front().readText("id"));
  const auto passportHere = rows(db(), "SELECT status FROM device_passports");
  ASSERT_EQ(passportHere.size(), 1u);
  EXPECT_EQ(passportHere.front().readText("status"), "active");
  // The stock counts the phone once, sold.
  EXPECT_EQ(run(otherDb().products().getProduct(productId))->quantity, 0);
}

// The same race over a unit without an IMEI, so without a passport: B's
// refund notes the unit it put back, and once the server's refund (which
// kept it sold) takes its place the unit is sold again under B's sale, on B,
// on the server and on A.
TEST_F(TwoDevicesTest, AHandsetWithoutImeiTheLosingRefundPutBackIsSoldAgainWhenTheServersRefundKeptItSold) {
  const std::string productId = productOnBoth("Nokia 105", 1, 15000);
  pullThere();
  DevicePassportRepository passportsThere(otherDb());
  ProductUnitRepository unitsThere(otherDb(), passportsThere, {});
  const Result<ProductUnit> unit = run(unitsThere.intake(UnitIntake{.productId = productId,
                                                                    .sellingPrice = 15000,
                                                                    .storeId = storeId,
                                                                    .storeName = "Akwa",
                                                                    .alreadyCounted = true}));
  ASSERT_TRUE(unit.has_value());
  ASSERT_FALSE(unit->imei.has_value());
  const std::string unitId = unit->id;
  sellAtTill(otherDb(), storeId, "sale_b", productId, 1, 15000, now());
  run(unitsThere.recordSale(UnitSale{.unitId = unitId, .saleId = "sale_b", .storeId = storeId, .storeName = "Akwa"}));
  otherPass();
  advance(kPastDependencyWait);  // the unit waits for the sale's server id
  otherPass();
  ASSERT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);

  // A learns of the sale and refunds it, keeping the phone sold.
  pullHere();
  const auto here = rows(db(), "SELECT id FROM local_sales");
  ASSERT_EQ(here.size(), 1u);
  ASSERT_TRUE(run(db().sales().refundSale(SaleRefund{.amount = 15000,
                                                     .id = "refund_here",
                                                     .refundedAt = now(),
                                                     .restock = false,
                                                     .saleId = here.front().readText("id"),
                                                     .storeId = storeId})));
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  // B refunds it too, putting the phone back in stock.
  const auto sale = run(otherDb().selectSingle(AppDatabase::localSales, AppDatabase::localSales.id.equals("sale_b")));
  ASSERT_TRUE(sale.has_value());
  ASSERT_EQ(run(sales::refundSale(otherDb(), &unitsThere,
                                  sales::RefundRequest{
                                      .sale = *sale, .storeId = storeId, .storeName = "Akwa", .restock = true})),
            sales::RefundOutcome::Refunded);
  ASSERT_EQ(toText(run(unitsThere.byId(unitId))->status), "in_stock");
  otherPass();
  otherPass();
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_dead_letter").size(), 0u);

  const auto unitThere = run(unitsThere.byId(unitId));
  ASSERT_TRUE(unitThere.has_value());
  EXPECT_EQ(toText(unitThere->status), "sold");
  EXPECT_EQ(unitThere->soldSaleId, "sale_b");
  EXPECT_EQ(storedRecord("units", unitId)["status"], "sold");
  pullHere();
  const auto unitHere = rows(db(), "SELECT status, sold_sale_id FROM product_units");
  ASSERT_EQ(unitHere.size(), 1u);
  EXPECT_EQ(unitHere.front().readText("status"), "sold");
  EXPECT_EQ(unitHere.front().readOptionalText("sold_sale_id"), here.front().readText("id"));
  // The stock counts the phone once, sold.
  EXPECT_EQ(run(otherDb().products().getProduct(productId))->quantity, 0);
}

// A handset A sold, refunded with restock on B after its pull: B finds the
// phone under the sale it holds, so the phone is back in stock on B, on the
// server and on A. Each device names the sale by the id it holds it under.
TEST_F(TwoDevicesTest, AHandsetSoldOnOneDeviceGoesBackInStockEverywhereWhenTheOtherRefundsItWithRestock) {
  const std::string imei = "352099001761481";
  const std::string productId = productOnBoth("Redmi Note 13", 1, 120000);
  DevicePassportRepository passportsHere(db());
  ProductUnitRepository unitsHere(db(), passportsHere, {});
  const Result<ProductUnit> unit = run(unitsHere.intake(UnitIntake{.imei = imei,
                                                                   .productId = productId,
                                                                   .sellingPrice = 120000,
                                                                   .storeId = storeId,
                                                                   .storeName = "Akwa",
                                                                   .alreadyCounted = true}));
  ASSERT_TRUE(unit.has_value());
  const std::string unitId = unit->id;
  sellAtTill(db(), storeId, "sale_a", productId, 1, 120000, now());
  run(unitsHere.recordSale(UnitSale{.unitId = unitId, .saleId = "sale_a", .storeId = storeId, .storeName = "Akwa"}));
  pass();
  advance(kPastDependencyWait);  // the unit and passport wait for the sale's server id
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  const Json saleOnServer = localColumn("local_sales", "sale_a", "remote_id");
  ASSERT_TRUE(saleOnServer.is_string());
  EXPECT_EQ(storedRecord("units", unitId)["soldSaleId"], saleOnServer);
  EXPECT_EQ(storedRecord("passports", imei)["saleId"], saleOnServer);

  // A's own pull leaves its phone under its own sale.
  pullHere();
  EXPECT_EQ(run(unitsHere.byId(unitId))->soldSaleId, "sale_a");
  EXPECT_EQ(run(passportsHere.byImei(imei))->saleId, "sale_a");

  // B pulls the sale and refunds it, putting the phone back in stock.
  pullThere();
  const auto there = rows(otherDb(), "SELECT id FROM local_sales");
  ASSERT_EQ(there.size(), 1u);
  const std::string saleThere = there.front().readText("id");
  DevicePassportRepository passportsThere(otherDb());
  ProductUnitRepository unitsThere(otherDb(), passportsThere, {});
  ASSERT_EQ(run(unitsThere.byId(unitId))->soldSaleId, saleThere);
  ASSERT_EQ(run(passportsThere.byImei(imei))->saleId, saleThere);
  const auto sale = run(otherDb().selectSingle(AppDatabase::localSales, AppDatabase::localSales.id.equals(saleThere)));
  ASSERT_TRUE(sale.has_value());
  const sales::RefundOutcome outcome = run(sales::refundSale(
      otherDb(), &unitsThere, sales::RefundRequest{.sale = *sale, .storeId = storeId, .storeName = "Akwa", .restock = true}));
  ASSERT_EQ(outcome, sales::RefundOutcome::Refunded);
  EXPECT_EQ(toText(run(unitsThere.byId(unitId))->status), "in_stock");
  EXPECT_EQ(toText(run(passportsThere.byImei(imei))->status), "in_stock");
  otherPass();
  otherPass();
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM sync_dead_letter").size(), 0u);

  const Json onServer = storedRecord("units", unitId);
  EXPECT_EQ(onServer["status"], "in_stock");
  EXPECT_TRUE(onServer["soldSaleId"].is_null()) << onServer.dump();
  EXPECT_EQ(storedRecord("passports", imei)["status"], "in_stock");

  pullHere();
  const auto unitHere = run(unitsHere.byId(unitId));
  ASSERT_TRUE(unitHere.has_value());
  EXPECT_EQ(toText(unitHere->status), "in_stock");
  EXPECT_FALSE(unitHere->soldSaleId.has_value());
  EXPECT_EQ(toText(run(passportsHere.byImei(imei))->status), "in_stock");
}

// A phone A sold to a customer A made offline: the passport reaches the
// server naming the customer by the server's id (after the customer's own
// upload), B finds the owner among the customers it pulled, and A's own pull
// keeps the customer A holds.
TEST_F(TwoDevicesTest, APassportsOwnerIsTheSameCustomerOnTheServerAndOnBothDevices) {
  const std::string imei = "353918052417336";
  const std::string customerId = "c4e1d2a3-5b6c-4d7e-8f90-a1b2c3d4e5f6";
  const std::string productId = productOnBoth("Tecno Spark 20", 1, 85000);
  CustomersTableCompanion customer;
  customer.id = customerId;
  customer.storeId = storeId;
  customer.name = std::string("Awa Mbida");
  customer.phone = std::string("+237670000042");
  customer.syncStatus = std::string("pending_create");
  customer.createdAt = now();
  customer.updatedAt = now();
  run(db().insert(customer));
  Json customerCreate = Json::object();
  customerCreate["storeId"] = storeId;
  customerCreate["name"] = "Awa Mbida";
  customerCreate["phone"] = "+237670000042";
  enqueueAs("e1d0c0a0-0000-4000-8000-0000000000c1", sync::EntityType::Customer, sync::Operation::Create, customerId,
            customerCreate);

  DevicePassportRepository passportsHere(db());
  ProductUnitRepository unitsHere(db(), passportsHere, {});
  const Result<ProductUnit> unit = run(unitsHere.intake(UnitIntake{.imei = imei,
                                                                   .productId = productId,
                                                                   .sellingPrice = 85000,
                                                                   .storeId = storeId,
                                                                   .storeName = "Akwa",
                                                                   .alreadyCounted = true}));
  ASSERT_TRUE(unit.has_value());
  sellAtTill(db(), storeId, "sale_a", productId, 1, 85000, now());
  run(unitsHere.recordSale(UnitSale{.unitId = unit->id, .saleId = "sale_a", .storeId = storeId, .storeName = "Akwa"}));
  std::optional<DevicePassport> sold = run(passportsHere.byImei(imei));
  ASSERT_TRUE(sold.has_value());
  sold->ownerCustomerId = customerId;
  run(passportsHere.save(*sold));

  pass();
  advance(kPastDependencyWait);  // the passport waits for the customer's and the sale's server ids
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  const Json customerOnServer = localColumn("customers_table", customerId, "remote_id");
  ASSERT_TRUE(customerOnServer.is_string());
  ASSERT_NE(customerOnServer, customerId);
  EXPECT_EQ(storedRecord("passports", imei)["ownerCustomerId"], customerOnServer);

  // A's pull leaves the passport with the customer A holds.
  pullHere();
  EXPECT_EQ(run(passportsHere.byImei(imei))->ownerCustomerId, customerId);

  // B pulls the customer and the passport: the owner is a customer B holds.
  pullThere();
  DevicePassportRepository passportsThere(otherDb());
  const std::optional<DevicePassport> there = run(passportsThere.byImei(imei));
  ASSERT_TRUE(there.has_value());
  ASSERT_TRUE(there->ownerCustomerId.has_value());
  const auto owner = rows(otherDb(), "SELECT name, remote_id FROM customers_table WHERE id = '" +
                                         *there->ownerCustomerId + "'");
  ASSERT_EQ(owner.size(), 1u) << *there->ownerCustomerId;
  EXPECT_EQ(owner.front().readText("name"), "Awa Mbida");
  EXPECT_EQ(owner.front().readOptionalText("remote_id"), customerOnServer.get<std::string>());
}

// ---- invoices ----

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

// An unpaid invoice in euros of `quantity` of a product, issued offline; its
// line holds `unitId` when given. Returns its number.
std::string issueHandsetInvoice(AppDatabase& database, const std::string& storeId, const std::string& id,
                                const std::string& productId, std::int64_t quantity,
                                std::optional<std::string> unitId, TimePoint at) {
  const std::string number = issueInvoice(database, storeId, id, "Awa Ngono", at);
  run(database.customStatement("UPDATE invoices SET currency = 'EUR' WHERE id = ?", SqlArgs{id}));
  run(database.customStatement(
      "INSERT INTO invoice_items (id, invoice_id, product_id, item_name, quantity, unit_price, total_price, unit_id) "
      "VALUES (?, ?, ?, 'Galaxy A15', ?, 5000, ?, ?)",
      SqlArgs{id + "_l1", id, productId, static_cast<long long>(quantity), static_cast<long long>(quantity * 5000),
              std::move(unitId)}));
  return number;
}

TEST_F(TwoDevicesTest, AnUnpaidInvoiceHoldsItsHandsetAndKeepsItsCurrencyOnTheOtherDevice) {
  const std::string productId = productOnBoth("Galaxy A15", 3, 90000);
  issueHandsetInvoice(db(), storeId, "inv_held", productId, 1, std::string("unit-imei-356"), now());
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  const Json stored = storedRecord("invoices", "inv_held");
  EXPECT_EQ(stored["currency"], "EUR");
  ASSERT_EQ(stored["items"].size(), 1u);
  EXPECT_EQ(stored["items"][0]["unitId"], "unit-imei-356");

  pullThere();
  EXPECT_EQ(run(otherDb().invoices().reservedUnitIds(storeId)), std::set<std::string>{"unit-imei-356"});
  const auto invoice = run(otherDb().invoices().getInvoice("inv_held"));
  ASSERT_TRUE(invoice.has_value());
  EXPECT_EQ(invoice->readOptionalText("currency"), "EUR");
}

// Both units of a product are held by an unpaid invoice issued on the other
// device: a job checkout there cannot sell one of them.
TEST_F(TwoDevicesTest, AJobCheckoutDoesNotSellWhatAnUnpaidInvoiceOfTheOtherDeviceHolds) {
  const std::string productId = productOnBoth("Écran iPhone 11", 2, 1000);
  issueHandsetInvoice(db(), storeId, "inv_screens", productId, 2, std::nullopt, now());
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  pullThere();
  ASSERT_EQ(run(otherDb().invoices().reservedQuantities(storeId)).at(productId), 2);

  services::JobRepository jobs(otherDb());
  const services::JobModel job = run(jobs.createJob(std::string("Jean Mbarga"), std::nullopt, std::nullopt, storeId));
  run(jobs.saveItems(job.id, storeId,
                     {services::JobItemModel{.id = "screen",
                                             .jobId = job.id,
                                             .itemType = "product",
                                             .productId = productId,
                                             .itemName = "Écran iPhone 11",
                                             .quantity = 1,
                                             .unitPrice = 1000,
                                             .totalPrice = 1000}}));
  run(jobs.addPayment(job.id, storeId, 1000));

  try {
    run(jobs.completeJob(job.id, "emp-1"));
    ADD_FAILURE() << "the job sold a unit the invoice holds";
  } catch (const services::JobOutOfStock& e) {
    EXPECT_EQ(e.left, 0);
  }
  EXPECT_TRUE(rows(otherDb(), "SELECT id FROM local_sales").empty());
  EXPECT_EQ(run(otherDb().products().getProduct(productId))->quantity, 2);
}

// A job paid on A names its sale on the server by the sale's server id (the
// job waits for the sale's upload), so B finds the sale it pulled.
TEST_F(TwoDevicesTest, AJobsSaleIsTheSameSaleOnTheServerAndOnTheOtherDevice) {
  const std::string productId = productOnBoth("Batterie Tecno", 3, 4000);
  services::JobRepository jobs(db());
  const services::JobModel job = run(jobs.createJob(std::string("Jean Mbarga"), std::nullopt, std::nullopt, storeId));
  run(jobs.saveItems(job.id, storeId,
                     {services::JobItemModel{.id = "battery",
                                             .jobId = job.id,
                                             .itemType = "product",
                                             .productId = productId,
                                             .itemName = "Batterie Tecno",
                                             .quantity = 1,
                                             .unitPrice = 4000,
                                             .totalPrice = 4000}}));
  run(jobs.addPayment(job.id, storeId, 4000));
  ASSERT_TRUE(run(jobs.completeJob(job.id, "emp-1")).has_value());
  const auto saleHere = rows(db(), "SELECT id FROM local_sales");
  ASSERT_EQ(saleHere.size(), 1u);

  pass();
  advance(kPastDependencyWait);  // the job waits for its sale's server id
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();
  const Json saleOnServer = localColumn("local_sales", saleHere.front().readText("id"), "remote_id");
  ASSERT_TRUE(saleOnServer.is_string());
  ASSERT_NE(saleOnServer, saleHere.front().readText("id"));
  EXPECT_EQ(storedRecord("jobs", job.id)["saleId"], saleOnServer);

  pullThere();
  const auto jobThere = rows(otherDb(), "SELECT sale_id FROM local_service_jobs WHERE id = '" + job.id + "'");
  ASSERT_EQ(jobThere.size(), 1u);
  const std::optional<std::string> saleThere = jobThere.front().readOptionalText("sale_id");
  ASSERT_TRUE(saleThere.has_value());
  EXPECT_EQ(rows(otherDb(), "SELECT id FROM local_sales WHERE id = '" + *saleThere + "'").size(), 1u) << *saleThere;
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


// The second device settled its invoice before the upload found the number
// taken: the sale that paid it names the new number, on the device and on
// the server.
TEST_F(TwoDevicesTest, ARenumberedInvoiceGivesItsNewNumberToTheSaleThatSettledIt) {
  const std::string taken = issueInvoice(db(), storeId, "inv_here", "Awa Ngono", now());
  pass();
  issueInvoice(otherDb(), storeId, "inv_there", "Jean Mbarga", now());
  run(otherDb().customStatement("UPDATE invoices SET number = ? WHERE id = 'inv_there'", SqlArgs{taken}));
  sellAtTill(otherDb(), storeId, "sale_there", "", 1, 5000, now(), Json{{"paymentNote", taken}});
  run(otherDb().customStatement("UPDATE invoices SET status = 'paid', sale_id = 'sale_there' WHERE id = 'inv_there'"));

  otherPass();
  ASSERT_EQ(rows(otherDb(), "SELECT id FROM sync_queue").size(), 0u);
  const auto invoice = run(otherDb().invoices().getInvoice("inv_there"));
  ASSERT_TRUE(invoice.has_value());
  const std::string renumbered = invoice->readText("number");
  ASSERT_NE(renumbered, taken);
  const auto sale = rows(otherDb(), "SELECT payment_note FROM local_sales WHERE id = 'sale_there'");
  ASSERT_EQ(sale.size(), 1u);
  EXPECT_EQ(sale.front().readOptionalText("payment_note"), renumbered);
  const std::optional<Json> onServer = findBy(get("/sales?storeId=" + storeId)["sales"], "localId", "sale_there");
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["paymentNote"], renumbered);
}

// An invoice id that another store holds on the server is a conflict that no
// new number mends: the invoice keeps its number and ends among the rejected
// items.
TEST_F(TwoDevicesTest, AnInvoiceIdOfAnotherStoreIsNoTakenNumber) {
  RequestBody shop = Json{{"name", "Annexe Bonapriso"}};
  const HttpResult created = run(api().http().post("/stores", std::move(shop)));
  ASSERT_TRUE(created.has_value());
  const std::string otherStore = created->data["data"]["store"]["id"].get<std::string>();
  RequestBody elsewhere = Json{{"id", "inv_shared"}, {"number", "INV-1999-0001"}, {"items", Json::array()}};
  ASSERT_TRUE(run(api().http().post("/stores/" + otherStore + "/invoices", std::move(elsewhere))).has_value());

  const std::string number = issueInvoice(db(), storeId, "inv_shared", "Awa Ngono", now());
  pass();

  const auto invoice = run(db().invoices().getInvoice("inv_shared"));
  ASSERT_TRUE(invoice.has_value());
  EXPECT_EQ(invoice->readText("number"), number);
  const auto letters = rows(db(), "SELECT status_code FROM sync_dead_letter WHERE local_id = 'inv_shared'");
  ASSERT_EQ(letters.size(), 1u) << queueDump();
  EXPECT_EQ(letters.front().readOptionalInt("status_code"), 409);
}

// An invoice the server refused for good, once its rejected item is
// discarded, stays on the device and is not queued again by the next pull.
TEST_F(TwoDevicesTest, ADiscardedRejectedInvoiceIsNotQueuedAgainByAPull) {
  issueInvoice(db(), storeId, "inv_refused", "Awa Ngono", now());
  run(db().customStatement("UPDATE invoices SET number = '  ' WHERE id = 'inv_refused'"));  // refused: 400
  pass();
  const auto letters = rows(db(), "SELECT id FROM sync_dead_letter WHERE local_id = 'inv_refused'");
  ASSERT_EQ(letters.size(), 1u) << queueDump();

  run(db().sync().discardDeadLetter(letters.front().readText("id")));
  pullHere();
  EXPECT_TRUE(rows(db(), "SELECT id FROM sync_queue WHERE local_id = 'inv_refused'").empty());
  EXPECT_TRUE(run(db().invoices().getInvoice("inv_refused")).has_value());
}

}  // namespace
}  // namespace qiro::test::e2e
