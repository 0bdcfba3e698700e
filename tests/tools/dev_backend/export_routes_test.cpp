// GET /account/export: the owner's profile and owned stores with their
// records, every row carrying its store; nothing secret, nothing of another
// account; salespeople refused.
#include <gtest/gtest.h>

#include <set>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

class ExportRoutesTest : public BackendTest {
 protected:
  // The base SetUp is not called: the backend starts once, with every demo set, because the first
  // test needs rows in each exported list.
  void SetUp() override { start(Options{.demoData = allDemoData()}); }
};

TEST_F(ExportRoutesTest, TheOwnerGetsTheirStoresRecordsEachWithItsStore) {
  const Session owner = signInOwner();
  const Answer answer = as(owner, "GET", "/account/export");
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  const Json& data = answer.data();
  EXPECT_TRUE(data["exportedAt"].is_string());
  EXPECT_EQ(data["profile"]["id"], owner.userId);
  ASSERT_EQ(data["stores"].size(), 2u);
  // These ids are the yardstick for the rows below: a row naming a store outside this set does not
  // belong in the export.
  std::set<std::string> storeIds;
  for (const Json& store : data["stores"]) {
    storeIds.insert(store["id"].get<std::string>());
    EXPECT_TRUE(store["currency"].is_string());
  }
  // Comparing whole sets fails on a missing store as well as on an extra one, whatever their
  // order.
  EXPECT_EQ(storeIds, (std::set<std::string>{owner.storeId, owner.secondStoreId}));
  for (const char* list : {"products", "customers", "sales", "saleItems", "credits", "creditPayments", "changeIous",
                           "expenses"}) {
    ASSERT_TRUE(data[list].is_array()) << list;
    // Without this, an empty list would pass the row checks below without checking anything.
    EXPECT_FALSE(data[list].empty()) << list << " (the demo has some)";
    for (const Json& row : data[list]) {
      // Must come before the read in the next check, which throws on a value that is not text.
      ASSERT_TRUE(row["storeId"].is_string()) << list;
      EXPECT_TRUE(storeIds.count(row["storeId"].get<std::string>())) << list;
    }
  }
  // Every product comes with its name.
  for (const Json& product : data["products"]) {
    ASSERT_TRUE(product["name"].is_string()) << product.dump();
    EXPECT_FALSE(product["name"].get<std::string>().empty()) << product.dump();
  }
  // The customers' debts come with them.
  bool owes = false;
  for (const Json& customer : data["customers"]) owes = owes || customer["totalDebt"].get<std::int64_t>() > 0;
  EXPECT_TRUE(owes);

  // The search runs over the whole answer as text, so a forbidden key is found at any depth. The
  // token's own value is searched for as well, in case it sits under another key.
  const std::string text = data.dump();
  for (const char* secret : {"pinHash", "pin_hash", "accessToken", "refreshToken", "inviteCode", "_editedAt"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
  EXPECT_EQ(text.find(owner.access), std::string::npos);
}

TEST_F(ExportRoutesTest, AnotherOwnersExportHoldsNothingOfTheDemoAccount) {
  // The demo owner signs in only to supply the ids that must not turn up in the other export.
  const Session demoOwner = signInOwner();
  const Session other = signUpOwner("+237670009999", "4321", "Other shop");
  const Answer answer = as(other, "GET", "/account/export");
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  const std::string text = answer.data().dump();
  EXPECT_EQ(text.find(demoOwner.storeId), std::string::npos);
  EXPECT_EQ(text.find(demoOwner.userId), std::string::npos);
  ASSERT_EQ(answer.data()["stores"].size(), 1u);
  EXPECT_EQ(answer.data()["stores"][0]["id"], other.storeId);
  EXPECT_TRUE(answer.data()["sales"].empty());
}

TEST_F(ExportRoutesTest, SalespeopleAndStrangersAreRefused) {
  const Session salesperson = signInSalesperson();
  const Answer refused = as(salesperson, "GET", "/account/export");
  // A salesperson is known but not allowed, hence 403; the call without a token below gets 401.
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.code(), "FORBIDDEN");
  EXPECT_EQ(api->call("GET", "/account/export").status, 401);
}

}  // namespace
}  // namespace qiro::devbackend::testing
