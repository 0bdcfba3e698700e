// What the analytics screen shows from its state, on 15 March 2024 at 10:00
// in Douala (and across Paris's clock changes), and the money-by-method
// card's rows.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "features/reports/presentation/analytics/analytics_screen_state.h"
#include "features/reports/presentation/analytics/money_by_method_state.h"
#include "core/utils/money_bound.h"
#include "features/reports/reports_fixture.h"

namespace qiro::test {
namespace {

using reports::AnalyticsCubit;
using reports::AnalyticsScreenState;

// These two carry totals but no lists, for tests that look at something other than the month's or
// the year's charts.
constexpr const char* kEmptyMonth = R"({"totalRevenue":1000,"totalProfit":1})";
constexpr const char* kEmptyYear = R"({"totalRevenue":5000,"totalProfit":1})";

class AnalyticsScreenTest : public ReportsTest {
 protected:
  explicit AnalyticsScreenTest(const char* zone = "Africa/Douala") : ReportsTest(zone) {
    // The time is fixed before a screen is opened, since the screen's first load and its "today"
    // depend on it.
    at(localAt(2024, 3, 15, 10));
  }

  // New answers affect later requests; a screen already open keeps its figures until it loads
  // again.
  void reportsAre(const std::string& daily, const std::string& monthly = kEmptyMonth,
                  const std::string& yearly = kEmptyYear) {
    server.answer("GET", "/api/v1/reports/daily", 200, daily);
    server.answer("GET", "/api/v1/reports/monthly", 200, monthly);
    server.answer("GET", "/api/v1/reports/yearly", 200, yearly);
  }
  // A screen showing store s1 once its load has ended.
  std::unique_ptr<AnalyticsScreenState> opened(const std::string& store = "s1") {
    auto screen = std::make_unique<AnalyticsScreenState>(nullptr, std::make_unique<AnalyticsCubit>(repository, local),
                                                         nullptr);
    // Choosing the store is what starts the load, so settle has to come after it.
    screen->setActiveStore(QString::fromStdString(store));
    settle(*screen);
    return screen;
  }
  void settle(AnalyticsScreenState& screen) {
    spinUntil([&] {
      // The first load, a day and a month have flags of their own, and a step may raise any of
      // them. Tests settle after a step that loads, or they would read the previous figures.
      const auto& s = screen.cubit()->state();
      return !s.isLoading && !s.isDayLoading && !s.isMonthLoading;
    });
  }
};

TEST_F(AnalyticsScreenTest, TheRefundsTileShowsOnlyWithAnAmount) {
  // The amount decides, not the count: three refunds worth 0 leave the tile hidden.
  reportsAre(R"({"totalRevenue":100,"transactionCount":1,"totalRefunds":0,"refundCount":3})");
  auto screen = opened();
  EXPECT_FALSE(screen->refundsVisible());

  reportsAre(R"({"totalRevenue":100,"transactionCount":1,"totalRefunds":3500,"refundCount":2})");
  screen = opened();
  EXPECT_TRUE(screen->refundsVisible());
  EXPECT_EQ(screen->refundsValue(), QString("- 3,500 FCFA"));
  EXPECT_EQ(screen->refundCount(), QString("2 refunds"));

  struct Case {
    std::int64_t count;
    bool french;
    const char* expected;
  };
  // Zero has a wording of its own in both languages, and French keeps the singular there. The
  // plural starts at 2.
  const Case lines[] = {{0, false, "no refunds"},        {1, false, "1 refund"},     {2, false, "2 refunds"},
                        {0, true, "aucun remboursement"}, {1, true, "1 remboursement"}, {2, true, "2 remboursements"}};
  for (const Case& c : lines) EXPECT_EQ(reports::refundCountLine(c.count, c.french), QString(c.expected));
}

TEST_F(AnalyticsScreenTest, ChartsAreEmptyAtZeroAndScaleAboveTheirTallestBar) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})");
  auto screen = opened();
  // Without hours in the report there are still 24 bars, all at zero. Emptiness is therefore about
  // the values and not about the number of bars.
  EXPECT_TRUE(screen->hourlyEmpty());
  EXPECT_EQ(screen->hourlyBars().size(), 24);

  std::string hours = "[";
  // Builds 24 entries with 5000 at index 9, the hour from 09:00, and a comma before every entry
  // but the first.
  for (int h = 0; h < 24; ++h) hours += std::string(h ? "," : "") + (h == 9 ? "5000" : "0");
  reportsAre(R"({"totalRevenue":5000,"transactionCount":1,"salesByHour":)" + hours + "]}",
             R"({"totalRevenue":9000,"totalProfit":1,"dailyRevenue":[0,1000]})",
             R"({"totalRevenue":90000,"totalProfit":1,"monthlyRevenue":[1,2,9,0,0,0,0,0,0,0,0,0],"bestMonth":3})");
  screen = opened();
  EXPECT_FALSE(screen->hourlyEmpty());
  const QVariantList bars = screen->hourlyBars();
  ASSERT_EQ(bars.size(), 24);
  // The axis ends a fifth above the tallest bar: 5000 x 1.2 = 6000.
  EXPECT_DOUBLE_EQ(screen->hourlyMaximum(), 6000.0);
  EXPECT_EQ(bars[4].toMap().value("label").toString(), QString("4h"));
  // Some bars carry an empty label, so a bar's hour has to be taken from its index and not from
  // its text.
  EXPECT_EQ(bars[5].toMap().value("label").toString(), QString());
  const QVariantList months = screen->monthlyBars();
  ASSERT_EQ(months.size(), 12);
  // Month 3 is the best, so the bar at index 2 gets the green; its neighbour keeps the ordinary
  // colour.
  EXPECT_EQ(months[2].toMap().value("colour").value<QColor>(), QColor("#10B981"));
  EXPECT_EQ(months[1].toMap().value("colour").value<QColor>(), QColor("#E94560"));
  EXPECT_EQ(months[11].toMap().value("label").toString(), QString("Dec"));
  EXPECT_EQ(screen->dailyBars()[1].toMap().value("label").toString(), QString());
  EXPECT_EQ(screen->dailyBars()[0].toMap().value("label").toString(), QString("1"));
}

