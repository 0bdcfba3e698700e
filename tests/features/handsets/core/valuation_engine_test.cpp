// The valuation engine's vendor figures, confidence, number reading and the
// stale-stock advice at a fake time.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "core/utils/clock.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/handsets/domain/pricing/valuation_engine.h"

namespace qiro::test {
namespace {

// Checks the valuation engine's arithmetic against tables of inputs and expected results, so a
// changed step, cap or rounding rule fails under a traced case. The static helpers are called
// directly with plain values. The stale-stock tests share a fixture whose fake clock supplies the
// time, and they build units with an intake time counted back from it, so a unit's age does not
// depend on when the test runs. checkStale answers either no advice or the whole days in stock,
// the current price and the suggested price.
TEST(ValuationEngineTest, VendorFiguresChooseTheirStepBeforeRounding) {
  // The step is 500 below 10'000, 1'000 below 100'000 and 5'000 from there. It comes from the
  // unrounded amount: 9'749 goes to 9'500, where a step of 1'000 would give 10'000. A half step
  // goes up, as 250 to 500 shows.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {-5, 0},          {0, 0},           {249, 0},         {250, 500},       {9'749, 9'500},
      {9'750, 10'000},  {10'499, 10'000}, {10'500, 11'000}, {99'499, 99'000}, {99'500, 100'000},
      {99'999, 100'000}, {102'499, 100'000}, {102'500, 105'000}, {127'500, 130'000}, {167'589, 170'000},
  };
  for (const auto& [amount, expected] : cases) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(ValuationEngine::roundToVendorFigure(amount), expected);
  }
}

// The expected values fit an eighth per sale plus a tenth per factor, with the factors' share held
// at 0.25: three factors would make 0.3 but give 0.25. The total stops at 1.0.
TEST(ValuationEngineTest, ConfidenceGrowsWithFactorsUpToAQuarterWithoutSales) {
  const struct {
    std::int64_t sales, factors;
    double expected;
  } cases[] = {{0, 0, 0.0}, {0, 1, 0.1}, {0, 2, 0.2}, {0, 3, 0.25}, {0, 9, 0.25},
               {4, 0, 0.5}, {6, 0, 0.75}, {40, 40, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sales << " sales, " << c.factors << " factors");
    EXPECT_DOUBLE_EQ(ValuationEngine::confidence(c.sales, c.factors), c.expected);
  }
}

