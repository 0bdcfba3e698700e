// Adding a product in the real window: the owner opens Inventory, then "Add
// Product", takes a product from the shared catalogue (its market card
// shows Douala's prices), gives it a picture picked in the image box's file
// dialog, types the prices and saves; the form closes on the
// list, which shows the product with its picture, and the backend receives
// the product with its picture's address.
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "file_dialog.h"

namespace qiro::e2e {
namespace {

class AddProductWindowTest : public FileDialogWindowTest {
 protected:
  // Scrolls the form, as the wheel would, until the item named `objectName`
  // sits in the middle of the window.
  void reveal(const QString& objectName) {
    QQuickItem* scroller = find(QStringLiteral("addProductScroller"));
    QQuickItem* item = waitFor(objectName);
    ASSERT_TRUE(scroller && item);
    auto* content = scroller->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = std::max<qreal>(0, scroller->property("contentHeight").toReal() - scroller->height());
    const qreal wanted = top + item->height() / 2 - scroller->height() / 2;
    scroller->setProperty("contentY", std::clamp<qreal>(wanted, 0, most));
    settle(200ms);
  }
};

TEST_F(AddProductWindowTest, TheOwnerAddsACatalogueProductWithAPictureAndTheBackendGetsIt) {
  startApp();
  signInAsOwner();
  // The sidebar rebuilds its entries whenever the store's state changes,
  // which it does while the first pull runs: the click waits for the pull.
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("heroRevenue")) == QStringLiteral("11,000 FCFA"); }, 20s));
  // Today's figures can show before the pull's last collections are written.
  ASSERT_TRUE(waitForStorePull());
  settle(300ms);
  click(QStringLiteral("navItem:/inventory"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/inventory"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("inventoryScreen")), nullptr);
  settle(400ms);  // the page has entered
  click(QStringLiteral("addProductButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/add-product"))) << location().toStdString();
  QQuickItem* screen = waitFor(QStringLiteral("addProductScreen"));
  ASSERT_NE(screen, nullptr);
  auto* form = screen->property("formState").value<QObject*>();
  ASSERT_NE(form, nullptr);
  settle(400ms);

  // The catalogue suggestion and its market card.
  click(QStringLiteral("addProductNameInput"));
  type("oil");
  QQuickItem* suggestion = waitFor(QStringLiteral("addProductSuggestion_0"));
  ASSERT_NE(suggestion, nullptr);
  click(suggestion);
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("addProductMarketRange")) ==
           QStringLiteral("Range: 1300 - 1500 FCFA (based on 4 records)");
  })) << textOf(QStringLiteral("addProductMarketRange")).toStdString();
  EXPECT_EQ(textOf(QStringLiteral("addProductMarketAverage")), QStringLiteral("Average: 1,425 FCFA"));
  EXPECT_EQ(textOf(QStringLiteral("addProductMarketSuggested")), QStringLiteral("Suggested: 1,500 FCFA"));
  EXPECT_EQ(form->property("name").toString(), QStringLiteral("Vegetable oil 1L"));
  EXPECT_EQ(form->property("category").toString(), QStringLiteral("Groceries"));
  EXPECT_EQ(form->property("unit").toString(), QStringLiteral("bottle"));

  // The picture, picked in the file dialog.
  QTemporaryDir pictures;
  const QString file = QDir(pictures.path()).filePath(QStringLiteral("oil.jpg"));
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::darkYellow);
  ASSERT_TRUE(image.save(file, "JPG"));
  QQuickItem* picker = waitFor(QStringLiteral("productImagePicker"));
  ASSERT_NE(picker, nullptr);
  reveal(QStringLiteral("productImageBox"));
  click(QStringLiteral("productImageBox"));
  QQuickItem* choose = waitFor(QStringLiteral("productImageChooseFile"));
  ASSERT_NE(choose, nullptr);
  settle(300ms);  // the sheet has risen
  click(choose);
  ASSERT_TRUE(answerFileDialog(file));
  EXPECT_TRUE(waitUntil([&] { return form->property("imageUrl").toString().startsWith("http"); }, 20s));
  EXPECT_NE(waitFor(QStringLiteral("productImageShown"), 20s), nullptr);
  EXPECT_TRUE(waitUntil([&] {
    auto* shown = find(QStringLiteral("productImageShown"));
    auto* photo = shown ? shown->findChild<QQuickItem*>(QStringLiteral("photoImage")) : nullptr;
    return photo && photo->property("status").toInt() == 1;  // Image.Ready
  }, 20s)) << "the uploaded picture is drawn";
  captureScreens(QStringLiteral("AddProductScreen"));

  // The prices.
  reveal(QStringLiteral("addProductCostInput"));
  click(QStringLiteral("addProductCostInput"));
  type("14000");
  reveal(QStringLiteral("addProductQuantityInput"));
  click(QStringLiteral("addProductQuantityInput"));
  type("10");
  reveal(QStringLiteral("addProductSellingInput"));
  click(QStringLiteral("addProductSellingInput"));
  type("1500");
  EXPECT_EQ(form->property("costPerUnitText").toString(), QStringLiteral("Cost per unit: 1,400 FCFA"));
  EXPECT_NE(waitFor(QStringLiteral("addProductProfitCard")), nullptr);

  reveal(QStringLiteral("addProductProfitCard"));
  captureScreens(QStringLiteral("AddProductScreen-pricing"));
  reveal(QStringLiteral("addProductSave"));
  click(QStringLiteral("addProductSave"));

  // Back on the list, which shows the product with its picture.
  ASSERT_TRUE(waitForLocation(QStringLiteral("/inventory"))) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Vegetable oil 1L saved. Syncing in background.");
  })) << textOf(QStringLiteral("snackMessage")).toStdString();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    card = findByPrefixShowing(QStringLiteral("productCard_"), QStringLiteral("Vegetable oil 1L"));
    return card != nullptr;
  }));
  EXPECT_TRUE(waitUntil(
      [&] {
        card = findByPrefixShowing(QStringLiteral("productCard_"), QStringLiteral("Vegetable oil 1L"));
        auto* photo = card ? card->findChild<QQuickItem*>(QStringLiteral("productPhoto")) : nullptr;
        return photo && photo->isVisible() && photo->property("source").toString().startsWith("http");
      },
      20s))
      << "the new product's card shows its picture";

  // The sync pass brings it to the backend with its picture.
  std::string sent;
  std::string storeId;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& r : backend().requests()) {
          if (r.method == "POST" && r.path.ends_with("/products") && r.body.find("Vegetable oil 1L") != std::string::npos) {
            sent = r.body;
            // /api/v1/stores/{store}/products
            storeId = r.path.substr(std::string("/api/v1/stores/").size());
            storeId = storeId.substr(0, storeId.find('/'));
            return true;
          }
        }
        return false;
      },
      30s));
  const nlohmann::ordered_json body = nlohmann::ordered_json::parse(sent.empty() ? "{}" : sent);
  EXPECT_EQ(body.value("costPrice", 0), 1400);
  EXPECT_EQ(body.value("sellingPrice", 0), 1500);
  EXPECT_EQ(body.value("quantity", 0), 10);
  EXPECT_TRUE(body.value("imageUrl", std::string()).starts_with("http")) << sent;
  EXPECT_TRUE(body.contains("globalProductId")) << sent;
  EXPECT_EQ(body.value("category", std::string()), "Groceries");
  EXPECT_EQ(body.value("unit", std::string()), "bottle");

  // The backend keeps the product with that address.
  ASSERT_FALSE(storeId.empty()) << sent;
  bool kept = false;
  for (const auto& product : backend().storedRecords("products", storeId)) {
    if (product.value("customName", std::string()) == "Vegetable oil 1L") {
      kept = true;
      EXPECT_EQ(product.value("imageUrl", std::string()), body.value("imageUrl", std::string()));
    }
  }
  EXPECT_TRUE(kept) << "the backend holds the product";
}

}  // namespace
}  // namespace qiro::e2e