TEST_F(AnalyticsScreenTest, GrowthAndNetProfitAreGreenFromZeroAndRedBelow) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", kEmptyMonth,
             R"({"totalRevenue":5000,"totalProfit":1,"yearOverYear":0,"netProfit":-1})");
  auto screen = opened();
  // Zero growth counts as the good side: it takes the plus sign and the green, while a net result
  // of -1 is already red.
  EXPECT_EQ(screen->yoyValue(), QString("+0%"));
  EXPECT_EQ(screen->yoyColour(), QColor("#10B981"));
  EXPECT_EQ(screen->yearlyNetColour(), QColor("#EF4444"));

  reportsAre(R"({"totalRevenue":100,"transactionCount":1})", kEmptyMonth,
             R"({"totalRevenue":5000,"totalProfit":1,"yearOverYear":-7})");
  screen = opened();
  EXPECT_EQ(screen->yoyValue(), QString("-7%"));
  EXPECT_EQ(screen->yoyColour(), QColor("#EF4444"));
}

TEST(AnalyticsTileColourTest, DarkTilesLightenOnlyDimColours) {
  // On a light tile even a dim colour is left as it is.
  EXPECT_EQ(reports::tileValueColour(QColor("#0F3460"), false), QColor("#0F3460"));
  EXPECT_EQ(reports::tileValueColour(QColor("#10B981"), true), QColor("#10B981"));  // luminance above 0.25
  // Navy is dim: 78 % of the way toward white.
  EXPECT_EQ(reports::tileValueColour(QColor("#0F3460"), true), QColor(202, 210, 220));
}

