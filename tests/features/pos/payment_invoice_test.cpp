/*
 * Renders payment receipts and invoices to PDF and reads the text, words and page sizes back, so
 * the checks are on what is printed and not on layout code. Two builders give a complete request,
 * and each test changes only the fields it is about. The fixtures register the bundled fonts
 * before the first render of their suite. Fields made very long consist of numbered words, which
 * makes a lost word visible as a gap in the numbers. Receipts cut such a field, while invoices
 * carry it on over further pages.
 */
#include <gtest/gtest.h>

#include <functional>

#include "features/pos/services/document_text.h"
#include "features/pos/services/invoice_service.h"
#include "features/pos/services/receipt_service.h"
#include "pdf_reading.h"
#include "support/test_support.h"

namespace qiro::documents {
namespace {

using settings::ReceiptBlock;
using settings::ReceiptPaper;
using test::occurrences;
using test::pdfFacts;
using test::pdfLines;
using test::pdfText;
using test::squeezed;

// Given in local time, so the printed date and time are the same in every zone. Day 5 and month 12
// also show which of the two is printed first.
const DateTime kFifthOfDecember = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});

// The amounts agree with each other: 20,000 paid before + 15,000 now + 15,000 remaining = 50,000
// originally owed.
PaymentReceiptRequest payment() {
  PaymentReceiptRequest p;
  p.amountPaid = 15000;
  p.currencySymbol = "XAF";
  p.customerName = "Ama Mensah";
  p.languageCode = "en";
  p.originalAmount = 50000;
  p.paidAt = kFifthOfDecember;
  p.paymentMethod = "momo_mtn";
  p.previouslyPaid = 20000;
  p.receiptNumber = "PAY-20261205-0001";
  p.remainingBalance = 15000;
  p.storeAddress = "Douala";
  p.storeName = "Boutique Akwa";
  return p;
}

// The smallest useful invoice: 3 x 2,500 = 7,500, with no tax, discount, due date, customer,
// payment method or notes. Tests add what they need, so an optional row appears only when its test
// asked for it.
InvoiceRequest invoice() {
  InvoiceRequest i;
  i.currencySymbol = "XAF";
  i.grandTotal = 7500;
  i.invoiceNumber = "INV-20261205-090703";
  i.issuedAt = kFifthOfDecember;
  i.items = {{.description = "Chargeur USB-C", .quantity = 3, .unitPrice = 2500}};
  i.languageCode = "en";
  i.storeName = "Boutique Akwa";
  i.subtotal = 7500;
  return i;
}

class PaymentReceiptTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests, as rendering and reading back the text depend on the
  // fonts.
  static void SetUpTestSuite() { test::registerBundledFonts(); }
  // Takes its own copy of the request, so it can be moved into the service, and waits for the task
  // to finish.
  static QByteArray render(PaymentReceiptRequest p) {
    return test::run(ReceiptService().generatePaymentReceipt(std::move(p)));
  }
};

class InvoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::registerBundledFonts(); }
  static QByteArray render(InvoiceRequest i) { return test::run(InvoiceService().generate(std::move(i))); }
};

// Zero or less counts as settled, and 1 is the smallest balance that still shows as remaining.
// Exactly one of the two texts is printed.
TEST_F(PaymentReceiptTest, SettledOrRemaining) {
  struct Case {
    std::int64_t remaining;
    bool settled;
  };
  for (const auto& c : std::vector<Case>{{0, true}, {-5, true}, {1, false}, {15000, false}}) {
    SCOPED_TRACE(c.remaining);
    auto p = payment();
    p.remainingBalance = c.remaining;
    const QString text = pdfText(render(p));
    EXPECT_EQ(text.contains("FULLY SETTLED"), c.settled);
    EXPECT_EQ(text.contains("Remaining balance"), !c.settled);
    if (!c.settled) {
      EXPECT_TRUE(text.contains(QString::fromStdString(money("XAF", c.remaining))));
    }
    // These are the amount paid, the original amount and the sum paid before; they are printed
    // whether or not the credit is settled.
    EXPECT_TRUE(text.contains("XAF 15 000"));
    EXPECT_TRUE(text.contains("XAF 50 000"));
    EXPECT_TRUE(text.contains("XAF 20 000"));
  }
}

