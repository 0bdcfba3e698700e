// The inventory list in the real window: the demo owner signs in, opens
// Inventory, finds a product by search, walks the stock tabs over the seeded
// low, out-of-stock and deleted products, and opens "Sitting too long" from
// the device menu.
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class InventoryWindowTest : public AppWindowTest {
 protected:
  // The popups the window shows now (their items in the window's popup
  // layer), lowest first.
  std::vector<QQuickItem*> popupsShown() const {
    std::vector<QQuickItem*> out;
    for (QQuickItem* layer : window()->contentItem()->childItems()) {
      if (!layer->inherits("QQuickOverlay")) continue;
      QList<QQuickItem*> items = layer->childItems();
      std::stable_sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
      for (QQuickItem* item : items) {
        if (item->isVisible() && item->opacity() > 0 && item->inherits("QQuickPopupItem")) out.push_back(item);
      }
    }
    return out;
  }
  static QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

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
  // The pointer rests on the button: a tooltip it shows is never drawn
  // beneath the menu the button opened.
  {
    const std::vector<QQuickItem*> shown = popupsShown();
    const auto menuAt =
        std::find_if(shown.begin(), shown.end(), [&](QQuickItem* popup) { return popup->isAncestorOf(stale); });
    ASSERT_NE(menuAt, shown.end()) << "the device menu is not in the popup layer";
    for (auto below = shown.begin(); below != menuAt; ++below) {
      EXPECT_FALSE(sceneRect(*below).intersects(sceneRect(*menuAt)))
          << "a popup under the menu overlaps it at (" << sceneRect(*below).x() << ", " << sceneRect(*below).y() << ")";
    }
  }
  captureScreens(QStringLiteral("InventoryScreen-device-menu"));
  // The switches of theme and language may have closed the menu.
  if (!find(QStringLiteral("menuEntry_stale"))) click(deviceButton);
  stale = waitFor(QStringLiteral("menuEntry_stale"));
  ASSERT_NE(stale, nullptr);
  settle(300ms);
  click(stale);
  EXPECT_TRUE(waitForLocation(QStringLiteral("/stale-stock"))) << location().toStdString();
  EXPECT_NE(waitFor(QStringLiteral("staleStockScreen")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e
