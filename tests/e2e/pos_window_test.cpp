// The point of sale in the real window: the demo owner of "Boutique Akwa"
// (a hybrid store) opens /pos, taps a charger twice, picks a 128 GB handset
// in the handset picker, adds the repair service that has no fixed price at
// a typed price, gives 10 % off (below the minimum prices, confirmed) and
// names a customer. "Complete Sale" shows the grand total; the sheet is
// dismissed, nothing is sold. The owner leaves the point of sale and comes
// back: the lines, the discount and the customer are still there.
//
// Beside it: the point of sale opened at once after sign-in (the handsets
// and the invoice holds arrive while it is shown), its services and the
// folded cart; and a store with nothing in it whose first product pull
// fails (the message and Retry), then succeeds (the empty catalogue).
#include <QQuickItem>
#include <QVariantMap>

#include <X11/keysym.h>

#include <cstdint>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// An amount as the store's currency shows it: "113,500 FCFA".
QString fcfa(std::int64_t amount) {
  QString digits = QString::number(amount);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits + QStringLiteral(" FCFA");
}

// The whole number in a formatted amount ("99,000 FCFA" -> 99000).
std::int64_t amountIn(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c.isDigit()) digits.append(c);
  }
  return digits.toLongLong();
}

class PosWindowTest : public AppWindowTest {
 protected:
  QQuickItem* tile(const char* showing) const {
    return findByPrefixShowing(QStringLiteral("posTile_"), QString::fromUtf8(showing));
  }
  QQuickItem* cartLine(const QString& showing) const {
    return findByPrefixShowing(QStringLiteral("posCartLine_"), showing);
  }
  // The quantity the cart row showing `name` holds ("" when there is none).
  QString lineQuantity(const QString& name) const {
    QQuickItem* row = cartLine(name);
    return row ? row->property("modelData").toMap().value(QStringLiteral("quantity")).toString() : QString();
  }
  void clickWhenSettled(const QString& objectName) {
    QQuickItem* item = waitFor(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    settle(300ms);  // a sheet or dialog has finished rising
    scrollIntoView(item);  // the cart's totals scroll with its lines
    click(item);
  }
};

TEST_F(PosWindowTest, ACartWithHandsetServiceDiscountAndCustomerOutlivesLeavingThePointOfSale) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));
  ASSERT_NE(waitFor(QStringLiteral("posScreen")), nullptr);

  // The Galaxy shows one tile per variant; the charger, what invoices hold.
  ASSERT_TRUE(waitUntil([&] { return tile("2 held for invoices") && tile("128 GB \u00B7 Black"); }, 30s));
  settle(400ms);
  captureScreens(QStringLiteral("PosScreen"));

  // A charger, twice: one line of 2.
  click(tile("USB-C charger 20 W"));
  ASSERT_TRUE(waitUntil([&] { return lineQuantity(QStringLiteral("USB-C charger 20 W")) == QStringLiteral("1"); }));
  click(tile("USB-C charger 20 W"));
  ASSERT_TRUE(waitUntil([&] { return lineQuantity(QStringLiteral("USB-C charger 20 W")) == QStringLiteral("2"); }));

  // The 128 GB · Black group holds several handsets: the picker asks which.
  click(tile("128 GB \u00B7 Black"));
  QQuickItem* handset = waitFor(QStringLiteral("posUnit_0"));
  ASSERT_NE(handset, nullptr);
  ASSERT_NE(find(QStringLiteral("posUnit_1")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("PosScreen-unitPicker"));
  const QVariantMap picked = handset->property("modelData").toMap();
  const std::int64_t handsetPrice = amountIn(picked.value(QStringLiteral("price")).toString());
  const QString imei = picked.value(QStringLiteral("title")).toString();
  ASSERT_GT(handsetPrice, 0);
  ASSERT_EQ(imei.size(), 15) << imei.toStdString();
  click(handset);
  const QString handsetLine = QStringLiteral("Samsung Galaxy A14 \u00B7 ") + imei.right(6);
  ASSERT_TRUE(waitUntil([&] { return cartLine(handsetLine) != nullptr; })) << handsetLine.toStdString();
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("posUnit_0")) == nullptr; }));

  // At 1280 x 720, a cart of two lines shows them with its subtotal, the
  // discount button, the customer row and the grand total at once: nothing
  // of it has to be scrolled to.
  settle(500ms);  // the drawer has grown
  if (QQuickItem* lines = find(QStringLiteral("posCartLines"))) {
    const auto shown = [&](const QString& name) {
      QQuickItem* item = find(name);
      if (!item) return false;
      const QRectF at = item->mapRectToItem(lines, QRectF(0, 0, item->width(), item->height()));
      return at.top() >= -0.5 && at.bottom() <= lines->height() + 0.5;
    };
    for (const QString& name : {QStringLiteral("posCartLine_0"), QStringLiteral("posCartLine_1"),
                                QStringLiteral("posSubtotal"), QStringLiteral("posAddDiscount"),
                                QStringLiteral("posCustomerButton")}) {
      EXPECT_TRUE(shown(name)) << name.toStdString() << " is out of the cart's view ("
                               << lines->property("contentHeight").toReal() << " in " << lines->height() << ")";
    }
    EXPECT_LE(lines->property("contentHeight").toReal(), lines->height() + 0.5) << "two lines need no scrolling";
  } else {
    ADD_FAILURE() << "no cart lines on screen";
  }
  EXPECT_NE(find(QStringLiteral("posGrandTotal")), nullptr);
  captureScreens(QStringLiteral("PosScreen-twoLines"));

  // The repair service has no fixed price: it asks for one.
  click(QStringLiteral("posMode_services"));
  QQuickItem* repair = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (repair = findByPrefixShowing(QStringLiteral("posService_"), QStringLiteral("Screen repair"))) != nullptr;
  }, 20s));
  EXPECT_NE(findByPrefixShowing(QStringLiteral("posService_"), QStringLiteral("Price on request")), nullptr);
  settle(300ms);
  click(repair);
  ASSERT_NE(waitFor(QStringLiteral("posServicePriceField")), nullptr);
  settle(400ms);
  type("10000");
  captureScreens(QStringLiteral("PosScreen-servicePrice"));
  click(QStringLiteral("posServicePriceAdd"));
  ASSERT_TRUE(waitUntil([&] { return lineQuantity(QStringLiteral("Screen repair")) == QStringLiteral("1"); }));
  click(QStringLiteral("posMode_products"));

  const std::int64_t subtotal = 2 * 4000 + handsetPrice + 10000;
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("posSubtotal")) == fcfa(subtotal); }))
      << textOf(QStringLiteral("posSubtotal")).toStdString();

  // 10 % off. No product has a minimum price, so only the service leaves
  // room (10,000): the rest is below the minimum and the owner confirms it.
  clickWhenSettled(QStringLiteral("posAddDiscount"));
  ASSERT_NE(waitFor(QStringLiteral("posDiscountField")), nullptr);
  settle(400ms);
  type("10");
  captureScreens(QStringLiteral("PosScreen-discount"));
  click(QStringLiteral("posDiscountApply"));
  const std::int64_t discount = (subtotal + 5) / 10;  // halves away from zero
  ASSERT_NE(waitFor(QStringLiteral("posBelowMinimumGive")), nullptr);
  EXPECT_TRUE(textOf(QStringLiteral("posBelowMinimumText")).contains(fcfa(discount - 10000)))
      << textOf(QStringLiteral("posBelowMinimumText")).toStdString();
  clickWhenSettled(QStringLiteral("posBelowMinimumGive"));
  ASSERT_TRUE(waitUntil([&] {
    return textOf(QStringLiteral("posDiscountAmount")) == QStringLiteral("- ") + fcfa(discount);
  })) << textOf(QStringLiteral("posDiscountAmount")).toStdString();
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("posDiscountField")) == nullptr; }));

  // A customer from the suggestions.
  clickWhenSettled(QStringLiteral("posCustomerButton"));
  ASSERT_NE(waitFor(QStringLiteral("posCustomerField")), nullptr);
  settle(400ms);
  type("awa");
  QQuickItem* suggestion = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    return (suggestion = findByPrefixShowing(QStringLiteral("posCustomerSuggestion_"), QStringLiteral("Awa Ngono"))) !=
           nullptr;
  }, 20s));
  EXPECT_EQ(findByPrefixShowing(QStringLiteral("posCustomerSuggestion_"), QStringLiteral("Jean Mbarga")), nullptr);
  captureScreens(QStringLiteral("PosScreen-customer"));
  click(suggestion);
  click(QStringLiteral("posCustomerDone"));
  ASSERT_TRUE(waitUntil([&] {
    return findByPrefixShowing(QStringLiteral("posCustomerButton"), QStringLiteral("Awa Ngono")) != nullptr;
  }));
  settle(400ms);
  captureScreens(QStringLiteral("PosScreen-cart"));
  // Lines beyond what the drawer shows scroll, with a bar that says so.
  if (QQuickItem* lines = find(QStringLiteral("posCartLines"))) {
    const bool overflows = lines->property("contentHeight").toReal() > lines->height() + 0.5;
    EXPECT_EQ(find(QStringLiteral("posCartScrollBar")) != nullptr, overflows)
        << lines->property("contentHeight").toReal() << " in " << lines->height();
  } else {
    ADD_FAILURE() << "no cart lines on screen";
  }
  // At 1280 x 720, the open cart (a share of the screen at most) leaves a
  // row of whole tiles above it.
  if (QQuickItem* grid = find(QStringLiteral("posGrid")); grid && find(QStringLiteral("posTile_0"))) {
    const qreal row = grid->property("cellHeight").toReal();
    EXPECT_GE(grid->height() + 0.5, row) << "the grid is " << grid->height() << " high for rows of " << row;
    // Every tile's last line is inside it.
    for (int i = 0; QQuickItem* tile = find(QStringLiteral("posTile_") + QString::number(i)); ++i) {
      auto* stock = tile->findChild<QQuickItem*>(QStringLiteral("posTileStock"));
      if (!stock) continue;
      const qreal bottom = stock->mapToItem(tile, QPointF(0, stock->height())).y();
      EXPECT_LE(bottom, tile->height() + 0.5) << "tile " << i << " cuts its stock line";
    }
  } else {
    ADD_FAILURE() << "no tiles on screen";
  }
  EXPECT_NE(find(QStringLiteral("posGrandTotal")), nullptr);

  // Complete Sale asks how the customer paid, showing the grand total.
  const QString grandTotal = fcfa(subtotal - discount);
  clickWhenSettled(QStringLiteral("posCompleteSale"));
  ASSERT_NE(waitFor(QStringLiteral("posPayment_cash")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("posPaymentAmount")), grandTotal);
  settle(400ms);
  captureScreens(QStringLiteral("PosScreen-payment"));
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("posPayment_cash")) == nullptr; }));
  settle(500ms);
  EXPECT_EQ(location(), QStringLiteral("/pos"));
  EXPECT_TRUE(requestsTo("POST", "/sales").empty());

  // Leave the point of sale, and come back.
  click(QStringLiteral("posBack"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("posScreen")) == nullptr; }));
  pushRoute(QStringLiteral("/pos"));
  ASSERT_NE(waitFor(QStringLiteral("posCartDrawer")), nullptr);
  EXPECT_TRUE(waitUntil([&] {
    return lineQuantity(QStringLiteral("USB-C charger 20 W")) == QStringLiteral("2") && cartLine(handsetLine) &&
           lineQuantity(QStringLiteral("Screen repair")) == QStringLiteral("1");
  }));
  EXPECT_EQ(textOf(QStringLiteral("posSubtotal")), fcfa(subtotal));
  EXPECT_EQ(textOf(QStringLiteral("posDiscountAmount")), QStringLiteral("- ") + fcfa(discount));
  EXPECT_NE(findByPrefixShowing(QStringLiteral("posCustomerButton"), QStringLiteral("Awa Ngono")), nullptr);
  clickWhenSettled(QStringLiteral("posCompleteSale"));
  ASSERT_NE(waitFor(QStringLiteral("posPayment_cash")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("posPaymentAmount")), grandTotal);
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("posPayment_cash")) == nullptr; }));
}

