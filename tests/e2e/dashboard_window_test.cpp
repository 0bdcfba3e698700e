// The owner dashboard in the real window: the demo owner signs in, picks
// "Boutique Akwa", sees the seeded figures once the store's pull has run,
// then, with the window narrowed below 900 px, opens Settings from More.
#include <QQuickItem>
#include <QQuickWindow>

#include "app_window.h"
#include "seed_dashboard.h"

namespace qiro::e2e {
namespace {

namespace demo = devbackend::demo;

using DashboardWindowTest = AppWindowTest;

TEST_F(DashboardWindowTest, TheOwnerSeesTheSeededFiguresAndReachesSettingsFromMoreOnANarrowWindow) {
  startApp();
  signInAsOwner();
  EXPECT_EQ(textOf(QStringLiteral("dashboardTitle")), QString::fromUtf8(demo::kFirstStoreName));

  // The pull brings the seeded sales and the server's full refund of one of
  // them (89,000 sold, 78,000 refunded); the figure counts up to the rest.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("heroRevenue")) == QStringLiteral("11,000 FCFA"); }, 20s))
      << textOf(QStringLiteral("heroRevenue")).toStdString();
  EXPECT_FALSE(requestsTo("GET", "/sales").empty());
  EXPECT_NE(find(QStringLiteral("topProducts")), nullptr);  // wide: the top products are there
  captureScreens(QStringLiteral("DashboardScreen"));

  window()->setWidth(850);
  ASSERT_NE(waitFor(QStringLiteral("dashboardBottomBar")), nullptr);
  settle(300ms);
  click(QStringLiteral("homeTab2"));
  ASSERT_NE(waitFor(QStringLiteral("ownerMorePage")), nullptr);
  QQuickItem* list = waitFor(QStringLiteral("ownerMoreList"));
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");  // Settings is the last row
  QQuickItem* settingsRow = waitFor(QStringLiteral("moreRow_/settings"));
  ASSERT_NE(settingsRow, nullptr);
  settle(400ms);
  click(settingsRow);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();
}

}  // namespace
}  // namespace qiro::e2e
