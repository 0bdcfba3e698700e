// The product page in the real window: the demo owner opens Inventory, picks
// "Wired earphones" (35 on hand: 25 and a seeded delivery of 10, cost
// 1,500), restocks 3 for a batch of 6,000, sees the list count move, finds
// the "+3" in the product's stock ledger, and the backend receives the
// restock, its stock movement and the new average cost (1,540).
#include <QQuickItem>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using ProductDetailWindowTest = AppWindowTest;

// The requests whose path ends with `suffix`.
std::vector<devbackend::RecordedRequest> endingWith(const std::vector<devbackend::RecordedRequest>& all,
                                                     const std::string& method, const std::string& suffix) {
  std::vector<devbackend::RecordedRequest> out;
  for (const auto& r : all) {
    if (r.method == method && r.path.ends_with(suffix)) out.push_back(r);
  }
  return out;
}

TEST_F(ProductDetailWindowTest, TheOwnerRestocksAProductAndFindsItInTheListTheLedgerAndTheBackend) {
  startApp();
  signInAsOwner();
  // The list is not redrawn by the sign-in's pull under the clicks below.
  ASSERT_TRUE(waitForStorePull());

  // The dashboard's Inventory entry pushes this route.
  pushRoute(QStringLiteral("/inventory"));
  const QString name = QStringLiteral("Wired earphones");
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = findByPrefixShowing(QStringLiteral("productCard_"), name)) != nullptr; },
                        20s));
  const QString cardName = card->objectName();
  const std::string productId = cardName.mid(QStringLiteral("productCard_").size()).toStdString();
  ASSERT_TRUE(waitUntil([&] {
    return findByPrefixShowing(cardName, QStringLiteral("35 in stock")) != nullptr;
  }));
  click(card);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/product-detail"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("productDetailScreen")), nullptr);
  captureScreens(QStringLiteral("ProductDetailScreen"));

  // Restock 3 for a batch of 6,000.
  click(QStringLiteral("restockButton"));
  ASSERT_NE(waitFor(QStringLiteral("quantityField")), nullptr);
  settle(400ms);  // the sheet has risen
  click(QStringLiteral("quantityField"));
  type("3");
  click(QStringLiteral("priceChangedSwitch"));
  click(waitFor(QStringLiteral("batchField")));
  type("6000");
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("previewAverage")) == QStringLiteral("1,540 FCFA"); }))
      << textOf(QStringLiteral("previewAverage")).toStdString();
  captureScreens(QStringLiteral("ProductDetailScreen-restock"));
  click(QStringLiteral("confirmRestockButton"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("quantityField")) == nullptr; }));
  EXPECT_TRUE(waitUntil([&] {
    return findByPrefixShowing(QStringLiteral("statusText"), QStringLiteral("38 in stock")) != nullptr;
  }));

  // The list shows the new count.
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/inventory")));
  EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(cardName, QStringLiteral("38 in stock")) != nullptr; }));

  // The product's stock ledger holds the "+3".
  click(waitFor(cardName));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/product-detail")));
  click(QStringLiteral("menuButton"));
  click(QStringLiteral("menu_history"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/stock-history")));
  EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("ledgerRow_"), QStringLiteral("+3")) != nullptr; }));
  captureScreens(QStringLiteral("StockHistoryScreen"));

  // The backend receives the restock, its movement and the new cost.
  const std::string productPath = "/products/" + productId;
  EXPECT_TRUE(waitUntil(
      [&] {
        const auto all = backend().requests();
        return !endingWith(all, "POST", productPath + "/restock").empty() &&
               !endingWith(all, "POST", "/stock-movements").empty() &&
               !endingWith(all, "PUT", productPath).empty();
      },
      30s));
  const auto all = backend().requests();
  const auto restocks = endingWith(all, "POST", productPath + "/restock");
  ASSERT_EQ(restocks.size(), 1U);
  EXPECT_NE(restocks[0].body.find("\"addQuantity\":3"), std::string::npos) << restocks[0].body;
  bool movementSent = false;
  for (const auto& r : endingWith(all, "POST", "/stock-movements")) {
    if (r.body.find(productId) != std::string::npos && r.body.find("\"delta\":3") != std::string::npos &&
        r.body.find("\"reason\":\"restock\"") != std::string::npos) {
      movementSent = true;
    }
  }
  EXPECT_TRUE(movementSent);
  const auto costs = endingWith(all, "PUT", productPath);
  ASSERT_FALSE(costs.empty());
  EXPECT_NE(costs.back().body.find("\"costPrice\":1540"), std::string::npos) << costs.back().body;
}

}  // namespace
}  // namespace qiro::e2e
