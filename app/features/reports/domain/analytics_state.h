#pragma once
// What the analytics screen shows: the figures of the shown day, the shown
// month and the current year, where they came from, and what is loading.
// Amounts are whole units of the store's currency.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro::reports {

// What a copy changes; a member left empty keeps its field, except `error`,
// which every copy replaces (a copy made without one has no error). The
// local-data flag and the yearly figures are not among them: only a
// complete new state sets those.
struct AnalyticsChanges {
  std::optional<bool> isLoading;
  std::optional<std::string> error;
  std::optional<std::int64_t> dailyRevenue;
  std::optional<std::int64_t> dailyProfit;
  std::optional<std::int64_t> dailyTransactions;
  std::optional<std::int64_t> dailyExpenses;
  std::optional<std::int64_t> dailyRefunds;
  std::optional<std::int64_t> dailyRefundCount;
  std::optional<std::vector<std::int64_t>> salesByHour;
  std::optional<std::vector<Json>> dailyTopProducts;
  std::optional<std::int64_t> monthlyRevenue;
  std::optional<std::int64_t> monthlyProfit;
  std::optional<std::int64_t> monthlyExpenses;
  std::optional<std::int64_t> monthlyNetProfit;
  std::optional<std::int64_t> monthlyRefunds;
  std::optional<std::int64_t> monthlyRefundCount;
  std::optional<std::vector<std::int64_t>> dailyRevenueBreakdown;
  std::optional<std::vector<Json>> monthlyTopProducts;
  std::optional<DateTime> selectedDay;
  std::optional<DateTime> selectedMonth;
  std::optional<bool> isDayLoading;
  std::optional<bool> isMonthLoading;
  std::optional<bool> isDayLocal;
  std::optional<bool> isMonthLocal;
};

struct AnalyticsState {
  bool isLoading = true;
  // Whether any figure held was computed on the device; each tab's own
  // figures say it by their flag: the shown day, the shown month, the year.
  bool isLocalData = false;
  bool isDayLocal = false;
  bool isMonthLocal = false;
  bool isYearLocal = false;
  std::optional<std::string> error;
  std::int64_t dailyRevenue = 0;
  std::int64_t dailyProfit = 0;
  std::int64_t dailyTransactions = 0;
  std::int64_t dailyExpenses = 0;
  std::int64_t dailyRefunds = 0;
  std::int64_t dailyRefundCount = 0;
  std::vector<std::int64_t> salesByHour;
  std::vector<Json> dailyTopProducts;
  std::int64_t monthlyRevenue = 0;
  std::int64_t monthlyProfit = 0;
  std::int64_t monthlyExpenses = 0;
  std::int64_t monthlyNetProfit = 0;
  std::int64_t monthlyRefunds = 0;
  std::int64_t monthlyRefundCount = 0;
  std::vector<std::int64_t> dailyRevenueBreakdown;
  std::vector<Json> monthlyTopProducts;
  std::vector<std::int64_t> monthlyRevenueBreakdown;
  std::int64_t yearlyRevenue = 0;
  std::int64_t yearlyProfit = 0;
  std::int64_t yearlyExpenses = 0;
  std::int64_t yearlyNetProfit = 0;
  std::int64_t yearOverYear = 0;
  std::int64_t bestMonth = 1;
  std::optional<DateTime> selectedDay;    // local midnight; none is today
  std::optional<DateTime> selectedMonth;  // the first, local midnight; none is this month
  bool isDayLoading = false;
  bool isMonthLoading = false;

  // A copy with the changes; a change of the day's or month's flag sets
  // `isLocalData` to whether any of the three is set.
  AnalyticsState copyWith(AnalyticsChanges changes) const;
  bool operator==(const AnalyticsState&) const = default;
};

}  // namespace qiro::reports
