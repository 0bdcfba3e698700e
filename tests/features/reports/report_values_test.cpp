// How report values read: truncation, defaults, lists as sent, and a wrong
// type failing the whole read.
#include <gtest/gtest.h>

#include "core/utils/errors.h"
#include "features/reports/domain/report_values.h"

namespace qiro::test {
namespace {

using namespace reports;

TEST(ReportValuesTest, NumbersTruncateTowardZeroAndAbsentValuesTakeTheirDefaults) {
  // Truncation is toward zero on both sides: 1500.9 gives 1500 and -20.7 gives -20, where rounding
  // down would give -21. The null count and the absent expenses both read as 0, and product
  // entries keep keys the reader does not know.
  const DailyReport d = readDailyReport(Json::parse(
      R"({"totalRevenue":1500.9,"totalProfit":-20.7,"transactionCount":null,"topProducts":[{"name":"Savon","x":1}]})"));
  EXPECT_EQ(d.totalRevenue, 1500);
  EXPECT_EQ(d.totalProfit, -20);
  EXPECT_EQ(d.transactionCount, 0);
  EXPECT_EQ(d.totalExpenses, 0);
  EXPECT_EQ(d.salesByHour, std::vector<std::int64_t>(24, 0));
  ASSERT_EQ(d.topProducts.size(), 1u);
  EXPECT_EQ(d.topProducts[0], Json::parse(R"({"name":"Savon","x":1})"));

  const MonthlyReport m = readMonthlyReport(Json::parse(R"({"dailyRevenue":[1, 2.5, -3.9]})"));
  EXPECT_EQ(m.dailyRevenue, (std::vector<std::int64_t>{1, 2, -3}));
  // An absent daily list reads as empty, unlike the hours and the months, which default to 24 and
  // 12 zeros.
  EXPECT_TRUE(readMonthlyReport(Json::object()).dailyRevenue.empty());
  EXPECT_TRUE(readMonthlyReport(Json::object()).topProducts.empty());

  const YearlyReport empty = readYearlyReport(Json::object());
  EXPECT_EQ(empty.bestMonth, 1);
  EXPECT_EQ(empty.monthlyRevenue, std::vector<std::int64_t>(12, 0));
  EXPECT_EQ(readYearlyReport(Json::parse(R"({"bestMonth":null})")).bestMonth, 1);
  // Lists keep the length sent: no padding, no cut.
  EXPECT_EQ(readYearlyReport(Json::parse(R"({"monthlyRevenue":[4,5]})")).monthlyRevenue,
            (std::vector<std::int64_t>{4, 5}));
  // The 24 zeros replace an absent list, not an empty one, so code that indexes the hours must
  // check the length.
  EXPECT_EQ(readDailyReport(Json::parse(R"({"salesByHour":[]})")).salesByHour.size(), 0u);
}

TEST(ReportValuesTest, AValueOfAnotherTypeFailsTheWholeRead) {
  // One bad field or list element rejects the report as a whole, so no half-read figures come out.
  // The value 1e300 is a number but does not fit 64 bits, and the last body is not an object at
  // all.
  const char* daily[] = {
      R"({"totalRevenue":"1500"})",     R"({"refundCount":true})",        R"({"salesByHour":[1,"2"]})",
      R"({"salesByHour":{"0":1}})",    R"({"topProducts":[{"name":"a"},3]})", R"({"topProducts":{}})",
      R"({"totalProfit":1e300})",       R"([])",
  };
  for (const char* body : daily) {
    SCOPED_TRACE(body);
    EXPECT_THROW(readDailyReport(Json::parse(body)), TypeError);
  }
  // Null is accepted in place of a whole field, which then takes its default, but not as an
  // element of a list.
  EXPECT_THROW(readMonthlyReport(Json::parse(R"({"dailyRevenue":[null]})")), TypeError);
  EXPECT_THROW(readYearlyReport(Json::parse(R"({"bestMonth":"3"})")), TypeError);
}

}  // namespace
}  // namespace qiro::test
