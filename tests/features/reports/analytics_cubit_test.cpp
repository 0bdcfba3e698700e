// Loading the three reports, the cross-checks against the device's sales,
// the fall-back to local figures, and choosing a day or a month; on 15 March
// 2024 at 10:00 in Douala.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "features/reports/reports_fixture.h"

namespace qiro::test {
namespace {

using reports::AnalyticsCubit;
using reports::AnalyticsState;

// Each test starts with the clock at the same local time, so "today", "this month" and "this year"
// are fixed. The device's own sales come from the fixture's sale() and line(), the server's
// figures from reportsAre().
class AnalyticsCubitTest : public ReportsTest {
 protected:
  AnalyticsCubitTest() { at(localAt(2024, 3, 15, 10)); }

  // Calling this again replaces the earlier answers, which some tests use to change the server's
  // figures between two loads.
  void reportsAre(const std::string& daily, const std::string& monthly, const std::string& yearly) {
    server.answer("GET", "/api/v1/reports/daily", 200, daily);
    server.answer("GET", "/api/v1/reports/monthly", 200, monthly);
    server.answer("GET", "/api/v1/reports/yearly", 200, yearly);
  }
  // Returns a reference to the cubit's state, not a copy, so a later load of the same cubit may
  // change what the caller sees.
  const AnalyticsState& load(AnalyticsCubit& cubit, const std::string& store = "s1") {
    run(cubit.loadReports(store));
    return cubit.state();
  }

  // Declared before the cubit, so it is already capturing when the cubit is built and is still
  // there when it goes.
  LogCapture log;
  AnalyticsCubit cubit{repository, local};
};

TEST_F(AnalyticsCubitTest, PlausibleServerFiguresAreShownAsSent) {
  // The device's sale equals the server's daily revenue, so no cross-check has a reason to
  // distrust the server.
  sale("today", 2000, localAt(2024, 3, 15, 9));
  // The daily report is wrapped in "data" while the other two are bare objects. Both forms have to
  // be read.
  reportsAre(R"({"data":{"totalRevenue":2000,"totalProfit":500.7,"transactionCount":1,"totalExpenses":100,
                 "totalRefunds":300,"refundCount":1,"topProducts":[{"name":"Savon"}]}})",
             R"({"totalRevenue":9000,"totalProfit":4000,"totalExpenses":1000,"netProfit":3000,
                 "dailyRevenue":[1,2,3]})",
             R"({"totalRevenue":50000,"totalProfit":20000,"totalExpenses":5000,"netProfit":15000,
                 "yearOverYear":-7})");
  const AnalyticsState& s = load(cubit);
  EXPECT_FALSE(s.isLoading);
  EXPECT_FALSE(s.isLocalData);
  EXPECT_EQ(s.dailyRevenue, 2000);
  // The fraction is cut off, not rounded up: 500.7 becomes 500.
  EXPECT_EQ(s.dailyProfit, 500);
  EXPECT_EQ(s.dailyRefunds, 300);
  // A breakdown the server leaves out becomes zeros of full length, 24 hours here and 12 months
  // below, so it can be indexed without a size check.
  EXPECT_EQ(s.salesByHour, std::vector<std::int64_t>(24, 0));
  EXPECT_EQ(s.dailyTopProducts, std::vector<Json>{Json::parse(R"({"name":"Savon"})")});
  EXPECT_EQ(s.monthlyNetProfit, 3000);
  EXPECT_EQ(s.dailyRevenueBreakdown, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(s.monthlyRevenueBreakdown, std::vector<std::int64_t>(12, 0));
  EXPECT_EQ(s.yearOverYear, -7);
  // With every month at zero, the first month stands as the best.
  EXPECT_EQ(s.bestMonth, 1);
  const auto daily = server.requests("GET", "/api/v1/reports/daily");
  ASSERT_EQ(daily.size(), 1u);
  EXPECT_EQ(daily[0].params.find("date")->second, "2024-03-15");
}

