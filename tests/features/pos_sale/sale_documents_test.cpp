// The documents of a recorded sale made again: the items fetched from the
// backend for a synced sale the device has none of, the numbers and names,
// the invoice's tax, what the receipt and the credit note print (read back
// from the PDF), and the sale-completed screen's receipt sharing.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/storage/cache/receipt_counter_box.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/utils/clock.h"
#include "features/pos/presentation/completed/sale_completed_state.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "features/sales/data/sale_documents.h"
#include "features/settings/data/receipt_template_repository.h"
#include "pdf_reading.h"
#include "pos_fixture.h"
#include "support/snack_text.h"

namespace qiro::pos::test {
namespace {

using sales::remoteSaleItems;

// The two answers differ in where the list sits, data.sale.items or data.items, and they mix plain
// numbers with quoted ones and leave fields out, so the fallback of each field is tried as well.
TEST(RemoteSaleItems, ReadsNestedAndFlatAnswers) {
  const Json nested = Json::parse(R"({"data":{"sale":{"items":[{}, "skip",
      {"productName":" Case ","storeProductId":" sp-1 ","productId":"p-1","quantity":"2","unitPrice":1500}]}}})");
  const Json flat = Json::parse(R"({"data":{"items":[{"productId":"p-9","quantity":"2.5","unitPrice":"700",
      "totalPrice":9.9,"costPrice":300.7}]}})");

  const auto a = remoteSaleItems(nested, "s-1");
  // Three elements go in and two lines come out: the string is dropped, while the empty object
  // still makes a line. Its name comes from its place in the list, its product id from the sale id
  // and index, with quantity 1 and prices of 0.
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].id.value(), "s-1_remote_0");
  EXPECT_EQ(a[0].productId.value(), "remote_s-1_0");
  EXPECT_EQ(a[0].productName.value(), "Item 1");
  EXPECT_EQ(a[0].quantity.value(), 1);
  EXPECT_EQ(a[0].unitPrice.value(), 0);
  EXPECT_EQ(a[0].totalPrice.value(), 0);
  // Positions count the skipped element too.
  EXPECT_EQ(a[1].id.value(), "s-1_remote_2");
  // With both ids present storeProductId wins; the flat answer below has just productId, and that
  // one is taken. Blanks around ids and names are cut off.
  EXPECT_EQ(a[1].productId.value(), "sp-1");
  EXPECT_EQ(a[1].productName.value(), "Case");
  EXPECT_EQ(a[1].quantity.value(), 2);
  // This element has no totalPrice, so it is worked out from the line: 2 × 1500 = 3000.
  EXPECT_EQ(a[1].totalPrice.value(), 3000);

  const auto b = remoteSaleItems(flat, "s-2");
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].productId.value(), "p-9");
  EXPECT_EQ(b[0].quantity.value(), 1);  // "2.5" is no whole number
  EXPECT_EQ(b[0].unitPrice.value(), 700);
  // A total that the answer gives is kept even where it disagrees with quantity times price (1 ×
  // 700). Fractions are cut, not rounded: 9.9 gives 9 and 300.7 gives 300.
  EXPECT_EQ(b[0].totalPrice.value(), 9);
  EXPECT_EQ(b[0].costPrice.value(), 300);

  // All valid JSON, but of the wrong kind or empty at some level: the root, data or the list
  // itself. The kind has to be checked at each step down, and the result is an empty list, not an
  // exception.
  for (const char* unreadable : {R"([])", R"({"data":[]})", R"({"data":{"items":[]}})", R"({"data":{"items":{}}})",
                                 R"({"data":{"sale":{"items":"x"}}})"}) {
    EXPECT_TRUE(remoteSaleItems(Json::parse(unreadable), "s").empty()) << unreadable;
  }
}

TEST(InvoiceFigures, TaxHeldInTheNetAndNumbersOfOneSecond) {
  // The net is 10000 - 1000 = 9000 and already contains the tax: 9000 × 19.25 / 119.25 = 1452.8,
  // rounded to 1453. At 18 % it is 9000 × 18 / 118 = 1372.9, so 1373.
  EXPECT_EQ(sales::invoiceTaxOf(10000, 1000, 19.25), 1453);
  EXPECT_EQ(sales::invoiceTaxOf(10000, 1000, 18.0), 1373);
  EXPECT_EQ(sales::invoiceTaxOf(10000, 1000, std::nullopt), 0);
  EXPECT_EQ(sales::invoiceTaxOf(10000, 1000, 0.0), 0);
  // The single-digit month, day, hour, minute and second show that each part is padded with a
  // zero. With the flag set, the last four characters of the sale id are added.
  const DateTime at = DateTime::local({.year = 2026, .month = 3, .day = 9, .hour = 8, .minute = 5, .second = 7});
  EXPECT_EQ(sales::invoiceNumberOf(at, "abcdef-1234", false), "INV-20260309-080507");
  EXPECT_EQ(sales::invoiceNumberOf(at, "abcdef-1234", true), "INV-20260309-080507-1234");
}

