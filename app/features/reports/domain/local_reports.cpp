/*
 * Computes revenue, profit, expense, refund and top-product figures from rows already in memory.
 * Each figure walks the rows, keeps those inside a local-time window, adds them into a
 * `money::Sum` and passes the total through a bound check that can throw. The day and month
 * functions return partial change sets; the full state lays both over a default state and then
 * adds the year. Nothing here loads rows, so a figure is complete only if the caller's rows span
 * its whole window, which for the year-over-year percentage reaches back to 1 January of the
 * previous year.
 */
#include "features/reports/domain/local_reports.h"

#include <cmath>
#include <utility>

#include "core/utils/money_bound.h"
#include "features/dashboard/domain/dashboard_figures.h"

namespace qiro::reports {

namespace local_reports_detail {

// Every figure is a checked sum: one that leaves the money bound fails the
// local figures (money::AmountOutOfBounds) rather than show a wrapped or
// clamped number.
std::int64_t checked(const money::Sum& sum, const char* what) { return money::require(sum.value(), what); }

// Goods cost of each counted sale.
std::int64_t goodsCostOf(const LocalRows& rows, const std::string& saleId) {
  // A sale with no recorded lines costs 0, so its whole total counts as profit.
  const auto found = rows.lines.find(saleId);
  if (found == rows.lines.end()) return 0;
  money::Sum cost;
  for (const ReportLine& line : found->second) cost.addProduct(effectiveCost(line), line.quantity);
  return checked(cost, "goods cost");
}

// A sale's profit: its total less its goods cost.
std::int64_t profitOf(const LocalRows& rows, const ReportSale& sale) {
  return money::require(money::subtract(sale.grandTotal, goodsCostOf(rows, sale.id)), "profit");
}

// Gives at most five products. Revenue here adds up line totals, not the sales' grand totals, and
// refund rows are not subtracted.
std::vector<Json> topProductsOf(const LocalRows& rows, const Window& window) {
  dashboard::TopProductTable table;
  for (const ReportSale& sale : rows.sales) {
    if (!window.holds(sale.recordedAt)) continue;
    const auto found = rows.lines.find(sale.id);
    if (found == rows.lines.end()) continue;
    for (const ReportLine& line : found->second) {
      table.add(line.productId, line.productName, line.quantity, line.totalPrice);
    }
  }
  std::vector<Json> out;
  for (const dashboard::TopProduct& p : table.best(5)) {
    Json entry = Json::object();
    entry["name"] = p.name;
    entry["quantity"] = p.quantity;
    entry["revenue"] = p.revenue;
    out.push_back(std::move(entry));
  }
  return out;
}

// `count` is added to and never reset, so a caller starts it at 0; rows outside the window are not
// counted.
std::int64_t amountIn(const std::vector<DatedAmount>& rows, const Window& window, std::int64_t* count = nullptr) {
  money::Sum sum;
  for (const DatedAmount& row : rows) {
    if (!window.holds(row.at)) continue;
    sum += row.amount;
    if (count) ++*count;
  }
  return checked(sum, "amounts");
}

// Sums per bucket (hour, day, month), each checked.
std::vector<std::int64_t> checkedBuckets(const std::vector<money::Sum>& sums, const char* what) {
  std::vector<std::int64_t> out;
  out.reserve(sums.size());
  for (const money::Sum& sum : sums) out.push_back(checked(sum, what));
  return out;
}

// Revenue and profit of the sales within `span`, with the revenue also
// spread over buckets (the month's days, the year's months) by `bucketOf`
// from the sale's local date.
struct SpanSums {
  money::Sum revenue;
  money::Sum profit;
  std::vector<money::Sum> buckets;
};

// `bucketOf` must return an index below `bucketCount` for every date inside `span`, because the
// index is used unchecked. The window test comes first for that reason: a sale on the 31st never
// reaches the 30 buckets of another month.
template <class BucketOf>
SpanSums sumsIn(const LocalRows& rows, const Window& span, std::size_t bucketCount, BucketOf bucketOf) {
  SpanSums out{.buckets = std::vector<money::Sum>(bucketCount)};
  for (const ReportSale& sale : rows.sales) {
    if (!span.holds(sale.recordedAt)) continue;
    out.revenue += sale.grandTotal;
    out.profit += profitOf(rows, sale);
    out.buckets[bucketOf(sale.recordedAt.toLocal().parts())] += sale.grandTotal;
  }
  return out;
}

}  // namespace local_reports_detail

// The time is turned to local before its day is taken, so an instant late in the UTC day can
// belong to the next local day.
Window dayWindowOf(const DateTime& t) {
  const dashboard::DayWindow day = dashboard::localDay(t.toLocal());
  return {day.start, day.end};
}

DateTime firstOfMonth(int year, int month) {
  // Months before January or past December roll over into the year around.
  const int fromJanuary = month - 1;
  // Division rounded down, since plain integer division would turn -1 into 0. Month 0 gives -1
  // from January, so -1 years and month -1 + 12 + 1 = 12 of the year before; month 13 gives 12, so
  // 1 year and month 1 of the next.
  const int years = fromJanuary >= 0 ? fromJanuary / 12 : -((11 - fromJanuary) / 12);
  return DateTime::local({.year = year + years, .month = fromJanuary - 12 * years + 1, .day = 1});
}

// In December the end asks for month 13, which rolls over to January of the next year.
Window monthWindowOf(const DateTime& t) {
  const DateTime::Parts p = t.toLocal().parts();
  return {firstOfMonth(p.year, p.month), firstOfMonth(p.year, p.month + 1)};
}

Window yearWindowOf(const DateTime& t) {
  const int year = t.toLocal().parts().year;
  return {firstOfMonth(year, 1), firstOfMonth(year + 1, 1)};
}

// Ends at the very instant the current year's window starts, so a sale at midnight on 1 January
// counts in the new year alone.
Window previousYearWindowOf(const DateTime& t) {
  const int year = t.toLocal().parts().year;
  return {firstOfMonth(year - 1, 1), firstOfMonth(year, 1)};
}

// Taken from the two firsts rather than a table, so February yields 28 or 29 by its year.
int daysInMonthOf(const DateTime& t) {
  const Window month = monthWindowOf(t);
  return int(dashboard::calendarDaysBetween(month.start, month.end));
}

// A line cost of 0 or below counts as not recorded: with a product cost of 700 the result is 700,
// while a line cost of 1 stays 1.
std::int64_t effectiveCost(const ReportLine& line) {
  if (line.costPrice >= 1) return line.costPrice;
  return line.productCost.value_or(0);
}

std::int64_t yearOverYear(std::int64_t thisYear, std::int64_t lastYear) {
  if (lastYear > 0) {
    // Converted to double before dividing, as integer division would drop the fraction: 150 after
    // 120 gives 30 / 120 * 100 = 25, and 0 after 120 gives -100.
    const double growth = (double(thisYear) - double(lastYear)) / double(lastYear) * 100.0;
    return static_cast<std::int64_t>(std::round(growth));
  }
  return thisYear > 0 ? 100 : 0;
}

std::int64_t bestMonthOf(const std::vector<std::int64_t>& months) {
  std::int64_t best = 1;
  std::int64_t bestRevenue = 0;
  for (std::size_t i = 0; i < months.size(); ++i) {
    // Strictly greater, so a tie keeps the earlier month: 0, 500, 500 gives 2. Months below 0
    // never win.
    if (months[i] > bestRevenue) {
      bestRevenue = months[i];
      best = std::int64_t(i) + 1;
    }
  }
  return best;
}

// Refunds and expenses play no part here; a sale without lines still adds to the count.
DayTotals dayTotals(const LocalRows& rows, const DateTime& t) {
  const Window day = dayWindowOf(t);
  DayTotals totals;
  money::Sum revenue, profit;
  for (const ReportSale& sale : rows.sales) {
    if (!day.holds(sale.recordedAt)) continue;
    revenue += sale.grandTotal;
    profit += local_reports_detail::profitOf(rows, sale);
    ++totals.count;
  }
  totals.revenue = local_reports_detail::checked(revenue, "revenue");
  totals.profit = local_reports_detail::checked(profit, "profit");
  return totals;
}

PeriodTotals periodTotals(const LocalRows& rows, const DateTime& t) {
  const Window month = monthWindowOf(t);
  const Window year = yearWindowOf(t);
  using local_reports_detail::checked;
  money::Sum monthRevenue, monthProfit, yearRevenue, yearProfit;
  for (const ReportSale& sale : rows.sales) {
    const bool inMonth = month.holds(sale.recordedAt);
    const bool inYear = year.holds(sale.recordedAt);
    // Skipped before its profit is worked out, so a sale outside both windows can't fail the
    // totals with an out-of-bound cost.
    if (!inMonth && !inYear) continue;
    // Worked out once and shared by both windows, since it walks the sale's lines.
    const std::int64_t profit = local_reports_detail::profitOf(rows, sale);
    if (inMonth) {
      monthRevenue += sale.grandTotal;
      monthProfit += profit;
    }
    if (inYear) {
      yearRevenue += sale.grandTotal;
      yearProfit += profit;
    }
  }
  PeriodTotals totals;
  totals.monthRevenue = checked(monthRevenue, "month revenue");
  totals.monthProfit = checked(monthProfit, "month profit");
  totals.yearRevenue = checked(yearRevenue, "year revenue");
  totals.yearProfit = checked(yearProfit, "year profit");
  return totals;
}

AnalyticsChanges dayFigures(const LocalRows& rows, const DateTime& t) {
  using namespace local_reports_detail;
  const Window day = dayWindowOf(t);
  const DayTotals totals = dayTotals(rows, t);
  // Indexed by the local clock hour, so 24 buckets fit every day: when clocks go back, both passes
  // of the repeated hour add to one bucket, and when they go forward the skipped hour stays 0.
  std::vector<money::Sum> hours(24);
  for (const ReportSale& sale : rows.sales) {
    if (day.holds(sale.recordedAt)) hours[std::size_t(sale.recordedAt.toLocal().parts().hour)] += sale.grandTotal;
  }
  std::vector<std::int64_t> byHour = checkedBuckets(hours, "an hour's revenue");
  std::int64_t refundCount = 0;
  const std::int64_t refunds = amountIn(rows.refunds, day, &refundCount);
  AnalyticsChanges c;
  c.dailyRevenue = totals.revenue;
  c.dailyProfit = totals.profit;
  c.dailyTransactions = totals.count;
  c.dailyExpenses = amountIn(rows.expenses, day);
  c.dailyRefunds = refunds;
  c.dailyRefundCount = refundCount;
  c.salesByHour = std::move(byHour);
  c.dailyTopProducts = topProductsOf(rows, day);
  return c;
}

AnalyticsChanges monthFigures(const LocalRows& rows, const DateTime& t) {
  using namespace local_reports_detail;
  const Window month = monthWindowOf(t);
  // One bucket for each day of this month, so the breakdown's length varies with the month; the
  // 1st lands at index 0.
  const SpanSums sums = sumsIn(rows, month, static_cast<std::size_t>(daysInMonthOf(t)),
                              [](const auto& local) { return std::size_t(local.day - 1); });
  std::vector<std::int64_t> byDay = checkedBuckets(sums.buckets, "a day's revenue");
  const std::int64_t revenue = checked(sums.revenue, "month revenue");
  const std::int64_t profit = checked(sums.profit, "month profit");
  const std::int64_t expenses = amountIn(rows.expenses, month);
  std::int64_t refundCount = 0;
  const std::int64_t refunds = amountIn(rows.refunds, month, &refundCount);
  AnalyticsChanges c;
  c.monthlyRevenue = revenue;
  c.monthlyProfit = profit;
  c.monthlyExpenses = expenses;
  // Net of expenses only: a profit of 900 and expenses of 250 give 650, whatever the refunds are.
  c.monthlyNetProfit = money::require(money::subtract(profit, expenses), "month net profit");
  c.monthlyRefunds = refunds;
  c.monthlyRefundCount = refundCount;
  c.dailyRevenueBreakdown = std::move(byDay);
  c.monthlyTopProducts = topProductsOf(rows, month);
  return c;
}

AnalyticsState localState(const LocalRows& rows, const DateTime& now) {
  using namespace local_reports_detail;
  // The two change sets carry figures alone, with no loading or origin flags, so those are set by
  // hand below.
  AnalyticsState s = AnalyticsState{}.copyWith(dayFigures(rows, now)).copyWith(monthFigures(rows, now));
  s.isLoading = false;
  // Assigned directly because a change set has no member for the year's flag.
  s.isLocalData = s.isDayLocal = s.isMonthLocal = s.isYearLocal = true;

  const Window year = yearWindowOf(now);
  const Window previous = previousYearWindowOf(now);
  const SpanSums sums =
      sumsIn(rows, year, 12, [](const auto& local) { return std::size_t(local.month - 1); });
  // Last year needs revenue only, so its sales are added here without working out profits, whose
  // bound check could fail the whole state.
  money::Sum lastYearSum;
  for (const ReportSale& sale : rows.sales) {
    if (previous.holds(sale.recordedAt)) lastYearSum += sale.grandTotal;
  }
  std::vector<std::int64_t> byMonth = checkedBuckets(sums.buckets, "a month's revenue");
  const std::int64_t revenue = checked(sums.revenue, "year revenue");
  const std::int64_t profit = checked(sums.profit, "year profit");
  const std::int64_t lastYear = checked(lastYearSum, "last year's revenue");
  s.yearlyRevenue = revenue;
  s.yearlyProfit = profit;
  s.yearlyExpenses = amountIn(rows.expenses, year);
  s.yearlyNetProfit = money::require(money::subtract(profit, s.yearlyExpenses), "year net profit");
  // Must read the monthly list before it is moved into the state below.
  s.bestMonth = bestMonthOf(byMonth);
  s.yearOverYear = yearOverYear(revenue, lastYear);
  s.monthlyRevenueBreakdown = std::move(byMonth);
  return s;
}

}  // namespace qiro::reports
