// The point of sale's demo data, seeded on its own flag.
#include <algorithm>
#include <set>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SeedPosTest = BackendTest;

TEST_F(SeedPosTest, TheFirstStoreSellsProductsAndServicesWithHoldsAndCustomers) {
  start(Options{.demoData = {DemoData::pointOfSale}});
  const Session owner = signInOwner();
  const std::string store = "/stores/" + owner.storeId;

  const Json stores = as(owner, "GET", "/stores/mine").data();
  // Two shapes of answer are accepted: a bare array or an object with a "stores" list, and within
  // it either the store itself or an entry that wraps it under "store".
  const Json& list = stores.is_array() ? stores : stores["stores"];
  std::set<std::string> types;
  for (const Json& s : list) {
    const Json& st = s.contains("store") ? s["store"] : s;
    if (st["id"] == owner.storeId) types.insert(st["businessType"].get<std::string>());
  }
  // Comparing the whole set also fails when the owner's store is not listed, since the set is then
  // empty.
  EXPECT_EQ(types, std::set<std::string>{"hybrid"});

  std::set<std::string> services;
  const Json serviceList = as(owner, "GET", store + "/services").data()["services"];
  for (const Json& s : serviceList) {
    // dump() writes the price as JSON text, so the whole number 5000 gives "Phone unlock 5000",
    // while 5000.0 would give a different string and fail.
    services.insert(s["name"].get<std::string>() + " " + s["price"].dump());
  }
  EXPECT_EQ(services, (std::set<std::string>{"Phone unlock 5000", "Screen repair 0"}));
  EXPECT_EQ(as(owner, "GET", store + "/customers").data()["customers"].size(), 2u);

  // The invoice line names its product by id only, so the id is first looked up through the
  // product's customName.
  std::string charger;
  const Json products = as(owner, "GET", store + "/products").data()["products"];
  for (const Json& p : products) {
    if (p["customName"] == "USB-C charger 20 W") charger = p["id"].get<std::string>();
  }
  const Json invoices = as(owner, "GET", store + "/invoices").data()["invoices"];
  ASSERT_EQ(invoices.size(), 1u);
  EXPECT_EQ(invoices[0]["status"], "unpaid");
  ASSERT_EQ(invoices[0]["items"].size(), 1u);
  EXPECT_EQ(invoices[0]["items"][0]["productId"], charger);
  EXPECT_EQ(invoices[0]["items"][0]["quantity"], 2);
}

// start() is not called with the flag here, so the test runs on the backend as the fixture sets it
// up. The seeded services serve as the sign that the demo data is present.
TEST_F(SeedPosTest, WithoutItsFlagNothingOfItIsThere) {
  const Session owner = signInOwner();
  EXPECT_TRUE(as(owner, "GET", "/stores/" + owner.storeId + "/services").data()["services"].empty());
}

}  // namespace
}  // namespace qiro::devbackend::testing
