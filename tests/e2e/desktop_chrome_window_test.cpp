// The desktop chrome in the real window: the navigation sidebar of a window
// 1280 × 720 scrolls to the items below the fold with a bar that says so,
// and a section screen opened from the sidebar keeps a way home once the
// window is narrowed below 900 px and the sidebar goes.
#include <QQuickItem>
#include <QQuickWindow>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class DesktopChromeWindowTest : public AppWindowTest {
 protected:
  // Resizes the real window and waits until the view has followed.
  void resizeWindow(int width) {
    window()->resize(width, 720);
    ASSERT_TRUE(waitUntil([&] { return window()->width() == width; })) << window()->width();
    settle(400ms);
  }
  // The item's vertical span in the scene.
  static std::pair<double, double> sceneSpan(QQuickItem* item) {
    const QPointF top = item->mapToScene(QPointF(0, 0));
    return {top.y(), top.y() + item->height()};
  }
};

TEST_F(DesktopChromeWindowTest, TheSidebarAt1280By720ScrollsToItsLastItemsWithAVisibleBar) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  QQuickItem* list = waitFor(QStringLiteral("sidebarItems"));
  ASSERT_NE(list, nullptr);
  // The first store offers services: Services, Jobs, Commissions and the
  // rest lie below the fold.
  QQuickItem* last = waitFor(QStringLiteral("navItem:/gamification"));
  ASSERT_NE(last, nullptr);
  EXPECT_GT(sceneSpan(last).second, sceneSpan(list).second);

  QQuickItem* bar = waitFor(QStringLiteral("sidebarScrollBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_LT(bar->property("size").toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(bar->property("position").toDouble(), 0.0);

  scrollIntoView(last);
  EXPECT_GT(bar->property("position").toDouble(), 0.0);
  ASSERT_NE(find(QStringLiteral("sidebarScrollBar")), nullptr) << "the bar stays in view";
  click(last);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/gamification"))) << location().toStdString();
}

TEST_F(DesktopChromeWindowTest, ASectionScreenOpenedFromTheSidebarLeadsHomeOnceTheWindowIsNarrow) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  const QString sections[] = {QStringLiteral("/jobs"), QStringLiteral("/services"), QStringLiteral("/employees"),
                              QStringLiteral("/commissions")};
  for (const QString& section : sections) {
    SCOPED_TRACE(section.toStdString());
    const QString navName = QStringLiteral("navItem:") + section;
    QQuickItem* nav = waitFor(navName);
    ASSERT_NE(nav, nullptr);
    scrollIntoView(nav);
    nav = find(navName);
    ASSERT_NE(nav, nullptr);
    click(nav);
    ASSERT_TRUE(waitForLocation(section)) << location().toStdString();
    settle(400ms);
    // Wide: the sidebar is the way around, no home bar.
    EXPECT_NE(find(QStringLiteral("desktopSidebar")), nullptr);
    EXPECT_EQ(find(QStringLiteral("narrowHomeButton")), nullptr);

    resizeWindow(800);
    EXPECT_EQ(find(QStringLiteral("desktopSidebar")), nullptr);
    QQuickItem* home = waitFor(QStringLiteral("narrowHomeButton"));
    ASSERT_NE(home, nullptr) << "no way back on a narrow " << section.toStdString();
    click(home);
    EXPECT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();

    resizeWindow(1280);
    ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));
    // The dashboard has built its wide layout, sidebar and all, anew.
    settle(1000ms);
  }
}

}  // namespace
}  // namespace qiro::e2e
