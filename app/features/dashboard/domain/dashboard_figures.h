#pragma once
// The owner dashboard's figures for one store, and the pure rules that make
// them: today's window, the week's seven slots, the best sellers and the
// health score. Days are local calendar days: today runs from local
// midnight to the next local midnight (23 or 25 hours across a daylight
// saving change), the week from Monday's midnight, and a sale's slot is the
// number of calendar days between Monday and the sale's local date.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/models/product_model.h"
#include "core/utils/date_time.h"

namespace qiro::dashboard {

// One of today's best sellers: first name met, summed quantity and revenue.
struct TopProduct {
  std::string name;
  std::int64_t quantity = 0;
  std::int64_t revenue = 0;
  bool operator==(const TopProduct&) const = default;
};

// Immutable figures; equal states are not published twice.
struct DashboardState {
  bool isLoading = true;
  std::optional<std::string> error;
  // Checked sums: past the money bound, the bound on that side, marked.
  std::int64_t todayRevenue = 0;
  std::int64_t todayProfit = 0;
  bool todayRevenueExceeded = false;
  bool todayProfitExceeded = false;
  std::int64_t todaySalesCount = 0;
  std::vector<double> weeklyRevenue;  // Monday..Sunday; empty while loading or failed
  std::vector<ProductModel> lowStockProducts;
  std::vector<TopProduct> topProducts;  // at most 5

  static DashboardState loading() { return {}; }
  static DashboardState failed(std::string message) {
    DashboardState s;
    s.isLoading = false;
    s.error = std::move(message);
    return s;
  }
  bool isLoaded() const { return !isLoading && !error; }
  int healthScore() const;
  bool operator==(const DashboardState& other) const;
};

// 0 with no low stock and no sale today; else 80 - min(5 x low, 40) +
// min(2 x sales, 20), kept within 0..100.
int healthScore(std::size_t lowStockCount, std::int64_t salesToday);

// [start, end) of the local calendar day holding `now`.
struct DayWindow {
  DateTime start;
  DateTime end;
};
DayWindow localDay(const DateTime& now);

// 1 (Monday) .. 7 (Sunday) of the local date of `t`.
int isoWeekday(const DateTime& t);
// Local midnight of the Monday of the week holding `now`.
DateTime weekMonday(const DateTime& now);
// Calendar days from the local date of `from` to the local date of `to`.
std::int64_t calendarDaysBetween(const DateTime& from, const DateTime& to);

// A sale as the figures read it.
struct SaleFigure {
  DateTime recordedAt;
  std::int64_t grandTotal = 0;
};
// The week's revenue per slot (0 = Monday); sales outside the week are left out.
std::array<double, 7> weeklyRevenue(const std::vector<SaleFigure>& sales, const DateTime& now);

// "Dec 8 – Dec 14": Monday and Sunday of the week holding `now`, US English.
std::string weekRangeLabel(const DateTime& now);

// The chart's scale: 1.25 x the largest value (0 for an empty or all-zero week).
double chartMaximum(const std::vector<double>& week);

// Folding sale lines into the best sellers, in the order products are met.
class TopProductTable {
 public:
  void add(const std::string& productId, const std::string& name, std::int64_t quantity, std::int64_t revenue);
  // Highest revenue first, ties in the order met, at most `limit`.
  std::vector<TopProduct> best(std::size_t limit = 5) const;

 private:
  std::vector<TopProduct> entries_;                        // in the order met
  std::unordered_map<std::string, std::size_t> byProduct_;  // product id -> entry
};

}  // namespace qiro::dashboard
