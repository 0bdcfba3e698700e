// Handsets in the real window: the owner looks devices up by IMEI once the
// store's pull has brought the demo passports.
#include <QQuickItem>

#include <X11/keysym.h>

#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// The demo passports (the development backend's seed).
const std::string kInStockImei = "352099001761614";
const std::string kBlockedImei = "356938035643809";

class HandsetsWindowTest : public AppWindowTest {
 protected:
  // Types `imei` into the empty query field and searches until a card shows
  // `status` (the store's pull may still be bringing the passports).
  bool lookUp(const std::string& imei, const QString& status) {
    QQuickItem* field = waitFor(QStringLiteral("queryField"));
    if (!field) return false;
    click(field);
    for (int i = 0; i < 20; ++i) key(XK_BackSpace);
    type(imei);
    key(XK_Return);
    return waitUntil(
        [&] {
          if (findByPrefixShowing(QStringLiteral("statusText"), status)) return true;
          if (QQuickItem* search = find(QStringLiteral("searchButton")); search && search->isEnabled()) {
            click(search);
          }
          settle(500ms);
          return findByPrefixShowing(QStringLiteral("statusText"), status) != nullptr;
        },
        30s);
  }
};

TEST_F(HandsetsWindowTest, LookingUpADeviceFindsItsPassport) {
  startApp();
  signInAsOwner();

  // The inventory's "Look up a device" pushes this route.
  pushRoute(QStringLiteral("/device-lookup"));
  ASSERT_NE(waitFor(QStringLiteral("passportLookupScreen")), nullptr);

  EXPECT_TRUE(lookUp(kInStockImei, QStringLiteral("In stock")));
  EXPECT_TRUE(lookUp(kBlockedImei, QStringLiteral("Blocked")));
  EXPECT_NE(waitFor(QStringLiteral("blockedBanner")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
