// The figures the device computes from its own rows, at a fixed fake time,
// in a zone without daylight saving and in Europe/Paris over both changes.
#include <gtest/gtest.h>

#include <thread>

#include "core/storage/database/statement_threads.h"  // tests/core/storage/database
#include "features/reports/reports_fixture.h"

namespace qiro::test {
namespace {

using reports::AnalyticsState;

// Expected entries are compared as whole JSON values, so a missing or additional key in a computed
// entry fails the expectation just as a wrong number does.
Json productEntry(const std::string& name, std::int64_t quantity, std::int64_t revenue) {
  Json entry = Json::object();
  entry["name"] = name;
  entry["quantity"] = quantity;
  entry["revenue"] = revenue;
  return entry;
}

TEST(LocalReportRulesTest, YearOverYearRoundsHalvesAwayFromZero) {
  struct Case {
    std::int64_t thisYear, lastYear, expected;
  };
  // Each row gives this year, last year and the expected percentage. 9 over 8 is +12.5 and becomes
  // 13, 7 over 8 is -12.5 and becomes -13, and 29 999 over 30 000 rounds to 0. With nothing last
  // year there is no ratio: income this year reads as 100, none in either year as 0.
  const Case cases[] = {{50'000, 0, 100}, {40'000 + 10'000, 40'000, 25}, {29'999, 30'000, 0},
                        {9, 8, 13},       {7, 8, -13},                 {0, 0, 0},
                        {0, 5, -100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.thisYear) + " over " + std::to_string(c.lastYear));
    EXPECT_EQ(reports::yearOverYear(c.thisYear, c.lastYear), c.expected);
  }
}

TEST(LocalReportRulesTest, TheBestMonthIsTheFirstStrictMaximum) {
  // Months count from 1, so the first 9, at index 2, is month 3; the equal 9 after it does not
  // replace it.
  EXPECT_EQ(reports::bestMonthOf({0, 5, 9, 9, 1, 0, 0, 0, 0, 0, 0, 0}), 3);
  // A year without sales still names a month, January, so the result is a usable month number.
  EXPECT_EQ(reports::bestMonthOf(std::vector<std::int64_t>(12, 0)), 1);
  // The maximum is not measured against zero: January at -4 is beaten by February's 0, which
  // December's 2 then beats.
  EXPECT_EQ(reports::bestMonthOf({-4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}), 12);
}

class LocalReportsTest : public ReportsTest {
 protected:
  // The clock is set before a test body writes its rows, so "today" is 20 February 2024 at 10:00
  // unless the test moves it. The year is a leap year, which gives the month 29 entries.
  LocalReportsTest() { at(localAt(2024, 2, 20, 10)); }
};

TEST_F(LocalReportsTest, AnEmptyDeviceGivesZerosOfEveryShape) {
  const AnalyticsState s = localNow();
  EXPECT_FALSE(s.isLoading);
  EXPECT_TRUE(s.isLocalData);
  EXPECT_FALSE(s.error);
  EXPECT_EQ(s.dailyRevenue + s.dailyProfit + s.dailyTransactions + s.dailyExpenses + s.dailyRefunds, 0);
  // The breakdowns keep their full length without any rows, so an index by hour, by day minus one
  // or by month minus one stays valid on an empty device.
  EXPECT_EQ(s.salesByHour, std::vector<std::int64_t>(24, 0));
  EXPECT_EQ(s.dailyRevenueBreakdown, std::vector<std::int64_t>(29, 0));  // February 2024
  EXPECT_EQ(s.monthlyRevenueBreakdown, std::vector<std::int64_t>(12, 0));
  EXPECT_EQ(s.bestMonth, 1);
  EXPECT_EQ(s.yearOverYear, 0);
  EXPECT_TRUE(s.dailyTopProducts.empty());
  EXPECT_TRUE(s.monthlyTopProducts.empty());
  EXPECT_FALSE(s.selectedDay);
  EXPECT_FALSE(s.selectedMonth);
}

TEST_F(LocalReportsTest, TodayMonthAndYearAddUpWithCostsExpensesAndLastYear) {
  product("p1", 700);
  product("gone", 900, /*active=*/false);
  // Today, 09:15: one line at its own cost, one costed by its product, one
  // whose product was deactivated (cost 0).
  sale("a", 5000, localAt(2024, 2, 20, 9, 15));
  // A line cost of 0 falls back to the product's cost: 2 x 700 makes 1400.
  line("a", "p1", "Savon", 2, 0, 2000);
  // The line's own cost of 400 is enough here; no product row exists for p2.
  line("a", "p2", "Riz", 1, 400, 1500);
  // The deactivated product's 900 must not be used as the fallback, so this line adds nothing to
  // the cost.
  line("a", "gone", "Vieux", 1, 0, 1500);
  // A discounted sale: items worth 12 000 sold for 10 000, cost 6 000.
  sale("b", 10'000, localAt(2024, 2, 20, 0, 0, 0));
  // Profit starts from what the sale brought in, 10 000, not from its lines' 12 000, while the
  // product ranking uses the line total. Sale b also sits on midnight exactly, which checks that
  // the day includes its first instant.
  line("b", "p3", "Sac", 3, 2000, 12'000);
  // Earlier this month, in January, last year, next year (ignored).
  sale("c", 3000, localAt(2024, 2, 1, 12));
  // One second before February: it belongs to January's entry and to the year, not to this month.
  sale("d", 4000, localAt(2024, 1, 31, 23, 59, 59));
  // This tiny amount is the whole of last year's revenue and so the base of the growth figure.
  sale("e", 8, localAt(2023, 6, 1));
  sale("f", 99'000, localAt(2025, 1, 1));
  expense(600, localAt(2024, 2, 20, 8));
  expense(400, localAt(2024, 2, 3));
  expense(1000, localAt(2024, 1, 5));

  const AnalyticsState s = localNow();
  EXPECT_EQ(s.dailyRevenue, 15'000);
  // 3200 from sale a and 4000 from sale b give 7200; expenses are not taken off here but in the
  // net figures.
  EXPECT_EQ(s.dailyProfit, (5000 - 1400 - 400 - 0) + (10'000 - 6000));
  EXPECT_EQ(s.dailyTransactions, 2);
  EXPECT_EQ(s.dailyExpenses, 600);
  EXPECT_EQ(s.salesByHour[0], 10'000);
  EXPECT_EQ(s.salesByHour[9], 5000);
  // Products are ranked by line revenue, largest first. Riz and Vieux are level at 1500 and come
  // in the order their lines were written.
  EXPECT_EQ(s.dailyTopProducts, (std::vector<Json>{productEntry("Sac", 3, 12'000), productEntry("Savon", 2, 2000),
                                                   productEntry("Riz", 1, 1500), productEntry("Vieux", 1, 1500)}));
  EXPECT_EQ(s.monthlyRevenue, 18'000);
  // Sale c has no lines and therefore no known cost, so its full 3000 counts as profit.
  EXPECT_EQ(s.monthlyProfit, s.dailyProfit + 3000);
  EXPECT_EQ(s.monthlyExpenses, 1000);
  EXPECT_EQ(s.monthlyNetProfit, s.monthlyProfit - 1000);
  EXPECT_EQ(s.dailyRevenueBreakdown[0], 3000);
  // The index is the day of the month minus one, so 20 February is entry 19.
  EXPECT_EQ(s.dailyRevenueBreakdown[19], 15'000);
  // 18 000 in February plus 4000 in January; the sales of 2023 and 2025 stay out.
  EXPECT_EQ(s.yearlyRevenue, 22'000);
  EXPECT_EQ(s.yearlyExpenses, 2000);
  EXPECT_EQ(s.yearlyNetProfit, s.yearlyProfit - 2000);
  EXPECT_EQ(s.monthlyRevenueBreakdown[0], 4000);
  EXPECT_EQ(s.monthlyRevenueBreakdown[1], 18'000);
  EXPECT_EQ(s.bestMonth, 2);
  // (22 000 - 8) / 8 is 2749, or 274 900 %: growth has no upper limit.
  EXPECT_EQ(s.yearOverYear, 274'900);  // 22 000 over 8
}

TEST_F(LocalReportsTest, EqualBestMonthsKeepTheEarlierOne) {
  sale("jan", 5000, localAt(2024, 1, 10));
  sale("feb", 5000, localAt(2024, 2, 10));
  EXPECT_EQ(localNow().bestMonth, 1);
}

TEST_F(LocalReportsTest, ASaleAtTheMonthsLastMinuteIsInItsLastEntry) {
  // This replaces the constructor's time, so that today is the last day of the month.
  at(localAt(2024, 2, 29, 23, 59, 30));
  sale("late", 700, localAt(2024, 2, 29, 23, 59));
  // March is inside the year that localNow reads but past the month's end, so the row is loaded
  // and must still be kept out of February's figures.
  sale("march", 900, localAt(2024, 3, 1, 0, 0));
  const AnalyticsState s = localNow();
  EXPECT_EQ(s.dailyRevenueBreakdown.back(), 700);
  EXPECT_EQ(s.monthlyRevenue, 700);
  EXPECT_EQ(s.salesByHour[23], 700);
}

TEST_F(LocalReportsTest, SixProductsListOnlyTheFiveBestAndTheFirstNameStays) {
  sale("a", 100, localAt(2024, 2, 20, 9));
  // The line totals run from 100 for Item 1 to 600 for Item 6, so that the order by revenue is the
  // reverse of the order written.
  for (int i = 1; i <= 6; ++i) line("a", "p" + std::to_string(i), "Item " + std::to_string(i), 1, 1, i * 100);
  sale("b", 100, localAt(2024, 2, 20, 8));
  line("b", "p1", "Renamed", 1, 1, 1000);  // older sale, counted after the newer one
  const AnalyticsState s = localNow();
  ASSERT_EQ(s.dailyTopProducts.size(), 5u);
  // Lines are grouped by product id and not by name: 100 + 1000 makes 1100 over 2 pieces, and the
  // name comes from the newer sale.
  EXPECT_EQ(s.dailyTopProducts[0], productEntry("Item 1", 2, 1100));
  // After Item 1 come Items 6, 5, 4 and 3 with 600 down to 300; Item 2, with 200, is the one
  // dropped.
  EXPECT_EQ(s.dailyTopProducts[4]["name"], "Item 3");
}

TEST_F(LocalReportsTest, ARefundedSaleStaysInRevenueAndShowsInTheRefunds) {
  sale("a", 5000, localAt(2024, 2, 20, 9));
  sale("b", 2000, localAt(2024, 2, 19, 9));
  refund("a", 5000, localAt(2024, 2, 20, 9, 30));
  // Sale b was made yesterday but refunded today. A refund counts on the day it was given, so
  // today shows 5000 + 2000 = 7000 although today's revenue is 5000.
  refund("b", 2000, localAt(2024, 2, 20, 9, 40));
  const AnalyticsState s = localNow();
  EXPECT_EQ(s.dailyRevenue, 5000);
  EXPECT_EQ(s.dailyTransactions, 1);
  EXPECT_EQ(s.dailyRefunds, 7000);
  EXPECT_EQ(s.dailyRefundCount, 2);
  EXPECT_EQ(s.monthlyRevenue, 7000);
  EXPECT_EQ(s.monthlyRefunds, 7000);
  EXPECT_EQ(s.monthlyRefundCount, 2);
}

TEST_F(LocalReportsTest, AMirroredSaleCountsOnce) {
  // The first row's remote id is the second row's id, which marks them as one sale held twice.
  // Counted separately they would give 8000 and two transactions.
  sale("local-1", 4000, localAt(2024, 2, 20, 9), "cash", "s1", "srv-1", "synced");
  sale("srv-1", 4000, localAt(2024, 2, 20, 9), "cash", "s1", std::nullopt, "synced");
  const AnalyticsState s = localNow();
  EXPECT_EQ(s.dailyRevenue, 4000);
  EXPECT_EQ(s.dailyTransactions, 1);
}

// The rows of the local figures and the money card's totals are read on
// the database's reader thread, none on the window's, and come out as a
// read there gives them: the store's sales of the span with their lines,
// its expenses and refunds, less the sale of an invoice in another currency.
TEST_F(LocalReportsTest, TheReadsRunOffTheWindowsThread) {
  product("p1", 700);
  sale("a", 5000, localAt(2024, 2, 20, 9), "momo_mtn");
  line("a", "p1", "Savon", 2, 0, 2000);
  sale("b", 3000, localAt(2024, 2, 3));
  // This sale is in the right store and month; what excludes it is the invoice below, which points
  // at it and is in EUR.
  sale("in-euros", 120, localAt(2024, 2, 20, 8));
  sale("other-store", 900, localAt(2024, 2, 20, 8), "cash", "s2");
  sale("january", 800, localAt(2024, 1, 31, 23));
  insert("invoices",
         "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, sale_id, issued_at, updated_at) "
         "VALUES ('inv', 's1', 'INV-1', 120, 'EUR', 'paid', 'in-euros', 1, 1)",
         {});
  expense(600, localAt(2024, 2, 20, 8));
  refund("b", 1000, localAt(2024, 2, 20, 10));

  StatementThreads trail;
  auto database = openDatabase();  // the same file, its connections opened under the trail
  reports::ReportLocalSource source{*database};
  const reports::Window month = reports::monthWindowOf(localAt(2024, 2, 20));
  // The test's own thread plays the part of the window's thread.
  const auto ui = std::this_thread::get_id();
  const reports::LocalRows rows = await(source.rows("s1", month));
  const std::vector<reports::MethodTotal> totals = await(source.moneyByMethod("s1", month));

  std::size_t reads = 0;
  std::vector<std::string> readHere;
  for (const auto& run : trail.taken()) {
    // Statements that filter by store are the reads under test; the rest are skipped.
    if (run.sql.find("store_id = ?") == std::string::npos) continue;  // opening the connections
    ++reads;
    if (run.thread == ui) readHere.push_back(run.sql);
  }
  // Without this check an empty readHere could simply mean that no read was recorded.
  EXPECT_GT(reads, 0u);
  EXPECT_EQ(readHere, std::vector<std::string>{});

  std::vector<std::string> ids;
  for (const auto& sale : rows.sales) ids.push_back(sale.id);
  // The sale of 20 February comes before the one of 3 February.
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
  // Sale b has no lines and gets no key in the map, so code that looks lines up by sale must allow
  // for an absent entry.
  ASSERT_EQ(rows.lines.size(), 1u);
  ASSERT_EQ(rows.lines.at("a").size(), 1u);
  // The product's cost travels with the line, whose own cost is 0, so the fallback can be worked
  // out later without another read.
  EXPECT_EQ(rows.lines.at("a")[0].productCost, 700);
  EXPECT_EQ(rows.lines.at("a")[0].totalPrice, 2000);
  ASSERT_EQ(rows.expenses.size(), 1u);
  EXPECT_EQ(rows.expenses[0].amount, 600);
  ASSERT_EQ(rows.refunds.size(), 1u);
  EXPECT_EQ(rows.refunds[0].amount, 1000);
  // A total holds the method, the amount and the number of sales. The refund of 1000 on sale b is
  // not taken off the 3000 in cash.
  EXPECT_EQ(totals, (std::vector<reports::MethodTotal>{{"momo_mtn", 5000, 1}, {"cash", 3000, 1}}));
}

class ParisReportsTest : public ReportsTest {
 protected:
  // The clock is not set here, so a test must call at() before it asks for figures.
  ParisReportsTest() : ReportsTest("Europe/Paris") {}
};

TEST_F(ParisReportsTest, DaysAreCalendarDaysAcrossBothChanges) {
  // 27 October 2024 has 25 hours: a sale at 23:30 is still that day's.
  at(localAt(2024, 10, 27, 23, 45));
  // Midnight plus 24 hours is only 23:00 on this day, so a window of fixed length would lose this
  // sale. The hour must also come from the local clock, since 24.5 hours have passed since
  // midnight.
  sale("late", 1200, localAt(2024, 10, 27, 23, 30));
  sale("next", 800, localAt(2024, 10, 28, 0, 10));
  AnalyticsState s = localNow();
  EXPECT_EQ(s.dailyRevenue, 1200);
  EXPECT_EQ(s.salesByHour[23], 1200);
  EXPECT_EQ(s.dailyRevenueBreakdown[26], 1200);

  // 31 March 2024 has 23 hours: 00:30 on 1 April is the next day's.
  at(localAt(2024, 3, 31, 12));
  // Midnight plus 24 hours would be 01:00 on 1 April and would wrongly take this sale in.
  sale("april", 500, localAt(2024, 4, 1, 0, 30));
  sale("sunday", 300, localAt(2024, 3, 31, 0, 0));
  // The October rows are still in the database; they fall outside the new day and month and so
  // leave these sums alone.
  s = localNow();
  EXPECT_EQ(s.dailyRevenue, 300);
  EXPECT_EQ(s.monthlyRevenue, 300);
  EXPECT_EQ(s.salesByHour[0], 300);
}

}  // namespace
}  // namespace qiro::test