TEST_F(PosWindowTest, OpenedRightAfterSignInItShowsHandsetsHoldsServicesAndTheFoldedCart) {
  startApp();
  signInAsOwner();
  // No waiting for the store's pull: its handsets and invoices land while
  // the point of sale is shown.
  pushRoute(QStringLiteral("/pos"));
  ASSERT_NE(waitFor(QStringLiteral("posScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return tile("2 held for invoices") && tile("128 GB \u00B7 Black"); }, 30s));

  // The services of the hybrid store.
  click(QStringLiteral("posMode_services"));
  ASSERT_TRUE(waitUntil([&] {
    return findByPrefixShowing(QStringLiteral("posService_"), QStringLiteral("Phone unlock")) != nullptr;
  }, 20s));
  EXPECT_EQ(find(QStringLiteral("posGrid")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("PosScreen-services"));

  // A charger, and the cart folded into its peek bar.
  click(QStringLiteral("posMode_products"));
  ASSERT_NE(waitFor(QStringLiteral("posGrid")), nullptr);
  settle(300ms);
  click(tile("USB-C charger 20 W"));
  ASSERT_TRUE(waitUntil([&] { return lineQuantity(QStringLiteral("USB-C charger 20 W")) == QStringLiteral("1"); }));
  clickWhenSettled(QStringLiteral("posMinimiseCart"));
  ASSERT_NE(waitFor(QStringLiteral("posPeekBar")), nullptr);
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("posCartDrawer")) == nullptr; }));
  settle(500ms);
  captureScreens(QStringLiteral("PosScreen-peekBar"));

  // Its Complete Sale asks how the customer paid, as the drawer's does.
  click(QStringLiteral("posPeekComplete"));
  ASSERT_NE(waitFor(QStringLiteral("posPayment_cash")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("posPaymentAmount")), fcfa(4000));
  key(XK_Escape);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("posPayment_cash")) == nullptr; }));
  clickWhenSettled(QStringLiteral("posExpandCart"));
  EXPECT_NE(waitFor(QStringLiteral("posCartDrawer")), nullptr);
}

