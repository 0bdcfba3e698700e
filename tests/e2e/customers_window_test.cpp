// Customers and credit in the real window: the owner sells a charger, records
// the sale as a credit (the amount comes from the sale), finds the customer
// in the credit book, takes a partial payment and shares its receipt, then
// takes the rest. The backend receives the customer, the credit with its
// sale and both payments, in that order. The customer list leads to a
// seeded customer's profile and its edit sheet; the profile's "Issue IOU"
// names the customer to the issue screen and its seeded invoice opens the
// invoice detail. The screens on the way are saved with
// the live store's data.
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app_window.h"
#include "file_dialog.h"

namespace qiro::e2e {
namespace {

using Json = nlohmann::ordered_json;

class CustomersWindowTest : public AppWindowTest {
 protected:
  // Sells one `product` paid in cash at the open point of sale; answers the
  // sale's id ("" when the sale-completed screen did not open).
  QString sellOne(const QString& product) {
    QQuickItem* tile = nullptr;
    const bool shown = waitUntil([&] { return (tile = findByPrefixShowing(QStringLiteral("posTile_"), product)); }, 20s);
    EXPECT_TRUE(shown) << product.toStdString() << " is not on the grid";
    if (!shown) return {};
    settle(300ms);
    click(tile);
    if (waitUntil([&] { return find(QStringLiteral("posPriceSheet")) != nullptr; }, 1s)) {
      click(QStringLiteral("posPriceRow_0"));
    }
    if (!waitFor(QStringLiteral("posCompleteSale"))) return {};
    click(QStringLiteral("posCompleteSale"));
    QQuickItem* cash = waitFor(QStringLiteral("posPayment_cash"));
    if (!cash) return {};
    settle(300ms);
    click(cash);
    if (!waitForLocation(QStringLiteral("/sale-completed"))) return {};
    QQuickItem* done = waitFor(QStringLiteral("saleCompletedScreen"));
    return done ? done->property("saleId").toString() : QString();
  }

  // The index of the first request to `method` on a path ending with
  // `suffix`, or -1.
  int indexOf(const std::string& method, const std::string& suffix) {
    const auto all = backend().requests();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].method == method && all[i].path.ends_with(suffix)) return int(i);
    }
    return -1;
  }
  // Signed in as the owner, once the store is pulled: the seeded customer
  // Marie Fotso's profile, opened from the customer list.
  bool openMarieFotsosProfile() {
    startApp();
    signInAsOwner();
    if (!waitForStorePull()) return false;
    pushRoute(QStringLiteral("/customers"));
    const auto row = [&] { return findByPrefixShowing(QStringLiteral("customerRow_"), QStringLiteral("Marie Fotso")); };
    if (!waitUntil([&] { return row() != nullptr; }, 20s)) return false;
    settle(400ms);
    click(row());
    return waitFor(QStringLiteral("customerProfileScreen")) != nullptr;
  }
  std::vector<Json> bodiesTo(const std::string& method, const std::string& suffix) {
    std::vector<Json> out;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.ends_with(suffix)) out.push_back(Json::parse(r.body, nullptr, false));
    }
    return out;
  }
};

