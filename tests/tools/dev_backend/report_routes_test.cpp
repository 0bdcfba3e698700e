// The owner's sales reports over the analytics demo: today's figures with
// its refund and three payment methods, the month and the year, bad
// queries, and a salesperson turned away.
#include <ctime>

#include "backend_fixture.h"
#include "seed_dashboard.h"

namespace qiro::devbackend::testing {
namespace {

class ReportRoutesTest : public BackendTest {
 protected:
  void SetUp() override { start(Options{.demoData = {DemoData::analytics}}); }

  static std::tm localNow(std::int64_t ms) {
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm t{};
    localtime_r(&seconds, &t);
    return t;
  }
  std::int64_t sum(const Json& list) {
    std::int64_t total = 0;
    for (const Json& v : list) total += v.get<std::int64_t>();
    return total;
  }
};

TEST_F(ReportRoutesTest, TheSeededDayMonthAndYearAddUp) {
  const Session owner = signInOwner();
  const std::tm today = localNow(clock->nowMillis());
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &today);
  const std::string store = "storeId=" + owner.storeId;

  const Answer daily = as(owner, "GET", "/reports/daily?" + store + "&date=" + date);
  ASSERT_EQ(daily.status, 200) << daily.body.dump();
  const Json& d = daily.data();
  EXPECT_EQ(d["transactionCount"], 3);
  EXPECT_EQ(d["totalRevenue"], 8000 + 20000 + 6000);
  EXPECT_EQ(d["totalProfit"], 3000 + 6000 + 3000);
  EXPECT_EQ(d["totalRefunds"], 20000);
  EXPECT_EQ(d["refundCount"], 1);
  ASSERT_EQ(d["salesByHour"].size(), 24u);
  EXPECT_EQ(sum(d["salesByHour"]), 34000);
  ASSERT_EQ(d["topProducts"].size(), 3u);
  EXPECT_EQ(d["topProducts"][0]["name"], "Bluetooth speaker");

  const std::string period = store + "&year=" + std::to_string(today.tm_year + 1900);
  const Answer monthly = as(owner, "GET", "/reports/monthly?" + period + "&month=" + std::to_string(today.tm_mon + 1));
  ASSERT_EQ(monthly.status, 200) << monthly.body.dump();
  EXPECT_GE(monthly.data()["totalRevenue"].get<std::int64_t>(), 34000);
  EXPECT_EQ(sum(monthly.data()["dailyRevenue"]), monthly.data()["totalRevenue"].get<std::int64_t>());
  EXPECT_EQ(monthly.data()["netProfit"], monthly.data()["totalProfit"]);

  const Answer yearly = as(owner, "GET", "/reports/yearly?" + period);
  ASSERT_EQ(yearly.status, 200) << yearly.body.dump();
  EXPECT_EQ(yearly.data()["monthlyRevenue"].size(), 12u);
  EXPECT_EQ(sum(yearly.data()["monthlyRevenue"]), yearly.data()["totalRevenue"].get<std::int64_t>());
  EXPECT_NE(yearly.data()["yearOverYear"], 0);
  EXPECT_GE(yearly.data()["bestMonth"].get<int>(), 1);
}

TEST_F(ReportRoutesTest, BesideEveryOtherDemoTodaysSalesKeepTheirTotal) {
  // Service lines carry no product id.
  start(Options{.demoData = allDemoData()});
  const Session owner = signInOwner();
  const std::tm today = localNow(clock->nowMillis());
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &today);
  const Answer daily = as(owner, "GET", "/reports/daily?storeId=" + owner.storeId + "&date=" + date);
  ASSERT_EQ(daily.status, 200) << daily.body.dump();
  EXPECT_EQ(daily.data()["totalRevenue"], demo_dashboard::kTodayRevenue);
  EXPECT_EQ(daily.data()["transactionCount"], demo_dashboard::kTodaySales);
  EXPECT_EQ(daily.data()["refundCount"], 1);
}

TEST_F(ReportRoutesTest, BadQueriesAnswer400AndASalespersonIsTurnedAway) {
  const Session owner = signInOwner();
  const std::string store = "storeId=" + owner.storeId;
  for (const std::string& path : {"/reports/daily?" + store + "&date=2024-02-30", "/reports/daily?" + store,
                                  "/reports/daily?" + store + "&date=7 March", "/reports/monthly?" + store + "&year=2024&month=13",
                                  "/reports/monthly?" + store + "&year=x&month=1", "/reports/yearly?" + store,
                                  std::string("/reports/yearly?year=2024")}) {
    const Answer answer = as(owner, "GET", path);
    EXPECT_EQ(answer.status, 400) << path;
    EXPECT_EQ(answer.code(), "INVALID_QUERY") << path;
  }
  const Session seller = signInSalesperson();
  EXPECT_EQ(as(seller, "GET", "/reports/yearly?storeId=" + seller.storeId + "&year=2024").status, 403);
}

}  // namespace
}  // namespace qiro::devbackend::testing