// Sales are written straight into the database and the documents made from those rows, while each
// test sets the backend's answers on the server. The helpers run their query to its end, so a row
// is in place before the next step reads it.
class SaleDocumentsTest : public PosTest {
 protected:
  // Without a remote id the backend has no id to be asked by. No item rows are written here. The
  // total is fixed at 3,000 with no discount, which the tax test counts on.
  void addSale(const std::string& id, const std::string& status, std::optional<std::string> remote = std::nullopt,
               std::int64_t recordedAt = 1'765'000'000) {
    const LocalSalesCompanion sale{.id = id,
                                   .storeId = "s1",
                                   .subtotal = 3000,
                                   .discountAmount = 0,
                                   .grandTotal = 3000,
                                   .paymentMethod = "momo_mtn",
                                   .remoteId = std::move(remote),
                                   .syncStatus = status,
                                   .recordedAt = TimePoint{std::chrono::seconds{recordedAt}}};
    run(db.insert(sale));
  }
  // The row id joins sale and product, so two lines of one product in one sale would share an id.
  // The handset test needs two such lines and writes its own rows.
  void addItem(const std::string& sale, const std::string& product) {
    const LocalSaleItemsCompanion item{.id = sale + "_" + product,
                                       .saleId = sale,
                                       .productId = product,
                                       .productName = "Item " + product,
                                       .quantity = 1,
                                       .unitPrice = 3000,
                                       .totalPrice = 3000};
    run(db.insert(item));
  }
  // Reads the row anew at each call, so later updates are seen. The result is dereferenced
  // unchecked: the sale must have been added before.
  LocalSale sale(const std::string& id) {
    const auto& sales = AppDatabase::localSales;
    return *run(db.selectSingle(sales, sales.id.equals(id)));
  }
  // Holds plain pointers to members of the fixture, so what is built from it must not outlive the
  // test. The tax callback gives no config; a test that needs a rate or a template sets it on its
  // own copy.
  sales::SaleDocumentServices documentServices() {
    return sales::SaleDocumentServices{.db = &db,
                                       .api = &api,
                                       .counters = &counters,
                                       .templates = nullptr,
                                       .logos = nullptr,
                                       .taxConfig = [](const std::string&) { return std::optional<TaxConfig>(); },
                                       .receiptPhone = {}};
  }

  // One counter serves the whole test, whichever document asks, so the expected numbers run on
  // from 0001 to 0002.
  BoxReceiptCounterStore counters{boxes};
};

TEST_F(SaleDocumentsTest, ASyncedSaleWithoutItemsFetchesThemOnceAndKeepsThem) {
  // Synced, with a remote id and no item rows: this is what makes ensureItems ask the backend. The
  // request path carries srv-9, not the device's own sale-r.
  addSale("sale-r", "synced", "srv-9");
  server.answer("GET", "/api/v1/sales/srv-9", 200, R"({"data":{"sale":{"items":[{},{"quantity":2}]}}})");
  sales::SaleDocuments documents(documentServices());

  const auto first = run(documents.ensureItems(sale("sale-r"), "s1"));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].productName, "Item 1");
  EXPECT_EQ(first[1].productName, "Item 2");
  ASSERT_EQ(server.count("GET", "/api/v1/sales/srv-9"), 1u);
  EXPECT_EQ(server.requests("GET", "/api/v1/sales/srv-9")[0].params.find("storeId")->second, "s1");

  // The first call stored what it fetched, so this one finds the rows on the device and the
  // request count stays at 1.
  const auto again = run(documents.ensureItems(sale("sale-r"), "s1"));
  EXPECT_EQ(again.size(), 2u);
  EXPECT_EQ(server.count("GET", "/api/v1/sales/srv-9"), 1u);
}

TEST_F(SaleDocumentsTest, APendingSaleWithoutItemsAsksNobodyAndHasNoReceipt) {
  // With no remote id there is nothing to fetch. ensureItems gives an empty list, not an error; it
  // is the receipt that turns the lack of items into NotFound.
  addSale("sale-p", "pending_create");
  sales::SaleDocuments documents(documentServices());
  EXPECT_TRUE(run(documents.ensureItems(sale("sale-p"), "s1")).empty());
  const auto made = run(documents.receipt(sale("sale-p"), sales::DocumentContext{.store = storeOf("s1")}));
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error().kind, ErrorKind::NotFound);
  EXPECT_TRUE(server.requests().empty() || server.count("GET", "/api/v1/sales/sale-p") == 0u);
}

