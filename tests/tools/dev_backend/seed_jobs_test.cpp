// The repair jobs' demo data, seeded on its own flag.
#include <map>

#include "backend_fixture.h"

namespace qiro::devbackend::testing {
namespace {

using SeedJobsTest = BackendTest;

TEST_F(SeedJobsTest, TheFirstStoreHasAnOpenAReadyAndACancelledJobAndAnInactiveService) {
  start(Options{.demoData = {DemoData::pointOfSale, DemoData::inventoryList, DemoData::jobs}});
  const Session owner = signInOwner();
  const std::string store = "/stores/" + owner.storeId;

  const Json answer = as(owner, "GET", store + "/jobs").data();
  // Keyed by status, so two jobs in the same status would collapse into one. A size of 3 therefore
  // means three different statuses.
  std::map<std::string, Json> jobs;
  for (const Json& j : answer["jobs"]) jobs[j["status"].get<std::string>()] = j;
  ASSERT_EQ(jobs.size(), 3u) << answer.dump().substr(0, 400);
  // The reference stays valid during the later lookups, since a std::map does not move its
  // elements when others are added.
  const Json& open = jobs["open"];
  ASSERT_EQ(open["items"].size(), 2u);
  EXPECT_EQ(open["items"][0]["itemName"], "Screen repair");
  EXPECT_EQ(open["items"][0]["unitPrice"], 15000);
  EXPECT_FALSE(open["items"][0]["performedBy"].is_null());
  EXPECT_EQ(open["items"][1]["itemType"], "product");
  EXPECT_EQ(open["amountPaid"], 5000);
  // The ready job is paid in full: the amount paid equals the total of its first line.
  EXPECT_EQ(jobs["ready"]["amountPaid"], jobs["ready"]["items"][0]["totalPrice"]);
  EXPECT_TRUE(jobs["cancelled"]["items"].empty());

  bool inactive = false;
  const Json services = as(owner, "GET", store + "/services").data();
  for (const Json& s : services["services"]) {
    // The flag keeps its false both when the service is missing and when it is active, so the one
    // check below covers both cases.
    if (s["name"] == "Water damage check") inactive = s["isActive"] == false;
  }
  EXPECT_TRUE(inactive);
}

}  // namespace
}  // namespace qiro::devbackend::testing
