// Store-wide inventory reads: the store's worth from its live products and
// latest restocks, the shared market references, and the inventory demo
// data on its own flag.
#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using namespace std::chrono_literals;

using InventoryRoutesTest = BackendTest;


TEST_F(InventoryRoutesTest, StoreWorthCountsLiveProductsAndTheLatestRestocks) {
  // A newly signed-up shop has no demo products, so the totals below come from this list alone.
  const Session owner = signUpOwner("+237670000077", "4321", "Worth shop");
  const std::string products = "/stores/" + owner.storeId + "/products";
  struct Product {
    const char* name;
    std::int64_t cost, price, quantity;
    bool tracks;
  };
  const Product list[] = {
      {"Rice", 100, 150, 10, true},  // worth 1,500 at selling prices
      {"Oil", 500, 700, 3, true},    // low (threshold 5): 2,100
      {"Salt", 50, 80, 0, true},     // out
      {"Haircut", 0, 2000, 0, false},
      {"Sugar", 10, 20, 100, true},  // 2,000
      {"Tea", 1, 2, 1, true},        // low: 2
      {"Flour", 30, 40, 5, true},    // low: 200
  };
  std::map<std::string, std::string> ids;
  for (const Product& p : list) {
    const Answer created = as(owner, "POST", products,
                              {{"customName", p.name}, {"costPrice", p.cost}, {"sellingPrice", p.price},
                               {"quantity", p.quantity}, {"tracksStock", p.tracks}, {"category", "Food"}});
    ASSERT_EQ(created.status, 201) << created.body.dump();
    ids[p.name] = created.data()["id"].get<std::string>();
  }
  // Flour would add 5 × 40 = 200 to the worth and one more low product. It is removed so that the
  // totals show whether deleted products are left out.
  ASSERT_EQ(as(owner, "DELETE", products + "/" + ids["Flour"]).status, 200);
  for (int i = 1; i <= 6; ++i) {
    // The clock moves between restocks, so each has its own time and "newest first" has one clear
    // answer.
    clock->advance(1min);
    // The totals below still count Rice at its first 10 pieces, 10 × 150 = 1,500. What these
    // restocks are expected to change is the list of recent ones.
    const Answer restocked = as(owner, "POST", products + "/" + ids["Rice"] + "/restock",
                                {{"addQuantity", i}, {"note", "batch " + std::to_string(i)}});
    ASSERT_EQ(restocked.status, 201) << restocked.body.dump();
  }

  const Answer worth = as(owner, "GET", "/stores/" + owner.storeId + "/valuation");
  ASSERT_EQ(worth.status, 200) << worth.body.dump();
  const Json& summary = worth.data()["summary"];
  // Together 5,602 at selling prices and 3,501 at cost, which leaves the profit of 2,101. Each sum
  // lists Rice, Oil, Sugar and Tea in that order; Salt and Haircut add nothing.
  EXPECT_EQ(summary["totalSellingValue"], 1500 + 2100 + 2000 + 2);
  EXPECT_EQ(summary["totalCostValue"], 1000 + 1500 + 1000 + 1);
  EXPECT_EQ(summary["potentialProfit"], 500 + 600 + 1000 + 1);
  EXPECT_EQ(summary["totalProducts"], 6);  // the deleted one is gone
  // Oil with 3 and Tea with 1. Salt has 0 and counts as out of stock, not as low too.
  EXPECT_EQ(summary["lowStock"], 2);
  EXPECT_EQ(summary["outOfStock"], 1);  // the untracked service is never out

  const Json& top = worth.data()["topProducts"];
  // Ordered by worth, not by quantity: Oil 2,100, Sugar 2,000, Rice 1,500, Tea 2.
  ASSERT_EQ(top.size(), 4u);  // only products with stock
  EXPECT_EQ(top[0]["name"], "Oil");
  EXPECT_EQ(top[0]["sellingValue"], 2100);
  EXPECT_EQ(top[3]["name"], "Tea");

  const Json& restocks = worth.data()["recentRestocks"];
  ASSERT_EQ(restocks.size(), 5u);  // the five newest, newest first
  EXPECT_EQ(restocks[0]["productName"], "Rice");
  EXPECT_EQ(restocks[0]["quantity"], 6);
  EXPECT_EQ(restocks[0]["note"], "batch 6");
  // The five are 6, 5, 4, 3 and 2; the first restock, of 1 piece, has dropped off the end.
  EXPECT_EQ(restocks[4]["quantity"], 2);
  EXPECT_TRUE(restocks[0]["date"].is_string());
}

