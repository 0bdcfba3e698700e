// Keyboard focus on pushed pages in the real window: once a page with a text
// field (or the code boxes) has finished entering, what the user types goes
// into that field without a click first.
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>

#include <memory>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

struct PushedPage {
  const char* name;      // test name
  const char* location;  // pushed on top of the welcome screen
  QVariant (*extra)();   // the route's extra
  const char* field;     // objectName of the item that must receive the keys
  const char* typed;
  const char* expected;  // the field's text afterwards
};

QVariant noExtra() { return {}; }
QVariant setupToken() { return QStringLiteral("setup-token"); }
QVariant tokenAndName() {
  return QVariantMap{{QStringLiteral("setupToken"), QStringLiteral("setup-token")}, {QStringLiteral("name"), QStringLiteral("Alain")}};
}
QVariant storeDetails() {
  return QVariantMap{{QStringLiteral("setupToken"), QStringLiteral("setup-token")},
                     {QStringLiteral("name"), QStringLiteral("Alain")},
                     {QStringLiteral("email"), QVariant()},
                     {QStringLiteral("category"), QStringLiteral("grocery")}};
}
QVariant phone() { return QStringLiteral("+237699123456"); }

const PushedPage kPages[] = {
    {"OwnerPhone", "/login", noExtra, "phoneField", "670000001", "670000001"},
    {"SignUpName", "/signup/name", setupToken, "nameField", "Alain", "Alain"},
    {"SignUpEmail", "/signup/email", tokenAndName, "emailField", "a@b.cm", "a@b.cm"},
    {"StoreName", "/signup/store-detail", storeDetails, "storeNameField", "Chez", "Chez"},
    {"SalespersonEmail", "/sales/email", noExtra, "emailField", "v@q.cm", "v@q.cm"},
    // Two digits: the first box takes the first and hands on to the second.
    {"CodeBoxes", "/signup/otp", phone, "otpBox0", "12", "1"},
};

class PageFocusWindowTest : public AppWindowTest, public ::testing::WithParamInterface<PushedPage> {
 protected:
  // Pushes through the router the views follow, as a screen's state would.
  void push(const char* location, const QVariant& extra) {
    QQmlComponent probe(engine());
    probe.setData("import QtQml\nimport Qiro.Router\nQtObject { readonly property QtObject router: Router }",
                  QUrl(QStringLiteral("qrc:/e2e/RouterHandle.qml")));
    std::unique_ptr<QObject> handle(probe.create());
    ASSERT_NE(handle, nullptr) << probe.errorString().toStdString();
    QObject* router = handle->property("router").value<QObject*>();
    ASSERT_NE(router, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(router, "pushTo", Q_ARG(QString, QString::fromLatin1(location)),
                                          Q_ARG(QVariant, extra)));
  }
};

TEST_P(PageFocusWindowTest, TypingRightAfterThePushGoesIntoTheField) {
  const PushedPage& page = GetParam();
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  settle(400ms);

  push(page.location, page.extra());
  ASSERT_TRUE(waitForLocation(QString::fromLatin1(page.location))) << location().toStdString();
  QQuickItem* field = waitFor(QString::fromLatin1(page.field));
  ASSERT_NE(field, nullptr);
  // The code boxes open once the code is sent.
  ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); }));
  // The page has finished entering (on a loaded machine that takes longer
  // than its 320 ms); the user types at once.
  QQuickItem* stack = find(QStringLiteral("pageStack"));
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));
  settle(50ms);

  type(page.typed);
  EXPECT_TRUE(waitUntil([&] { return textOf(QString::fromLatin1(page.field)) == QString::fromLatin1(page.expected); },
                        3s))
      << page.field << " holds \"" << textOf(QString::fromLatin1(page.field)).toStdString() << "\"";
}

INSTANTIATE_TEST_SUITE_P(PushedPages, PageFocusWindowTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PushedPage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qiro::e2e
