#pragma once
// The figures of the three reports as the analytics state takes them. One
// rule for every key: a number is an integer as sent or a real truncated
// toward zero; an absent or null number is 0 (`bestMonth` 1); a list of
// numbers is read element by element and keeps the length sent (an absent
// or null one takes its default); a product list is a list of objects
// copied as they are. Any value of another type fails the whole read with
// TypeError. Amounts stay within what their field allows (each within the
// money bound, expenses and refunds 0 or more): one outside
// fails the read with money::AmountOutOfBounds (the device's own figures are
// shown instead), except a top product's revenue, whose entry is left out.
#include <cstdint>
#include <vector>

#include "core/utils/json.h"

namespace qiro::reports {

struct DailyReport {
  std::int64_t totalRevenue = 0;
  std::int64_t totalProfit = 0;
  std::int64_t transactionCount = 0;
  std::int64_t totalExpenses = 0;
  std::int64_t totalRefunds = 0;
  std::int64_t refundCount = 0;
  std::vector<std::int64_t> salesByHour;  // 24 zeros when absent
  std::vector<Json> topProducts;
};

struct MonthlyReport {
  std::int64_t totalRevenue = 0;
  std::int64_t totalProfit = 0;
  std::int64_t totalExpenses = 0;
  std::int64_t netProfit = 0;
  std::int64_t totalRefunds = 0;
  std::int64_t refundCount = 0;
  std::vector<std::int64_t> dailyRevenue;  // empty when absent
  std::vector<Json> topProducts;
};

struct YearlyReport {
  std::int64_t totalRevenue = 0;
  std::int64_t totalProfit = 0;
  std::int64_t totalExpenses = 0;
  std::int64_t netProfit = 0;
  std::vector<std::int64_t> monthlyRevenue;  // 12 zeros when absent
  std::int64_t yearOverYear = 0;
  std::int64_t bestMonth = 1;
};

DailyReport readDailyReport(const Json& report);
MonthlyReport readMonthlyReport(const Json& report);
YearlyReport readYearlyReport(const Json& report);

}  // namespace qiro::reports