// Each row changes the server's figures or the device's sales so that one condition is met or just
// missed. The result is seen in whether the cubit switches to local data.
TEST_F(AnalyticsCubitTest, EachCrossCheckFiresOnlyUnderItsCondition) {
  struct Case {
    const char* name;
    const char* daily;
    const char* monthly;
    const char* yearly;
    // Today's sale (0: none) and its goods cost; an earlier sale this month, and one in January.
    std::int64_t todayTotal, todayCost, earlierThisMonth, january;
    bool local;
  };
  // The loss rows depend on the goods cost: 2000 - 1700 leaves a device profit of 300, which
  // contradicts the server's -500, while 2000 - 2001 is a loss of 1 and agrees with it. The order
  // rows need no sales: a month of 10000 cannot be below a day of 12000, nor a year of 9000 below
  // a month of 10000.
  const Case cases[] = {
      {"server day empty, device sold today", R"({})", R"({"totalRevenue":5000,"totalProfit":1})",
       R"({"totalRevenue":9000,"totalProfit":1})", 2000, 0, 0, 0, true},
      {"server day empty, device sold nothing today", R"({})", R"({"totalRevenue":5000,"totalProfit":1})",
       R"({"totalRevenue":9000,"totalProfit":1})", 0, 0, 0, 0, false},
      {"server loss, device profit today", R"({"totalRevenue":2000,"totalProfit":-500,"transactionCount":1})",
       R"({"totalRevenue":5000,"totalProfit":1})", R"({"totalRevenue":9000,"totalProfit":1})", 2000, 1700, 0, 0,
       true},
      {"server loss, device loss today", R"({"totalRevenue":2000,"totalProfit":-500,"transactionCount":1})",
       R"({"totalRevenue":5000,"totalProfit":1})", R"({"totalRevenue":9000,"totalProfit":1})", 2000, 2001, 0, 0,
       false},
      {"month below day", R"({"totalRevenue":12000,"transactionCount":1})",
       R"({"totalRevenue":10000,"totalProfit":1})", R"({"totalRevenue":90000,"totalProfit":1})", 0, 0, 0, 0, true},
      {"year below month", R"({"totalRevenue":1000,"transactionCount":1})",
       R"({"totalRevenue":10000,"totalProfit":1})", R"({"totalRevenue":9000,"totalProfit":1})", 0, 0, 0, 0, true},
      {"month loss, device month empty", R"({"totalRevenue":1000,"transactionCount":1})",
       R"({"totalRevenue":5000,"totalProfit":-10})", R"({"totalRevenue":9000,"totalProfit":1})", 0, 0, 0, 0, false},
      {"month loss, device month in profit", R"({"totalRevenue":1000,"transactionCount":1})",
       R"({"totalRevenue":5000,"totalProfit":-10})", R"({"totalRevenue":9000,"totalProfit":1})", 0, 0, 3000, 0,
       true},
      {"year loss, device year in profit", R"({"totalRevenue":1000,"transactionCount":1})",
       R"({"totalRevenue":5000,"totalProfit":10})", R"({"totalRevenue":9000,"totalProfit":-1})", 0, 0, 0, 4000,
       true},
      {"month empty, device month sold", R"({})", R"({})", R"({"totalRevenue":9000,"totalProfit":1})", 0, 0, 3000,
       0, true},
      {"year empty, device year sold", R"({})", R"({})", R"({})", 0, 0, 0, 4000, true},
      {"all empty, device empty", R"({})", R"({})", R"({})", 0, 0, 0, 0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets its own store, so the sales recorded for earlier rows do not count in later
    // ones.
    const std::string store = "store" + std::to_string(++n);
    if (c.todayTotal) {
      sale(store + "t", c.todayTotal, localAt(2024, 3, 15, 8), "cash", store);
      // The line carries the goods cost, without which the device could not tell a profit from a
      // loss today.
      line(store + "t", "x", "X", 1, c.todayCost, c.todayTotal);
    }
    if (c.earlierThisMonth) sale(store + "m", c.earlierThisMonth, localAt(2024, 3, 2), "cash", store);
    if (c.january) sale(store + "j", c.january, localAt(2024, 1, 2), "cash", store);
    reportsAre(c.daily, c.monthly, c.yearly);
    // A new cubit for each case, so no state is left over from the row before.
    AnalyticsCubit fresh{repository, local};
    const AnalyticsState& s = load(fresh, store);
    EXPECT_FALSE(s.isLoading);
    EXPECT_EQ(s.isLocalData, c.local);
  }
}

// One bad report is enough to drop all three. The daily report is good here, yet the figures shown
// are still the device's.
TEST_F(AnalyticsCubitTest, AFailedOrUnreadableReportFallsBackToTheDevicesFigures) {
  sale("today", 2000, localAt(2024, 3, 15, 9));
  server.answer("GET", "/api/v1/reports/daily", 200, R"({"totalRevenue":2000,"transactionCount":1})");
  server.answer("GET", "/api/v1/reports/monthly", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})");
  // An answer with status 200 but "success" false counts as a failure, and its message ends up in
  // the log.
  server.answer("GET", "/api/v1/reports/yearly", 200, R"({"success":false,"error":{"message":"No year"}})");
  AnalyticsState s = load(cubit);
  EXPECT_TRUE(s.isLocalData);
  EXPECT_EQ(s.dailyRevenue, 2000);
  // Today's sale is the only one this month, so the device's month equals its day.
  EXPECT_EQ(s.monthlyRevenue, 2000);
  EXPECT_TRUE(log.contains("Backend fetch failed. Daily: OK, Monthly: "));
  EXPECT_TRUE(log.contains(", Yearly: No year"));
  EXPECT_TRUE(log.contains("Analytics Fallback Triggered: Backend fetch failed"));

  // The revenue is sent as a string instead of a number, which makes the report unreadable even
  // though the request succeeded.
  reportsAre(R"({"totalRevenue":"2000"})", R"({"totalRevenue":9000})", R"({"totalRevenue":90000})");
  AnalyticsCubit again{repository, local};
  EXPECT_TRUE(load(again).isLocalData);
}

