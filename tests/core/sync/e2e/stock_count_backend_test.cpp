// A count corrected on the device from its ledger goes to the development
// backend as a stock movement, and the store pull keeps it both before and
// after that upload.
#include <gtest/gtest.h>

#include "core/storage/database/stores/product_store.h"
#include "core/sync/e2e/backend_e2e_fixture.h"
#include "core/sync/pull/initial_sync_service.h"

namespace qiro::test::e2e {
namespace {

std::optional<Json> serverProductById(const Json& list, const std::string& id) {
  if (!list.is_array()) return std::nullopt;
  for (const Json& item : list) {
    if (item.is_object() && item.value("id", std::string()) == id) return item;
  }
  return std::nullopt;
}

TEST_F(HandlersBackendTest, ACorrectedCountIsUploadedAsAMovementAndSurvivesPulls) {
  const std::string productId = productOnBoth("Chargeur USB-C", 13);
  // The ledger says 10: three left before their movements were recorded.
  run(db().customStatement("INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at, "
                           "sync_status) VALUES ('early', ?, ?, -3, 'sale', 1, 'synced')",
                           {storeId, productId}));
  ASSERT_EQ(run(db().products().ledgerBalance(productId)), 10);

  EXPECT_EQ(run(db().products().rebuildStockFromLedger(storeId, productId)), 10);
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 10);

  // A pull lands before the upload: the server still counts 13.
  InitialSyncService pulls(api(), db());
  run(pulls.runIfNeeded(storeId, true));
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 10);

  pass();
  EXPECT_EQ(queueSize(), 0) << queueDump();
  EXPECT_EQ(deadLetterCount(), 0) << deadLetterDump();
  const std::optional<Json> onServer = serverProductById(pulled("products", "products"), productId);
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["quantity"], 10);
  std::vector<Json> movements;
  for (const Json& m : storedRecords("stock_movements")) {
    if (m.value("productId", std::string()) == productId) movements.push_back(m);
  }
  ASSERT_EQ(movements.size(), 1u);
  EXPECT_EQ(movements.front()["reason"], "reconcile");
  EXPECT_EQ(movements.front()["delta"], -3);

  // And after it: the server's count is the device's.
  run(pulls.runIfNeeded(storeId, true));
  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 10);
  EXPECT_EQ(run(db().products().ledgerBalance(productId)), 10);
}

// Another device sold 3 meanwhile: the answer to this device's sale gives
// the server's count, which the ledger learns too. It then offers no
// correction, which would push the other device's sale back.
TEST_F(HandlersBackendTest, AServerCountFromAMovementAnswerGoesThroughTheLedger) {
  const std::string productId = productOnBoth("Coque Galaxy A15", 10);
  ASSERT_EQ(run(db().products().ledgerBalance(productId)), 10);
  RequestBody elsewhere = Json{{"movements", Json::array({Json{{"id", "other_device_sale"},
                                                                {"productId", productId},
                                                                {"delta", -3},
                                                                {"reason", "sale"}}})}};
  ASSERT_TRUE(run(api().http().post("/stores/" + storeId + "/stock-movements", std::move(elsewhere))).has_value());

  ASSERT_TRUE(run(db().products().recordStockMovement(
      NewStockMovement{.id = "sale_here_" + productId, .storeId = storeId, .productId = productId, .delta = -1,
                       .reason = "sale"})));
  pass();
  ASSERT_EQ(queueSize(), 0) << queueDump();

  EXPECT_EQ(run(db().products().getProduct(productId))->quantity, 6);
  EXPECT_EQ(run(db().products().ledgerBalance(productId)), 6);
  // Asked to correct the count from the ledger, the device finds nothing to do.
  EXPECT_EQ(run(db().products().rebuildStockFromLedger(storeId, productId)), 6);
  pass();
  const std::optional<Json> onServer = serverProductById(pulled("products", "products"), productId);
  ASSERT_TRUE(onServer.has_value());
  EXPECT_EQ((*onServer)["quantity"], 6);
}

}  // namespace
}  // namespace qiro::test::e2e
