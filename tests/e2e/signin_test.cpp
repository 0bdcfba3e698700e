// The sign-in flows in the real window: welcome, the owner's phone and PIN,
// the store picker and the dashboard route, against the development backend's
// demo account (two stores).
#include <QProcess>
#include <QQuickItem>

#include <X11/keysym.h>

#include "app_window.h"

namespace qiro::e2e {
namespace {

namespace demo = devbackend::demo;

class SignInWindowTest : public AppWindowTest {
 protected:
  // From the welcome screen to the PIN step of the demo owner.
  void reachThePinStep() {
    ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
    click(QStringLiteral("logInButton"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
    click(QStringLiteral("phoneField"));
    type("670000001");
    click(QStringLiteral("continueButton"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("/login/pin"))) << location().toStdString();
    ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
    settle(400ms);  // the page has entered
  }
  // Deletes the session keyring's login collection: the Secret Service then
  // has no keyring to keep anything in, as on a desktop that never made one.
  static void deleteLoginKeyring() {
    QProcess call;
    call.start(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.freedesktop.secrets"),
                QStringLiteral("/org/freedesktop/secrets/collection/login"),
                QStringLiteral("org.freedesktop.Secret.Collection.Delete")});
    ASSERT_TRUE(call.waitForFinished(10000));
    ASSERT_EQ(call.exitCode(), 0) << call.readAllStandardError().toStdString();
  }
};

TEST_F(SignInWindowTest, TheWelcomeScreenOpensTheOwnerLoginOnARealClick) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("welcomeScreen")), nullptr);
  click(QStringLiteral("logInButton"));
  EXPECT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
  EXPECT_NE(waitFor(QStringLiteral("phoneField")), nullptr);
}

TEST_F(SignInWindowTest, TheDemoOwnerSignsInPicksAStoreAndReachesTheDashboard) {
  startApp();
  reachThePinStep();
  ASSERT_EQ(requestsTo("POST", "/auth/login/request").size(), 1u);
  EXPECT_NE(requestsTo("POST", "/auth/login/request")[0].body.find(demo::kOwnerPhone), std::string::npos);

  type(demo::kOwnerPin);  // the physical keyboard on the PIN pad
  ASSERT_TRUE(waitForLocation(QStringLiteral("/store-picker"))) << location().toStdString();
  const auto logins = requestsTo("POST", "/auth/login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_NE(logins[0].body.find(std::string("\"phone\":\"") + demo::kOwnerPhone + "\""), std::string::npos)
      << logins[0].body;

  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = findByPrefix(QStringLiteral("storeCard_"))) != nullptr; }));
  settle(400ms);
  click(card);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();
}

TEST_F(SignInWindowTest, AWrongPinShowsTheAttemptsLeftAndTheOwnerCanTryAgain) {
  startApp();
  reachThePinStep();
  // Clicks on the pad's keys this time.
  for (const char* key : {"key9", "key9", "key9", "key9"}) click(QString::fromLatin1(key));
  ASSERT_TRUE(waitUntil([&] { return !textOf(QStringLiteral("messageText")).isEmpty(); }))
      << location().toStdString();
  EXPECT_EQ(textOf(QStringLiteral("messageText")), QStringLiteral("Wrong PIN. 4 attempts remaining."));
  EXPECT_EQ(location(), QStringLiteral("/login/pin"));

  type(demo::kOwnerPin);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/store-picker"))) << location().toStdString();
  EXPECT_EQ(requestsTo("POST", "/auth/login").size(), 2u);
}

TEST_F(SignInWindowTest, WithoutALoginKeyringTheSignInSaysWhatToFixAndKeepsThePhone) {
  deleteLoginKeyring();
  startApp();
  reachThePinStep();
  type(demo::kOwnerPin);
  ASSERT_TRUE(waitUntil([&] { return !textOf(QStringLiteral("messageText")).isEmpty(); }))
      << location().toStdString();
  EXPECT_EQ(textOf(QStringLiteral("messageText")),
            QStringLiteral("Qiro keeps your sign-in in the system keyring, and none is available: unlock or create "
                           "a login keyring, then try again."));
  EXPECT_EQ(location(), QStringLiteral("/login/pin"));
  ASSERT_EQ(requestsTo("POST", "/auth/login").size(), 1u);

  // Back on the phone step, the number typed is still there.
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
  settle(400ms);
  EXPECT_TRUE(textOf(QStringLiteral("phoneField")).contains(QStringLiteral("670000001")))
      << textOf(QStringLiteral("phoneField")).toStdString();
}

}  // namespace
}  // namespace qiro::e2e