TEST_F(AnalyticsScreenTest, TappingADailyBarOpensOnlyAPastDay) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})");
  auto screen = opened();
  screen->setCurrentTab(1);
  // Bars count from 0, so index 15 is the 16th. A refused tap must leave both the selection and
  // the tab alone.
  screen->tapDailyBar(15);  // 16 March, still to come
  EXPECT_FALSE(screen->cubit()->state().selectedDay);
  EXPECT_EQ(screen->currentTab(), 1);

  screen->tapDailyBar(14);  // 15 March, today
  settle(*screen);
  // The selected day is held as its midnight. Today can be opened like a past day, and the tap
  // moves to tab 0, where the day's figures are.
  EXPECT_EQ(screen->cubit()->state().selectedDay, localAt(2024, 3, 15));
  EXPECT_EQ(screen->currentTab(), 0);

  screen->tapMonthlyBar(3);  // April: nothing
  EXPECT_FALSE(screen->cubit()->state().selectedMonth);
  screen->tapMonthlyBar(1);  // February
  settle(*screen);
  // A month is held as the midnight of its first day, and the tap leads to tab 1.
  EXPECT_EQ(screen->cubit()->state().selectedMonth, localAt(2024, 2, 1));
  EXPECT_EQ(screen->currentTab(), 1);
}

TEST_F(AnalyticsScreenTest, TheLocalNoticeSpeaksOfTheFiguresTheTabShows) {
  // The server's reports fail: every figure is the device's.
  server.answer("GET", "/api/v1/reports/daily", 500, R"({})");
  server.answer("GET", "/api/v1/reports/monthly", 500, R"({})");
  server.answer("GET", "/api/v1/reports/yearly", 500, R"({})");
  auto screen = opened();
  // Tabs 0, 1 and 2 are the day, the month and the year. With three failed reports each of them
  // rests on local rows.
  for (int tab : {0, 1, 2}) {
    screen->setCurrentTab(tab);
    EXPECT_TRUE(screen->localData()) << tab;
  }

  // Then the server answers for another day and month: those tabs show its
  // figures; the year is still the device's.
  reportsAre(R"({"totalRevenue":700,"transactionCount":3})", R"({"totalRevenue":4400})");
  screen->setCurrentTab(0);
  // This step loads a day and nothing else, so the month tab goes on showing the device's figures
  // until its own step below.
  screen->previousDay();
  settle(*screen);
  EXPECT_FALSE(screen->localData());
  screen->setCurrentTab(1);
  EXPECT_TRUE(screen->localData());
  screen->previousMonth();
  settle(*screen);
  EXPECT_FALSE(screen->localData());
  screen->setCurrentTab(2);
  EXPECT_TRUE(screen->localData());
  // The state's general flag still describes the first load; the notice must follow the source of
  // the figures on the current tab instead.
  EXPECT_TRUE(screen->cubit()->state().isLocalData);

  // A day the server cannot give is the device's again.
  server.answer("GET", "/api/v1/reports/daily", 500, R"({})");
  screen->setCurrentTab(0);
  // The source is decided anew at each load, so a tab can go back from the server's figures to the
  // device's.
  screen->previousDay();
  settle(*screen);
  EXPECT_TRUE(screen->localData());
}

TEST_F(AnalyticsScreenTest, NextIsDisabledOnTheCurrentPeriodOnly) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})");
  auto screen = opened();
  // Both periods start at the current one, where a further step would lead into the future.
  EXPECT_FALSE(screen->nextDayEnabled());
  EXPECT_EQ(screen->dayLabel(), QString("Today"));
  EXPECT_FALSE(screen->nextMonthEnabled());
  EXPECT_EQ(screen->monthLabel(), QString("This month"));

  screen->previousDay();
  settle(*screen);
  // One step back is enough to open the way forward again, and the label changes from a word to a
  // date.
  EXPECT_TRUE(screen->nextDayEnabled());
  EXPECT_EQ(screen->dayLabel(), QString("March 14, 2024"));
  screen->previousMonth();
  settle(*screen);
  EXPECT_TRUE(screen->nextMonthEnabled());
  EXPECT_EQ(screen->monthLabel(), QString("February 2024"));
  // The first date is fixed, while the last one follows the fake clock's today.
  EXPECT_EQ(screen->pickerFirst(), QDate(2019, 1, 1));
  EXPECT_EQ(screen->pickerLast(), QDate(2024, 3, 15));
}

