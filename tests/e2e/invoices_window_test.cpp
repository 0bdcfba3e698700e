// Invoices in the real window. The demo owner of "Boutique Akwa" enters the
// store's MTN MoMo account on the pay-into screen, issues an invoice for a
// charger and a Samsung Galaxy A14 handset to a named customer, payable by
// MTN Mobile Money with a discount, and finds it unpaid in the list. The
// handset is held: the point of sale no longer offers it. The detail shows
// where to pay, shares the invoice as "<number>.pdf" in the preview, and
// Mark as paid (after its question) settles it into a sale, which the
// transactions list shows. The backend receives the invoice, then the sale,
// then the settlement naming the sale.
//
// Beside it: a salesperson without the invoice right finds the list locked.
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using InvoiceJson = nlohmann::ordered_json;

const QString kInvoiceCharger = QStringLiteral("USB-C charger 20 W");
const QString kInvoicePhone = QStringLiteral("Samsung Galaxy A14");
const QString kInvoiceVariant = QStringLiteral("128 GB \u00B7 Black");
const QString kInvoiceCustomer = QStringLiteral("Ada Client");
const QString kInvoiceMomoName = QStringLiteral("Akwa MoMo");

// The digits of an amount as shown ("99,000 FCFA" → 99000).
std::int64_t invoiceAmountIn(const QString& shown) {
  QString digits;
  for (const QChar c : shown) {
    if (c.isDigit()) digits.append(c);
  }
  return digits.toLongLong();
}

// The visible item named `name` among the items drawn under `item`, on
// screen or not (a field below the fold), or null.
QQuickItem* invoiceItemNamed(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = invoiceItemNamed(child, name)) return found;
  }
  return nullptr;
}

class InvoicesWindowTest : public AppWindowTest {
 protected:
  // Opens the product picker of the create screen and picks the product
  // named `name` (found through the search field).
  bool pickProduct(const QString& name, const std::string& search) {
    click(QStringLiteral("invoiceAddItem"));
    if (!waitFor(QStringLiteral("invoiceProductSearch"))) return false;
    settle(400ms);
    click(QStringLiteral("invoiceProductSearch"));
    type(search);
    QQuickItem* row = nullptr;
    if (!waitUntil([&] { return (row = findByPrefixShowing(QStringLiteral("invoiceProduct_"), name)) != nullptr; })) {
      return false;
    }
    click(row);
    return true;
  }

  // Every request of `method` whose path ends with `tail`, with its place
  // among all the requests.
  std::vector<std::pair<std::size_t, InvoiceJson>> bodiesTo(const std::string& method, const std::string& tail,
                                                            const std::string& within = "") {
    std::vector<std::pair<std::size_t, InvoiceJson>> out;
    const auto all = backend().requests();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& r = all[i];
      if (r.method != method || !r.path.ends_with(tail)) continue;
      if (!within.empty() && r.path.find(within) == std::string::npos) continue;
      out.emplace_back(i, InvoiceJson::parse(r.body, nullptr, false));
    }
    return out;
  }
};

