// The owner's sales reports over the analytics demo: today's figures with
// its refund and three payment methods, the month and the year, bad
// queries, a salesperson turned away, and the figures following every
// change while the store's records are read once per change.
#include <algorithm>
#include <ctime>
#include <functional>

#include "backend_fixture.h"
#include "seed_dashboard.h"

namespace qiro::devbackend::testing {
namespace {

// Starts each test on the analytics demo and reads the date from the test clock, so the requested
// day is the one the backend counts as today. The log lines serve as a counter of how often
// records were read.
class ReportRoutesTest : public BackendTest {
 protected:
  void SetUp() override { start(Options{.demoData = {DemoData::analytics}}); }

  // Drops the milliseconds, then converts in the process's time zone, so the day, month and year
  // asked for are local ones and not UTC.
  static std::tm localNow(std::int64_t ms) {
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm t{};
    localtime_r(&seconds, &t);
    return t;
  }
  std::string today() {
    const std::tm now = localNow(clock->nowMillis());
    // Ten characters and the terminator fit in the 16 bytes.
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &now);
    return date;
  }
  // Reads of a store's records the backend logged so far.
  std::size_t reads() const {
    // Matches the start of the backend's log line, so rewording that line there makes every count
    // zero and breaks the read checks below.
    return std::size_t(std::count_if(logLines.begin(), logLines.end(),
                                     [](const std::string& line) { return line.starts_with("[reports] read "); }));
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
  // The three sales add up to 34000, and the refund of 20000 is reported beside that sum, not
  // taken off it.
  EXPECT_EQ(d["totalRevenue"], 8000 + 20000 + 6000);
  EXPECT_EQ(d["totalProfit"], 3000 + 6000 + 3000);
  EXPECT_EQ(d["totalRefunds"], 20000);
  EXPECT_EQ(d["refundCount"], 1);
  // One entry per hour, empty hours included, and together they must give the day's revenue again.
  ASSERT_EQ(d["salesByHour"].size(), 24u);
  EXPECT_EQ(sum(d["salesByHour"]), 34000);
  ASSERT_EQ(d["topProducts"].size(), 3u);
  EXPECT_EQ(d["topProducts"][0]["name"], "Bluetooth speaker");

  // tm_year counts from 1900 and tm_mon from 0, so March 2024 is held as 124 and 2 and is asked
  // for as year=2024 and month=3.
  const std::string period = store + "&year=" + std::to_string(today.tm_year + 1900);
  const Answer monthly = as(owner, "GET", "/reports/monthly?" + period + "&month=" + std::to_string(today.tm_mon + 1));
  ASSERT_EQ(monthly.status, 200) << monthly.body.dump();
  // Other seeded days may fall in the same month, so today's 34000 is a floor, not the exact
  // figure.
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

// Starts the backend a second time, with more demo data than SetUp gave it, so the owner signs in
// after that. The expected figures come from the seed's own constants and follow it when it
// changes.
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
  // The first date has the right form but names a day February 2024 lacks. The last entry is
  // wrapped in std::string because a braced list in a range-for needs one element type, and the
  // others are already strings.
  for (const std::string& path : {"/reports/daily?" + store + "&date=2024-02-30", "/reports/daily?" + store,
                                  "/reports/daily?" + store + "&date=7 March", "/reports/monthly?" + store + "&year=2024&month=13",
                                  "/reports/monthly?" + store + "&year=x&month=1", "/reports/yearly?" + store,
                                  std::string("/reports/yearly?year=2024")}) {
    const Answer answer = as(owner, "GET", path);
    EXPECT_EQ(answer.status, 400) << path;
    EXPECT_EQ(answer.code(), "INVALID_QUERY") << path;
  }
  const Session seller = signInSalesperson();
  // The store is the seller's own and the query is valid, which leaves the role as the reason for
  // the 403.
  EXPECT_EQ(as(seller, "GET", "/reports/yearly?storeId=" + seller.storeId + "&year=2024").status, 403);
}

TEST_F(ReportRoutesTest, TheFiguresFollowEveryChangeAndTheRecordsAreReadOncePerChange) {
  const Session owner = signInOwner();
  const std::string store = "storeId=" + owner.storeId;
  const std::tm now = localNow(clock->nowMillis());
  const std::string year = std::to_string(now.tm_year + 1900);
  // Returns a copy of the data, so a result can be kept and compared after later calls.
  const auto daily = [&] {
    const Answer answer = as(owner, "GET", "/reports/daily?" + store + "&date=" + today());
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.data();
  };

  // A day, a month and a year asked together read the records once.
  const std::size_t before = reads();
  Json last = daily();
  EXPECT_EQ(as(owner, "GET", "/reports/monthly?" + store + "&year=" + year + "&month=" + std::to_string(now.tm_mon + 1)).status, 200);
  EXPECT_EQ(as(owner, "GET", "/reports/yearly?" + store + "&year=" + year).status, 200);
  EXPECT_EQ(reads(), before + 1);

  // Filled by the first two changes and used by the last two, so the order of the rows below
  // matters: the refund needs the sale, and the deletion needs the expense.
  std::string saleId;
  std::string expenseId;
  // One step of the scenario: what to do, which daily figure it moves, and by how much, negative
  // when the figure falls.
  struct Change {
    const char* name;
    std::function<void()> make;
    const char* figure;
    std::int64_t by;
  };
  const Change changes[] = {
      {"a sale", [&] {
         const Answer a = as(owner, "POST", "/sales",
                             {{"storeId", owner.storeId}, {"localId", "report-sale"},
                              {"items", {{{"itemName", "Loose item"}, {"quantity", 1}, {"unitPrice", 700}}}}});
         // A failed ASSERT leaves just this lambda, which is why the loop checks HasFatalFailure
         // after make.
         ASSERT_LT(a.status, 300) << a.body.dump();
         saleId = a.data()["id"].get<std::string>();
       }, "totalRevenue", 700},
      {"an expense", [&] {
         const Answer a = as(owner, "POST", "/expenses", {{"storeId", owner.storeId}, {"amount", 2000}});
         ASSERT_LT(a.status, 300) << a.body.dump();
         expenseId = a.data()["id"].get<std::string>();
       }, "totalExpenses", 2000},
      {"a refund", [&] {
         const Answer a = as(owner, "POST", "/sales/" + saleId + "/refund",
                             {{"storeId", owner.storeId}, {"refundId", "report-refund"}, {"reason", "broken"},
                              {"restock", false}});
         ASSERT_LT(a.status, 300) << a.body.dump();
       }, "refundCount", 1},
      {"the expense deleted", [&] {
         const Answer a = as(owner, "DELETE", "/expenses/" + expenseId);
         ASSERT_LT(a.status, 300) << a.body.dump();
       }, "totalExpenses", -2000},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const std::size_t readsBefore = reads();
    change.make();
    if (HasFatalFailure()) return;
    const Json next = daily();
    // Compared with the figures after the previous change, so each step shows its own effect: the
    // expense adds 2000 to totalExpenses and its deletion takes the same 2000 off.
    EXPECT_EQ(next[change.figure].get<std::int64_t>(), last[change.figure].get<std::int64_t>() + change.by);
    EXPECT_EQ(daily(), next);  // asked again: the same figures, not read again
    // Two reports were asked for since the change and one read is allowed: the first has to read
    // again, the second must not.
    EXPECT_EQ(reads(), readsBefore + 1);
    last = next;
  }
}

}  // namespace
}  // namespace qiro::devbackend::testing