TEST_F(AnalyticsScreenTest, AStoreSwitchBringsBackThisMonth) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})");
  auto screen = opened();
  screen->previousMonth();
  settle(*screen);
  ASSERT_EQ(screen->monthLabel(), QString("February 2024"));
  screen->setActiveStore("s2");
  settle(*screen);
  // The month chosen for the first store must not carry over, or the new store would open on
  // February without the user having asked for it.
  EXPECT_EQ(screen->monthLabel(), QString("This month"));
  // The last yearly request is the one the switch caused; earlier ones carry s1.
  EXPECT_EQ(server.requests("GET", "/api/v1/reports/yearly").back().params.find("storeId")->second, "s2");
}

TEST_F(AnalyticsScreenTest, AServerListOfSevenProductsIsShownWhole) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1,"topProducts":[
      {"name":"A","quantity":2,"revenue":900.5},{"name":"B"},{"quantity":"3 kg"},{"name":"D"},{"name":"E"},
      {"name":"F"},{"name":"G"}]})");
  auto screen = opened();
  const QVariantList rows = screen->dailyTopRows();
  // The limit of five belongs to the device's own ranking; a list from the server is shown at the
  // length sent.
  ASSERT_EQ(rows.size(), 7);
  EXPECT_EQ(rows[0].toMap().value("quantity").toString(), QString("×2"));
  // The fraction is cut off: 900.5 shows as 900.
  EXPECT_EQ(rows[0].toMap().value("revenue").toString(), QString("900 FCFA"));
  // An absent quantity shows as 0, whereas a quantity sent as text, two lines below, is shown as
  // it came.
  EXPECT_EQ(rows[1].toMap().value("quantity").toString(), QString("×0"));
  EXPECT_EQ(rows[2].toMap().value("name").toString(), QString(", "));
  EXPECT_EQ(rows[2].toMap().value("quantity").toString(), QString("×3 kg"));
  // Ranks are positions counted from 1, so index 6 is rank 7.
  EXPECT_EQ(rows[6].toMap().value("rank").toInt(), 7);
}

class ParisScreenTest : public AnalyticsScreenTest {
 protected:
  ParisScreenTest() : AnalyticsScreenTest("Europe/Paris") {}
};