// The method needs both its block in the template and a non-empty name; either one missing leaves
// it out.
TEST_F(PaymentReceiptTest, PaymentMethodOnlyWithItsBlock) {
  struct Case {
    std::string method;
    bool block;
    bool shown;
  };
  for (const auto& c : std::vector<Case>{{"momo_mtn", true, true}, {"momo_mtn", false, false}, {"", true, false}}) {
    SCOPED_TRACE(c.method + (c.block ? " with the block" : " without the block"));
    auto p = payment();
    p.paymentMethod = c.method;
    // Replaces the template's whole block list, so blocks not named here are off.
    p.receiptTemplate.blocks = c.block ? std::vector{ReceiptBlock::paymentMethod, ReceiptBlock::thanks}
                                       : std::vector{ReceiptBlock::thanks};
    // On the default paper the code itself is printed in capitals. The roll test further down
    // expects a readable name instead.
    EXPECT_EQ(pdfText(render(p)).contains("MOMO_MTN"), c.shown);
  }
}

TEST_F(PaymentReceiptTest, OnePageOnEveryPaper) {
  struct Case {
    ReceiptPaper paper;
    // Holds the whole page size in spite of its name. A height of 0 means that the height is not
    // checked.
    QSizeF width;
  };
  // Sizes are in points, 72 to the inch: 58 mm / 25.4 x 72 = 164.41 and 80 mm gives 226.77.
  for (const auto& c : std::vector<Case>{{ReceiptPaper::a4, {595, 842}},
                                         {ReceiptPaper::mm58, {164.41, 0}},
                                         {ReceiptPaper::mm80, {226.77, 0}}}) {
    auto p = payment();
    p.receiptTemplate.paper = c.paper;
    const auto facts = pdfFacts(render(p));
    // Stops here when the count is wrong, before the first page size is used.
    ASSERT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.pageSizes.front().width(), c.width.width(), 1);
    // A roll page is as tall as its content, so only the A4 height is fixed.
    if (c.width.height() > 0) {
      EXPECT_NEAR(facts.pageSizes.front().height(), c.width.height(), 1);
    }
  }
}

