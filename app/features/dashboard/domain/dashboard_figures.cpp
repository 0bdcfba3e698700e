/*
 * Turns instants and sale amounts into the dashboard's numbers: local day and week bounds, revenue
 * per weekday, best-selling products, chart height and a health score. Date work goes through
 * civilDay, which reduces an instant to a local calendar day, and localMidnight, which turns such
 * a day back into an instant. Days are counted between those two steps, so a clock change cannot
 * shift a bound. TopProductTable is the one piece that gathers data over several calls: lines are
 * added first, then ranked.
 */
#include "features/dashboard/domain/dashboard_figures.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <chrono>

namespace qiro::dashboard {

namespace dashboard_figures_detail {

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

std::chrono::sys_days civilDay(const DateTime& t) {
  const DateTime::Parts p = t.toLocal().parts();
  return std::chrono::sys_days{std::chrono::year{p.year} / std::chrono::month{unsigned(p.month)} /
                               std::chrono::day{unsigned(p.day)}};
}

// Goes through year, month and day rather than adding hours, so the result is midnight on the
// local clock even after a 23- or 25-hour day.
DateTime localMidnight(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd{day};
  return DateTime::local({.year = int(ymd.year()), .month = int(unsigned(ymd.month())), .day = int(unsigned(ymd.day()))});
}

// Order counts, and a difference that toJson leaves out goes unnoticed.
bool sameProducts(const std::vector<ProductModel>& a, const std::vector<ProductModel>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].toJson() != b[i].toJson()) return false;
  }
  return true;
}

}  // namespace dashboard_figures_detail

// With 3 low-stock products and 4 sales: 80 - 15 + 8 = 73. The penalty stops growing at 8
// products, the bonus at 10 sales. With neither low stock nor sales the score is 0, not 80.
int healthScore(std::size_t lowStockCount, std::int64_t salesToday) {
  if (lowStockCount == 0 && salesToday <= 0) return 0;
  const std::int64_t penalty = std::clamp<std::int64_t>(5 * std::int64_t(lowStockCount), 0, 40);
  const std::int64_t bonus = std::clamp<std::int64_t>(2 * salesToday, 0, 20);
  return int(std::clamp<std::int64_t>(80 - penalty + bonus, 0, 100));
}

int DashboardState::healthScore() const { return dashboard::healthScore(lowStockProducts.size(), todaySalesCount); }

// DashboardCubit::publish drops a state equal to the current one, so a field missing from this
// comparison could change without stateChanged being emitted.
bool DashboardState::operator==(const DashboardState& o) const {
  return isLoading == o.isLoading && error == o.error && todayRevenue == o.todayRevenue &&
         todayProfit == o.todayProfit && todayRevenueExceeded == o.todayRevenueExceeded &&
         todayProfitExceeded == o.todayProfitExceeded && todaySalesCount == o.todaySalesCount && weeklyRevenue == o.weeklyRevenue &&
         dashboard_figures_detail::sameProducts(lowStockProducts, o.lowStockProducts) && topProducts == o.topProducts;
}

// The end is the next midnight and belongs to the following day.
DayWindow localDay(const DateTime& now) {
  using namespace dashboard_figures_detail;
  const auto day = civilDay(now);
  return {localMidnight(day), localMidnight(day + std::chrono::days{1})};
}

int isoWeekday(const DateTime& t) {
  return int(std::chrono::weekday{dashboard_figures_detail::civilDay(t)}.iso_encoding());
}

// A Thursday (4) goes back 3 days, a Sunday (7) goes back 6.
DateTime weekMonday(const DateTime& now) {
  using namespace dashboard_figures_detail;
  return localMidnight(civilDay(now) - std::chrono::days{isoWeekday(now) - 1});
}

std::int64_t calendarDaysBetween(const DateTime& from, const DateTime& to) {
  using namespace dashboard_figures_detail;
  return (civilDay(to) - civilDay(from)).count();
}

// Slot 0 is Monday and slot 6 Sunday; days without sales stay 0.
std::array<double, 7> weeklyRevenue(const std::vector<SaleFigure>& sales, const DateTime& now) {
  using namespace dashboard_figures_detail;
  std::array<double, 7> week{};
  const auto mondayDay = civilDay(now) - std::chrono::days{isoWeekday(now) - 1};
  // The week's eight midnights. Instants outside the first and last are
  // outside its dates. When each day is 24 hours long (no clock change in
  // the week), the day holding a sale is the one between the midnights
  // around it; else the calendar (a time-zone lookup) is read for each of
  // the week's own sales.
  std::array<DateTime, 8> midnights;
  bool evenDays = true;
  for (std::size_t d = 0; d < midnights.size(); ++d) {
    midnights[d] = localMidnight(mondayDay + std::chrono::days{static_cast<int>(d)});
    if (d > 0) evenDays = evenDays && midnights[d].microsSince(midnights[d - 1]) == kMicrosPerDay;
  }
  for (const SaleFigure& sale : sales) {
    if (sale.recordedAt.isBefore(midnights.front()) || !sale.recordedAt.isBefore(midnights.back())) continue;
    std::int64_t slot = 0;
    // The range check above ensures the sale precedes the last midnight, so this search ends at
    // slot 6 at the latest.
    if (evenDays) {
      while (!sale.recordedAt.isBefore(midnights[std::size_t(slot) + 1])) ++slot;
    } else {
      slot = calendarDaysBetween(midnights.front(), sale.recordedAt);
    }
    if (slot >= 0 && slot <= 6) week[std::size_t(slot)] += double(sale.grandTotal);
  }
  return week;
}

std::string weekRangeLabel(const DateTime& now) {
  using namespace dashboard_figures_detail;
  const auto monday = civilDay(now) - std::chrono::days{isoWeekday(now) - 1};
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  auto format = [&us](std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    const QDate date(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
    return us.toString(date, QStringLiteral("MMM d"));
  };
  return (format(monday) + QStringLiteral(" \u2013 ") + format(monday + std::chrono::days{6})).toStdString();
}

// Leaves a quarter of headroom: a best day of 1000 gives 1250. An empty or all-negative week gives
// 0.
double chartMaximum(const std::vector<double>& week) {
  double largest = 0;
  for (double v : week) largest = std::max(largest, v);
  return largest * 1.25;
}

// The map holds positions in entries_, which stay valid as the vector grows. The name from a
// product's first line is kept.
void TopProductTable::add(const std::string& productId, const std::string& name, std::int64_t quantity,
                          std::int64_t revenue) {
  const auto [found, inserted] = byProduct_.try_emplace(productId, entries_.size());
  if (inserted) {
    entries_.push_back({name, quantity, revenue});
    return;
  }
  TopProduct& entry = entries_[found->second];
  entry.quantity += quantity;
  entry.revenue += revenue;
}

// Sorts a copy, since reordering entries_ would break the positions in byProduct_. Equal revenues
// keep the order in which products were first added.
std::vector<TopProduct> TopProductTable::best(std::size_t limit) const {
  std::vector<TopProduct> sorted = entries_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TopProduct& a, const TopProduct& b) { return a.revenue > b.revenue; });
  if (sorted.size() > limit) sorted.resize(limit);
  return sorted;
}

}  // namespace qiro::dashboard