TEST_F(CustomersWindowTest, ACreditSaleIsRecordedRepaidInTwoAndItsReceiptShared) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));
  const QString saleId = sellOne(QStringLiteral("USB-C charger 20 W"));
  ASSERT_FALSE(saleId.isEmpty());
  settle(1500ms);
  click(QStringLiteral("saleDoneCredit"));

  // The credit sale, its amount from the sale.
  QQuickItem* amount = waitFor(QStringLiteral("creditAmountField"));
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->property("text").toString(), QStringLiteral("4000"));
  settle(400ms);
  click(QStringLiteral("creditNameField"));
  type("Rose Kamdem");
  click(QStringLiteral("creditPhoneField"));
  type("690555444");
  captureScreens(QStringLiteral("record-credit"));
  click(QStringLiteral("recordCreditSave"));
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* title = find(QStringLiteral("creditRecordedTitle"));
    return title && title->isVisible();
  }));
  EXPECT_EQ(textOf(QStringLiteral("creditRecordedLine")), QStringLiteral("owes 4,000 FCFA"));
  settle(600ms);
  captureScreens(QStringLiteral("credit-recorded"));
  click(QStringLiteral("creditRecordedDone"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard")));

  // The credit book leads to the profile, its credit tab to the payment.
  pushRoute(QStringLiteral("/credits"));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = findByPrefixShowing(QStringLiteral("creditBookRow_"), QStringLiteral("Rose Kamdem"))); }, 20s));
  settle(400ms);
  captureScreens(QStringLiteral("outstanding-credits"));
  click(row);
  ASSERT_NE(waitFor(QStringLiteral("customerProfileScreen")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("customer-profile-purchases"));
  click(QStringLiteral("profileTab_2"));
  ASSERT_NE(waitFor(QStringLiteral("profileCredit_0")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("customer-profile-credit"));
  click(QStringLiteral("profileCredit_0"));

  ASSERT_NE(waitFor(QStringLiteral("paymentAmountField")), nullptr);
  settle(400ms);
  click(QStringLiteral("paymentAmountField"));
  type("2500");
  click(QStringLiteral("payPartialAmount"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("creditRemaining")) == QStringLiteral("1,500 FCFA"); }));
  captureScreens(QStringLiteral("credit-payment"));
  click(QStringLiteral("creditShareReceipt"));
  QQuickItem* preview = waitFor(QStringLiteral("documentPreview"), 20s);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(textOf(QStringLiteral("previewTitle")).startsWith(QStringLiteral("qiro_payment_QIRO-")))
      << textOf(QStringLiteral("previewTitle")).toStdString();
  settle(300ms);
  click(QStringLiteral("previewClose"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("documentPreview")) == nullptr; }));

  click(QStringLiteral("payFullAmount"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("creditRemaining")) == QStringLiteral("Fully Settled ✓"); }));
  settle(400ms);
  captureScreens(QStringLiteral("credit-payment-settled"));

  // Customer, credit and both payments reach the backend, in that order.
  ASSERT_TRUE(waitUntil([&] { return bodiesTo("POST", "/payments").size() == 2; }, 60s));
  const int customer = indexOf("POST", "/customers");
  const int credit = indexOf("POST", "/credits");
  const int payment = indexOf("POST", "/payments");
  ASSERT_GE(customer, 0);
  EXPECT_LT(customer, credit);
  EXPECT_LT(credit, payment);
  const auto credits = bodiesTo("POST", "/credits");
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_TRUE(credits[0].contains("saleId"));
  EXPECT_EQ(credits[0].value("amount", 0), 4000);
  const auto payments = bodiesTo("POST", "/payments");
  EXPECT_EQ(payments[0].value("amountPaid", 0), 2500);
  EXPECT_EQ(payments[1].value("amountPaid", 0), 1500);
}

