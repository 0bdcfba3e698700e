// Settings in the real window: the owner and the salesperson open their
// settings page and sign out through the confirmation, which lands on the
// welcome screen after one sign-out request.
#include <QQuickItem>

#include <algorithm>

#include "app_window.h"

namespace qiro::e2e {
namespace {


class SettingsWindowTest : public AppWindowTest {
 protected:
  // From the settings page: "Log Out", then "Log Out" in the confirmation.
  void logOutFromSettings() {
    ASSERT_NE(waitFor(QStringLiteral("settingsScroller")), nullptr);
    settle(400ms);  // the page has entered
    // "Log Out" is near the end of the page, which grows as its sections
    // load: scrolled into view first, as the wheel would.
    QQuickItem* button = waitFor(QStringLiteral("logOutButton"));
    ASSERT_NE(button, nullptr);
    scrollIntoView(button);
    click(button);
    QQuickItem* confirm = waitFor(QStringLiteral("logOutConfirm"));
    ASSERT_NE(confirm, nullptr);
    settle(400ms);  // the sheet has risen
    click(confirm);
    EXPECT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
    EXPECT_TRUE(waitUntil([&] { return requestsTo("POST", "/auth/logout").size() == 1; }));
  }
};

TEST_F(SettingsWindowTest, TheOwnerSignsOutFromTheSettingsHub) {
  startApp();
  signInAsOwner();

  // The home pages' settings buttons push this route.
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
  logOutFromSettings();
}

TEST_F(SettingsWindowTest, TheSalespersonSignsOutFromTheirSettingsPage) {
  startApp();
  signInAsSalesperson();

  // The home pages' settings buttons push this route.
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("salespersonSettings")), nullptr);
  logOutFromSettings();
}

}  // namespace
}  // namespace qiro::e2e
