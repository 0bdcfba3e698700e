// The analytics screen in the real window over the seeded reports: the
// three tabs, a past day opened from the monthly chart, then the device's
// own figures once the server's daily report fails.
#include <QDate>
#include <QQuickItem>

#include "app_window.h"
#include "seed_dashboard.h"

namespace qiro::e2e {
namespace {

using AnalyticsWindowTest = AppWindowTest;

TEST_F(AnalyticsWindowTest, TheOwnerReadsTheReportsAndFallsBackToTheDevicesFigures) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/analytics"));
  ASSERT_NE(waitFor(QStringLiteral("analyticsDaily"), 20s), nullptr);

  // The server's figures of today: the dashboard's sales, one refunded on the server.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("dailyRevenueTileValue")) == QStringLiteral("89,000 FCFA"); }))
      << textOf(QStringLiteral("dailyRevenueTileValue")).toStdString();
  EXPECT_NE(waitFor(QStringLiteral("dailyRefundsTile")), nullptr);
  EXPECT_EQ(find(QStringLiteral("analyticsLocalNotice")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("periodText")), QStringLiteral("Today"));
  captureScreens(QStringLiteral("AnalyticsScreen"));

  click(QStringLiteral("analyticsTab1"));
  ASSERT_NE(waitFor(QStringLiteral("analyticsMonthly")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("periodText")), QStringLiteral("This month"));
  captureScreens(QStringLiteral("AnalyticsScreen-monthly"));

  // Yesterday's bar of this month opens that day in the Daily tab.
  const int today = QDate::currentDate().day();
  if (today > 1) {
    QQuickItem* yesterday = waitFor(QStringLiteral("chartTap%1").arg(today - 2));
    ASSERT_NE(yesterday, nullptr);
    scrollIntoView(yesterday);
    click(yesterday);
    ASSERT_NE(waitFor(QStringLiteral("analyticsDaily")), nullptr);
    EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("periodText")) != QStringLiteral("Today"); }))
        << textOf(QStringLiteral("periodText")).toStdString();
  }

  click(QStringLiteral("analyticsTab2"));
  ASSERT_NE(waitFor(QStringLiteral("analyticsYearly")), nullptr);
  EXPECT_FALSE(textOf(QStringLiteral("yoyTileValue")).isEmpty());
  captureScreens(QStringLiteral("AnalyticsScreen-yearly"));

  // With the server's daily report failing, a new opening shows the
  // device's figures under the notice.
  backend().injectFault("GET", "/reports/daily", {.status = 500, .body = R"({"error":{"code":"INTERNAL_ERROR"}})"});
  click(QStringLiteral("analyticsBack"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));
  pushRoute(QStringLiteral("/analytics"));
  ASSERT_NE(waitFor(QStringLiteral("analyticsLocalNotice"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("dailyRevenueTileValue")), QStringLiteral("89,000 FCFA"));
  captureScreens(QStringLiteral("AnalyticsScreen-local"));

  // The day before: the device's figures of that day, the next step open again.
  click(QStringLiteral("periodPrevious"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("periodText")) != QStringLiteral("Today"); }));
  EXPECT_NE(waitFor(QStringLiteral("analyticsLocalNotice")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