TEST_F(CustomersWindowTest, TheCustomerListLeadsToAProfileAndItsEditSheet) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/customers"));
  ASSERT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("customerRow_"), QStringLiteral("Marie Fotso")); }, 20s));
  settle(400ms);
  captureScreens(QStringLiteral("customers-list"));
  click(findByPrefixShowing(QStringLiteral("customerRow_"), QStringLiteral("Marie Fotso")));
  ASSERT_NE(waitFor(QStringLiteral("customerProfileScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("profileDebt")) == QStringLiteral("6,000 FCFA"); }));
  settle(400ms);
  captureScreens(QStringLiteral("customer-profile"));
  click(QStringLiteral("profileEdit"));
  ASSERT_NE(waitFor(QStringLiteral("editNameField")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("customer-edit-sheet"));
}

TEST_F(CustomersWindowTest, AProfileLeadsToAnIouForTheCustomerAndToItsInvoice) {
  ASSERT_TRUE(openMarieFotsosProfile());
  const QString profile = location();
  ASSERT_TRUE(profile.startsWith(QStringLiteral("/customers/"))) << profile.toStdString();

  // "Issue IOU" hands the customer's id to the issue screen.
  click(QStringLiteral("profileTab_3"));
  click(waitFor(QStringLiteral("profileFab")));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/change-iou/issue"))) << location().toStdString();
  QQuickItem* issue = waitFor(QStringLiteral("issueChangeIouScreen"));
  ASSERT_NE(issue, nullptr);
  EXPECT_EQ(QStringLiteral("/customers/") + issue->property("customerId").toString(), profile);
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(profile)) << location().toStdString();

  click(QStringLiteral("profileTab_1"));
  QQuickItem* invoice = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (invoice = findByPrefixShowing(QStringLiteral("profilePurchase_"), QStringLiteral("15,000 FCFA"))); }, 20s));
  settle(400ms);
  // Each row's amount ends at the row's right edge, inside its padding.
  for (int i = 0; i < 2; ++i) {
    QQuickItem* row = find(QStringLiteral("profilePurchase_%1").arg(i));
    ASSERT_NE(row, nullptr) << i;
    QQuickItem* amount = row->findChild<QQuickItem*>(QStringLiteral("profilePurchaseAmount"));
    ASSERT_NE(amount, nullptr) << i;
    const qreal gap = row->width() - amount->mapToItem(row, QPointF(amount->width(), 0)).x();
    EXPECT_LE(gap, 24.0) << "row " << i << " leaves " << gap << " px after its amount";
  }
  captureScreens(QStringLiteral("customer-profile-purchase-rows"));
  // The shots redraw the rows in each theme and language.
  ASSERT_TRUE(waitUntil([&] { return (invoice = findByPrefixShowing(QStringLiteral("profilePurchase_"), QStringLiteral("15,000 FCFA"))); }));
  settle(400ms);
  click(invoice);
  ASSERT_TRUE(waitUntil([&] { return location().startsWith(QStringLiteral("/invoices/")); })) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("invoiceDetailScreen")), nullptr);
  ASSERT_NE(waitFor(QStringLiteral("invoiceStatus")), nullptr) << "the seeded invoice is shown";
  EXPECT_EQ(find(QStringLiteral("invoiceMissing")), nullptr);
}

// A name of 200 characters wraps and is cut after three lines: the phone,
// the trust tag and the debt card stay in view under it, in the full window
// and narrowed.
TEST_F(CustomersWindowTest, AVeryLongNameLeavesThePhoneTheTagAndTheDebtCardInView) {
  ASSERT_TRUE(openMarieFotsosProfile());
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("profileDebt")) == QStringLiteral("6,000 FCFA"); }));
  settle(400ms);

  std::string name = "Marie Fotso";
  while (name.size() < 200) name += " Ngono-Mbarga";
  name.resize(199);
  name += "z";
  click(QStringLiteral("profileEdit"));
  QQuickItem* field = waitFor(QStringLiteral("editNameField"));
  ASSERT_NE(field, nullptr);
  settle(400ms);  // the sheet has risen
  click(field);
  pressWithControl(XK_a);
  type(name);
  click(QStringLiteral("editSave"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("profileName")) == QString::fromStdString(name); }))
      << textOf(QStringLiteral("profileName")).toStdString();

  const auto lookAt = [&](int width) {
    SCOPED_TRACE(width);
    window()->resize(width, 720);
    settle(400ms);
    QQuickItem* nameText = find(QStringLiteral("profileName"));
    ASSERT_NE(nameText, nullptr);
    // The overview's view: the page's scrolling area, under the header.
    QQuickItem* view = nameText->parentItem();
    while (view && !view->inherits("QQuickFlickable")) view = view->parentItem();
    ASSERT_NE(view, nullptr);
    const QRectF shown = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()))
                             .intersected(QRectF(0, 0, window()->width(), window()->height()));
    for (const char* part : {"profileName", "profilePhone", "profileTrust", "profileDebtCard"}) {
      QQuickItem* item = find(QString::fromLatin1(part));
      ASSERT_NE(item, nullptr) << part;
      const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      EXPECT_TRUE(shown.contains(at)) << part << " at (" << at.x() << ", " << at.y() << ", " << at.width() << " x "
                                      << at.height() << ") outside the view (" << shown.x() << ", " << shown.y()
                                      << ", " << shown.width() << " x " << shown.height() << ")";
    }
  };
  lookAt(1280);
  captureScreens(QStringLiteral("customer-profile-long-name"));
  lookAt(500);
  captureScreens(QStringLiteral("customer-profile-long-name-narrow"));
}

}  // namespace
}  // namespace qiro::e2e
