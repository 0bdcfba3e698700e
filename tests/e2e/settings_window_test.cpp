// Settings in the real window: the owner and the salesperson open their
// settings page and sign out through the confirmation, which lands on the
// welcome screen after one sign-out request.
#include <QQmlComponent>
#include <QQuickItem>

#include <algorithm>
#include <memory>

#include "app_window.h"

namespace qiro::e2e {
namespace {

namespace demo = devbackend::demo;

class SettingsWindowTest : public AppWindowTest {
 protected:
  // Opens /settings above the home page as its settings button does (the
  // home pages are placeholders in this build: the route is pushed through
  // the router, everything after it is real input).
  void openSettings() {
    QQmlComponent component(engine());
    component.setData("import QtQml\nimport Qiro.Router\nQtObject { Component.onCompleted: Router.pushTo('/settings') }",
                      QUrl(QStringLiteral("qrc:/e2e/OpenSettings.qml")));
    std::unique_ptr<QObject> opener(component.create());
    ASSERT_TRUE(opener) << component.errorString().toStdString();
    ASSERT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();
  }

  // From the settings page: "Log Out", then "Log Out" in the confirmation.
  void logOutFromSettings() {
    QQuickItem* scroller = waitFor(QStringLiteral("settingsScroller"));
    ASSERT_NE(scroller, nullptr);
    settle(400ms);  // the page has entered
    // "Log Out" is near the end of the page: scrolled into view first, as the wheel would.
    const qreal bottom = scroller->property("contentHeight").toReal() - scroller->height();
    scroller->setProperty("contentY", std::max<qreal>(0, bottom));
    settle(300ms);
    QQuickItem* button = waitFor(QStringLiteral("logOutButton"));
    ASSERT_NE(button, nullptr);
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
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("logInButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
  click(QStringLiteral("phoneField"));
  type("670000001");
  click(QStringLiteral("continueButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login/pin"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type(demo::kOwnerPin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/store-picker"))) << location().toStdString();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = findByPrefix(QStringLiteral("storeCard_"))) != nullptr; }));
  settle(400ms);
  click(card);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();

  openSettings();
  ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
  logOutFromSettings();
}

TEST_F(SettingsWindowTest, TheSalespersonSignsOutFromTheirSettingsPage) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("salespersonLink"));
  ASSERT_NE(waitFor(QStringLiteral("emailField")), nullptr);
  settle(400ms);
  click(QStringLiteral("emailField"));
  type(demo::kSalespersonEmail);
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("foundCard")), nullptr);
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type(demo::kSalespersonPin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/salesperson"), 15s)) << location().toStdString();

  openSettings();
  ASSERT_NE(waitFor(QStringLiteral("salespersonSettings")), nullptr);
  logOutFromSettings();
}

}  // namespace
}  // namespace qiro::e2e
