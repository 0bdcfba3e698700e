// The change IOUs of the demo's first store, seeded on their own flag beside
// the dashboard's pending IOU: every code four digits, one issued by the
// salesperson, one given at a sale, one settled.
#include <map>
#include <string>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using ChangeIouSeedTest = BackendTest;

TEST_F(ChangeIouSeedTest, TheFirstStoreHoldsFourIousWithFourDigitCodes) {
  start(Options{.demoData = {DemoData::dashboard, DemoData::pointOfSale, DemoData::changeIous}});
  const Session owner = signInOwner();
  const Session seller = signInSalesperson();
  const Json ious = as(owner, "GET", "/stores/" + owner.storeId + "/change-ious").data()["changeIous"];
  ASSERT_EQ(ious.size(), 4u);
  std::map<std::string, Json> byName;
  for (const Json& iou : ious) {
    const std::string code = iou["code"].get<std::string>();
    EXPECT_EQ(code.size(), 4u) << code;
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
    byName[iou["customerName"].get<std::string>()] = iou;
  }
  EXPECT_EQ(byName["Jean Mbarga"]["issuedByEmployeeId"], seller.userId);
  EXPECT_EQ(byName["Jean Mbarga"]["status"], "pending");
  EXPECT_TRUE(byName["Awa Ngono"]["saleId"].is_string());
  EXPECT_EQ(byName["Paul Essomba"]["status"], "settled");
  EXPECT_EQ(byName["Marie Ekane"]["status"], "pending");
  EXPECT_TRUE(as(owner, "GET", "/stores/" + owner.secondStoreId + "/change-ious").data()["changeIous"].empty());
}

}  // namespace
}  // namespace qiro::devbackend::testing