TEST_F(AnalyticsCubitTest, ChoosingADayOrMonthReloadsOnlyThatPeriodAndALoadClearsTheChoice) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", R"({"totalRevenue":1000,"totalProfit":1})",
             R"({"totalRevenue":5000,"totalProfit":1})");
  load(cubit);
  server.answer("GET", "/api/v1/reports/daily", 200, R"({"totalRevenue":700,"transactionCount":3})");
  // The time of day is dropped: 15:30 on 7 March is kept as the start of that day, and the request
  // carries only the date.
  run(cubit.selectDay("s1", localAt(2024, 3, 7, 15, 30)));
  EXPECT_EQ(server.requests("GET", "/api/v1/reports/daily").back().params.find("date")->second, "2024-03-07");
  EXPECT_EQ(cubit.state().selectedDay, localAt(2024, 3, 7));
  EXPECT_EQ(cubit.state().dailyRevenue, 700);
  EXPECT_FALSE(cubit.state().isDayLoading);
  // Choosing a day leaves the month's figures from the first load alone.
  EXPECT_EQ(cubit.state().monthlyRevenue, 1000);

  server.answer("GET", "/api/v1/reports/monthly", 200, R"({"totalRevenue":4400})");
  run(cubit.selectMonth("s1", 2023, 12));
  const auto monthly = server.requests("GET", "/api/v1/reports/monthly").back();
  EXPECT_EQ(monthly.params.find("year")->second, "2023");
  EXPECT_EQ(monthly.params.find("month")->second, "12");
  // A chosen month is kept as its first day.
  EXPECT_EQ(cubit.state().selectedMonth, localAt(2023, 12, 1));
  EXPECT_EQ(cubit.state().monthlyRevenue, 4400);
  // The December 2023 month of 4400 and the day of 700 replace single figures without switching to
  // local data.
  EXPECT_FALSE(cubit.state().isLocalData);

  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", R"({"totalRevenue":1000,"totalProfit":1})",
             R"({"totalRevenue":5000,"totalProfit":1})");
  // A full load returns to the current day and month, so the 700 of 7 March gives way to today's
  // 100.
  load(cubit);
  EXPECT_FALSE(cubit.state().selectedDay);
  EXPECT_FALSE(cubit.state().selectedMonth);
  EXPECT_EQ(cubit.state().dailyRevenue, 100);
}

TEST_F(AnalyticsCubitTest, ADayOrMonthTheServerCannotGiveComesFromTheDevice) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", R"({"totalRevenue":1000,"totalProfit":1})",
             R"({"totalRevenue":5000,"totalProfit":1})");
  load(cubit);
  // Both sales are recorded after the load, so the figures below must have been read from the
  // device when the day or month was chosen.
  sale("march7", 2500, localAt(2024, 3, 7, 11));
  sale("feb", 6000, localAt(2024, 2, 10, 11));
  server.answer("GET", "/api/v1/reports/daily", 500, R"({})");
  run(cubit.selectDay("s1", localAt(2024, 3, 7, 15)));
  EXPECT_TRUE(cubit.state().isLocalData);
  EXPECT_EQ(cubit.state().dailyRevenue, 2500);
  // The list is indexed by the hour of the day, and the sale was made at 11:00.
  EXPECT_EQ(cubit.state().salesByHour[11], 2500);
  EXPECT_FALSE(cubit.state().isDayLoading);

  // The status is 200 but the revenue is an array, so this checks an unreadable answer where the
  // day above checks a failed request.
  server.answer("GET", "/api/v1/reports/monthly", 200, R"({"totalRevenue":[1]})");
  run(cubit.selectMonth("s1", 2024, 2));
  EXPECT_EQ(cubit.state().monthlyRevenue, 6000);
  // There is one entry for each day, and February 2024 has 29.
  EXPECT_EQ(cubit.state().dailyRevenueBreakdown.size(), 29u);
  EXPECT_FALSE(cubit.state().isMonthLoading);
}

