// The dashboard's demo data: seeded once under its own marker, also into a
// state seeded before it, with the figures the README and the window test
// rely on.
#include <filesystem>
#include <map>
#include <random>

#include "backend_fixture.h"
#include "seed_dashboard.h"

namespace qiro::devbackend::testing {
namespace {

using DashboardSeedTest = BackendTest;

// A fresh data folder, removed afterwards.
class DashboardSeedDir {
 public:
  // Only a name is chosen here and nothing is created on disk; the random numbers keep test runs
  // from sharing a folder.
  DashboardSeedDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("qiro-dashboard-seed-" + std::to_string(rd()) + std::to_string(rd()));
  }
  ~DashboardSeedDir() {
    // Errors go into ec, since an exception leaving a destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Revenue of the sales recorded on the seeding day.
std::int64_t revenueSeededAt(const Json& sales, const std::string& day) {
  std::int64_t total = 0;
  for (const Json& s : sales) {
    // The first ten characters of an ISO time are its date, so 2030-01-02T08:00 counts for the day
    // 2030-01-02.
    if (s["recordedAt"].get<std::string>().substr(0, 10) == day) total += s["grandTotal"].get<std::int64_t>();
  }
  return total;
}

TEST_F(DashboardSeedTest, TheDemoFiguresComeOnceAlsoIntoAnEarlierState) {
  DashboardSeedDir dir;
  start(Options{.dataDir = dir.str()});
  const Session before = signInOwner();
  // The limit of 500 is far above the seeded number, so one page holds every sale.
  EXPECT_TRUE(as(before, "GET", "/sales?storeId=" + before.storeId + "&page=1&limit=500").data()["sales"].empty());

  // Run 0 adds the figures to the existing state. Run 1 opens the same folder with the same flag,
  // where a second seeding would push the counts below past 7 sales, 1 IOU and 2 expenses.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "gained by a state seeded before" : "not seeded twice");
    start(Options{.dataDir = dir.str(), .demoData = {DemoData::dashboard}});
    const Session owner = signInOwner();
    const Json sales = as(owner, "GET", "/sales?storeId=" + owner.storeId + "&page=1&limit=500").data()["sales"];
    ASSERT_EQ(sales.size(), 7u);
    // The day comes from the fixture's manual clock, which outlives the restarts and isn't moved
    // here, so both runs look at the seeding day.
    const std::string today = isoTime(clock->nowMillis()).substr(0, 10);
    EXPECT_EQ(revenueSeededAt(sales, today), demo_dashboard::kTodayRevenue);

    std::int64_t owed = 0;
    const Json customers = as(owner, "GET", "/stores/" + owner.storeId + "/customers").data()["customers"];
    // The expected credit is the sum over all customers, not the debt of one.
    for (const Json& c : customers) owed += c["totalDebt"].get<std::int64_t>();
    EXPECT_EQ(owed, demo_dashboard::kCreditOwed);
    const Json ious = as(owner, "GET", "/stores/" + owner.storeId + "/change-ious").data()["changeIous"];
    ASSERT_EQ(ious.size(), 1u);
    EXPECT_EQ(ious[0]["amount"], demo_dashboard::kChangeOwed);
    EXPECT_EQ(as(owner, "GET", "/expenses?storeId=" + owner.storeId).data()["expenses"].size(), 2u);

    std::map<std::string, Json> layouts;
    const Json mine = as(owner, "GET", "/stores/mine").data();
    // Keyed by name so that the order of the stores doesn't matter. A missing store gives a null
    // Json below, which fails is_object() without throwing.
    for (const Json& s : mine) layouts[s["name"].get<std::string>()] = s["receiptTemplate"];
    EXPECT_TRUE(layouts[demo::kFirstStoreName].is_object());
    // The query names the second store, while as() still sends the first one in X-Store-Id.
    EXPECT_EQ(
        as(owner, "GET", "/sales?storeId=" + owner.secondStoreId + "&page=1&limit=500").data()["sales"].size(), 3u);
  }
}

}  // namespace
}  // namespace qiro::devbackend::testing
