// The customer book's demo data, seeded on its own flag.
#include <map>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SeedCustomersTest = BackendTest;

TEST_F(SeedCustomersTest, TheFirstStoreHasDebtorsOfEveryTrustWithASaleAndAnInvoice) {
  start(Options{.demoData = {DemoData::customers}});
  const Session owner = signInOwner();
  const std::string store = "/stores/" + owner.storeId;

  // Keying by name frees the checks from the order of the list. A repeated name would overwrite
  // the earlier entry, so the size of 3 counts distinct names.
  std::map<std::string, Json> customers;
  const Json customerList = as(owner, "GET", store + "/customers").data()["customers"];
  for (const Json& c : customerList) {
    customers[c["name"].get<std::string>()] = c;
  }
  ASSERT_EQ(customers.size(), 3u);
  EXPECT_EQ(customers["Marie Fotso"]["trustLevel"], "good");
  EXPECT_EQ(customers["Marie Fotso"]["totalDebt"], 6000);
  EXPECT_EQ(customers["Paul Etoundi"]["trustLevel"], "slow");
  EXPECT_EQ(customers["Paul Etoundi"]["totalDebt"], 0);
  EXPECT_EQ(customers["Alain Kamga"]["trustLevel"], "defaulted");

  // Keyed by customer, so a customer with several credits would keep only the last one listed.
  std::map<std::string, Json> credits;
  const Json creditList = as(owner, "GET", store + "/credits").data()["credits"];
  for (const Json& c : creditList) {
    credits[c["customerId"].get<std::string>()] = c;
  }
  const Json& marie = credits[customers["Marie Fotso"]["id"].get<std::string>()];
  // 10000 lent less 4000 paid leaves 6000, the totalDebt expected of the same customer above.
  EXPECT_EQ(marie["originalAmount"], 10000);
  EXPECT_EQ(marie["amountPaid"], 4000);
  EXPECT_EQ(marie["status"], "partial");
  ASSERT_EQ(marie["payments"].size(), 1u);
  // A settled credit goes with the totalDebt of 0 checked for this customer above.
  EXPECT_EQ(credits[customers["Paul Etoundi"]["id"].get<std::string>()]["status"], "settled");

  const Json invoices = as(owner, "GET", store + "/invoices").data()["invoices"];
  ASSERT_EQ(invoices.size(), 1u);
  EXPECT_EQ(invoices[0]["customerId"], customers["Marie Fotso"]["id"]);
  // One matching sale is enough, and the flag stays true once set, whatever sales follow. The
  // large limit keeps the search to a single page.
  bool sale = false;
  const Json sales = as(owner, "GET", "/sales?storeId=" + owner.storeId + "&page=1&limit=500").data()["sales"];
  for (const Json& s : sales) {
    sale = sale || s["customerName"] == "Marie Fotso";
  }
  EXPECT_TRUE(sale);
}

}  // namespace
}  // namespace qiro::devbackend::testing
