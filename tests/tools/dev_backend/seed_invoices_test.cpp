// The demo invoices of the first store, seeded on their own flag.
#include <map>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SeedInvoicesTest = BackendTest;

TEST_F(SeedInvoicesTest, TheFirstStoreHasAnInvoiceInEachStateItsSaleAndACustomersInvoice) {
  // Both flags are needed: the count of six below includes the one invoice that comes with the
  // point of sale.
  start(Options{.demoData = {DemoData::pointOfSale, DemoData::invoices}});
  const Session owner = signInOwner();
  const std::string store = "/stores/" + owner.storeId;
  const Json invoices = as(owner, "GET", store + "/invoices").data()["invoices"];
  std::map<std::string, Json> byNumber;
  // The key is what follows the first nine characters of the number, such as "0002". A number
  // shorter than nine characters would make substr throw and fail the test.
  for (const Json& v : invoices) byNumber[v["number"].get<std::string>().substr(9)] = v;
  ASSERT_EQ(byNumber.size(), 6u);  // the point of sale's own and these five
  EXPECT_EQ(byNumber["0002"]["status"], "unpaid");
  EXPECT_EQ(byNumber["0002"]["paymentMethod"], "mtn_momo");
  EXPECT_TRUE(byNumber["0002"]["dueDate"].is_string());
  EXPECT_EQ(byNumber["0003"]["status"], "paid");
  const std::string saleId = byNumber["0003"]["saleId"].get<std::string>();
  // The paid invoice must point at a real sale, so its saleId is followed through the sales route
  // of the same store.
  EXPECT_EQ(as(owner, "GET", "/sales/" + saleId + "?storeId=" + owner.storeId).status, 200);
  EXPECT_EQ(byNumber["0004"]["status"], "cancelled");
  const Json customers = as(owner, "GET", store + "/customers").data()["customers"];
  // Stays empty if the customer is not in the list, which the check after the loop reports before
  // the ids are compared.
  std::string awa;
  for (const Json& c : customers) {
    if (c["name"] == "Awa Ngono") awa = c["id"].get<std::string>();
  }
  EXPECT_FALSE(awa.empty());
  EXPECT_EQ(byNumber["0005"]["customerId"], awa);
  EXPECT_EQ(byNumber["0006"]["currency"], "EUR");
}

}  // namespace
}  // namespace qiro::devbackend::testing