TEST_F(PosWindowTest, AFailedFirstPullOffersRetryAndAStoreWithoutProductsSaysSo) {
  const char* storeName = "Kiosque Bonapriso";
  const std::string storeId = backend().addStore(devbackend::demo::kOwnerPhone, storeName, "general", "Douala");
  backend().injectFault("GET", "/stores/" + storeId + "/products",
                        {.status = 500, .body = R"({"error":{"code":"INTERNAL_ERROR","message":"boom"}})"});
  startApp();
  signInAsOwner(QString::fromUtf8(storeName));
  pushRoute(QStringLiteral("/pos"));
  ASSERT_NE(waitFor(QStringLiteral("posRetry"), 30s), nullptr);
  EXPECT_FALSE(textOf(QStringLiteral("posErrorText")).isEmpty());
  EXPECT_EQ(find(QStringLiteral("posEmpty")), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("PosScreen-failed"));

  // The server answers again: Retry pulls, and the store has nothing to sell.
  backend().clearFaults();
  const std::size_t pulls = requestsTo("GET", "/stores/" + storeId + "/products").size();
  click(QStringLiteral("posRetry"));
  ASSERT_NE(waitFor(QStringLiteral("posEmpty"), 20s), nullptr);
  // The store's rows are shown first; the pull's request follows.
  EXPECT_TRUE(waitUntil([&] { return requestsTo("GET", "/stores/" + storeId + "/products").size() > pulls; }));
  EXPECT_EQ(find(QStringLiteral("posRetry")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("emptyTitle")), QStringLiteral("No products in stock"));
  EXPECT_NE(find(QStringLiteral("emptyAction")), nullptr);  // the owner may add one
  EXPECT_EQ(find(QStringLiteral("posModeToggle")), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("PosScreen-empty"));
}