TEST_F(InvoicesWindowTest, AnInvoiceIsIssuedSharedAndSettledIntoASale) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  // The seeded invoices: unpaid by default, and the sum still owed.
  pushRoute(QStringLiteral("/invoices"));
  ASSERT_NE(waitFor(QStringLiteral("invoicesList"), 20s), nullptr) << [&] {
    QQuickItem* screen = find(QStringLiteral("invoicesScreen"));
    QObject* state = screen ? screen->property("invoicesState").value<QObject*>() : nullptr;
    if (!state) return std::string("no state");
    return QStringLiteral("ready %1 allowed %2 loaded %3 empty %4")
        .arg(state->property("ready").toBool()).arg(state->property("allowed").toBool())
        .arg(state->property("loaded").toBool()).arg(state->property("empty").toBool()).toStdString();
  }();
  EXPECT_NE(find(QStringLiteral("invoicesOwed")), nullptr);
  QQuickItem* unpaidChip = find(QStringLiteral("invoiceFilter_unpaid"));
  ASSERT_NE(unpaidChip, nullptr);
  EXPECT_TRUE(unpaidChip->property("selected").toBool());
  settle(400ms);
  captureScreens(QStringLiteral("InvoicesScreen"));

  // Where customers pay: the store's MTN MoMo account.
  click(QStringLiteral("invoicePaymentDetailsAction"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/invoices/payment-details"))) << location().toStdString();
  QQuickItem* save = waitFor(QStringLiteral("payIntoSave"));
  ASSERT_NE(save, nullptr);
  ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
  settle(400ms);
  click(QStringLiteral("payInto_momoName"));
  type(kInvoiceMomoName.toStdString());
  click(QStringLiteral("payInto_momoNumber"));
  type("670000001");
  captureScreens(QStringLiteral("InvoicePaymentDetailsScreen"));
  click(QStringLiteral("payIntoSave"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/invoices"))) << location().toStdString();

  // A new invoice: a charger, then a handset chosen in the handset picker.
  click(QStringLiteral("invoicesNew"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/invoices/new"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("invoiceAddItem")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("CreateInvoiceScreen-empty"));
  ASSERT_TRUE(pickProduct(kInvoiceCharger, "charger"));
  ASSERT_NE(waitFor(QStringLiteral("invoiceLine_0")), nullptr);
  ASSERT_TRUE(pickProduct(kInvoicePhone, "galaxy"));
  ASSERT_TRUE(waitUntil([&] { return findByPrefix(QStringLiteral("invoiceUnit_")) != nullptr; }));
  settle(400ms);
  captureScreens(QStringLiteral("CreateInvoiceScreen-handsetPicker"));
  // The rows were rebuilt by the captures: found again. A unit of the group
  // the point of sale shows as one tile.
  QQuickItem* unit = findByPrefixShowing(QStringLiteral("invoiceUnit_"), kInvoiceVariant);
  if (!unit) unit = findByPrefix(QStringLiteral("invoiceUnit_"));
  ASSERT_NE(unit, nullptr);
  const QVariantMap picked = unit->property("modelData").toMap();
  const QString imei = picked.value(QStringLiteral("title")).toString();
  const std::int64_t unitPrice = invoiceAmountIn(picked.value(QStringLiteral("price")).toString());
  ASSERT_EQ(imei.size(), 15) << imei.toStdString();
  ASSERT_GT(unitPrice, 0);
  click(unit);
  ASSERT_NE(waitFor(QStringLiteral("invoiceLine_1")), nullptr);
  EXPECT_NE(findByPrefixShowing(QStringLiteral("invoiceLine_1"), kInvoicePhone + QStringLiteral(" (") + imei.right(6) +
                                                                      QStringLiteral(")")),
            nullptr);

  // The customer, MTN Mobile Money (its account is known: no note) and a
  // discount; the due day stays the default.
  QQuickItem* nameField = invoiceItemNamed(window()->contentItem(), QStringLiteral("invoiceCustomerName"));
  ASSERT_NE(nameField, nullptr);
  scrollIntoView(nameField);
  settle(300ms);
  click(nameField);
  type(kInvoiceCustomer.toStdString());
  QQuickItem* momo = findByPrefixShowing(QStringLiteral("invoiceMethod_"), QStringLiteral("MTN Mobile Money"));
  ASSERT_NE(momo, nullptr);
  scrollIntoView(momo);
  settle(300ms);
  click(momo);
  settle(300ms);
  EXPECT_EQ(find(QStringLiteral("invoiceMissingNote")), nullptr) << textOf(QStringLiteral("invoiceMissingNote")).toStdString();
  // Below the fold: scrolled to first.
  QQuickItem* discount = invoiceItemNamed(window()->contentItem(), QStringLiteral("invoiceDiscount"));
  ASSERT_NE(discount, nullptr) << location().toStdString();
  scrollIntoView(discount);
  settle(300ms);
  click(discount);
  type("1000");
  const std::int64_t total = 4000 + unitPrice - 1000;
  EXPECT_TRUE(waitUntil([&] { return invoiceAmountIn(textOf(QStringLiteral("invoiceCreateTotal"))) == total; }))
      << textOf(QStringLiteral("invoiceCreateTotal")).toStdString();
  EXPECT_FALSE(textOf(QStringLiteral("invoiceDueText")).isEmpty());
  settle(300ms);
  captureScreens(QStringLiteral("CreateInvoiceScreen"));
  click(QStringLiteral("invoiceIssue"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/invoices"))) << textOf(QStringLiteral("invoiceError")).toStdString();

  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = findByPrefixShowing(QStringLiteral("invoiceRow_"), kInvoiceCustomer)); }));
  EXPECT_NE(findByPrefixShowing(row->objectName(), QStringLiteral("Unpaid")), nullptr);
  const QString invoiceId = row->property("invoiceId").toString();
  const QString number = row->property("number").toString();
  ASSERT_FALSE(invoiceId.isEmpty());
  ASSERT_TRUE(number.startsWith(QStringLiteral("INV-"))) << number.toStdString();
  settle(400ms);
  captureScreens(QStringLiteral("InvoicesScreen-issued"));

  // The held handset is not offered at the point of sale.
  pushRoute(QStringLiteral("/pos"));
  QQuickItem* tile = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (tile = findByPrefixShowing(QStringLiteral("posTile_"), kInvoiceVariant)); }, 20s));
  settle(300ms);
  click(tile);
  if (waitUntil([&] { return find(QStringLiteral("posUnit_0")) != nullptr; }, 3s)) {
    settle(300ms);
    for (int i = 0; QQuickItem* offered = find(QStringLiteral("posUnit_") + QString::number(i)); ++i) {
      EXPECT_NE(offered->property("modelData").toMap().value(QStringLiteral("title")).toString(), imei);
    }
    click(QStringLiteral("posUnitPickerClose"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("posUnit_0")) == nullptr; }));
  }

  // The detail: where to pay, and the PDF.
  pushRoute(QStringLiteral("/invoices/") + invoiceId);
  ASSERT_NE(waitFor(QStringLiteral("invoiceMarkPaid"), 20s), nullptr);
  EXPECT_EQ(invoiceAmountIn(textOf(QStringLiteral("invoiceTotal"))), total);
  EXPECT_NE(findByPrefixShowing(QStringLiteral("invoicePayInto"), kInvoiceMomoName), nullptr);
  EXPECT_NE(findByPrefixShowing(QStringLiteral("invoicePayInto"), QStringLiteral("670000001")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("InvoiceDetailScreen"));
  click(QStringLiteral("invoiceShare"));
  ASSERT_NE(waitFor(QStringLiteral("documentPreview"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("previewTitle")), number + QStringLiteral(".pdf"));
  settle(600ms);
  captureScreens(QStringLiteral("InvoiceDetailScreen-pdf"));
  click(QStringLiteral("previewClose"));
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("documentPreview")) == nullptr; }));

  // Mark as paid asks first, then settles.
  settle(300ms);
  click(QStringLiteral("invoiceMarkPaid"));
  ASSERT_NE(waitFor(QStringLiteral("confirmDialogYes")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("InvoiceDetailScreen-settle"));
  click(QStringLiteral("confirmDialogYes"));
  ASSERT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("invoiceStatus"), QStringLiteral("Paid")); }));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("invoiceMarkPaid")) == nullptr; }));
  settle(400ms);
  captureScreens(QStringLiteral("InvoiceDetailScreen-paid"));

  // The backend: the invoice, then its sale, then the settlement.
  const std::string id = invoiceId.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !bodiesTo("PATCH", "/invoices/" + id).empty(); }, 30s));
  const auto created = bodiesTo("POST", "/invoices");
  std::size_t createdAt = 0;
  bool found = false;
  for (const auto& [at, body] : created) {
    if (!body.is_object() || body.value("number", std::string()) != number.toStdString()) continue;
    found = true;
    createdAt = at;
    EXPECT_EQ(body.value("customerName", std::string()), kInvoiceCustomer.toStdString());
    EXPECT_EQ(body.value("paymentMethod", std::string()), "mtn_momo");
    EXPECT_EQ(body.value("discountAmount", 0), 1000);
    EXPECT_EQ(body.value("grandTotal", std::int64_t{0}), total);
    ASSERT_TRUE(body["items"].is_array());
    EXPECT_EQ(body["items"].size(), 2u);
  }
  ASSERT_TRUE(found) << "no POST /invoices for " << number.toStdString();

  std::size_t saleAt = 0;
  std::string localSale;
  for (const auto& [at, body] : bodiesTo("POST", "/sales")) {
    if (!body.is_object() || body.value("paymentNote", std::string()) != number.toStdString()) continue;
    saleAt = at;
    localSale = body.value("localId", std::string());
    // The sale speaks the point of sale's vocabulary of methods.
    EXPECT_EQ(body.value("paymentMethod", std::string()), "momo_mtn");
    EXPECT_EQ(body.value("discountAmount", 0), 1000);
    ASSERT_TRUE(body["items"].is_array());
    EXPECT_EQ(body["items"].size(), 2u);
  }
  ASSERT_FALSE(localSale.empty()) << "no POST /sales for " << number.toStdString();

  const auto settles = bodiesTo("PATCH", "/invoices/" + id);
  ASSERT_EQ(settles.size(), 1u);
  const auto& [settleAt, settleBody] = settles.front();
  EXPECT_LT(createdAt, saleAt);
  EXPECT_LT(saleAt, settleAt);
  ASSERT_TRUE(settleBody.is_object());
  EXPECT_EQ(settleBody.value("action", std::string()), "settle");
  // The sale's id on the server, not the device's.
  ASSERT_TRUE(settleBody.contains("saleId") && settleBody["saleId"].is_string()) << settleBody.dump();
  const std::string serverSale = settleBody["saleId"].get<std::string>();
  EXPECT_FALSE(serverSale.empty());
  EXPECT_NE(serverSale, localSale);

  // The sale in the transactions list, with the invoice's total.
  pushRoute(QStringLiteral("/transactions"));
  const QString ledgerRow = QStringLiteral("ledgerRow_") + QString::fromStdString(localSale);
  ASSERT_NE(waitFor(ledgerRow, 20s), nullptr);
  settle(500ms);
  click(ledgerRow);
  ASSERT_NE(waitFor(QStringLiteral("detailsGrandTotal")), nullptr);
  EXPECT_TRUE(waitUntil([&] { return invoiceAmountIn(textOf(QStringLiteral("detailsGrandTotal"))) == total; }))
      << textOf(QStringLiteral("detailsGrandTotal")).toStdString();
  EXPECT_NE(findByPrefixShowing(QStringLiteral("detailsItems"), kInvoiceCharger), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("transactions-invoiceSale"));
}

TEST_F(InvoicesWindowTest, ASalespersonWithoutTheInvoiceRightFindsTheListLocked) {
  const std::string store =
      backend().addStore(devbackend::demo::kOwnerPhone, "Boutique Test", "electronics", "Douala");
  backend().addSalesperson(store, "caisse@qiro.test", "Caisse Test", "2468", false, {"can_view_credit"});
  startApp();
  signInAsSalesperson("caisse@qiro.test", "2468");
  pushRoute(QStringLiteral("/invoices"));
  ASSERT_NE(waitFor(QStringLiteral("invoicesLocked")), nullptr);
  EXPECT_EQ(find(QStringLiteral("invoicesNew")), nullptr);
  EXPECT_EQ(find(QStringLiteral("invoicePaymentDetailsAction")), nullptr);
  settle(400ms);
  captureScreens(QStringLiteral("InvoicesScreen-locked"));
}

}  // namespace
}  // namespace qiro::e2e
