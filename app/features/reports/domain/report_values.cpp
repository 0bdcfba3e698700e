#include "features/reports/domain/report_values.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/utils/errors.h"

namespace qiro::reports {

namespace report_values_detail {

const Json* member(const Json& report, const char* key) {
  const auto found = report.find(key);
  if (found == report.end() || found->is_null()) return nullptr;
  return &*found;
}

std::int64_t numberOf(const Json& value, const char* key) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      throw TypeError(std::string("the report's ") + key + " is out of range");
    }
    return value.get<std::int64_t>();
  }
  if (value.is_number_float()) {
    const double truncated = std::trunc(value.get<double>());
    // Beyond the 64-bit range a real has no integer to become.
    if (!(truncated >= -9.2e18 && truncated <= 9.2e18)) {
      throw TypeError(std::string("the report's ") + key + " is out of range");
    }
    return static_cast<std::int64_t>(truncated);
  }
  throw TypeError(std::string("the report's ") + key + " is not a number");
}

std::int64_t number(const Json& report, const char* key, std::int64_t absent = 0) {
  const Json* value = member(report, key);
  return value ? numberOf(*value, key) : absent;
}

std::vector<std::int64_t> numbers(const Json& report, const char* key, std::size_t absentZeros) {
  const Json* value = member(report, key);
  if (!value) return std::vector<std::int64_t>(absentZeros, 0);
  if (!value->is_array()) throw TypeError(std::string("the report's ") + key + " is not a list");
  std::vector<std::int64_t> out;
  out.reserve(value->size());
  for (const Json& element : *value) out.push_back(numberOf(element, key));
  return out;
}

std::vector<Json> products(const Json& report, const char* key) {
  const Json* value = member(report, key);
  if (!value) return {};
  if (!value->is_array()) throw TypeError(std::string("the report's ") + key + " is not a list");
  std::vector<Json> out;
  out.reserve(value->size());
  for (const Json& element : *value) {
    if (!element.is_object()) throw TypeError(std::string("an entry of the report's ") + key + " is not an object");
    out.push_back(element);
  }
  return out;
}

void requireObject(const Json& report) {
  if (!report.is_object()) throw TypeError("the report is not an object");
}

}  // namespace report_values_detail

DailyReport readDailyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  DailyReport r;
  r.totalRevenue = number(report, "totalRevenue");
  r.totalProfit = number(report, "totalProfit");
  r.transactionCount = number(report, "transactionCount");
  r.totalExpenses = number(report, "totalExpenses");
  r.totalRefunds = number(report, "totalRefunds");
  r.refundCount = number(report, "refundCount");
  r.salesByHour = numbers(report, "salesByHour", 24);
  r.topProducts = products(report, "topProducts");
  return r;
}

MonthlyReport readMonthlyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  MonthlyReport r;
  r.totalRevenue = number(report, "totalRevenue");
  r.totalProfit = number(report, "totalProfit");
  r.totalExpenses = number(report, "totalExpenses");
  r.netProfit = number(report, "netProfit");
  r.totalRefunds = number(report, "totalRefunds");
  r.refundCount = number(report, "refundCount");
  r.dailyRevenue = numbers(report, "dailyRevenue", 0);
  r.topProducts = products(report, "topProducts");
  return r;
}

YearlyReport readYearlyReport(const Json& report) {
  using namespace report_values_detail;
  requireObject(report);
  YearlyReport r;
  r.totalRevenue = number(report, "totalRevenue");
  r.totalProfit = number(report, "totalProfit");
  r.totalExpenses = number(report, "totalExpenses");
  r.netProfit = number(report, "netProfit");
  r.monthlyRevenue = numbers(report, "monthlyRevenue", 12);
  r.yearOverYear = number(report, "yearOverYear");
  r.bestMonth = number(report, "bestMonth", 1);
  return r;
}

}  // namespace qiro::reports
