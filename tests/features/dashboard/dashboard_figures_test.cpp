// The pure rules of the dashboard: health score, the local day, the week's
// slots and label, the chart's scale and the best sellers. Each runs in a
// zone without daylight saving and in one with it.
#include <gtest/gtest.h>

#include "features/dashboard/dashboard_fixture.h"
#include "features/dashboard/domain/dashboard_figures.h"

namespace qiro::dashboard {
namespace {

using test::ScopedTimeZone;
using test::localAt;

// Checks the dashboard's arithmetic by value, with no database or screen behind it: plain numbers
// and local dates go into free functions or a TopProductTable, and the results are compared
// exactly. The date tests depend on the time zone in force, so a ScopedTimeZone has to exist
// before localAt builds a date. Weeks run from Monday in slot 0 to Sunday in slot 6, and a day is
// bounded by local midnights instead of by a count of hours.
TEST(DashboardHealthTest, ScoreFollowsLowStockAndTodaysSales) {
  struct Case {
    std::size_t low;
    std::int64_t sales;
    int score;
  };
  // The values fit 80 less 5 per low product, never below 40, plus 2 per sale up to 20: 3 low and
  // 4 sales give 80 - 15 + 8 = 73, and 9 low with 30 sales give 40 + 20 = 60. No low stock and no
  // sales is a case of its own: 0, not 80.
  const Case cases[] = {
      {0, 0, 0}, {0, 1, 82}, {0, 10, 100}, {0, 25, 100}, {1, 0, 75},  {3, 4, 73},
      {8, 0, 40}, {12, 0, 40}, {8, 10, 60}, {9, 30, 60}, {6, 0, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(healthScore(c.low, c.sales), c.score) << c.low << " low, " << c.sales << " sales";
  }
}

TEST(DashboardWeekTest, SlotsAreCalendarDaysFromMonday) {
  // Has to come before the table, whose localAt calls read the zone in force while the cases are
  // built.
  ScopedTimeZone zone("Africa/Douala");
  struct Case {
    const char* name;
    DateTime now;
    DateTime sale;
    int slot;  // -1: not in the week
  };
  const Case cases[] = {
      {"Wednesday sale in slot 2", localAt(2025, 12, 11, 10), localAt(2025, 12, 10, 18), 2},
      {"last Sunday when today is Monday", localAt(2025, 12, 8, 9), localAt(2025, 12, 7, 23, 59, 59), -1},
      {"Monday when today is Sunday", localAt(2025, 12, 14, 20), localAt(2025, 12, 8, 0, 0, 0), 0},
      {"a future date of the week", localAt(2025, 12, 9, 8), localAt(2025, 12, 13, 12), 5},
      {"next Monday", localAt(2025, 12, 14, 8), localAt(2025, 12, 15, 0, 0, 1), -1},
      {"Tuesday's last second in slot 1", localAt(2025, 12, 12, 8), localAt(2025, 12, 9, 23, 59, 59), 1},
      {"Wednesday's midnight in slot 2", localAt(2025, 12, 12, 8), localAt(2025, 12, 10, 0, 0, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto week = weeklyRevenue({{c.sale, 700}}, c.now);
    // All seven slots are compared, so a sale put in two slots fails too, and a slot of -1 demands
    // zero everywhere.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(week[std::size_t(i)], i == c.slot ? 700.0 : 0.0) << "slot " << i;
  }
}

TEST(DashboardWeekTest, LabelAndTodayAreThoseOfTheLocalWeek) {
  struct Case {
    const char* zone;
    // A function instead of a date, because each case has its own zone: the call must wait until
    // the loop has set it.
    DateTime (*now)();
    const char* label;
    int weekday;
  };
  const Case cases[] = {
      {"Africa/Douala", [] { return localAt(2025, 12, 11, 10); }, "Dec 8 \u2013 Dec 14", 4},
      {"Africa/Douala", [] { return localAt(2025, 12, 14, 23, 59); }, "Dec 8 \u2013 Dec 14", 7},
      {"Africa/Douala", [] { return localAt(2025, 12, 29, 0, 1); }, "Dec 29 \u2013 Jan 4", 1},
      // The 25-hour Sunday: late that evening it is still the same week.
      {"Europe/Paris", [] { return localAt(2025, 10, 26, 23, 30); }, "Oct 20 \u2013 Oct 26", 7},
      {"Europe/Paris", [] { return localAt(2026, 3, 29, 23, 30); }, "Mar 23 \u2013 Mar 29", 7},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    SCOPED_TRACE(std::string(c.zone) + " " + c.label);
    EXPECT_EQ(weekRangeLabel(c.now()), c.label);
    EXPECT_EQ(isoWeekday(c.now()), c.weekday);
  }
}

TEST(DashboardWeekTest, TodayIsTheLocalCalendarDayAcrossDaylightSaving) {
  ScopedTimeZone zone("Europe/Paris");
  struct Case {
    const char* name;
    DateTime now;
    DateTime sale;
    bool today;
  };
  // A day counted as 24 hours from midnight would fail the first two cases. It would end at 23:00
  // on the 25-hour day and lose the 23:30 sale, and at 01:00 after the 23-hour day and take in the
  // 00:30 one.
  const Case cases[] = {
      {"last hour of the 25-hour day", localAt(2025, 10, 26, 9), localAt(2025, 10, 26, 23, 30), true},
      {"first minute after the 23-hour day", localAt(2026, 3, 29, 9), localAt(2026, 3, 30, 0, 30), false},
      {"last second of the 23-hour day", localAt(2026, 3, 29, 9), localAt(2026, 3, 29, 23, 59, 59), true},
      {"midnight opens the day", localAt(2026, 3, 29, 9), localAt(2026, 3, 29, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DayWindow day = localDay(c.now);
    // The window includes its start and excludes its end, so midnight belongs to the day it opens.
    EXPECT_EQ(!c.sale.isBefore(day.start) && c.sale.isBefore(day.end), c.today);
  }
  // The slot of the 25-hour day's last hour is Sunday's; the other days of
  // that week keep theirs.
  const auto week = weeklyRevenue({{localAt(2025, 10, 26, 23, 30), 100}, {localAt(2025, 10, 22, 0, 0, 0), 50},
                                   {localAt(2025, 10, 21, 23, 59, 59), 20}},
                                  localAt(2025, 10, 26, 23, 45));
  // Sunday 23:30 is 168.5 hours after Monday's midnight in this week; dividing by 24 would give
  // index 7, one past the last slot.
  EXPECT_EQ(week[6], 100.0);
  EXPECT_EQ(week[2], 50.0);
  EXPECT_EQ(week[1], 20.0);
}

TEST(DashboardChartTest, ScaleTopsOutAboveTheBestDay) {
  // A best day of 4000 gives 5000, a quarter more. A week without revenue gives 0, so the scale
  // cannot be used as a divisor unchecked.
  EXPECT_EQ(chartMaximum({0, 0, 4000, 0, 0, 0, 0}), 5000.0);
  EXPECT_EQ(chartMaximum({0, 0, 0, 0, 0, 0, 0}), 0.0);
  EXPECT_EQ(chartMaximum({}), 0.0);
}

TEST(DashboardTopProductsTest, SortedByRevenueTiesInTheOrderMetFirstNameKept) {
  TopProductTable table;
  table.add("p1", "Savon", 1, 500);
  table.add("p2", "Riz", 2, 900);
  table.add("p3", "Huile", 1, 900);
  table.add("p4", "Sel", 1, 100);
  table.add("p5", "Sucre", 3, 300);
  table.add("p6", "Lait", 1, 700);
  // Six products went in and five come out: Sel, with 100, is cut. Riz and Huile tie at 900 and
  // stay in the order they were added.
  EXPECT_EQ(table.best(), (std::vector<TopProduct>{
                              {"Riz", 2, 900}, {"Huile", 1, 900}, {"Lait", 1, 700}, {"Savon", 1, 500},
                              {"Sucre", 3, 300}}));
  // Sel was cut from the list above but not from the table, so the new sale adds to it: 1 + 4 = 5
  // sold and 100 + 1000 = 1100 earned. The id joins the two sales, and the later name is ignored.
  table.add("p4", "Sel fin", 4, 1000);
  EXPECT_EQ(table.best().front(), (TopProduct{"Sel", 5, 1100}));
}

}  // namespace
}  // namespace qiro::dashboard
