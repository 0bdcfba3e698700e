// The owner's account in the real window: the profile's new name reaches
// the settings hub; the PIN change refuses a wrong current PIN and then
// takes 1234 → 4321, which the next sign-in needs; the account deletion
// sends nothing that deletes before the backend confirmed the PIN, and ends
// on the welcome screen with the account gone from the backend.
#include <QQuickItem>

#include <X11/keysym.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

constexpr const char* kNewPin = "4321";

class AccountWindowTest : public AppWindowTest {
 protected:
  void openSettings() {
    pushRoute(QStringLiteral("/settings"));
    ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
    settle(400ms);
  }

  // Clicks a settings row, scrolled into view first.
  void clickRow(const QString& name) {
    QQuickItem* row = waitFor(name);
    ASSERT_NE(row, nullptr) << name.toStdString();
    scrollIntoView(row);
    click(row);
  }

  // The PIN field of the change-PIN screen's current step takes `pin`.
  void enterStepPin(int step, const std::string& pin) {
    const QString name = QStringLiteral("pinInput%1").arg(step);
    QQuickItem* input = waitFor(name);
    ASSERT_NE(input, nullptr) << name.toStdString();
    click(input);
    type(pin);
    ASSERT_TRUE(waitUntil([&] { return textOf(name).size() == static_cast<int>(pin.size()); }));
  }

  void tapDeleteKeys(const std::string& digits) {
    for (const char d : digits) click(QStringLiteral("deleteKey") + QChar(d));
  }

  bool ownerExists() {
    httplib::Client client("127.0.0.1", backend().port());
    const nlohmann::json body = {{"phone", devbackend::demo::kOwnerPhone}};
    const auto answer = client.Post("/api/v1/auth/register/check-phone", body.dump(), "application/json");
    return !answer || nlohmann::json::parse(answer->body)["data"]["registered"].get<bool>();
  }
};

TEST_F(AccountWindowTest, ProfilePinAndDeletionAsTheOwnerMeetsThem) {
  startApp();
  signInAsOwner();
  openSettings();

  // Edit profile: a new name, shown by the hub once saved.
  click(QStringLiteral("editProfile"));
  ASSERT_NE(waitFor(QStringLiteral("editProfileScreen")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("EditProfileScreen"));
  click(QStringLiteral("fullNameField"));
  key(XK_End);
  for (int i = 0; i < 40; ++i) key(XK_BackSpace);
  type("Awa Fotso");
  click(QStringLiteral("saveProfileButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("profileName")) == QStringLiteral("Awa Fotso"); }))
      << textOf(QStringLiteral("profileName")).toStdString();
  const auto patches = requestsTo("PATCH", "/auth/profile");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(patches.front().body)["fullName"], "Awa Fotso");

  // Change PIN: 0000 is refused on step 0, then 1234 → 4321 twice.
  settle(400ms);
  clickRow(QStringLiteral("changePinRow"));
  ASSERT_NE(waitFor(QStringLiteral("changePinScreen")), nullptr);
  settle(500ms);
  // The current PIN's field has the keyboard once the screen is shown.
  EXPECT_TRUE(waitUntil([&] {
    QQuickItem* field = find(QStringLiteral("pinInput0"));
    return field && field->hasActiveFocus();
  }));
  captureScreens(QStringLiteral("ChangePinScreen"));
  enterStepPin(0, "0000");
  click(QStringLiteral("pinPrimaryButton"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("pinError")) == QStringLiteral("Your current PIN is incorrect."); }))
      << textOf(QStringLiteral("pinError")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("pinInput0")), QString());
  captureScreens(QStringLiteral("ChangePinScreen-wrong"));
  enterStepPin(0, devbackend::demo::kOwnerPin);
  click(QStringLiteral("pinPrimaryButton"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("pinStepCaption")) == QStringLiteral("Step 2 of 3"); }));
  settle(500ms);
  enterStepPin(1, kNewPin);
  click(QStringLiteral("pinPrimaryButton"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("pinStepCaption")) == QStringLiteral("Step 3 of 3"); }));
  settle(500ms);
  enterStepPin(2, kNewPin);
  captureScreens(QStringLiteral("ChangePinScreen-confirm"));
  click(QStringLiteral("pinPrimaryButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();
  EXPECT_EQ(requestsTo("POST", "/auth/change-pin").size(), 1u);

  // Sign out, and back in with the new PIN.
  settle(400ms);
  clickRow(QStringLiteral("logOutButton"));
  QQuickItem* confirm = waitFor(QStringLiteral("logOutConfirm"));
  ASSERT_NE(confirm, nullptr);
  settle(400ms);
  click(confirm);
  signInAsOwner(QString::fromUtf8(devbackend::demo::kFirstStoreName), kNewPin);
  openSettings();

  // Delete the account: the old PIN is refused with nothing deleted, the
  // new one deletes it and the app lands on the welcome screen.
  clickRow(QStringLiteral("deleteAccountRow"));
  ASSERT_NE(waitFor(QStringLiteral("deleteAccountWarningScreen")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("DeleteAccountWarningScreen"));
  click(QStringLiteral("deleteMyAccountButton"));
  ASSERT_NE(waitFor(QStringLiteral("deleteAccountPinScreen")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("DeleteAccountPinScreen"));
  QQuickItem* keypad = waitFor(QStringLiteral("deleteNumpad"));
  ASSERT_NE(keypad, nullptr);
  const qreal keypadY = keypad->mapToScene(QPointF(0, 0)).y();
  tapDeleteKeys(devbackend::demo::kOwnerPin);
  ASSERT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("deletePinMessage")) == QStringLiteral("Your current PIN is incorrect.");
  })) << textOf(QStringLiteral("deletePinMessage")).toStdString();
  EXPECT_TRUE(requestsTo("DELETE", "/account/delete").empty());
  // The message takes no room from the keys: they stay where the finger is.
  settle(300ms);
  EXPECT_EQ(keypad->mapToScene(QPointF(0, 0)).y(), keypadY);
  captureScreens(QStringLiteral("DeleteAccountPinScreen-wrong"));

  // The backend refuses the deletion once: the owner stays signed in as before,
  // and the next try, typed on the keyboard, deletes.
  backend().injectFault("DELETE", "/account/delete",
                        {.status = 500, .body = R"({"error":{"code":"INTERNAL_ERROR","message":"boom"}})", .times = 1});
  type(kNewPin);
  ASSERT_TRUE(waitUntil([&] {
    return !textOf(QStringLiteral("deletePinMessage")).trimmed().isEmpty() && requestsTo("DELETE", "/account/delete").size() == 1;
  }, 15s)) << textOf(QStringLiteral("deletePinMessage")).toStdString();
  EXPECT_EQ(keypad->mapToScene(QPointF(0, 0)).y(), keypadY);
  type(kNewPin);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  EXPECT_EQ(requestsTo("DELETE", "/account/delete").size(), 2u);
  EXPECT_FALSE(ownerExists());
}

}  // namespace
}  // namespace qiro::e2e