TEST_F(SaleDocumentsTest, EveryDocumentIsNamedAsAPdf) {
  addSale("sale-1", "pending_create");
  addItem("sale-1", "a");
  sales::SaleDocuments documents(documentServices());
  const sales::DocumentContext context{.store = storeOf("s1")};

  // The order of the three calls decides the numbers: the receipt draws 0001, the invoice draws
  // nothing from the counter, and the credit note shares the receipt's counter and so gets 0002.
  const auto receipt = run(documents.receipt(sale("sale-1"), context));
  ASSERT_TRUE(receipt) << receipt.error().message;
  EXPECT_EQ(receipt->name, "qiro_receipt_QIRO-" + ReceiptIdGenerator::dayStamp(DateTime::now()) + "-0001.pdf");
  EXPECT_FALSE(receipt->bytes.isEmpty());

  const auto invoice = run(documents.invoice(sale("sale-1"), context));
  ASSERT_TRUE(invoice) << invoice.error().message;
  EXPECT_TRUE(invoice->name.starts_with("qiro_invoice_INV-")) << invoice->name;
  EXPECT_TRUE(invoice->name.ends_with(".pdf"));

  const auto note = run(documents.creditNote(sale("sale-1"), context, "broken", DateTime::now()));
  ASSERT_TRUE(note) << note.error().message;
  EXPECT_EQ(note->name, "qiro_refund_QIRO-" + ReceiptIdGenerator::dayStamp(DateTime::now()) + "-0002.pdf");
}

TEST_F(SaleDocumentsTest, TwoSalesInOneSecondGetDistinctInvoiceNumbers) {
  addSale("sale-aaaa1111", "pending_create");
  addSale("sale-bbbb2222", "pending_create");
  addItem("sale-aaaa1111", "a");
  addItem("sale-bbbb2222", "a");
  sales::SaleDocuments documents(documentServices());
  const sales::DocumentContext context{.store = storeOf("s1")};
  // addSale gave both sales the same recordedAt, and an invoice number is exact to the second, so
  // date and time alone could not tell them apart. The endings of the sale ids, 1111 and 2222, do.
  const auto first = run(documents.invoice(sale("sale-aaaa1111"), context));
  const auto second = run(documents.invoice(sale("sale-bbbb2222"), context));
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->name.ends_with("-1111.pdf")) << first->name;
  EXPECT_TRUE(second->name.ends_with("-2222.pdf")) << second->name;
}

// ---- what the receipt and the credit note print ---------------------------------------

// The sale's own payment method, in the document's language (the layout
// prints it in capitals), never the cash default of a receipt that is given
// none.
TEST_F(SaleDocumentsTest, ReceiptAndCreditNotePrintTheSalesMethodInTheirLanguage) {
  qiro::test::registerBundledFonts();
  struct Case {
    const char* method;
    const char* language;
    const char* printed;
  };
  const Case cases[] = {
      {"cash", "en", "CASH"},
      {"cash", "fr", "ESPÈCES"},
      {"momo_mtn", "en", "MTN MOBILE MONEY"},
      {"momo_mtn", "fr", "MTN MOBILE MONEY"},
      {"momo_orange", "en", "ORANGE MONEY"},
      {"momo_orange", "fr", "ORANGE MONEY"},
      {"bank", "en", "BANK TRANSFER"},
      {"bank", "fr", "VIREMENT BANCAIRE"},
      {"other", "en", "OTHER"},
      {"other", "fr", "AUTRE"},
  };
  // Labels that must be missing unless the case expects them. With the unaccented ESPECES in the
  // list, a French document that lost its accent fails too.
  const char* const others[] = {"CASH", "ESPECES", "ESPÈCES", "MTN MOBILE MONEY", "ORANGE MONEY",
                                "BANK TRANSFER", "VIREMENT BANCAIRE"};
  sales::SaleDocuments documents(documentServices());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.language);
    // Rows of earlier rounds stay in the database, so each case needs a sale id of its own.
    const std::string id = "sale-m" + std::to_string(n++);
    addSale(id, "pending_create");
    // addSale writes momo_mtn for every sale, so the case's method replaces it here; the filter on
    // the id leaves earlier rounds alone.
    run(db.update(LocalSalesCompanion{.paymentMethod = std::string(c.method)}, AppDatabase::localSales.id.equals(id)));
    addItem(id, "a");
    const sales::DocumentContext context{.store = storeOf("s1"), .languageCode = c.language};

    const auto receipt = run(documents.receipt(sale(id), context));
    const auto note = run(documents.creditNote(sale(id), context, std::nullopt, DateTime::now()));
    ASSERT_TRUE(receipt && note);
    for (const QByteArray& pdf : {receipt->bytes, note->bytes}) {
      const QString text = qiro::test::pdfText(pdf);
      EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
      for (const char* other : others) {
        // string_view compares characters, where two const char pointers would compare addresses.
        // The label this case expects is passed over.
        if (std::string_view(other) != c.printed) {
          EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other;
        }
      }
    }
  }
}