// Both are owners, so the refusal rests on whose store it is and not on the role.
TEST_F(InventoryRoutesTest, StoreWorthOfAnotherOwnersStoreIsRefused) {
  const Session owner = signInOwner();
  const Session other = signUpOwner("+237670000078", "4321", "Other shop");
  EXPECT_EQ(as(other, "GET", "/stores/" + owner.storeId + "/valuation").status, 403);
}

TEST_F(InventoryRoutesTest, MarketReferencesAndTheFiguresOfOneProduct) {
  start(Options{.demoData = {DemoData::inventoryList}});
  const Session owner = signInOwner();
  const Answer all = as(owner, "GET", "/market-prices");
  ASSERT_EQ(all.status, 200);
  const Json& items = all.data()["items"];
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0]["name"], "Samsung Galaxy A14");
  EXPECT_EQ(items[0]["sampleSize"], 42);

  // One of the store's products matches a reference by name, any case.
  std::string phoneCase;
  // The product's id is not fixed in this test, so it is looked up by name. The high limit is
  // there to get the products on one page.
  const Answer pulled = as(owner, "GET", "/stores/" + owner.storeId + "/products?page=1&limit=500");
  for (const Json& p : pulled.data()["products"]) {
    if (p["customName"] == "Phone case") phoneCase = p["id"].get<std::string>();
  }
  ASSERT_FALSE(phoneCase.empty());
  struct Case {
    std::string query;
    int status;
    std::int64_t average;
  };
  // A product with a matching reference gets its figures, an unknown one gets zeros with 200, and
  // only a missing productId is an error.
  const std::vector<Case> cases = {
      {"/market/prices?productId=" + phoneCase + "&city=Douala", 200, 3000},
      {"/market/prices?productId=unknown", 200, 0},
      {"/market/prices", 400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Answer figures = as(owner, "GET", c.query);
    ASSERT_EQ(figures.status, c.status) << figures.body.dump();
    // The refused case carries no figures, so there is nothing further to read from it.
    if (c.status == 200) {
      EXPECT_EQ(figures.data()["average"], c.average);
      EXPECT_EQ(figures.data()["suggested"], c.average);
    }
  }
}

TEST_F(InventoryRoutesTest, TheInventoryDemoComesOnItsFlagOnce) {
  start(Options{.demoData = {DemoData::inventoryList}});
  const Session owner = signInOwner();
  const Answer pulled = as(owner, "GET", "/stores/" + owner.storeId + "/products?page=1&limit=500");
  std::map<std::string, Json> byName;
  for (const Json& p : pulled.data()["products"]) byName[p["customName"].get<std::string>()] = p;
  ASSERT_TRUE(byName.contains("Phone case"));
  EXPECT_EQ(byName["Phone case"]["quantity"], 2);
  EXPECT_EQ(byName["Bluetooth speaker"]["quantity"], 0);
  // A deleted product still comes with the pull. It is marked by deletedAt alone, while isActive
  // stays true, so isActive cannot be used to tell that it is gone.
  EXPECT_TRUE(byName["Old car charger"]["deletedAt"].is_string());
  EXPECT_EQ(byName["Old car charger"]["isActive"], true);

  // Without the flag, none of it.
  start();
  // The plain start has a state of its own, so the owner signs in again and the new session's
  // store id is used.
  const Session again = signInOwner();
  const Answer plain = as(again, "GET", "/stores/" + again.storeId + "/products?page=1&limit=500");
  for (const Json& p : plain.data()["products"]) EXPECT_NE(p["customName"], "Phone case");
  EXPECT_TRUE(as(again, "GET", "/market-prices").data()["items"].empty());
}

}  // namespace
}  // namespace qiro::devbackend::testing
