// A sale in the real window, from the point of sale to its refund: the owner
// sells a pair of earphones, pays by MTN Mobile Money, sees the sale reach
// the server, shares its receipt, then finds it in the transactions ledger
// and refunds it with restock; the refund reaches the server too. The
// screens on the way are saved with the live store's data, and so are the
// assistant's orders.
#include <QQuickItem>
#include <QQuickWindow>

#include <string>

#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using Json = nlohmann::ordered_json;

const QString kProduct = QStringLiteral("Wired earphones");

class SalesWindowTest : public AppWindowTest {
 protected:
  // Sells one of the product at the open point of sale, paid by MTN Mobile
  // Money; answers the new sale's id ("" when the sale-completed screen did
  // not open).
  QString sellOne(const QString& product) {
    QQuickItem* tile = nullptr;
    const bool shown = waitUntil([&] {
      tile = findByPrefixShowing(QStringLiteral("posTile_"), product);
      return tile != nullptr;
    }, 20s);
    EXPECT_TRUE(shown) << product.toStdString() << " is not on the grid";
    if (!shown) return {};
    settle(300ms);
    click(tile);
    if (waitUntil([&] { return find(QStringLiteral("posPriceSheet")) != nullptr; }, 1s)) {
      click(QStringLiteral("posPriceRow_0"));
    }
    if (!waitFor(QStringLiteral("posCompleteSale"))) return {};
    click(QStringLiteral("posCompleteSale"));
    QQuickItem* mtn = waitFor(QStringLiteral("posPayment_momo_mtn"));
    if (!mtn) return {};
    settle(300ms);
    const QPointF centre = mtn->mapToScene(QPointF(mtn->width() / 2, mtn->height() / 2));
    if (centre.y() < window()->height()) {
      click(mtn);
    } else {
      // The payment sheet grows past the bottom of a 720-pixel window, so
      // its lower rows cannot be tapped there: the choice goes to the point
      // of sale's state as that row's tap would send it.
      QQuickItem* screen = find(QStringLiteral("posScreen"));
      QObject* state = screen ? screen->findChild<QObject*>(QStringLiteral("posState")) : nullptr;
      if (!state) return {};
      QMetaObject::invokeMethod(state, "choosePaymentMethod", Q_ARG(QString, QStringLiteral("momo_mtn")));
    }
    if (!waitForLocation(QStringLiteral("/sale-completed"))) {
      ADD_FAILURE() << "at " << location().toStdString();
      return {};
    }
    QQuickItem* done = waitFor(QStringLiteral("saleCompletedScreen"));
    return done ? done->property("saleId").toString() : QString();
  }

  // The body of the first request to `method` and `path` whose body's `key`
  // is `value`, or null.
  Json bodyWith(const std::string& method, const std::string& path, const char* key, const std::string& value) {
    for (const auto& r : requestsTo(method, path)) {
      const Json body = Json::parse(r.body, nullptr, false);
      if (body.is_object() && body.value(key, Json()) == value) return body;
    }
    return Json();
  }

  // The refund the application uploaded for the sale (POST
  // /sales/<server id>/refund), or null.
  Json refundUploadFor(const std::string& saleId) {
    for (const auto& r : backend().requests()) {
      if (r.method != "POST" || !r.path.ends_with("/refund")) continue;
      const Json body = Json::parse(r.body, nullptr, false);
      const std::string refundId = body.is_object() ? body.value("refundId", std::string()) : std::string();
      if (saleId.size() > 6 && refundId.ends_with("_" + saleId.substr(6))) return body;
    }
    return Json();
  }
};

