#pragma once
// The analytics figures computed from the device's own rows, for when the
// server's reports cannot be used. Every window is a local-time window: a
// day runs from local midnight to the next local midnight (23 or 25 hours
// across a daylight-saving change), a month from the first to the first of
// the next, a year from 1 January to the next. A row belongs to a window
// when its time is not before the start and is before the end.
//
// Sales are the de-duplicated sales (mirrored rows merged); a refunded sale
// still counts in revenue, profit and count, and the refund figures come
// from the device's refund rows, placed by their refund time. A line's unit
// cost is its own when at least 1, else its product's (active products of
// the store only), else 0. Sums are 64-bit.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/utils/date_time.h"
#include "features/reports/domain/analytics_state.h"

namespace qiro::reports {

struct ReportSale {
  std::string id;
  DateTime recordedAt;
  std::int64_t grandTotal = 0;
};

struct ReportLine {
  std::string productId;
  std::string productName;
  std::int64_t quantity = 0;
  std::int64_t costPrice = 0;
  std::optional<std::int64_t> productCost;  // the store's active product's cost, if any
  std::int64_t totalPrice = 0;
};

struct DatedAmount {
  DateTime at;
  std::int64_t amount = 0;
};

// The device's rows over one span of time.
struct LocalRows {
  std::vector<ReportSale> sales;                                   // counted, newest first
  std::unordered_map<std::string, std::vector<ReportLine>> lines;  // sale id -> lines in recorded order
  std::vector<DatedAmount> expenses;
  std::vector<DatedAmount> refunds;
};

struct Window {
  DateTime start;
  DateTime end;
  bool holds(const DateTime& t) const { return !t.isBefore(start) && t.isBefore(end); }
};
Window dayWindowOf(const DateTime& t);
Window monthWindowOf(const DateTime& t);
Window yearWindowOf(const DateTime& t);
Window previousYearWindowOf(const DateTime& t);
// Local midnight of the first of year/month.
DateTime firstOfMonth(int year, int month);
int daysInMonthOf(const DateTime& t);

std::int64_t effectiveCost(const ReportLine& line);
// Whole percent, halves away from zero; 100 from nothing to something.
std::int64_t yearOverYear(std::int64_t thisYear, std::int64_t lastYear);
// 1-based month of the first strict maximum; 1 when nothing is above 0.
std::int64_t bestMonthOf(const std::vector<std::int64_t>& months);

// Every figure below is a checked sum: one that leaves the money bound
// throws money::AmountOutOfBounds (the figures are then not shown), never
// a wrapped or clamped number.
struct DayTotals {
  std::int64_t revenue = 0;
  std::int64_t profit = 0;
  std::int64_t count = 0;
};
struct PeriodTotals {
  std::int64_t monthRevenue = 0;
  std::int64_t monthProfit = 0;
  std::int64_t yearRevenue = 0;
  std::int64_t yearProfit = 0;
};
DayTotals dayTotals(const LocalRows& rows, const DateTime& t);
PeriodTotals periodTotals(const LocalRows& rows, const DateTime& t);

// The figures of one day (the Daily tab's fields).
AnalyticsChanges dayFigures(const LocalRows& rows, const DateTime& t);
// The figures of one month (the Monthly tab's fields).
AnalyticsChanges monthFigures(const LocalRows& rows, const DateTime& t);
// A complete local state for today, this month and this year: not loading,
// local data, no selection.
AnalyticsState localState(const LocalRows& rows, const DateTime& now);

}  // namespace qiro::reports
