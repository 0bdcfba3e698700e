// The four invoice screens load in a window over the test's services and
// show the state they are given. With QIRO_INVOICE_SHOTS set to a folder,
// each screen is also saved there as a PNG.
#include <gtest/gtest.h>

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "core/di/service_registry.h"
#include "features/invoices/presentation/screens/invoices_texts.h"
#include "invoice_screens_fixture.h"

// Declared at global scope on purpose: inside the namespaces below, the same lines would declare
// different functions and the constructor's calls would not link.
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();
void qml_register_types_Qiro_Router();
void qml_register_types_Qiro_Invoices();

namespace qiro::invoices::test {
namespace {

// Each screen is built from its QML file, placed in one shared window and owned by screens until
// the test clears it.
class InvoiceViewsTest : public InvoiceScreensTest {
 protected:
  InvoiceViewsTest() {
    qml_register_types_Qiro_Bloc();
    qml_register_types_Qiro_Design();
    qml_register_types_Qiro_Router();
    qml_register_types_Qiro_Invoices();
    // Lets the engine find the QML modules among the compiled-in resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    window.setGeometry(0, 0, 900, 900);
  }

  // The screen in the window, with its properties set.
  QQuickItem* show(const QString& file, const QVariantMap& properties = {}) {
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Invoices/") + file));
    // Initial properties are set before creation completes, so the detail screen already has its
    // invoiceId when its completion handlers run.
    QObject* created = component.createWithInitialProperties(properties);
    EXPECT_TRUE(created) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(created);
    // Null when creation failed or the root is not an item, so callers assert the pointer before
    // using it.
    if (!item) return nullptr;
    // This sets the visual parent only, which does not own the item; screens does.
    item->setParentItem(window.contentItem());
    item->setSize(QSizeF(900, 900));
    screens.emplace_back(item);
    return item;
  }
  void shoot(const QString& name) {
    const QByteArray folder = qgetenv("QIRO_INVOICE_SHOTS");
    // Runs before the folder check, so a test handles the same events whether or not pictures are
    // saved.
    qiro::test::drainEvents();
    if (folder.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(folder));
    window.grabWindow().save(QString::fromUtf8(folder) + "/" + name + ".png");
  }
  // Finds the item by its objectName. A missing item gives a text of its own, so the comparison
  // fails with a readable reason instead of crashing.
  QString textOf(QQuickItem* screen, const char* name) {
    auto* item = screen->findChild<QObject*>(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
  }

  // Members are destroyed in reverse order: the screens go first, then the window and the engine,
  // and these registrations after them.
  ScopedService<InvoiceRepository> scopedBook{book};
  ScopedService<StoreBloc> scopedStores{bloc};
  QQmlEngine engine;
  QQuickWindow window;
  std::vector<std::unique_ptr<QQuickItem>> screens;
};

TEST_F(InvoiceViewsTest, TheScreensLoadAndShowTheirState) {
  (void)&kInvoicesTextRegistration;
  window.show();
  // Only the MoMo name and number are saved. The create screen below therefore still asks for
  // Orange Money details, and the last screen has a number to show.
  run(book.savePaymentDetails("s1", Json::parse(R"({"momoName":"Awa Shop","momoNumber":"670 00 00 01"})")));
  IssueRequest r;
  r.storeId = "s1";
  r.currency = "XAF";
  r.customerName = "Awa Ngono";
  r.customerPhone = "+237 650 00 00 00";
  r.discountAmount = 500;
  r.paymentMethod = InvoicePaymentMethod::mtnMomo;
  r.notes = "Thank you";
  r.lines = {plainLine("a", "p1", 2, 1500),
             InvoiceLine{.id = "b", .productId = "p2", .itemName = "Galaxy A14 (643809)", .quantity = 1,
                         .unitPrice = 90000, .unitId = "u1"}};
  // 2 x 1,500 + 90,000 - 500 discount = 92,500. With the second invoice of 1,500 the list owes
  // 94,000.
  const Invoice v = run(book.issue(r));
  issue({plainLine("a", "p1", 1, 1500)});

  QQuickItem* list = show("InvoicesScreen.qml");
  ASSERT_TRUE(list);
  // The result is not asserted here, so a picture is taken even when the amount never arrives; the
  // assertion follows it.
  spinUntil([&] { return textOf(list, "invoicesOwedAmount") == "94,000 FCFA"; });
  shoot("invoices_list");
  ASSERT_EQ(textOf(list, "invoicesOwedAmount"), "94,000 FCFA");
  auto* rows = list->findChild<QObject*>("invoicesList");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->property("count").toInt(), 2);
  shoot("invoices_list");
  // Destroys the screen, so the next one is alone in the window and in its picture.
  screens.clear();

  QQuickItem* detail = show("InvoiceDetailScreen.qml", {{"invoiceId", QString::fromStdString(v.id)}});
  ASSERT_TRUE(detail);
  ASSERT_TRUE(spinUntil([&] { return textOf(detail, "invoiceTotal") == "92,500 FCFA"; }));
  shoot("invoice_detail");
  screens.clear();

  QQuickItem* create = show("CreateInvoiceScreen.qml");
  ASSERT_TRUE(create);
  auto* form = create->findChild<QObject*>("createInvoiceState");
  ASSERT_TRUE(form);
  // With this method the missing note below is about Orange Money.
  form->setProperty("method", 2);
  QMetaObject::invokeMethod(form, "addItem");
  auto opened = [&](const char* name) {
    auto* sheet = create->findChild<QObject*>(QString::fromLatin1(name));
    return sheet && sheet->property("opened").toBool();
  };
  ASSERT_TRUE(spinUntil([&] { return opened("invoiceProductPicker"); }));
  shoot("invoice_product_picker");
  // The test calls the state directly instead of tapping a row, so it closes each sheet itself.
  QMetaObject::invokeMethod(create->findChild<QObject*>("invoiceProductPicker"), "close");
  QMetaObject::invokeMethod(form, "chooseProduct", Q_ARG(QString, "p2"));
  ASSERT_TRUE(spinUntil([&] { return opened("invoiceHandsetPicker"); }));
  shoot("invoice_handset_picker");
  QMetaObject::invokeMethod(create->findChild<QObject*>("invoiceHandsetPicker"), "close");
  // Uses u2, as u1 went into the first invoice; the total becomes 85,000.
  QMetaObject::invokeMethod(form, "chooseUnit", Q_ARG(QString, "u2"));
  qiro::test::drainEvents();
  EXPECT_EQ(textOf(create, "invoiceCreateTotal"), "85,000 FCFA");
  EXPECT_TRUE(textOf(create, "invoiceMissingNote").startsWith("Add your Orange Money details"));
  shoot("invoice_create");
  screens.clear();

  QQuickItem* details = show("InvoicePaymentDetailsScreen.qml");
  ASSERT_TRUE(details);
  qiro::test::drainEvents();
  auto* payInto = details->findChild<QObject*>("invoicePaymentDetailsState");
  ASSERT_TRUE(payInto);
  EXPECT_EQ(payInto->property("values").toMap().value("momoNumber").toString(), "670 00 00 01");
  shoot("invoice_payment_details");
}

}  // namespace
}  // namespace qiro::invoices::test
