// Snack bars: one at a time for 3 s, in order, found from any item under
// the host.
#include <gtest/gtest.h>

#include <QQuickItem>

#include "core/design/palette.h"
#include "core/design/snack_bar.h"
#include "core/utils/clock.h"
#include "support/test_support.h"

namespace qiro::design {
namespace {

// Runs a snack bar host on a fake clock, so its three seconds pass only when a test calls
// advance(). The order of the members matters: the clock is in place before the host is built and
// outlives it.
class SnackBarTest : public ::testing::Test {
 protected:
  FakeClock clock;
  ScopedClock scopedClock{clock};
  SnackBarHost host;
};

TEST_F(SnackBarTest, ASecondMessageFollowsAfterTheFirstOnesThreeSeconds) {
  host.enqueue("Saved", QiroPalette::success());
  host.enqueue("Stock low", QiroPalette::warning());
  EXPECT_TRUE(host.showing());
  EXPECT_EQ(host.message(), "Saved");
  EXPECT_EQ(host.backgroundColor(), QiroPalette::success());
  // The bar on show is not counted as waiting.
  EXPECT_EQ(host.waiting(), 1u);

  clock.advance(Millis(2999));
  EXPECT_EQ(host.message(), "Saved");
  clock.advance(Millis(1));
  EXPECT_EQ(host.message(), "Stock low");
  clock.advance(Millis(3000));
  EXPECT_FALSE(host.showing());
  // The last bar leaves no timer behind.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(SnackBarTest, WithoutAColourTheBarIsNeutral) {
  host.enqueue("Note", QColor());
  EXPECT_EQ(host.backgroundColor(), QiroPalette::darkRaised());
}

TEST_F(SnackBarTest, ShowFindsTheHostAboveTheItem) {
  QQuickItem page(&host);
  QQuickItem button(&page);
  EXPECT_TRUE(SnackBar::show(&button, "Sale saved", QVariant::fromValue(QiroPalette::success())));
  EXPECT_EQ(host.message(), "Sale saved");
  // Queued behind the first message, hence the three seconds before its colour shows.
  EXPECT_TRUE(SnackBar::show(&button, "Neutral"));
  clock.advance(Millis(3000));
  EXPECT_EQ(host.backgroundColor(), QiroPalette::darkRaised());

  QQuickItem loose;
  // Must exist before the calls whose log line it catches. Without a host above the item, or
  // without an item, show() answers false.
  test::LogCapture log;
  EXPECT_FALSE(SnackBar::show(&loose, "Nobody hears"));
  EXPECT_FALSE(SnackBar::show(nullptr, "Nobody hears"));
  EXPECT_TRUE(log.contains("[SnackBar]"));
}

}  // namespace
}  // namespace qiro::design
