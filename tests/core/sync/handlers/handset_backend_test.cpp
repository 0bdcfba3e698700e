// A handset taken in on the device (its product, unit, passport and the
// trade-in that brought it) reaches the development backend in one pass and
// reads back from it, under the product id the backend gave.
#include <gtest/gtest.h>

#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/sync/handlers/product_backend_fixture.h"

namespace qiro::test {
namespace {

// Writes a product, a unit, a passport, a swap and product attributes to the local stores, queues
// an upload for each, and compares what the backend then lists with what was written. Each row is
// stored before its entry is queued, because the entries after the product carry just the store
// id. The backend picks its own product id, so the checks find the product by name first and
// expect that id in the unit and the passport. The lookup helper returns a pointer into the list
// it was given, which must outlive it, or nullptr when nothing matches.
const Json* findHandsetBy(const Json& list, const char* key, const std::string& value) {
  if (!list.is_array()) return nullptr;
  for (const Json& item : list) {
    if (item.is_object() && item.value(key, std::string()) == value) return &item;
  }
  return nullptr;
}

TEST_F(BackendSyncTest, AHandsetWithItsPassportTradeInAndAttributesReachesTheBackend) {
  const std::string productId = "a1b2c3d4-0000-4000-8000-00000000e2e2";
  const std::string unitId = "b2c3d4e5-1111-4111-8111-00000000e2e2";
  const std::string imei = "356938035643809";

  LocalProductsCompanion product;
  product.id = productId;
  product.storeId = storeId;
  product.customName = std::optional<std::string>("iPhone 12");
  product.costPrice = std::int64_t{150000};
  product.sellingPrice = std::int64_t{190000};
  product.quantity = std::int64_t{0};
  product.syncStatus = std::string("pending_create");
  run(db().products().insertProduct(std::move(product)));
  // The product's entry repeats the row's values in its payload, so a value changed in one has to
  // be changed in the other.
  Json created = Json::object();
  created["storeId"] = storeId;
  created["customName"] = "iPhone 12";
  created["costPrice"] = 150000;
  created["sellingPrice"] = 190000;
  created["quantity"] = 0;
  created["tracksStock"] = true;
  enqueue(sync::EntityType::Product, sync::Operation::Create, productId, created, "sync_" + productId);

  // Shared by the four entries below: with no values in the payload, what the backend shows for
  // them has to come from the local rows.
  Json onlyStore = Json::object();
  onlyStore["storeId"] = storeId;
  // The attributes go in as JSON text, and the check on "colour" further down expects them back as
  // a nested object.
  RowMap unit{{"id", unitId},          {"product_id", productId},    {"store_id", storeId},
              {"imei", imei},          {"variant_label", "128 GB"},  {"cost_price", 150000},
              {"selling_price", 190000}, {"attributes_json", R"({"colour":"blue"})"}, {"acquired_from", "trade_in"}};
  run(db().handsets().upsertUnit(std::move(unit)));
  enqueue(sync::EntityType::ProductUnit, sync::Operation::Update, unitId, onlyStore);

  // The passport is keyed by its imei, so the imei is also the local id of its queue entry. It
  // names the product by the local id, which the backend must not end up with.
  RowMap passport{{"imei", imei}, {"store_id", storeId}, {"unit_id", unitId}, {"product_id", productId},
                  {"model", "iPhone 12"}, {"origin", "trade_in"}, {"condition_json", R"({"screen":"good"})"}};
  run(db().handsets().upsertPassport(std::move(passport)));
  enqueue(sync::EntityType::DevicePassport, sync::Operation::Update, imei, onlyStore);

  // The customer's card number is stored here on purpose: the last swap checks need a value that
  // could leak in order to prove that it does not.
  RowMap swap{{"id", "sw-e2e"},          {"store_id", storeId},     {"swap_type", "trade_in"},
              {"incoming_imei", imei},   {"incoming_unit_id", unitId}, {"incoming_value", 120000},
              {"direction", "trade_in"}, {"customer_name", "Awa"},  {"customer_cni", "CNI-123"},
              {"created_at", std::int64_t{1714557600000}}};
  run(db().handsets().insertSwap(std::move(swap)));
  enqueue(sync::EntityType::Swap, sync::Operation::Create, "sw-e2e", onlyStore);

  Json values = Json::object();
  values["storage"] = "128 GB";
  run(db().catalogue().saveProductAttributes(values, std::string("phones"), productId, storeId));
  enqueue(sync::EntityType::ProductAttributes, sync::Operation::Update, productId, onlyStore);

  pass();
  // Entries of the first batch named the product's old id; they follow at their retry.
  advance(25s);

  // An empty queue shows that the entries which had to wait for the product went out too, not just
  // the product itself.
  EXPECT_EQ(queueSize(), 0);
  // Kept in a named value because the pointer found next points into it; the unit, passport and
  // swap lists are held for the same reason.
  const Json products = get("/stores/" + storeId + "/products")["products"];
  const Json* productOnServer = findHandsetBy(products, "customName", "iPhone 12");
  ASSERT_NE(productOnServer, nullptr);
  const std::string serverProduct = (*productOnServer)["id"].get<std::string>();

  const Json units = get("/stores/" + storeId + "/units")["units"];
  const Json* unitOnServer = findHandsetBy(units, "id", unitId);
  ASSERT_NE(unitOnServer, nullptr);
  // The row was stored with the local product id, so equality here proves that the id was
  // translated on the way out. The unit was found under its own id, which therefore did not
  // change.
  EXPECT_EQ((*unitOnServer)["productId"], serverProduct);
  EXPECT_EQ((*unitOnServer)["attributes"]["colour"], "blue");
  EXPECT_EQ(run(db().handsets().loadUnit(unitId))->readText("sync_status"), "synced");

  const Json passports = get("/stores/" + storeId + "/passports")["passports"];
  const Json* passportOnServer = findHandsetBy(passports, "imei", imei);
  ASSERT_NE(passportOnServer, nullptr);
  EXPECT_EQ((*passportOnServer)["productId"], serverProduct);
  EXPECT_EQ((*passportOnServer)["condition"]["screen"], "good");

  const Json swaps = get("/stores/" + storeId + "/swaps")["swaps"];
  const Json* swapOnServer = findHandsetBy(swaps, "id", "sw-e2e");
  ASSERT_NE(swapOnServer, nullptr);
  EXPECT_EQ((*swapOnServer)["incomingUnitId"], unitId);
  EXPECT_FALSE(swapOnServer->contains("customerCni"));
  // Searching the whole text also catches the number under another key or inside a nested object,
  // which the check on the key alone would miss.
  EXPECT_EQ(swapOnServer->dump().find("CNI-123"), std::string::npos);

  // The path takes the backend's product id, although the attributes were saved and queued under
  // the local one.
  const Json attributes = get("/stores/" + storeId + "/products/" + serverProduct + "/product-attributes");
  EXPECT_EQ(attributes["productAttributes"]["categoryId"], "phones");
  EXPECT_EQ(attributes["productAttributes"]["attributes"]["storage"], "128 GB");
}

}  // namespace
}  // namespace qiro::test
