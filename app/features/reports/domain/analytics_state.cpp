/*
 * Builds a new state from the current one by copying it and overwriting just the fields for which
 * a change was given, so the figures of one period survive a reload of another. The change set
 * arrives by value and its strings and lists are moved out of it, while the state copied from
 * stays as it was.
 */
#include "features/reports/domain/analytics_state.h"

#include <utility>

namespace qiro::reports {

namespace analytics_state_detail {

template <class T>
void replaceIfGiven(T& field, std::optional<T>& change) {
  if (change) field = std::move(*change);
}

}  // namespace analytics_state_detail

AnalyticsState AnalyticsState::copyWith(AnalyticsChanges c) const {
  using analytics_state_detail::replaceIfGiven;
  AnalyticsState s = *this;
  replaceIfGiven(s.isLoading, c.isLoading);
  s.error = std::move(c.error);
  replaceIfGiven(s.dailyRevenue, c.dailyRevenue);
  replaceIfGiven(s.dailyProfit, c.dailyProfit);
  replaceIfGiven(s.dailyTransactions, c.dailyTransactions);
  replaceIfGiven(s.dailyExpenses, c.dailyExpenses);
  replaceIfGiven(s.dailyRefunds, c.dailyRefunds);
  replaceIfGiven(s.dailyRefundCount, c.dailyRefundCount);
  replaceIfGiven(s.salesByHour, c.salesByHour);
  replaceIfGiven(s.dailyTopProducts, c.dailyTopProducts);
  replaceIfGiven(s.monthlyRevenue, c.monthlyRevenue);
  replaceIfGiven(s.monthlyProfit, c.monthlyProfit);
  replaceIfGiven(s.monthlyExpenses, c.monthlyExpenses);
  replaceIfGiven(s.monthlyNetProfit, c.monthlyNetProfit);
  replaceIfGiven(s.monthlyRefunds, c.monthlyRefunds);
  replaceIfGiven(s.monthlyRefundCount, c.monthlyRefundCount);
  replaceIfGiven(s.dailyRevenueBreakdown, c.dailyRevenueBreakdown);
  replaceIfGiven(s.monthlyTopProducts, c.monthlyTopProducts);
  // Keeps the old selection when none is given, so a copy can set a day but not return it to none.
  // The field is itself optional, so the helper could not deduce one type for both arguments.
  if (c.selectedDay) s.selectedDay = *c.selectedDay;
  if (c.selectedMonth) s.selectedMonth = *c.selectedMonth;
  replaceIfGiven(s.isDayLoading, c.isDayLoading);
  replaceIfGiven(s.isMonthLoading, c.isMonthLoading);
  replaceIfGiven(s.isDayLocal, c.isDayLocal);
  replaceIfGiven(s.isMonthLocal, c.isMonthLocal);
  // Reads the merged flags, so it must follow the replacements above: with the year local, a day
  // turned to server figures still leaves this true.
  if (c.isDayLocal || c.isMonthLocal) s.isLocalData = s.isDayLocal || s.isMonthLocal || s.isYearLocal;
  return s;
}

}  // namespace qiro::reports