TEST_F(PaymentReceiptTest, FrenchLabelsAndTheTemplatesClosing) {
  auto p = payment();
  p.languageCode = "fr";
  // Settles the credit, which brings up the French settled label among those checked below.
  p.remainingBalance = 0;
  // Only the custom notes stay on. Thanks and branding would otherwise print after the footer
  // note, and it could not be the last line.
  p.receiptTemplate.blocks = {ReceiptBlock::customNotes};
  p.receiptTemplate.customLines = {{.text = "Merci Ama"}};
  // The spaces around the note are there to be trimmed: the last line must be "A bientot" exactly.
  p.receiptTemplate.footerNote = " A bientot ";
  const auto lines = pdfLines(render(p));
  const QString text = lines.join('\n');
  // The receipt's French labels are written without accents, but the month name keeps its own, so
  // the texts are read as UTF-8.
  for (const char* label : {"Montant paye", "Credit initial", "Deja paye", "ENTIEREMENT REGLE", "Client: Ama Mensah",
                            "05 déc. 2026 | 09:07"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << label << "\n" << text.toStdString();
  }
  // Compared without spaces, so gaps between the title's letters or words do not matter.
  EXPECT_TRUE(squeezed(text).contains("RECUDEPAIEMENT"));
  EXPECT_TRUE(text.contains("Merci Ama"));
  // Without thanks and branding the footer note ends the document.
  EXPECT_FALSE(text.contains("Merci de votre confiance"));
  EXPECT_EQ(lines.back(), "A bientot");
}

TEST_F(PaymentReceiptTest, OnARollEachLineKeepsItsTextAndTheMethodItsName) {
  struct Case {
    const char* name;
    ReceiptPaper paper;
    std::string method;
    std::string language;
    const char* methodName;
  };
  // Known codes are matched whatever their case and get a name in the receipt's language. A method
  // that is not known, such as Wave, is printed as it was given.
  const std::vector<Case> cases{
      {"58 mm", ReceiptPaper::mm58, "MOMO_MTN", "en", "MTN Mobile Money"},
      {"80 mm", ReceiptPaper::mm80, "momo_mtn", "en", "MTN Mobile Money"},
      {"58 mm in French", ReceiptPaper::mm58, "bank", "fr", "Virement bancaire"},
      {"a method of the store's own", ReceiptPaper::mm80, "Wave", "en", "Wave"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = payment();
    p.storeName = "Boutique Akwa";
    // Seven digits make a wide amount, which must still fit on one line of the narrow roll.
    p.remainingBalance = 1234567;
    p.paymentMethod = c.method;
    p.languageCode = c.language;
    p.receiptTemplate.paper = c.paper;
    const QStringList lines = pdfLines(render(p));
    const QString text = lines.join('\n');
    EXPECT_TRUE(lines.contains("Boutique Akwa")) << text.toStdString();
    // The balance on one line, beside its label (which may wrap).
    const QStringList balance = lines.filter("XAF 1 234 567");
    // Exactly one line may hold the full amount. Had it been broken over two lines, none would
    // match and the count would be 0.
    ASSERT_EQ(balance.size(), 1) << text.toStdString();
    // Only the first word of the label is checked, since the rest may be on another line.
    EXPECT_TRUE(balance.front().startsWith(c.language == "fr" ? "Solde" : "Remaining")) << text.toStdString();
    EXPECT_FALSE(lines.filter(QString::fromUtf8(c.methodName)).isEmpty()) << text.toStdString();
    EXPECT_FALSE(text.contains("MOMO_MTN"));
    EXPECT_TRUE(text.contains("XAF 15 000"));
    EXPECT_TRUE(text.contains("XAF 50 000"));
    EXPECT_TRUE(text.contains("XAF 20 000"));
  }
}

// In each round one field gets 5,000 numbered lines and the others one short word. However long
// that field is, all the fields and the closing must still be printed.
TEST_F(PaymentReceiptTest, OnARollEveryFieldPrintsOnAPageARollPrinterTakes) {
  using Setter = std::function<void(PaymentReceiptRequest&, const std::string&)>;
  // The tag names the field and starts each of its words, so a word found in the PDF can be traced
  // back to its field.
  struct Field {
    const char* tag;
    Setter set;
  };
  const std::vector<Field> fields{
      {"STORENAME", [](PaymentReceiptRequest& p, const std::string& v) { p.storeName = v; }},
      {"CUSTOMER", [](PaymentReceiptRequest& p, const std::string& v) { p.customerName = v; }},
      {"HEADNOTE", [](PaymentReceiptRequest& p, const std::string& v) { p.receiptTemplate.headerNote = v; }},
      {"CUSTOMLINE",
       [](PaymentReceiptRequest& p, const std::string& v) { p.receiptTemplate.customLines = {{.text = v}}; }},
      {"FOOTNOTE", [](PaymentReceiptRequest& p, const std::string& v) { p.receiptTemplate.footerNote = v; }},
  };
  for (std::size_t hostile = 0; hostile < fields.size(); ++hostile) {
    SCOPED_TRACE(fields[hostile].tag);
    auto p = payment();
    p.receiptTemplate.paper = ReceiptPaper::mm58;
    // Custom notes are needed for the CUSTOMLINE field to print at all, and branding for the
    // closing text checked at the end.
    p.receiptTemplate.blocks = {ReceiptBlock::paymentMethod, ReceiptBlock::customNotes, ReceiptBlock::branding};
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string tag = fields[i].tag;
      // Short fields get the word "CUSTOMERW1" or the like. The long one starts with the same kind
      // of word, so one check serves both.
      fields[i].set(p, i == hostile ? test::longField(tag, 5000) : tag + "W1");
    }
    const QByteArray pdf = render(p);
    // 14,400 points are 200 inches. The roll page grows with its content, so without a bound a
    // 5,000-line field would make it far taller.
    for (const QSizeF& size : pdfFacts(pdf).pageSizes) EXPECT_LE(size.height(), 14400);
    const QString text = pdfText(pdf);
    for (const Field& f : fields) EXPECT_TRUE(text.contains(QString::fromLatin1(f.tag) + "W1")) << f.tag;
    // The ellipsis shows that the long field was cut.
    EXPECT_TRUE(text.contains(QString(QChar(0x2026))));
    // The branding comes last, so finding it shows that the long field did not push out the end of
    // the receipt.
    EXPECT_TRUE(text.contains("Powered by Qiro"));
  }
}

TEST_F(InvoiceTest, HeaderLinesAndTotals) {
  auto i = invoice();
  i.dueDate = DateTime::local({.year = 2027, .month = 1, .day = 4});
  i.discountAmount = 500;
  i.taxAmount = 1373;
  i.taxLabel = "VAT";
  // The other amounts would give 7,500 - 500 + 1,373 = 8,373, so 99,999 can only have come from
  // the request. The service does not work out the total.
  i.grandTotal = 99999;  // printed as given
  const QByteArray pdf = render(i);
  const QString text = pdfText(pdf);
  // Dates are day, month, year: 4 January 2027 is 04/01/2027. The discount is given as a positive
  // 500 and printed with a minus.
  for (const char* want : {"No.: INV-20261205-090703", "Issued: 05/12/2026", "Due: 04/01/2027", "Description",
                           "Unit price", "Amount", "XAF 2 500", "XAF 7 500", "Subtotal", "- XAF 500", "VAT",
                           "XAF 1 373", "XAF 99 999", "Thank you for your business."}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
  }
  EXPECT_TRUE(squeezed(text).contains("INVOICE"));
  const auto facts = pdfFacts(pdf);
  ASSERT_EQ(facts.pages, 1);
  // Compared exactly, as an invoice has a fixed A4 page, unlike a receipt on a roll.
  EXPECT_EQ(facts.pageSizes.front(), QSizeF(595, 842));
}

// The row depends on the amount alone: with 0 it is left out even when a label and a rate are
// given. Otherwise a given label wins over the rate, and the rate over the plain word.
TEST_F(InvoiceTest, TaxRow) {
  struct Case {
    const char* name;
    std::int64_t amount;
    std::optional<std::string> label;
    std::optional<double> percent;
    std::string language;
    std::optional<QString> row;
  };
  // 19.25 is rounded to 19.3, while 18 is printed without a decimal. The language code fr_FR works
  // like fr.
  const std::vector<Case> cases{
      {"no tax amount", 0, "VAT", 18, "en", std::nullopt},
      {"the label given", 1373, "VAT", 19.25, "en", "VAT"},
      {"the rate to one decimal, in French", 1453, std::nullopt, 19.25, "fr", "TVA (19.3%)"},
      {"a whole rate", 1373, std::nullopt, 18, "fr_FR", "TVA (18%)"},
      {"the word alone", 1373, std::nullopt, std::nullopt, "en", "Tax"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto i = invoice();
    i.taxAmount = c.amount;
    i.taxLabel = c.label;
    i.taxPercent = c.percent;
    i.languageCode = c.language;
    const QString text = pdfText(render(i));
    if (c.row) {
      EXPECT_TRUE(text.contains(*c.row)) << text.toStdString();
      EXPECT_TRUE(text.contains(QString::fromStdString(money("XAF", c.amount))));
    } else {
      // Both names are checked, so the row can hide neither under the given label nor under the
      // default word.
      EXPECT_FALSE(text.contains("VAT"));
      EXPECT_FALSE(text.contains("Tax"));
    }
  }
}

// Some blocks hang on one leading field. A phone without a customer name prints no customer block,
// account lines without a method label print no payment block, and notes of spaces alone count as
// none.
TEST_F(InvoiceTest, OptionalBlocks) {
  auto bare = invoice();
  bare.customerPhone = "+237 670 000 001";
  bare.paymentAccountLines = {"MTN MoMo 670 000 001"};
  bare.notes = "   ";
  QString text = pdfText(render(bare));
  EXPECT_FALSE(text.contains("BILL TO"));
  EXPECT_FALSE(text.contains("+237 670 000 001"));
  EXPECT_FALSE(text.contains("PAY INTO"));
  EXPECT_FALSE(text.contains("MTN MoMo"));
  EXPECT_FALSE(text.contains("NOTES"));
  EXPECT_FALSE(text.contains("Discount"));
  // The bare invoice has no due date, so the label must go as well as the date.
  EXPECT_FALSE(text.contains("Due"));

  // The same phone and account line as before, now with the name and the method label that let
  // them print.
  auto full = invoice();
  full.customerName = "Ama Mensah";
  full.customerPhone = "+237 670 000 001";
  full.paymentMethodLabel = "Mobile Money";
  full.paymentAccountLines = {"MTN MoMo 670 000 001", "Orange Money 690 000 002"};
  full.notes = "Payable sous 30 jours";
  full.languageCode = "fr";
  text = pdfText(render(full));
  // Unlike the receipt, the invoice prints its French labels with accents.
  for (const char* want : {"FACTURÉ À", "Ama Mensah", "+237 670 000 001", "PAYER SUR", "Mobile Money",
                           "MTN MoMo 670 000 001", "Orange Money 690 000 002", "NOTES", "Payable sous 30 jours",
                           "Émise: 05/12/2026", "Qté", "Merci de votre confiance."}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
  }
}

TEST_F(InvoiceTest, LongInvoiceContinuesAndEndsWithTheClosingLine) {
  auto i = invoice();
  i.items.clear();
  // Eighty rows do not fit on one A4 page. The totals stay at 7,500 although the rows add up to
  // 8,000; only the rows and the closing line are looked at.
  for (int n = 1; n <= 80; ++n) i.items.push_back({.description = "Ligne " + std::to_string(n), .quantity = 1, .unitPrice = 100});
  const QByteArray pdf = render(i);
  EXPECT_GE(pdfFacts(pdf).pages, 2);
  const auto lines = pdfLines(pdf);
  EXPECT_TRUE(lines.join('\n').contains("Ligne 80"));
  // The closing line is the last of the whole document and is not repeated on each page.
  EXPECT_EQ(lines.back(), "Thank you for your business.");
  EXPECT_EQ(occurrences(lines.join('\n'), "Thank you for your business."), 1);
}

TEST_F(InvoiceTest, ALongFieldContinuesOnTheNextPagesAndStaysInsideThePage) {
  using Setter = std::function<void(InvoiceRequest&, const std::string&)>;
  struct Case {
    const char* tag;
    Setter set;
  };
  // Two of these are picked by position near the end of the test, LINE as number 7 and NOTES as
  // number 11, counted from 0. Adding or moving an entry before them means changing those numbers.
  const std::vector<Case> fields{
      {"STORENAME", [](InvoiceRequest& i, const std::string& v) { i.storeName = v; }},
      {"STOREADDRESS", [](InvoiceRequest& i, const std::string& v) { i.storeAddress = v; }},
      {"STOREPHONE", [](InvoiceRequest& i, const std::string& v) { i.storePhone = v; }},
      {"NUMBER", [](InvoiceRequest& i, const std::string& v) { i.invoiceNumber = v; }},
      {"CUSTOMER", [](InvoiceRequest& i, const std::string& v) { i.customerName = v; }},
      {"CPHONE", [](InvoiceRequest& i, const std::string& v) { i.customerPhone = v; }},
      {"CADDRESS", [](InvoiceRequest& i, const std::string& v) { i.customerAddress = v; }},
      {"LINE", [](InvoiceRequest& i, const std::string& v) { i.items[0].description = v; }},
      {"TAXNAME", [](InvoiceRequest& i, const std::string& v) { i.taxLabel = v; }},
      {"METHOD", [](InvoiceRequest& i, const std::string& v) { i.paymentMethodLabel = v; }},
      {"ACCOUNT", [](InvoiceRequest& i, const std::string& v) { i.paymentAccountLines = {"MTN 699 00 00 00", v}; }},
      {"NOTES", [](InvoiceRequest& i, const std::string& v) { i.notes = v; }},
  };
  // Fills in what the optional fields depend on: a customer name for the phone and address, a tax
  // amount for the tax label and a method for the account lines. The second item stands after the
  // long one and must still be printed.
  auto base = [] {
    auto i = invoice();
    i.customerName = "Ama Mensah";
    i.taxAmount = 1200;
    i.paymentMethodLabel = "Mobile money";
    i.items.push_back({.description = "Ecouteurs sans fil", .quantity = 1, .unitPrice = 5500});
    return i;
  };
  // 56.69 points are 20 mm, the margin on each side.
  const QMarginsF margins(56.69, 56.69, 56.69, 56.69);
  auto check = [&](const InvoiceRequest& i, const QString& tag, int expected) {
    const auto words = test::pdfWords(render(i));
    // The numbers read back must run from 1 to the expected count, so a word lost at a page break
    // fails the test.
    EXPECT_EQ(test::numbersOf(words, tag), test::oneTo(expected));
    // The other line, and the closing line lowest on the last page.
    EXPECT_TRUE(test::joinedWords(words).contains(QStringLiteral("Ecouteurs")));
    const auto closing = std::ranges::find_if(words, [](const auto& w) { return w.text == QLatin1String("business."); });
    // The assertion leaves only this lambda, and the loop goes on with the next field.
    ASSERT_NE(closing, words.end());
    for (const auto& w : words) {
      EXPECT_LE(w.page, closing->page);
      // Positions grow downwards, so a smaller top is higher on the page. No word may start below
      // the closing line on its page, nor stand on a later page.
      if (w.page == closing->page) { EXPECT_LE(w.box.top(), closing->box.top()); }
    }
    const auto outside = test::wordsOutside(words, margins);
    EXPECT_TRUE(outside.empty()) << (outside.empty() ? "" : outside.front().text.toStdString());
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.tag);
    auto i = base();
    const std::string value = test::longField(f.tag);
    f.set(i, value);
    check(i, QString::fromLatin1(f.tag), test::wordCount(value));
  }
  // The line description and the notes are tried again with 5,000 lines each, which has to
  // continue over many pages.
  for (const auto& f : {fields[7], fields[11]}) {
    SCOPED_TRACE(std::string(f.tag) + " in 5,000 lines");
    auto i = base();
    f.set(i, test::longField(f.tag, 5000));
    check(i, QString::fromLatin1(f.tag), 5000);
  }
}

TEST_F(InvoiceTest, ATableCrossingAPageRepeatsItsHeader) {
  auto i = invoice();
  i.items.clear();
  // Words such as ITEMW7 carry the row's number, so rows lost where the table breaks show up in
  // the check below.
  for (int n = 1; n <= 80; ++n) i.items.push_back({.description = "ITEMW" + std::to_string(n), .quantity = 1, .unitPrice = 100});
  const auto words = test::pdfWords(render(i));
  EXPECT_EQ(test::numbersOf(words, "ITEM"), test::oneTo(80));
  // Pages are counted from 0, so the last word's page plus one is the number of pages.
  const int pages = words.back().page + 1;
  ASSERT_GE(pages, 2);
  std::vector<int> headerPages;
  for (const auto& w : words) {
    if (w.text == QLatin1String("Description")) headerPages.push_back(w.page);
  }
  // One heading is expected for each page, so the table has to reach the last page: the rows must
  // not end on the page before, leaving only the totals there.
  EXPECT_EQ(int(headerPages.size()), pages);
}

}  // namespace
}  // namespace qiro::documents