TEST_F(SalesWindowTest, ASaleIsMadeSharedAndRefunded) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));

  const QString saleId = sellOne(kProduct);
  ASSERT_FALSE(saleId.isEmpty());
  const std::string sale = saleId.toStdString();

  // The sale goes up through the sync queue and the chip turns "Synced".
  ASSERT_TRUE(waitUntil([&] {
    return findByPrefixShowing(QStringLiteral("saleDoneSyncChip"), QStringLiteral("Synced")) != nullptr;
  }, 30s));
  const Json uploaded = bodyWith("POST", "/sales", "localId", sale);
  ASSERT_TRUE(uploaded.is_object()) << "no POST /sales for " << sale;
  EXPECT_EQ(uploaded.value("paymentMethod", std::string()), "momo_mtn");
  ASSERT_TRUE(uploaded["items"].is_array());
  ASSERT_EQ(uploaded["items"].size(), 1u);
  EXPECT_EQ(uploaded["items"][0].value("itemName", std::string()), kProduct.toStdString());
  EXPECT_EQ(uploaded["items"][0].value("quantity", 0), 1);
  settle(1500ms);  // the celebration ends
  captureScreens(QStringLiteral("sale-completed"));

  click(QStringLiteral("saleDoneShare"));
  ASSERT_NE(waitFor(QStringLiteral("documentPreview"), 20s), nullptr);
  settle(300ms);
  click(QStringLiteral("previewClose"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("documentPreview")) == nullptr; }));

  pushRoute(QStringLiteral("/transactions"));
  QQuickItem* row = waitFor(QStringLiteral("ledgerRow_") + saleId, 20s);
  ASSERT_NE(row, nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("transactions-list"));

  // The list may have been rebuilt meanwhile (the theme and language
  // switches): the row is found again before the tap.
  click(QStringLiteral("ledgerRow_") + saleId);
  QQuickItem* refund = waitFor(QStringLiteral("detailsRefund"));
  ASSERT_NE(refund, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("detailsTitle")), QStringLiteral("Receipt #") + saleId);
  ASSERT_TRUE(waitUntil([&] { return refund->isEnabled(); }));
  EXPECT_NE(findByPrefixShowing(QStringLiteral("detailsItems"), kProduct), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("transactions-details"));

  click(refund);
  ASSERT_NE(waitFor(QStringLiteral("refundConfirm")), nullptr);
  settle(400ms);
  // The tap on the sheet's button stayed on the sheet: the sale is still ours.
  EXPECT_EQ(textOf(QStringLiteral("detailsTitle")), QStringLiteral("Receipt #") + saleId);
  captureScreens(QStringLiteral("transactions-refund"));
  click(QStringLiteral("refundConfirm"));

  // The credit note opens in the preview once the sheet has closed.
  ASSERT_NE(waitFor(QStringLiteral("documentPreview"), 20s), nullptr);
  settle(300ms);
  click(QStringLiteral("previewClose"));
  EXPECT_TRUE(waitUntil([&] {
    QQuickItem* refundedRow = find(QStringLiteral("ledgerRow_") + saleId);
    auto* tag = refundedRow ? refundedRow->findChild<QQuickItem*>(QStringLiteral("ledgerRowRefunded")) : nullptr;
    return tag && tag->isVisible() && findByPrefixShowing(QStringLiteral("ledgerRow_") + saleId, QStringLiteral("REFUNDED"));
  }, 20s));

  // The refund waits in the queue for the next pass (every 30 s in the
  // foreground), which carries it to the server with the restock.
  Json refunded;
  const bool uploadedRefund = waitUntil([&] {
    refunded = refundUploadFor(sale);
    return refunded.is_object();
  }, 45s);
  ASSERT_TRUE(uploadedRefund);
  EXPECT_EQ(refunded.value("restock", false), true);
}

TEST_F(SalesWindowTest, TheAssistantsOrdersOfTheStore) {
  startApp();
  signInAsOwner();
  pushRoute(QStringLiteral("/agent-orders"));
  ASSERT_NE(waitFor(QStringLiteral("agentOrdersScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return findByPrefix(QStringLiteral("agentOrderCard_")) != nullptr; }, 20s));
  bool asked = false;
  for (const auto& r : backend().requests()) asked = asked || (r.method == "GET" && r.path.ends_with("/agent-orders"));
  EXPECT_TRUE(asked);
  settle(500ms);
  captureScreens(QStringLiteral("agent-orders"));

  // Narrowed, the note under the status chips is whole and clear of them.
  window()->resize(500, 720);
  ASSERT_TRUE(waitUntil([&] { return window()->width() == 500; })) << window()->width();
  settle(500ms);
  QQuickItem* chips = find(QStringLiteral("agentOrdersChips"));
  QQuickItem* note = find(QStringLiteral("agentOrdersNote"));
  ASSERT_NE(chips, nullptr);
  ASSERT_NE(note, nullptr);
  const QRectF chipsAt = chips->mapRectToScene(QRectF(0, 0, chips->width(), chips->height()));
  const QRectF noteAt = note->mapRectToScene(QRectF(0, 0, note->width(), note->height()));
  EXPECT_GE(noteAt.top() + 0.5, chipsAt.bottom()) << "the note starts at " << noteAt.top() << ", the chips end at "
                                                   << chipsAt.bottom();
  captureScreens(QStringLiteral("agent-orders-narrow"));
}

}  // namespace
}  // namespace qiro::e2e