TEST_F(ParisScreenTest, DayStepsFollowTheCalendarAcrossClockChanges) {
  reportsAre(R"({"totalRevenue":100,"transactionCount":1})");
  // The clock is moved past both changes, so the forward steps below lead to days already gone and
  // are not refused as future.
  at(localAt(2024, 11, 5, 10));
  auto screen = opened();
  struct Case {
    const char* name;
    DateTime from;
    bool forward;
    DateTime expected;
  };
  // Steps of 24 hours would miss these dates: back from 1 April lands on 30 March at 23:00, and on
  // from 27 October lands on the same day at 23:00. The other two would reach the right day but at
  // 01:00 instead of midnight.
  const Case cases[] = {
      {"back over the 23-hour day", localAt(2024, 4, 1), false, localAt(2024, 3, 31)},
      {"on over the 23-hour day", localAt(2024, 3, 31), true, localAt(2024, 4, 1)},
      {"on over the 25-hour day", localAt(2024, 10, 27), true, localAt(2024, 10, 28)},
      {"back over the 25-hour day", localAt(2024, 10, 28), false, localAt(2024, 10, 27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the screen on the starting day directly, so that the one step under test is the only
    // one taken.
    run(screen->cubit()->selectDay("s1", c.from));
    if (c.forward) {
      screen->nextDay();
    } else {
      screen->previousDay();
    }
    settle(*screen);
    // The comparison is with the exact midnight, so a step that is an hour off fails even on the
    // right date.
    EXPECT_EQ(screen->cubit()->state().selectedDay, c.expected);
  }
  run(screen->cubit()->selectDay("s1", localAt(2024, 10, 27)));
  // The bounds are in milliseconds and follow the calendar: 25 hours make 90 000 000, where a
  // fixed day would give 86 400 000.
  EXPECT_EQ(screen->dayEnd() - screen->dayStart(), 25 * 3600 * 1000LL);
}

class MoneyByMethodTest : public ReportsTest {
 protected:
  MoneyByMethodTest() { at(localAt(2024, 3, 15, 10)); }
  std::vector<reports::MethodRow> rowsOfToday() {
    const reports::Window today = reports::dayWindowOf(localAt(2024, 3, 15, 10));
    // The rows are read afresh at each call, so a test can add sales and ask again. The second
    // argument, false, selects the English labels.
    return reports::methodRows(await(local.moneyByMethod("s1", today)), false);
  }
};

TEST_F(MoneyByMethodTest, RowsFollowTheStoredMethodsLargestFirst) {
  EXPECT_TRUE(rowsOfToday().empty());

  sale("c1", 20'000, localAt(2024, 3, 15, 9));
  // Midnight belongs to the day that begins, so this sale counts and the one at the next midnight
  // does not.
  sale("c2", 10'000, localAt(2024, 3, 15, 0));
  sale("o1", 10'000, localAt(2024, 3, 15, 9), "momo_orange");
  sale("tomorrow", 99'000, localAt(2024, 3, 16, 0), "momo_orange");
  auto rows = rowsOfToday();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].label, QString("Cash"));
  // The two cash sales make 30 000 of the day's 40 000, and Orange Money has the remaining
  // quarter.
  EXPECT_DOUBLE_EQ(rows[0].share, 0.75);
  EXPECT_EQ(rows[1].label, QString("Orange Money"));
  EXPECT_DOUBLE_EQ(rows[1].share, 0.25);
  EXPECT_EQ(rows[1].colour, QColor("#FF6600"));

  // No method, and one the program does not know: rows of their own, read as cash.
  sale("blank", 500, localAt(2024, 3, 15, 9), "");
  sale("odd", 400, localAt(2024, 3, 15, 9), "crypto");
  rows = rowsOfToday();
  // Rows are grouped by the stored method and labelled afterwards, so three rows read Cash without
  // being added together. A row cannot be identified by its label.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].label, QString("Cash"));
  EXPECT_EQ(rows[3].label, QString("Cash"));
}

// Sales that settled invoices were stored with the invoices' ids for the
// mobile moneys; they are those mobile moneys, not cash.
TEST_F(MoneyByMethodTest, BothSpellingsOfAMethodReadAsThatMethod) {
  struct Case {
    const char* stored;
    const char* label;
    const char* colour;
  };
  const Case cases[] = {
      {"momo_mtn", "MTN Mobile Money", "#FFC107"}, {"mtn_momo", "MTN Mobile Money", "#FFC107"},
      {"momo_orange", "Orange Money", "#FF6600"},  {"orange_money", "Orange Money", "#FF6600"},
      {"bank", "Bank transfer", "#3B82F6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The total is written by hand, as method, amount and number of sales, so this checks the
    // labelling without a query.
    const std::vector<reports::MethodTotal> totals{{c.stored, 15'000, 1}};
    const auto rows = reports::methodRows(totals, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, QString(c.label));
    EXPECT_EQ(rows[0].colour, QColor(c.colour));
  }
}

TEST_F(MoneyByMethodTest, TheSaleOfAnInvoiceSettledInAnotherCurrencyIsLeftOut) {
  sale("till", 5000, localAt(2024, 3, 15, 9), "mtn_momo");
  sale("in-euros", 120, localAt(2024, 3, 15, 9), "mtn_momo");
  insert("invoices",
         "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, sale_id, issued_at, updated_at) "
         "VALUES ('inv', 's1', 'INV-1', 120, 'EUR', 'paid', 'in-euros', 1, 1)",
         {});
  auto rows = rowsOfToday();
  ASSERT_EQ(rows.size(), 1u);
  // The 120 is an amount in euros; adding it to the store's own currency would give a meaningless
  // 5120.
  EXPECT_EQ(rows[0].amount, 5000);
  EXPECT_EQ(rows[0].label, QString("MTN Mobile Money"));

  // In a store that counts in euros the same sale is the store's money.
  local.setStoreCurrency("EUR");
  rows = rowsOfToday();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].amount, 5120);
}

TEST_F(MoneyByMethodTest, AMirroredSaleCountsOnceAndZeroTotalsGiveEmptyBars) {
  // The remote id names the second row, so the two are one sale and the method shows 4000, not
  // 8000.
  sale("local-1", 4000, localAt(2024, 3, 15, 9), "momo_mtn", "s1", "srv-1");
  sale("srv-1", 4000, localAt(2024, 3, 15, 9), "momo_mtn");
  auto rows = rowsOfToday();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].amount, 4000);
  EXPECT_EQ(rows[0].label, QString("MTN Mobile Money"));

  // With a day's total of 0 a share would be 0 divided by 0; it has to come out as 0 so that the
  // bar has a width.
  const std::vector<reports::MethodTotal> zero{{"cash", 0, 2}, {"bank", 0, 1}};
  for (const reports::MethodRow& r : reports::methodRows(zero, true)) EXPECT_EQ(r.share, 0.0);
  EXPECT_EQ(reports::methodRows(zero, true)[1].label, QString("Virement bancaire"));
}

TEST_F(MoneyByMethodTest, TheCardShowsOnceItsQueryEndedAndAFailureReadsAsNoSales) {
  sale("c1", 2000, localAt(2024, 3, 15, 9));
  reports::MoneyByMethodState card(&local, nullptr);
  card.setStoreId("s1");
  // The card takes its period as two instants in milliseconds: the midnight of the day and that of
  // the next.
  card.setStart(localAt(2024, 3, 15).millisSinceEpoch());
  card.setEnd(localAt(2024, 3, 16).millisSinceEpoch());
  // Setting the store and the period does not make the card ready; that comes with the end of a
  // query.
  EXPECT_FALSE(card.ready());
  card.refresh();
  // The query ends later, so the test keeps the event loop turning until the card reports it.
  spinUntil([&] { return card.ready(); });
  EXPECT_FALSE(card.empty());

  await(db().customStatement("DROP TABLE local_sale_items"));
  await(db().customStatement("ALTER TABLE local_sales RENAME TO local_sales_gone"));
  card.refresh();
  spinUntil([&] { return card.ready(); });
  // The failure ends in a card that is ready and empty, so the screen is not left waiting.
  EXPECT_TRUE(card.empty());
}

// Each sale is within the money bound but their sum is not: the method's row
// says its sum lies past the bound instead of showing the bound as exact.
TEST_F(MoneyByMethodTest, AMethodWhoseSalesSumPastTheBoundIsMarkedExceeded) {
  // The two make 1 200 000 000 000 together, which is past the bound although neither is alone.
  sale("big-1", 600'000'000'000, localAt(2024, 3, 15, 9));
  sale("big-2", 600'000'000'000, localAt(2024, 3, 15, 10));
  sale("o1", 10'000, localAt(2024, 3, 15, 9), "momo_orange");
  const auto rows = rowsOfToday();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].label, QString("Cash"));
  EXPECT_TRUE(rows[0].exceeded);
  // The amount stops at the bound, so it must be read together with the flag.
  EXPECT_EQ(rows[0].amount, money::kMaxAmount);
  // The mark belongs to a method's own sum; the other row keeps its exact amount.
  EXPECT_FALSE(rows[1].exceeded);
  EXPECT_EQ(rows[1].amount, 10'000);
}

}  // namespace
}  // namespace qiro::test

