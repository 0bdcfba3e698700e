/*
 * Turns the server's JSON reports into typed records. Each reader first requires an object, then
 * pulls its keys through shared helpers that give a default for an absent or null key and throw on
 * a value of the wrong type. Amounts must also lie within a money range, so one bad amount fails
 * the whole report, while a product entry with an unusable revenue is merely dropped. Counts and
 * the growth percentage need only fit 64 bits.
 */
#include "features/reports/domain/report_values.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro::reports {

namespace report_values_detail {

// Treats null like an absent key. The pointer leads into `report`, so it holds only while that
// object lives unchanged.
const Json* member(const Json& report, const char* key) {
  const auto found = report.find(key);
  if (found == report.end() || found->is_null()) return nullptr;
  return &*found;
}

// Reals are cut toward zero, so 12.9 becomes 12 and -12.9 becomes -12. Strings, booleans and null
// are refused.
std::int64_t numberOf(const Json& value, const char* key) {
  if (value.is_number_integer()) {
    // Checked before the signed read, where a value above the signed maximum would otherwise come
    // out as a wrong, wrapped number.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      throw TypeError(std::string("the report's ") + key + " is out of range");
    }
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double truncated = std::trunc(value.get<double>());
    // Beyond the 64-bit range a real has no integer to become.
    if (!(truncated >= -9.2e18 && truncated <= 9.2e18)) {
      // The test is written as a negated range so that NaN, which fails both comparisons, ends
      // here too.
      throw TypeError(std::string("the report's ") + key + " is out of range");
    }
    return static_cast<std::int64_t>(truncated);
  }
  throw TypeError(std::string("the report's ") + key + " is not a number");
}

// The default covers absence only; a key that is present with a wrong type still throws.
std::int64_t number(const Json& report, const char* key, std::int64_t absent = 0) {
  const Json* value = member(report, key);
  return value ? numberOf(*value, key) : absent;
}

// An amount of the report: a number as above, within `range` (and so within
// the money bound); money::AmountOutOfBounds otherwise, which fails the read.
std::int64_t checkedAmount(std::int64_t amount, const char* key, money::AmountRange range) {
  if (!range.contains(amount)) throw money::AmountOutOfBounds(std::string("the report's ") + key, range);
  return amount;
}

std::int64_t amount(const Json& report, const char* key, money::AmountRange range) {
  return checkedAmount(number(report, key), key, range);
}

// `absentZeros` sets the length for an absent list only. A list that is present keeps the length
// it was sent with, even if empty, and one null or out-of-range element fails the whole read.
std::vector<std::int64_t> numbers(const Json& report, const char* key, std::size_t absentZeros,
                                  money::AmountRange range) {
  const Json* value = member(report, key);
  if (!value) return std::vector<std::int64_t>(absentZeros, 0);
  if (!value->is_array()) throw TypeError(std::string("the report's ") + key + " is not a list");
  std::vector<std::int64_t> out;
  out.reserve(value->size());
  for (const Json& element : *value) out.push_back(checkedAmount(numberOf(element, key), key, range));
  return out;
}

// The product entries; one whose revenue is below 0 or beyond the money
// bound is left out, its neighbours kept.
std::vector<Json> products(const Json& report, const char* key) {
  const Json* value = member(report, key);
  if (!value) return {};
  if (!value->is_array()) throw TypeError(std::string("the report's ") + key + " is not a list");
  std::vector<Json> out;
  out.reserve(value->size());
  forEachAmountRecord(*value, "Analytics", "top product", [&](const Json& element) {
    if (!element.is_object()) throw TypeError(std::string("an entry of the report's ") + key + " is not an object");
    // A revenue that is missing, null or not a number skips this check, and the entry is kept as
    // sent. The amount read is discarded, as the call is made for its throw.
    if (const Json* revenue = member(element, "revenue"); revenue && revenue->is_number()) {
      (void)JsonField(revenue, "revenue").amount(money::kNotNegative);
    }
    out.push_back(element);
  });
  return out;
}

// Called before any key is read, so a reply that is a list, a string or null is refused outright.
void requireObject(const Json& report) {
  if (!report.is_object()) throw TypeError("the report is not an object");
}

}  // namespace report_values_detail

DailyReport readDailyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  DailyReport r;
  r.totalRevenue = amount(report, "totalRevenue", money::kAnyAmount);
  r.totalProfit = amount(report, "totalProfit", money::kAnyAmount);
  // A count, not money, so it goes through the plain number read without an amount range.
  r.transactionCount = number(report, "transactionCount");
  r.totalExpenses = amount(report, "totalExpenses", money::kNotNegative);
  r.totalRefunds = amount(report, "totalRefunds", money::kNotNegative);
  r.refundCount = number(report, "refundCount");
  r.salesByHour = numbers(report, "salesByHour", 24, money::kAnyAmount);
  r.topProducts = products(report, "topProducts");
  return r;
}

MonthlyReport readMonthlyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  MonthlyReport r;
  r.totalRevenue = amount(report, "totalRevenue", money::kAnyAmount);
  r.totalProfit = amount(report, "totalProfit", money::kAnyAmount);
  r.totalExpenses = amount(report, "totalExpenses", money::kNotNegative);
  // Taken as the server states it, not recomputed from profit and expenses.
  r.netProfit = amount(report, "netProfit", money::kAnyAmount);
  r.totalRefunds = amount(report, "totalRefunds", money::kNotNegative);
  r.refundCount = number(report, "refundCount");
  // Absent gives an empty list, unlike the hours and the year's months, because the number of days
  // depends on the month and is not among the values read here.
  r.dailyRevenue = numbers(report, "dailyRevenue", 0, money::kAnyAmount);
  r.topProducts = products(report, "topProducts");
  return r;
}

YearlyReport readYearlyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  YearlyReport r;
  r.totalRevenue = amount(report, "totalRevenue", money::kAnyAmount);
  r.totalProfit = amount(report, "totalProfit", money::kAnyAmount);
  r.totalExpenses = amount(report, "totalExpenses", money::kNotNegative);
  r.netProfit = amount(report, "netProfit", money::kAnyAmount);
  r.monthlyRevenue = numbers(report, "monthlyRevenue", 12, money::kAnyAmount);
  r.yearOverYear = number(report, "yearOverYear");
  // Absent gives 1, the same answer the device's own computation gives for a year without revenue.
  r.bestMonth = number(report, "bestMonth", 1);
  return r;
}

}  // namespace qiro::reports