TEST_F(AnalyticsCubitTest, OnlyTheNewestLoadForTheActiveStoreApplies) {
  // The daily answer for store A is held back until the test releases it, while store B is
  // answered at once. This makes the older load finish last without relying on timing.
  server.on("GET", "/api/v1/reports/daily", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("storeId") == "A") server.waitForRelease();
    res.status = 200;
    const bool a = req.get_param_value("storeId") == "A";
    res.set_content(a ? R"({"totalRevenue":111,"transactionCount":1})" : R"({"totalRevenue":222,"transactionCount":1})",
                    "application/json");
  });
  server.answer("GET", "/api/v1/reports/monthly", 200, R"({"totalRevenue":1000,"totalProfit":1})");
  server.answer("GET", "/api/v1/reports/yearly", 200, R"({"totalRevenue":5000,"totalProfit":1})");
  detach(cubit.loadReports("A"));
  // Waits until A's request has reached the server. Otherwise B could start first and the test
  // would not show an overtaken load.
  server.waitForCount("GET", "/api/v1/reports/daily", 1);
  run(cubit.loadReports("B"));
  EXPECT_EQ(cubit.state().dailyRevenue, 222);
  server.release();
  // Time for store A's load to finish, were it to go on.
  spinUntil([] { return false; }, std::chrono::milliseconds(500));
  // A's 111 must not replace B's 222, although it arrived later.
  EXPECT_EQ(cubit.state().dailyRevenue, 222);
}

TEST_F(AnalyticsCubitTest, NothingIsEmittedAfterClose) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", R"({"totalRevenue":1000,"totalProfit":1})",
             R"({"totalRevenue":5000,"totalProfit":1})");
  QSignalSpy spy(&cubit, &AnalyticsCubit::stateChanged);
  detach(cubit.loadReports("s1"));
  // Counted after the load has begun, so the change to the loading state is already included and
  // only later signals would raise the count.
  const int before = spy.count();
  cubit.close();
  // Gives the request up to two seconds to reach the server, so that an answer has a chance to
  // arrive after the close.
  spinUntil([&] { return server.count("GET", "/api/v1/reports/daily") >= 1; }, std::chrono::seconds(2));
  spinUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(spy.count(), before);
  // The state stays at loading because the result of the interrupted load is dropped.
  EXPECT_TRUE(cubit.state().isLoading);
  // A load started after the close also runs to its end without a signal.
  run(cubit.loadReports("s1"));
  EXPECT_EQ(spy.count(), before);
}

TEST_F(AnalyticsCubitTest, AnEmptyStoreLoadsNothing) {
  run(cubit.loadReports(""));
  run(cubit.selectDay("", localAt(2024, 3, 1)));
  run(cubit.selectMonth("", 2024, 1));
  // Equal to a fresh state, so not even the loading flag or the chosen day was set.
  EXPECT_EQ(cubit.state(), AnalyticsState{});
  EXPECT_TRUE(server.requests().empty());
}

TEST(AnalyticsStateTest, ACopyAlwaysReplacesTheErrorAndKeepsTheRest) {
  AnalyticsState s;
  s.isLocalData = true;
  s.yearlyRevenue = 9;
  const AnalyticsState failed = s.copyWith({.isLoading = false, .error = std::string("disk")});
  EXPECT_EQ(failed.error, std::optional<std::string>("disk"));
  // The error is the exception among the fields: leaving it out clears it, while any other field
  // left out keeps its value. An old error therefore cannot survive into the next state unless it
  // is passed again.
  const AnalyticsState next = failed.copyWith({.dailyRevenue = 5});
  EXPECT_FALSE(next.error);
  EXPECT_FALSE(next.isLoading);
  EXPECT_TRUE(next.isLocalData);
  EXPECT_EQ(next.yearlyRevenue, 9);
  EXPECT_EQ(next.dailyRevenue, 5);
}

}  // namespace
}  // namespace qiro::test
