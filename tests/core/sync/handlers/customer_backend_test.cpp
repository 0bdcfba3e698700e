// A customer, a credit with a payment and a change IOU made on the device
// reach the development backend in one pass, each naming the others by the
// ids the backend gave them, and read back from it.
#include <gtest/gtest.h>

#include "core/storage/database/stores/sales_store.h"
#include "core/sync/handlers/product_backend_fixture.h"
#include "core/utils/date_time.h"

namespace qiro::test {
namespace {

// Drives the real upload path against a running development backend and then reads the result back
// over HTTP. One test lays customer-book rows and queues them by hand with local ids, the other
// lets the sales store make a sale and its refund; each then runs a single pass and expects an
// empty queue. Server ids are taken from the local `remote_id` columns and used to find the
// records on the backend. The list search returns a pointer into the list it was given, so callers
// keep that list in a named variable while they use the result.
const Json* findCustomerBy(const Json& list, const std::string& key, const std::string& value) {
  if (!list.is_array()) return nullptr;
  for (const Json& item : list) {
    if (item.is_object() && item.contains(key) && item[key] == value) return &item;
  }
  return nullptr;
}

// Gives nullopt both for a missing row and for a row without a remote id. The table name is joined
// into the statement because SQL cannot bind identifiers, while the id is bound.
std::optional<std::string> remoteIdOf(AppDatabase& db, const std::string& table, const std::string& id) {
  const auto rows = run(db.customSelect("SELECT remote_id FROM " + table + " WHERE id = ?", {id}));
  return rows.empty() ? std::nullopt : rows.front().readOptionalText("remote_id");
}

TEST_F(BackendSyncTest, ACustomersCreditPaymentAndIouReachTheBackendLinkedByServerIds) {
  const auto exec = [&](const std::string& sql, SqlArgs args) { run(db().customStatement(sql, std::move(args))); };
  // None of the four rows starts with a remote id, so any server id found later was stored by the
  // pass. The time 1714557600 is 2024-05-01T10:00:00Z in seconds, the same moment as the dates in
  // the credit and IOU payloads.
  exec("INSERT INTO customers_table (id, store_id, name, phone, sync_status, created_at, updated_at) "
       "VALUES ('c-e2e', ?, 'Awa E2E', '+237670000099', 'pending_create', 1714557600, 1714557600)",
       {storeId});
  // The local balance starts at the full 5000 and the payment does not lower it here, so the 3000
  // checked at the end has to be worked out by the backend.
  exec("INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, remaining_balance, "
       "sync_status, credit_date, updated_at) VALUES ('k-e2e', ?, 'c-e2e', 5000, 5000, 'pending_create', "
       "1714557600, 1714557600)",
       {storeId});
  exec("INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
       "sync_status, paid_at) VALUES ('p-e2e', 'k-e2e', ?, 'c-e2e', 2000, 'pending_create', 1714557600)",
       {storeId});
  exec("INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, sync_status, issued_at) "
       "VALUES ('i-e2e', ?, 'Awa E2E', 'IOU-E2E', 150, 'pending_create', 1714557600)",
       {storeId});

  // `storeId` is spliced into the JSON text unescaped, which works as long as it holds no quotes
  // or backslashes.
  enqueue(sync::EntityType::Customer, sync::Operation::Create, "c-e2e",
          Json::parse(R"({"storeId":")" + storeId + R"(","name":"Awa E2E","phone":"+237670000099"})"));
  // `customerId` is the device's id, unknown to the backend. The upload has to replace it with the
  // id that the customer's create returned earlier in the same pass.
  enqueue(sync::EntityType::Credit, sync::Operation::Create, "k-e2e",
          Json::parse(R"({"storeId":")" + storeId +
                      R"(","customerId":"c-e2e","employeeId":null,"amount":5000,"description":"2 cables",)"
                      R"("date":"2024-05-01T10:00:00.000Z"})"));
  // This entry depends on two others: the credit's server id is needed for the path and the
  // customer's for the body. It is queued after both.
  enqueue(sync::EntityType::CreditPayment, sync::Operation::Create, "p-e2e",
          Json::parse(R"({"storeId":")" + storeId +
                      R"(","creditTransactionId":"k-e2e","customerId":"c-e2e","amountPaid":2000,)"
                      R"("paymentMethod":"cash","notes":null,"collectedByEmployeeId":null,)"
                      R"("date":"2024-05-02T09:00:00.000Z"})"));
  enqueue(sync::EntityType::ChangeIou, sync::Operation::Create, "i-e2e",
          Json::parse(R"({"storeId":")" + storeId +
                      R"(","customerName":"Awa E2E","customerId":"c-e2e","amount":150,"code":"IOU-E2E",)"
                      R"("issuedByEmployeeId":null,"saleId":null,"issuedAt":"2024-05-01T10:00:00.000Z"})"));

  pass();

  // A failed or deferred entry would remain queued, so zero means that all four were accepted in
  // this one pass.
  EXPECT_EQ(queueSize(), 0);
  const auto customerId = remoteIdOf(db(), "customers_table", "c-e2e");
  const auto creditId = remoteIdOf(db(), "credit_transactions_table", "k-e2e");
  // Asserted rather than expected, because both values are dereferenced below.
  ASSERT_TRUE(customerId && creditId);
  EXPECT_TRUE(remoteIdOf(db(), "credit_payments_table", "p-e2e").has_value());
  EXPECT_TRUE(remoteIdOf(db(), "change_ious_table", "i-e2e").has_value());

  const Json customers = get("/stores/" + storeId + "/customers")["customers"];
  const Json* customer = findCustomerBy(customers, "id", *customerId);
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ((*customer)["name"], "Awa E2E");
  const Json credits = get("/stores/" + storeId + "/credits")["credits"];
  const Json* credit = findCustomerBy(credits, "id", *creditId);
  ASSERT_NE(credit, nullptr);
  // Compares server id with server id. Had the local `c-e2e` been sent through, the credit would
  // not name this customer.
  EXPECT_EQ((*credit)["customerId"], *customerId);
  EXPECT_EQ((*credit)["amountPaid"], 2000);
  // 5000 lent less 2000 paid leaves 3000, which shows that the payment was booked on this credit.
  EXPECT_EQ((*credit)["remainingBalance"], 3000);
  const Json ious = get("/stores/" + storeId + "/change-ious")["changeIous"];
  // Searched by the code the device made up, so this also shows that the code arrived unchanged.
  const Json* iou = findCustomerBy(ious, "code", "IOU-E2E");
  ASSERT_NE(iou, nullptr);
  EXPECT_EQ((*iou)["amount"], 150);
}