// One tax rule on both documents: the tax is held in the price, so the
// receipt and the invoice of one sale print the same amount.
TEST_F(SaleDocumentsTest, TheReceiptAndTheInvoicePrintOneTax) {
  qiro::test::registerBundledFonts();
  addSale("taxed", "pending_create");
  addItem("taxed", "a");
  auto services = documentServices();
  // The sale's 3,000 holds 3,000 × 18 / 118 = 457.6, printed as 458. The callback is set before
  // the services are moved into the documents.
  services.taxConfig = [](const std::string&) { return std::optional<TaxConfig>(TaxConfig{"VAT", 18.0}); };
  sales::SaleDocuments documents(std::move(services));
  const sales::DocumentContext context{.store = storeOf("s1"), .languageCode = "en"};
  const auto receipt = run(documents.receipt(sale("taxed"), context));
  const auto invoice = run(documents.invoice(sale("taxed"), context));
  ASSERT_TRUE(receipt && invoice);
  // 3,000 holds 458 at 18 %; the exclusive rule would print 540.
  for (const QByteArray& pdf : {receipt->bytes, invoice->bytes}) {
    // Spaces and commas are taken out so that an amount is still found if the text read back from
    // the PDF splits or groups its digits.
    const QString text = qiro::test::pdfText(pdf).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    EXPECT_TRUE(text.contains("458")) << text.toStdString();
    EXPECT_FALSE(text.contains("540")) << text.toStdString();
  }
}

// Two handsets of one product sold together: each line prints its own
// unit's IMEI, once, on the receipt and on the credit note.
TEST_F(SaleDocumentsTest, EachHandsetLinePrintsItsOwnImei) {
  qiro::test::registerBundledFonts();
  addSale("sale-h", "pending_create");
  for (const char* unit : {"unit-1", "unit-2"}) {
    // Both rows have the same product id and price; the row id and the name, which end in the
    // unit's id, are all that tells the two lines apart.
    const LocalSaleItemsCompanion item{.id = std::string("sale-h_") + unit,
                                       .saleId = std::string("sale-h"),
                                       .productId = std::string("p-phone"),
                                       .productName = std::string("Galaxy A14 · ") + unit,
                                       .quantity = 1,
                                       .unitPrice = 1500,
                                       .totalPrice = 1500};
    run(db.insert(item));
  }
  addHandset("unit-1", "p-phone", "s1", "356938035643809", std::nullopt, std::nullopt, 1500);
  // Stored with blanks around it, and expected in print without them.
  addHandset("unit-2", "p-phone", "s1", " 490154203237518 ", std::nullopt, std::nullopt, 1500);
  run(db.customStatement("UPDATE product_units SET status = 'sold', sold_sale_id = 'sale-h'"));
  // IMEIs have a block of their own, itemIdentifiers, so the store's template has to list it.
  run(db.receiptTemplates().saveReceiptTemplate(
      "s1", R"({"blocks":["storeDetails","items","itemIdentifiers","totals","paymentMethod"]})"));
  // The services keep just a pointer to this repository, so it is declared before the documents
  // and outlives them.
  settings::ReceiptTemplateRepository templates(db.receiptTemplates());
  sales::SaleDocumentServices services = documentServices();
  services.templates = &templates;
  sales::SaleDocuments documents(services);
  const sales::DocumentContext context{.store = storeOf("s1")};

  const auto receipt = run(documents.receipt(sale("sale-h"), context));
  const auto note = run(documents.creditNote(sale("sale-h"), context, std::nullopt, DateTime::now()));
  ASSERT_TRUE(receipt && note);
  for (const QByteArray& pdf : {receipt->bytes, note->bytes}) {
    const QString text = qiro::test::pdfText(pdf);
    // Exactly one each: two would mean that both lines print every IMEI of the product.
    EXPECT_EQ(qiro::test::occurrences(text, "IMEI/SN: 356938035643809"), 1) << text.toStdString();
    EXPECT_EQ(qiro::test::occurrences(text, "IMEI/SN: 490154203237518"), 1) << text.toStdString();
    // Each under its own line.
    EXPECT_LT(text.indexOf("unit-1"), text.indexOf("356938035643809"));
    EXPECT_LT(text.indexOf("356938035643809"), text.indexOf("unit-2"));
    EXPECT_LT(text.indexOf("unit-2"), text.indexOf("490154203237518"));
  }
}

