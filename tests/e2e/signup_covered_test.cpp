// Screens left below the top page keep quiet: during the owner sign-up, a
// store setup that the backend refuses is reported once, by the store
// details screen, and the create-PIN screen far below neither shows it again
// nor wakes its keypad up.
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// Counts the messages a snack-bar host starts showing.
class SnackCounter : public QObject {
  Q_OBJECT
 public:
  int shown = 0;
  QStringList messages;

 public slots:
  // The signal carries no value, so the slot reads the message from the sender. A change that
  // leaves `showing` false, such as a message going away, is not counted.
  void onCurrentChanged() {
    QObject* host = sender();
    if (!host || !host->property("showing").toBool()) return;
    ++shown;
    messages << host->property("message").toString();
  }
};

// Every object named `name` in the window's item tree, shown or not.
QObject* findAnywhere(QQuickItem* item, const QString& name) {
  // Depth first, and the first match wins. Direct QObject children are checked as well as child
  // items, because state objects without a visual part do not appear in childItems(). The search
  // descends through items only, so an object nested inside a non-visual one is not found.
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QObject* child : item->children()) {
    if (child->objectName() == name) return child;
  }
  for (QQuickItem* child : item->childItems()) {
    if (QObject* found = findAnywhere(child, name)) return found;
  }
  return nullptr;
}

class CoveredScreenWindowTest : public AppWindowTest {
 protected:
  void fill(const QString& name, const std::string& text) {
    // Typed keys go to the focused item, so the click comes first and the pause gives the focus
    // time to arrive.
    click(name);
    settle(100ms);
    type(text);
  }
};

TEST_F(CoveredScreenWindowTest, AFailedStoreSetupIsReportedOnceAndOnlyByTheTopPage) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("logInButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
  fill(QStringLiteral("phoneField"), "699123457");
  key(XK_Return);
  click(QStringLiteral("createAccountLink"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/phone"))) << location().toStdString();
  fill(QStringLiteral("signupPhoneField"), "699123457");
  click(QStringLiteral("signupContinue"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/otp"))) << location().toStdString();
  QQuickItem* firstBox = waitFor(QStringLiteral("otpBox0"));
  ASSERT_NE(firstBox, nullptr);
  // The boxes start out disabled, and a click on a disabled item would not focus it, leaving the
  // code typed nowhere.
  ASSERT_TRUE(waitUntil([&] { return firstBox->isEnabled(); }));
  click(firstBox);
  type("123456");
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/pin"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type("2468");
  // The second entry confirms the first. The pause lets the confirmation step open, otherwise its
  // digits could arrive too early.
  settle(600ms);
  type("2468");
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/name"))) << location().toStdString();
  fill(QStringLiteral("nameField"), "Alain Owner");
  click(QStringLiteral("nameNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/email"))) << location().toStdString();
  click(QStringLiteral("emailNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/store-type"))) << location().toStdString();
  click(QStringLiteral("category_grocery"));
  click(QStringLiteral("storeTypeNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/store-detail"))) << location().toStdString();

  // Looked up by tree search because the screen is covered by later pages. The pointer is kept and
  // read again after the failure.
  QObject* createPin = findAnywhere(window()->contentItem(), QStringLiteral("createPinState"));
  ASSERT_NE(createPin, nullptr) << "the create-PIN screen is still in the stack";
  ASSERT_TRUE(createPin->property("loading").toBool()) << "its PIN was accepted: its keypad is inert";
  QObject* host = findAnywhere(window()->contentItem(), QStringLiteral("root"));
  ASSERT_NE(host, nullptr);
  SnackCounter snacks;
  // A string-based connect is only checked at run time. Without this assertion a missing signal
  // would leave the count at zero.
  ASSERT_TRUE(QObject::connect(host, SIGNAL(currentChanged()), &snacks, SLOT(onCurrentChanged())));

  // Set before the button is clicked, so that the setup request meets the 500 answer.
  backend().injectFault("POST", "/auth/complete-setup",
                        {.status = 500, .body = R"({"error":{"code":"INTERNAL_ERROR","message":"Setup failed"}})"});
  fill(QStringLiteral("storeNameField"), "Chez Alain");
  fill(QStringLiteral("cityField"), "Douala");
  click(QStringLiteral("createStore"));
  ASSERT_TRUE(waitUntil([&] { return snacks.shown > 0; })) << "the failure is reported";
  // A single request means that a second message could not come from a second attempt.
  ASSERT_EQ(requestsTo("POST", "/auth/complete-setup").size(), 1u);
  // Longer than one message is shown: a second one would have come up.
  settle(4s);
  EXPECT_EQ(snacks.shown, 1) << snacks.messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(location(), QStringLiteral("/signup/store-detail"));
  EXPECT_TRUE(createPin->property("loading").toBool()) << "the covered keypad stays inert";
  // All four digits of 2468 are still entered: the failure did not clear the covered pad.
  EXPECT_EQ(createPin->property("filled").toInt(), 4);
  // The one request is from the sign-up itself, so the covered screen has not sent its PIN again.
  EXPECT_EQ(requestsTo("POST", "/auth/set-pin").size(), 1u);
}

}  // namespace
}  // namespace qiro::e2e

#include "signup_covered_test.moc"