TEST_F(BackendSyncTest, ARefundFollowsItsSaleToTheBackendUnderTheSalesServerId) {
  const std::string saleId = "a1b2c3d4-0000-4000-8000-0000000051e1";
  const std::string refundId = "a1b2c3d4-0000-4000-8000-0000000052e1";
  SaleCheckout checkout;
  checkout.sale.id = saleId;
  checkout.sale.storeId = storeId;
  checkout.sale.subtotal = std::int64_t{1500};
  checkout.sale.grandTotal = std::int64_t{1500};
  checkout.sale.syncStatus = std::string("pending_create");
  LocalSaleItemsCompanion line;
  // Line ids are built from the sale id, here with the suffix `-1`, and `saleId` ties the line to
  // its sale.
  line.id = saleId + "-1";
  line.saleId = saleId;
  line.productId = std::string();
  line.productName = std::string("Misc");
  line.quantity = std::int64_t{1};
  line.unitPrice = std::int64_t{1500};
  line.totalPrice = std::int64_t{1500};
  checkout.lines.push_back(line);
  checkout.queuePayload["storeId"] = storeId;
  // This test never calls `enqueue`. The entries that the pass sends have to come from
  // `checkoutSale` and `refundSale` themselves.
  run(db().sales().checkoutSale(std::move(checkout)));
  const TimePoint refundedAt = TimePoint(std::chrono::milliseconds(1714561200000));  // 2024-05-01T11:00:00Z
  SaleRefund refund;
  refund.amount = 1500;
  refund.id = refundId;
  refund.reason = "broken";
  refund.refundedAt = refundedAt;
  // False is the telling value: the upload sends true when a payload has no `restock`, so a lost
  // value would show up in the check below.
  refund.restock = false;
  refund.saleId = saleId;
  refund.storeId = storeId;
  // The refund is made while the sale still has no server id. The pass has to send the sale first,
  // store its id, and build the refund's path from it.
  ASSERT_TRUE(run(db().sales().refundSale(std::move(refund))));

  pass();

  EXPECT_EQ(queueSize(), 0);
  const auto saleServerId = remoteIdOf(db(), "local_sales", saleId);
  ASSERT_TRUE(saleServerId.has_value());
  // A refund keeps the id made on the device, so its remote id equals its local id, unlike the
  // sale's.
  EXPECT_EQ(remoteIdOf(db(), "sale_refunds_table", refundId), refundId);
  // The backend keeps one refund per id: sending it again reads it back.
  Json again = Json::object();
  // Nothing but the id is sent this time. The reason, restock flag and time in the answer must
  // then come from the refund stored by the first upload, not from this request.
  again["refundId"] = refundId;
  RequestBody body = again;
  const HttpResult stored = run(api().http().post("/sales/" + *saleServerId + "/refund", std::move(body)));
  ASSERT_TRUE(stored.has_value());
  // A reference into `stored`, which has to outlive the checks below.
  const Json& onServer = stored->data["data"]["refund"];
  EXPECT_EQ(onServer["saleId"], *saleServerId);
  EXPECT_EQ(onServer["reason"], "broken");
  EXPECT_EQ(onServer["restock"], false);
  EXPECT_EQ(onServer["refundedAt"], DateTime::fromTimePoint(refundedAt, true).toIso8601());
}

}  // namespace
}  // namespace qiro::test