// The whole trimmed text has to be a number, so "80%" is refused rather than read as 80. A boolean
// is refused too, not taken as 1 or 0.
TEST(ValuationEngineTest, NumbersAreReadFromNumbersAndTrimmedDecimalTexts) {
  const struct {
    const char* name;
    Json value;
    std::optional<double> expected;
  } cases[] = {
      {"integer", 80, 80.0},          {"real", 87.5, 87.5},         {"text", "89", 89.0},
      {"padded text", " 87.5 ", 87.5}, {"empty text", "", std::nullopt}, {"words", "n/a", std::nullopt},
      {"trailing words", "80%", std::nullopt}, {"boolean", true, std::nullopt}, {"null", nullptr, std::nullopt},
      {"list", Json::array({80}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValuationEngine::asNumber(c.value), c.expected);
  }
}

// 0.995 is a change of -0.5 percent and becomes -1, while 0.997 is -0.3 and becomes 0.
TEST(ValuationEngineTest, PercentDeltaRoundsHalfAwayFromZero) {
  const std::pair<double, int> cases[] = {{0.94, -6}, {0.919, -8}, {0.997, 0}, {1.0, 0},
                                          {0.75, -25}, {0.784, -22}, {1.05, 5}, {0.995, -1}};
  for (const auto& [multiplier, expected] : cases) {
    SCOPED_TRACE(multiplier);
    EXPECT_EQ((ValuationFactor{"x", "x", multiplier}.percentDelta()), expected);
  }
}

class StaleCheckTest : public testing::Test {
 protected:
  // A positive extra makes the unit older than the given days and a negative one makes it younger,
  // even putting its intake in the future. The status keeps its default, which the engine treats
  // as in stock.
  ProductUnit unitAged(std::int64_t days, std::int64_t price, std::int64_t cost,
                       std::chrono::microseconds extra = {}) const {
    ProductUnit u;
    u.id = "u1";
    u.sellingPrice = price;
    u.costPrice = cost;
    u.createdAt = fake.now() - std::chrono::days(days) - extra;
    return u;
  }

  FakeClock fake;
  // Declared after the fake it is given, so it is destroyed first.
  ScopedClock scoped{fake};
  ValuationEngine engine;
};

// Periods are the days divided by the threshold with the remainder dropped, and each takes 5
// percent off the original price before vendor rounding. At 180 days and threshold 60, three
// periods give 127'500, shown as 130'000. The cut stops at 30 percent, so 2'000 days give the same
// 105'000 as 360. The cost price is the floor even when it lies above the selling price, as in the
// last case.
TEST_F(StaleCheckTest, EachFullPeriodTakesFivePercentMoreDownToTheCostPrice) {
  const struct {
    int threshold;
    std::int64_t days, price, cost;
    std::optional<StaleStockAdvice> expected;
  } cases[] = {
      {60, 59, 150'000, 90'000, std::nullopt},
      {60, 60, 150'000, 90'000, StaleStockAdvice{60, 150'000, 145'000}},
      {60, 65, 150'000, 90'000, StaleStockAdvice{65, 150'000, 145'000}},
      {60, 119, 150'000, 90'000, StaleStockAdvice{119, 150'000, 145'000}},
      {60, 120, 150'000, 90'000, StaleStockAdvice{120, 150'000, 135'000}},
      {60, 179, 150'000, 90'000, StaleStockAdvice{179, 150'000, 135'000}},
      {60, 180, 150'000, 90'000, StaleStockAdvice{180, 150'000, 130'000}},
      {60, 360, 150'000, 90'000, StaleStockAdvice{360, 150'000, 105'000}},
      {60, 2'000, 150'000, 90'000, StaleStockAdvice{2'000, 150'000, 105'000}},
      {60, 65, 145'000, 90'000, StaleStockAdvice{65, 145'000, 140'000}},
      {90, 65, 150'000, 90'000, std::nullopt},
      {30, 65, 150'000, 90'000, StaleStockAdvice{65, 150'000, 135'000}},
      {30, 400, 100'000, 98'000, StaleStockAdvice{400, 100'000, 98'000}},
      {60, 70, 100'000, 150'000, StaleStockAdvice{70, 100'000, 150'000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " days at threshold " << c.threshold << ", " << c.price);
    EXPECT_EQ(engine.checkStale(c.threshold, unitAged(c.days, c.price, c.cost)), c.expected);
  }
}

TEST_F(StaleCheckTest, DaysAreWholeDaysOfElapsedTimeWithTheFractionDropped) {
  EXPECT_EQ(engine.checkStale(60, unitAged(59, 150'000, 0, std::chrono::hours(23) + std::chrono::minutes(59))),
            std::nullopt);
  EXPECT_EQ(engine.checkStale(60, unitAged(59, 150'000, 0, std::chrono::hours(24)))->daysInStock, 60);
  // An intake two days ahead of the clock counts as not yet stale instead of producing a negative
  // age in the advice.
  EXPECT_EQ(engine.checkStale(1, unitAged(0, 150'000, 0, -std::chrono::hours(48))), std::nullopt);
}

TEST_F(StaleCheckTest, OnlyInStockUnitsWithAnIntakeTimeAreEverStale) {
  ProductUnit undated = unitAged(400, 150'000, 0);
  undated.createdAt.reset();
  EXPECT_EQ(engine.checkStale(30, undated), std::nullopt);
  for (UnitStatus status :
       {UnitStatus::Sold, UnitStatus::SwappedOut, UnitStatus::Reserved, UnitStatus::Returned, UnitStatus::Written0ff}) {
    SCOPED_TRACE(toText(status));
    ProductUnit u = unitAged(400, 150'000, 0);
    u.status = status;
    EXPECT_EQ(engine.checkStale(30, u), std::nullopt);
  }
  // A threshold of zero leaves no period to divide by, so there is no advice however old the unit
  // is.
  EXPECT_EQ(engine.checkStale(0, unitAged(400, 150'000, 0)), std::nullopt);
}

}  // namespace
}  // namespace qiro::test
