// The inventory list in the real window: the demo owner signs in, opens
// Inventory, finds a product by search, walks the stock tabs over the seeded
// low, out-of-stock and deleted products, and opens "Sitting too long" from
// the device menu.
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class InventoryWindowTest : public AppWindowTest {
 protected:
  // A product card of the list on screen that shows `name`.
  QQuickItem* card(const char* name) const {
    return findByPrefixShowing(QStringLiteral("productCard_"), QString::fromUtf8(name));
  }
};

TEST_F(InventoryWindowTest, TheOwnerSearchesWalksTheTabsAndOpensStaleStockFromTheDeviceMenu) {
  startApp();
  signInAsOwner();
  // The dashboard's pull brings the store's handsets along with its sales.
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("heroRevenue")) == QStringLiteral("11,000 FCFA"); }, 20s));
  pushRoute(QStringLiteral("/inventory"));
  ASSERT_NE(waitFor(QStringLiteral("inventoryScreen")), nullptr);

  // The refresh from the server brings the store's products.
  ASSERT_TRUE(waitUntil([&] { return card("Samsung Galaxy A14") && card("Phone case"); }, 20s));
  EXPECT_TRUE(textOf(QStringLiteral("productCount")).endsWith(QStringLiteral(" products")))
      << textOf(QStringLiteral("productCount")).toStdString();
  EXPECT_NE(find(QStringLiteral("lowBadge")), nullptr);
  EXPECT_NE(find(QStringLiteral("outBadge")), nullptr);

  // Search: only the matching product stays.
  click(QStringLiteral("inventorySearch"));
  type("CASE");
  EXPECT_TRUE(waitUntil([&] { return card("Phone case") && !card("Samsung Galaxy A14"); }));
  for (int i = 0; i < 4; ++i) key(XK_BackSpace);
  EXPECT_TRUE(waitUntil([&] { return card("Samsung Galaxy A14") != nullptr; }));

  // The tabs.
  click(QStringLiteral("inventoryTab_1"));  // Low Stock
  EXPECT_TRUE(waitUntil([&] { return card("Phone case") && !card("Bluetooth speaker"); }));
  click(QStringLiteral("inventoryTab_2"));  // Out of Stock
  EXPECT_TRUE(waitUntil([&] { return card("Bluetooth speaker") && !card("Phone case"); }));
  click(QStringLiteral("inventoryTab_4"));  // Deleted
  EXPECT_TRUE(waitUntil([&] { return card("Old car charger") && !card("Bluetooth speaker"); }));
  click(QStringLiteral("inventoryTab_0"));  // All
  EXPECT_TRUE(waitUntil([&] { return card("Samsung Galaxy A14") != nullptr; }));
  captureScreens(QStringLiteral("InventoryScreen"));

  // The device menu, once the store's handsets are on the device.
  QQuickItem* deviceButton = waitFor(QStringLiteral("deviceMenuButton"), 20s);
  ASSERT_NE(deviceButton, nullptr);
  settle(300ms);
  click(deviceButton);
  QQuickItem* stale = waitFor(QStringLiteral("menuEntry_stale"));
  ASSERT_NE(stale, nullptr);
  settle(300ms);
  click(stale);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/stale-stock"))) << location().toStdString();
  EXPECT_NE(waitFor(QStringLiteral("staleStockScreen")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