// A sale rung up while the server is out of reach waits in the queue: the
// cloud in the point of sale's app bar says so, and turns back once the
// sale has gone up.
TEST_F(PosWindowTest, TheAppBarsCloudShowsASaleWaitingToBeSent) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));
  const auto cloud = [&] {
    QQuickItem* item = find(QStringLiteral("posSyncIndicator"));
    return item ? item->property("status").toString() : QString();
  };
  ASSERT_TRUE(waitUntil([&] { return cloud() == QStringLiteral("synced"); }, 30s)) << cloud().toStdString();

  const int port = backend().port();
  backend().stop();
  ASSERT_TRUE(sellOneInCash(QStringLiteral("Wired earphones")));
  pushRoute(QStringLiteral("/pos"));
  ASSERT_TRUE(waitUntil([&] { return !cloud().isEmpty(); }));
  EXPECT_NE(cloud(), QStringLiteral("synced")) << cloud().toStdString();

  ASSERT_TRUE(backend().start(port).has_value());
  EXPECT_TRUE(waitUntil([&] { return !requestsTo("POST", "/sales").empty(); }, 60s));
  EXPECT_TRUE(waitUntil([&] { return cloud() == QStringLiteral("synced"); }, 30s)) << cloud().toStdString();
}

}  // namespace
}  // namespace qiro::e2e
