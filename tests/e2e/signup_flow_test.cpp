// The owner sign-up in the real window with the development verifier: from
// the welcome screen through the phone, the code, the PIN, the name, the
// skipped e-mail, the store type and the store details to the dashboard
// route; then the new account signs in with its new PIN.
#include <QQuickItem>

#include <X11/keysym.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

constexpr const char* kNewPhone = "699123456";  // national digits, Cameroon
constexpr const char* kNewPin = "2468";

class SignUpWindowTest : public AppWindowTest {
 protected:
  // Clicks the field named `name` and types `text` into it.
  void fill(const QString& name, const std::string& text) {
    click(name);
    settle(100ms);
    type(text);
  }
  // Taps the PIN pad's keys.
  void tapPin(const std::string& digits) {
    for (char d : digits) click(QStringLiteral("key") + QChar::fromLatin1(d));
  }
};

TEST_F(SignUpWindowTest, ANewOwnerSignsUpToTheDashboardAndSignsInWithTheNewPin) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("logInButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();

  // An unknown number offers the sign-up.
  fill(QStringLiteral("phoneField"), kNewPhone);
  key(XK_Return);
  ASSERT_NE(waitFor(QStringLiteral("createAccountLink")), nullptr);
  click(QStringLiteral("createAccountLink"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/phone"))) << location().toStdString();

  fill(QStringLiteral("signupPhoneField"), kNewPhone);
  click(QStringLiteral("signupContinue"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/otp"))) << location().toStdString();
  const auto checks = requestsTo("POST", "/auth/register/check-phone");
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(checks.back().body)["phone"], std::string("+237") + kNewPhone);

  // The development verifier answers; the boxes open.
  QQuickItem* firstBox = waitFor(QStringLiteral("otpBox0"));
  ASSERT_NE(firstBox, nullptr);
  ASSERT_TRUE(waitUntil([&] { return firstBox->isEnabled(); }));
  click(firstBox);
  type("123456");
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/pin"))) << location().toStdString();
  EXPECT_EQ(requestsTo("POST", "/auth/register/verify-phone/send-code").size(), 1u);

  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type(kNewPin);  // the keyboard feeds the pad
  settle(600ms);  // the confirmation opens 300 ms after the fourth digit
  tapPin(kNewPin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/name"))) << location().toStdString();
  EXPECT_EQ(requestsTo("POST", "/auth/set-pin").size(), 1u);

  fill(QStringLiteral("nameField"), "Alain Owner");
  click(QStringLiteral("nameNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/email"))) << location().toStdString();

  // The name page's button may still be leaving while the e-mail page's shows.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("buttonLabel")) == QStringLiteral("Skip for now"); }))
      << textOf(QStringLiteral("buttonLabel")).toStdString();
  click(QStringLiteral("emailNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/store-type"))) << location().toStdString();

  click(QStringLiteral("category_grocery"));
  click(QStringLiteral("storeTypeNext"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/signup/store-detail"))) << location().toStdString();

  fill(QStringLiteral("storeNameField"), "Chez Alain");
  fill(QStringLiteral("cityField"), "Douala");
  click(QStringLiteral("createStore"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"), 15s)) << location().toStdString();

  const auto setups = requestsTo("POST", "/auth/complete-setup");
  ASSERT_EQ(setups.size(), 1u);
  const auto sent = nlohmann::json::parse(setups[0].body);
  EXPECT_EQ(sent["fullName"], "Alain Owner");
  EXPECT_TRUE(sent["email"].is_null());
  EXPECT_EQ(sent["storeCategory"], "grocery");
  EXPECT_EQ(sent["storeName"], "Chez Alain");
  EXPECT_EQ(sent["storeCity"], "Douala");

  // The new account opens with its new PIN (asked of the backend directly:
  // the application has no sign-out screen yet).
  httplib::Client client("127.0.0.1", backend().port());
  const nlohmann::json login = {{"phone", std::string("+237") + kNewPhone}, {"pin", kNewPin}};
  const auto answer = client.Post("/api/v1/auth/login", login.dump(), "application/json");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200) << answer->body;
}

}  // namespace
}  // namespace qiro::e2e
