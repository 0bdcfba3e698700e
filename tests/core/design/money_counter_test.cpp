// The counting amount: first amount at once, counts up and down with a
// direction until the count ends, instant under reduced motion, a new
// amount mid-count starting from what is shown.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

#include "core/design/money_counter.h"

namespace qiro::design {
namespace {

class MoneyCounterTest : public ::testing::Test {
 protected:
  // The counter as QML builds it: the first amount, then complete.
  void build(qint64 first) {
    // An amount set between classBegin and componentComplete is the starting value and is shown
    // without a count. The tests set later amounts after completion, and those are the ones that
    // animate.
    counter.classBegin();
    counter.setAmount(first);
    counter.componentComplete();
  }
  // Steps the running count to `ms` and returns the text shown.
  QString at(int ms) {
    // Setting the animation's time by hand replaces waiting for the clock, so the samples are
    // exact and need no event loop.
    counter.countAnimation()->setCurrentTime(ms);
    return counter.text();
  }

  MoneyCounter counter;
};

TEST_F(MoneyCounterTest, TheFirstAmountShowsAtOnceWithoutDirection) {
  build(1000);
  EXPECT_EQ(counter.text(), "1,000 FCFA");
  EXPECT_EQ(counter.direction(), 0);
  EXPECT_EQ(counter.countAnimation()->state(), QAbstractAnimation::Stopped);
}

TEST_F(MoneyCounterTest, CountsUpThroughWholeAmountsThenTheDirectionReturnsToZero) {
  build(1000);
  counter.setAmount(1500);
  EXPECT_EQ(counter.direction(), 1);
  EXPECT_EQ(counter.countAnimation()->duration(), 220);
  std::vector<double> shown;
  // All samples lie short of the 220 ms duration, so the direction must still be 1 at each of
  // them.
  for (int ms : {20, 60, 110, 160, 200}) {
    at(ms);
    shown.push_back(counter.displayed());
    EXPECT_EQ(counter.direction(), 1);
  }
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown.front(), 1000);
  EXPECT_LT(shown.back(), 1500);
  // shown[2] is the sample at 110 ms, half of 220. A linear count would stand at exactly 1250
  // there.
  EXPECT_GT(shown[2], 1250) << "ease-out: past half-way at half time";
  // Reaching the full duration ends the animation, and that end is what puts the direction back to
  // 0.
  EXPECT_EQ(at(220), "1,500 FCFA");
  EXPECT_EQ(counter.direction(), 0);
}

TEST_F(MoneyCounterTest, CountsDownWithTheFallingDirection) {
  build(1500);
  counter.setAmount(1000);
  EXPECT_EQ(counter.direction(), -1);
  at(110);
  EXPECT_LT(counter.displayed(), 1500);
  EXPECT_GT(counter.displayed(), 1000);
  EXPECT_EQ(at(220), "1,000 FCFA");
  EXPECT_EQ(counter.direction(), 0);
}

TEST_F(MoneyCounterTest, ANewAmountMidCountStartsFromTheValueShown) {
  build(0);
  counter.setAmount(1000);
  at(110);
  // The shown value is saved before the next setAmount, which starts a new count from it.
  const double midway = counter.displayed();
  counter.setAmount(200);
  // The direction compares the new amount with what is shown: at half time the count from 0 to
  // 1000 is past 500, so 200 means falling.
  EXPECT_EQ(counter.direction(), -1);
  EXPECT_DOUBLE_EQ(counter.countAnimation()->startValue().toDouble(), midway);
  at(1);
  EXPECT_LE(counter.displayed(), midway);
  EXPECT_GT(counter.displayed(), 200);
}

TEST_F(MoneyCounterTest, UnderReducedMotionTheAmountChangesAtOnceUntinted) {
  build(1000);
  // The spy is attached after the first amount. A count of 0 shows that the direction did not
  // flick to 1 and back, which reading the final value alone would miss.
  QSignalSpy direction(&counter, &MoneyCounter::directionChanged);
  counter.setAnimated(false);
  counter.setAmount(1500);
  EXPECT_EQ(counter.text(), "1,500 FCFA");
  EXPECT_EQ(counter.direction(), 0);
  EXPECT_EQ(direction.count(), 0);
  EXPECT_EQ(counter.countAnimation()->state(), QAbstractAnimation::Stopped);
}

// No count starts for an equal amount, so there is no tint without a visible change.
TEST_F(MoneyCounterTest, SameAmountChangesNothing) {
  build(1000);
  counter.setAmount(1000);
  EXPECT_EQ(counter.direction(), 0);
  EXPECT_EQ(counter.countAnimation()->state(), QAbstractAnimation::Stopped);
}

// Amounts are whole currency units, not hundredths: 1250000 NGN keeps its value and gains ".00".
// An unknown code falls back to the FCFA form.
TEST(FormatMoney, UsEnglishGroupingInTheStoresCurrency) {
  EXPECT_EQ(formatMoney(1500, "XAF"), "1,500 FCFA");
  EXPECT_EQ(formatMoney(1250000, "NGN"), QString::fromUtf8("₦1,250,000.00"));
  EXPECT_EQ(formatMoney(-3000, "XAF"), "-3,000 FCFA");
  EXPECT_EQ(formatMoney(10, "nope"), "10 FCFA");
}

TEST(FormatMoney, TheShownValueRoundsHalfAwayFromZero) {
  MoneyCounter counter;
  // 1499.5 gives 1500 and -2.5 gives -3. Truncation would give 1499 and -2, and rounding half to
  // even would also give -2.
  counter.setAmountValue(1499.5);
  EXPECT_EQ(counter.amount(), 1500);
  counter.setAmountValue(-2.5);
  EXPECT_EQ(counter.amount(), -3);
}

}  // namespace
}  // namespace qiro::design