// ---- the sale-completed screen --------------------------------------------------------

TEST_F(SaleDocumentsTest, EachShareTakesANewReceiptNumber) {
  addSale("sale-1", "pending_create");
  addItem("sale-1", "a");
  loadStores({storeOf("s1")}, "s1");
  std::vector<QString> shown;
  // The present callback takes the place of the preview and keeps the name alone, so the length of
  // shown tells how many documents got that far. The list is declared before the state, whose
  // callback refers to it.
  SaleCompletedServices services{.db = &db,
                                 .stores = &bloc,
                                 .documents = documentServices(),
                                 .role = [] { return QStringLiteral("owner"); },
                                 .language = [] { return Language::english; },
                                 .present = [&shown](QByteArray, QString name, QString) -> Task<> {
                                   shown.push_back(name);
                                   co_return;
                                 }};
  SaleCompletedState state(services);
  state.setSaleId("sale-1");
  QSignalSpy messages(&state, &SaleCompletedState::message);

  // The first share has ended before the second starts, so this is a new share and not a tap
  // during a running one.
  run(state.shareReceiptTask());
  run(state.shareReceiptTask());
  const std::string day = ReceiptIdGenerator::dayStamp(DateTime::now());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].toStdString(), "qiro_receipt_QIRO-" + day + "-0001.pdf");
  EXPECT_EQ(shown[1].toStdString(), "qiro_receipt_QIRO-" + day + "-0002.pdf");
  EXPECT_EQ(messages.size(), 0);
  EXPECT_FALSE(state.sharing());

  // A sale the device knows nothing of cannot be shared.
  state.setSaleId("sale-unknown");
  run(state.shareReceiptTask());
  // The failure gives one message and no third document in shown.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Could not generate receipt. Try again.");
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(SaleDocumentsTest, TheSyncChipFollowsTheRowAndButtonsFollowTheUser) {
  addSale("sale-1", "pending_create");
  const Json noCredit = Json{{"can_record_credit", false}};
  loadStores({storeOf("s1", "retail", "salesperson", noCredit)}, "s1");
  SaleCompletedServices services{.db = &db,
                                 .stores = &bloc,
                                 .documents = documentServices(),
                                 .role = [] { return QStringLiteral("salesperson"); },
                                 .language = [] { return Language::english; },
                                 .present = {}};
  SaleCompletedState state(services);
  state.setSaleId("sale-1");
  // Waiting for offline first proves that the pending row was read; the later synced then comes
  // from the update and not from a late first load.
  spinUntil([&] { return state.syncState() == "offline"; });
  const LocalSalesCompanion synced{.syncStatus = "synced"};
  run(db.update(synced, AppDatabase::localSales.id.equals("sale-1")));
  EXPECT_TRUE(spinUntil([&] { return state.syncState() == "synced"; }));
  EXPECT_FALSE(state.showDashboardButton());
  EXPECT_FALSE(state.showCreditButton());
}

// The item chip's text follows the count and the language the view sets.
TEST_F(SaleDocumentsTest, TheItemsTextFollowsTheCountAndTheLanguage) {
  // No database, stores or documents are given, since the text needs just the count and a
  // language.
  SaleCompletedServices services{.language = [] { return Language::english; }};
  SaleCompletedState state(services);
  QSignalSpy changes(&state, &SaleCompletedState::changed);
  struct Case {
    qint64 count;
    std::optional<bool> french;  // none: the services' language
    const char* expected;
  };
  // The order matters because setFrench lasts into the next case: the one without a language must
  // come first to see the services' own.
  for (const Case& c : {Case{3, std::nullopt, "3 items"}, Case{2, true, "2 articles"}, Case{12, false, "12 items"},
                        Case{0, true, "0 articles"}}) {
    state.setProperty("itemCount", c.count);
    if (c.french) state.setFrench(*c.french);
    EXPECT_EQ(state.itemsText().toStdString(), c.expected) << c.count;
  }
  // Left on by the last case, which makes the setFrench(true) below a repeat.
  EXPECT_TRUE(state.french());
  const auto before = changes.size();
  state.setFrench(true);  // no change, no signal
  EXPECT_EQ(changes.size(), before);
}

}  // namespace
}  // namespace qiro::pos::test
