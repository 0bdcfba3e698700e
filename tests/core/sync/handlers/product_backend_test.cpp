// Products, restocks and stock movements made on the device reach the
// development backend in one pass and read back from it; the product moves
// to the id the backend gave it.
#include <gtest/gtest.h>

#include "core/storage/database/stores/product_store.h"
#include "core/sync/handlers/product_backend_fixture.h"

namespace qiro::test {
namespace {

// Takes a product, a stock adjustment and a restock from local rows to the development backend and
// reads the results back. The product and the restock are written to their tables and queued by
// hand, while the adjustment is only recorded; pass() then sends, and advance() lets a waiting
// entry come due. The backend's product is found by its custom name, because its id cannot be
// known beforehand, and that id then finds the local rows.
constexpr const char* kLocalId = "a1b2c3d4-0000-4000-8000-00000000e2e1";

// The pointer returned points into the list, so it holds only while the list lives. An item
// without an id is compared as empty text, and anything but an array gives nullptr.
const Json* findById(const Json& list, const std::string& id) {
  if (!list.is_array()) return nullptr;
  for (const Json& item : list) {
    if (item.is_object() && item.value("id", std::string()) == id) return &item;
  }
  return nullptr;
}

TEST_F(BackendSyncTest, AProductWithItsStockReachesTheBackendUnderTheIdItGave) {
  LocalProductsCompanion product;
  product.id = std::string(kLocalId);
  product.storeId = storeId;
  product.customName = std::optional<std::string>("E2E Cable");
  product.costPrice = std::int64_t{600};
  product.sellingPrice = std::int64_t{1000};
  product.quantity = std::int64_t{5};
  product.syncStatus = std::string("pending_create");
  run(db().products().insertProduct(std::move(product)));
  Json created = Json::object();
  created["storeId"] = storeId;
  created["customName"] = "E2E Cable";
  created["costPrice"] = 600;
  created["sellingPrice"] = 1000;
  created["quantity"] = 5;
  created["lowStockThreshold"] = 5;
  created["tracksStock"] = true;
  enqueue(sync::EntityType::Product, sync::Operation::Create, kLocalId, created, std::string("sync_") + kLocalId);

  // Nothing is queued by hand for this movement, yet it must read synced at the end. With the
  // product's 5 its delta of 2 gives the 7 checked below.
  NewStockMovement intake;
  intake.id = "adjust_e2e";
  intake.storeId = storeId;
  intake.productId = kLocalId;
  intake.delta = 2;
  intake.reason = "adjustment";
  ASSERT_TRUE(run(db().products().recordStockMovement(std::move(intake))));

  // Logging the restock does not raise the local quantity, which is expected to be 5 + 2 = 7 and
  // not 10.
  StockHistoryCompanion restock;
  restock.id = std::string("r-e2e");
  restock.productId = std::string(kLocalId);
  restock.changeAmount = std::int64_t{3};
  restock.reason = std::string("restock");
  run(db().products().logStockChange(std::move(restock)));
  Json restocked = Json::object();
  restocked["storeId"] = storeId;
  restocked["productId"] = kLocalId;
  restocked["quantity"] = 3;
  restocked["note"] = "supplier";
  enqueue(sync::EntityType::Restock, sync::Operation::Create, "r-e2e", restocked, "sync_r-e2e");

  pass();
  // The restock's copy of the batch named the old id; it follows at its retry.
  advance(25s);

  EXPECT_EQ(queueSize(), 0);
  EXPECT_FALSE(run(db().products().getProduct(kLocalId)).has_value());
  const auto products = get("/stores/" + storeId + "/products")["products"];
  const Json* onServer = nullptr;
  for (const Json& item : products) {
    if (item.value("customName", std::string()) == "E2E Cable") onServer = &item;
  }
  ASSERT_NE(onServer, nullptr);
  const std::string serverId = (*onServer)["id"].get<std::string>();
  EXPECT_NE(serverId, kLocalId);
  EXPECT_EQ((*onServer)["sellingPrice"], 1000);
  const auto local = run(db().products().getProduct(serverId));
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->syncStatus, "synced");
  EXPECT_EQ(local->quantity, 7);
  EXPECT_EQ(run(db().products().ledgerBalance(serverId)), 7);
  const auto movement = run(db().products().pendingStockMovements("adjust_e2e"));
  ASSERT_EQ(movement.size(), 1u);
  EXPECT_EQ(movement.front().readText("product_id"), serverId);
  EXPECT_EQ(movement.front().readText("sync_status"), "synced");
  // The local id must not remain on the backend as a second product.
  EXPECT_EQ(findById(products, kLocalId), nullptr);
}

}  // namespace
}  // namespace qiro::test
