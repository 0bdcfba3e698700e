// Typing through a form in the real window with the keyboard alone: Tab
// goes to the next field and types nothing, Enter runs the step's action.
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>

#include <X11/keysym.h>

#include <nlohmann/json.hpp>

#include <memory>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class TextEntryWindowTest : public AppWindowTest {
 protected:
  // Waits until the page stack has finished moving.
  void waitForSettledPage() {
    QQuickItem* stack = find(QStringLiteral("pageStack"));
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));
    settle(100ms);
  }
};

// The store details of the sign-up: the name, Tab, the city, Enter. The
// server receives the name and the city apart, with no tab in either.
TEST_F(TextEntryWindowTest, StoreDetailsTabToTheCityAndEnterCreatesTheStore) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  QQmlComponent probe(engine());
  probe.setData("import QtQml\nimport Qiro.Router\nQtObject { readonly property QtObject router: Router }",
                QUrl(QStringLiteral("qrc:/e2e/RouterHandle.qml")));
  std::unique_ptr<QObject> handle(probe.create());
  ASSERT_NE(handle, nullptr) << probe.errorString().toStdString();
  const QVariantMap extra{{QStringLiteral("setupToken"), QStringLiteral("setup-token")},
                          {QStringLiteral("name"), QStringLiteral("Alain")},
                          {QStringLiteral("email"), QVariant()},
                          {QStringLiteral("category"), QStringLiteral("grocery")}};
  ASSERT_TRUE(QMetaObject::invokeMethod(handle->property("router").value<QObject*>(), "pushTo",
                                        Q_ARG(QString, QStringLiteral("/signup/store-detail")),
                                        Q_ARG(QVariant, QVariant(extra))));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/store-detail"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("storeNameField")), nullptr);
  waitForSettledPage();

  type("Boutique Test");
  key(XK_Tab);
  type("Douala");
  EXPECT_EQ(textOf(QStringLiteral("storeNameField")), QStringLiteral("Boutique Test"));
  EXPECT_EQ(textOf(QStringLiteral("cityField")), QStringLiteral("Douala"));
  key(XK_Return);
  ASSERT_TRUE(waitUntil([&] { return !requestsTo("POST", "/auth/complete-setup").empty(); }));
  const auto sent = nlohmann::json::parse(requestsTo("POST", "/auth/complete-setup").front().body);
  EXPECT_EQ(sent["storeName"], "Boutique Test");
  EXPECT_EQ(sent["storeCity"], "Douala");
}

// The salesperson's e-mail step: Enter looks the address up, Enter again
// goes on to the PIN, and the PIN typed next reaches the PIN pad, not the
// e-mail field.
TEST_F(TextEntryWindowTest, SalespersonSignsInWithTheKeyboardAlone) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("salespersonLink"));
  ASSERT_NE(waitFor(QStringLiteral("emailField")), nullptr);
  waitForSettledPage();
  type(devbackend::demo::kSalespersonEmail);
  key(XK_Return);
  ASSERT_NE(waitFor(QStringLiteral("foundCard")), nullptr);
  key(XK_Return);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/sales/pin"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  waitForSettledPage();
  type(devbackend::demo::kSalespersonPin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/salesperson"), 15s))
      << location().toStdString() << "; the e-mail field holds \"" << textOf(QStringLiteral("emailField")).toStdString()
      << "\"";
}

}  // namespace
}  // namespace qiro::e2e
