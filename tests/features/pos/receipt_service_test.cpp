/*
 * Checks the receipt service by rendering whole documents and reading them back, and the text
 * helpers by comparing their strings. In the ReceiptDocumentTest cases sale() builds a request,
 * the test alters its fields or template, render() turns it into PDF bytes, and the pdf_reading
 * helpers return text, words, fonts or page sizes for the expectations. Later tests feed very long
 * or heavily accented values and watch that the words stay on the page. The fonts are registered
 * once for the suite, before its first document is drawn, because the faces named in the PDF
 * depend on them.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPdfDocument>

#include <functional>

#include "core/utils/clock.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/receipt_service.h"
#include "pdf_reading.h"
#include "support/test_support.h"

namespace qiro::documents {
namespace {

using settings::ReceiptBlock;
using settings::ReceiptPaper;
using settings::ReceiptTemplate;
using test::occurrences;
using test::pdfFacts;
using test::pdfLines;
using test::pdfText;
using test::squeezed;

// Builds a sale line whose total is quantity times unit price. Without an id it gets "sale_" and
// the product id, so the line for "p-buds" is "sale_p-buds"; line id and product id thus stay
// different keys for the identifier lookup.
LocalSaleItem line(std::string name, std::int64_t quantity, std::int64_t unitPrice, std::string productId = "p-1",
                   std::string id = "") {
  LocalSaleItem item;
  // Reads productId before the move below takes its text away.
  item.id = id.empty() ? "sale_" + productId : id;
  item.saleId = "sale";
  item.productId = std::move(productId);
  item.productName = std::move(name);
  item.quantity = quantity;
  item.unitPrice = unitPrice;
  item.totalPrice = quantity * unitPrice;
  return item;
}

// Sets only the blocks and the paper. Notes and custom lines keep their defaults, so assigning the
// result to a request replaces any that were set earlier.
ReceiptTemplate layoutWith(std::vector<ReceiptBlock> blocks, ReceiptPaper paper = ReceiptPaper::a4) {
  ReceiptTemplate t;
  t.blocks = std::move(blocks);
  t.paper = paper;
  return t;
}

// A sale of two lines (4 000 + 5 500) paid 9 000 on 5 December 2026 at 09:07.
ReceiptRequest sale() {
  ReceiptRequest r;
  r.currencySymbol = "XAF";
  // Below the 9 500 that the lines add up to, so total and subtotal differ in the printed text.
  r.grandTotal = 9000;
  r.languageCode = "en";
  r.receiptNumber = "QIRO-20261205-0007";
  r.recordedAt = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});
  // The tests of the reference look for the last group, a1b2c3d4e5f6, which is twelve characters
  // long.
  r.saleId = "3f2b8c1e-9d4a-4b7e-8f21-a1b2c3d4e5f6";
  r.storeAddress = "Rue Joss, Douala";
  r.storeName = "Boutique Akwa";
  // Tests reach these by position and by product id: items[0] is "p-charger", items[1] is
  // "p-buds".
  r.items = {line("Chargeur USB-C", 1, 4000, "p-charger"), line("Ecouteurs sans fil", 1, 5500, "p-buds")};
  return r;
}

// render and textOf take the request by value, so a test can pass its request, change a field and
// render it again without building a new one.
class ReceiptDocumentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::registerBundledFonts(); }

  QByteArray render(ReceiptRequest r) { return test::run(ReceiptService().generateReceipt(std::move(r))); }
  QString textOf(ReceiptRequest r) { return pdfText(render(std::move(r))); }
  // The lines holding `needle`, blanks collapsed.
  static QStringList linesWith(const QStringList& lines, const QString& needle) {
    return lines.filter(needle);
  }
};

TEST(DocumentTextTest, AmountsAreGroupedByThreesWithPlainSpaces) {
  // The minus sign takes no part in the grouping: -999 gets no blank after its sign. The magnitude
  // of INT64_MIN, 9223372036854775808, does not fit a signed 64-bit integer, so negating the value
  // before printing would overflow.
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {1234567, "1 234 567"}, {999, "999"},           {0, "0"},
      {1000, "1 000"},        {-1234, "-1 234"},      {-999, "-999"},
      {INT64_MIN, "-9 223 372 036 854 775 808"},
  };
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(groupedDigits(value), expected);
  }
  EXPECT_EQ(money("XAF", 1234567), "XAF 1 234 567");
}

TEST(DocumentTextTest, TaxIsThePartOfTheTotalThatIsTaxRoundedHalfAway) {
  struct Case {
    std::int64_t total;
    double percent;
    std::int64_t tax;
  };
  // The total already holds the tax, so the tax is total * rate / (100 + rate): 9000 * 18 / 118 =
  // 1372.9 gives 1373, and 9000 * 19.25 / 119.25 = 1452.8 gives 1453. A rate of zero or below
  // gives no tax. A rate above 100 is not limited here: 10000 * 150 / 250 = 6000.
  const std::vector<Case> cases{{9000, 18, 1373}, {9000, 19.25, 1453}, {11800, 18, 1800},
                                {9000, 0, 0},     {9000, -5, 0},       {10000, 150, 6000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + " at " + std::to_string(c.percent));
    EXPECT_EQ(includedTax(c.total, c.percent), c.tax);
  }
}

TEST(DocumentTextTest, RatesAndDates) {
  // A whole rate prints without decimals, a fractional one with the full two: 7.5 becomes "7.50".
  EXPECT_EQ(percentTwoDecimals(18), "18");
  EXPECT_EQ(percentTwoDecimals(19.25), "19.25");
  EXPECT_EQ(percentTwoDecimals(7.5), "7.50");
  EXPECT_EQ(percentOneDecimal(18), "18");
  // 19.25 and 7.25 are exact in binary, so these are true halves and must go up; a formatter that
  // rounds halves to even would print 19.2 and 7.2.
  EXPECT_EQ(percentOneDecimal(19.25), "19.3");
  EXPECT_EQ(percentOneDecimal(7.25), "7.3");
  const auto at = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});
  // The flag switches to French month names; day and hour keep their leading zero in both
  // languages.
  EXPECT_EQ(dayMonthYearTime(at, false), "05 Dec 2026 | 09:07");
  EXPECT_EQ(dayMonthYearTime(at, true), "05 déc. 2026 | 09:07");
  EXPECT_EQ(slashedDateTime(at), "05/12/2026 09:07");
  // The number has 25 characters, and its last 14 start at the hyphen before the date. A text
  // shorter than the limit comes back whole.
  EXPECT_EQ(lastCharacters("REFUND-QIRO-20261205-0007", 14), "-20261205-0007");
  EXPECT_EQ(lastCharacters("short", 14), "short");
}

// ---- amounts and labels, on both papers ----

TEST_F(ReceiptDocumentTest, DerivedAmountsOnEveryPaper) {
  struct Case {
    const char* name;
    std::int64_t subtotal;
    std::int64_t discount;
    std::int64_t total;
    std::optional<double> taxPercent;
    std::vector<QString> present;
    std::vector<QString> absent;
  };
  // Zero stands for "not given": a subtotal of 0 is replaced by the lines' sum, 4000 + 5500 =
  // 9500, and a discount of 0 by subtotal less total, 9500 - 9000 = 500, unless the total is the
  // larger. A given discount of 700 is printed although the amounts differ by 500. For the tax,
  // 11800 * 18 / 118 = 1800. An unset rate and a rate of 0 both leave the tax line out.
  const std::vector<Case> cases{
      {"subtotal from the lines", 0, 0, 9500, {}, {"XAF 9 500"}, {"Discount", "Tax"}},
      {"discount derived from the total", 9500, 0, 9000, {}, {"Discount", "- XAF 500"}, {}},
      {"a total above the subtotal gives no discount", 9500, 0, 10000, {}, {"XAF 10 000"}, {"Discount"}},
      {"a given discount is printed as given", 9500, 700, 9000, {}, {"- XAF 700"}, {}},
      {"tax contained in the total", 0, 0, 9000, 18, {"XAF 1 373", "XAF 9 000"}, {}},
      {"tax of 18 % on 11 800", 11800, 0, 11800, 18, {"XAF 1 800", "XAF 11 800"}, {"Discount"}},
      {"no rate, no tax line", 0, 0, 9500, 0, {}, {"Tax"}},
  };
  // Each case runs on both papers, as the derived amounts must not depend on the layout.
  for (const ReceiptPaper paper : {ReceiptPaper::a4, ReceiptPaper::mm80}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (paper == ReceiptPaper::a4 ? " on A4" : " on a roll"));
      auto r = sale();
      r.receiptTemplate.paper = paper;
      r.subtotal = c.subtotal;
      r.discountAmount = c.discount;
      r.grandTotal = c.total;
      r.taxPercent = c.taxPercent;
      const QString text = textOf(r);
      EXPECT_TRUE(text.contains("Subtotal"));
      for (const auto& want : c.present) EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();
      // The unwanted words are looked for in the whole document, so "Tax" may not turn up in some
      // other text of the receipt either.
      for (const auto& unwanted : c.absent) EXPECT_FALSE(text.contains(unwanted)) << unwanted.toStdString();
    }
  }
}

TEST_F(ReceiptDocumentTest, TaxRateIsClampedOnA4OnlyAndShownThere) {
  auto r = sale();
  r.grandTotal = 10000;
  r.subtotal = 10000;
  // On A4 the rate is cut to 100 before use: 10000 * 100 / 200 = 5000. The roll takes 150 as it
  // stands: 10000 * 150 / 250 = 6000.
  r.taxPercent = 150;
  const QString a4 = textOf(r);
  EXPECT_TRUE(a4.contains("Tax (100%)"));
  EXPECT_TRUE(a4.contains("XAF 5 000"));

  r.receiptTemplate.paper = ReceiptPaper::mm58;
  r.taxLabel = "VAT";
  const QString roll = textOf(r);
  EXPECT_TRUE(roll.contains("XAF 6 000"));
  EXPECT_TRUE(roll.contains("VAT"));
  // The roll prints the tax name without its rate, so no percent sign may appear anywhere.
  EXPECT_FALSE(roll.contains("%"));

  struct Rate {
    double percent;
    QString label;
  };
  // The label carries the rate in the form percentTwoDecimals gives it, hence 7.50 for 7.5.
  for (const auto& [percent, label] : std::vector<Rate>{{18, "Tax (18%)"}, {19.25, "Tax (19.25%)"}, {7.5, "Tax (7.50%)"}}) {
    auto a = sale();
    a.taxPercent = percent;
    EXPECT_TRUE(textOf(a).contains(label)) << label.toStdString();
  }
}

TEST_F(ReceiptDocumentTest, FrenchOnlyForExactlyFr) {
  struct Case {
    std::string code;
    bool french;
  };
  // The code is compared exactly: a regional code or capitals fall back to English. Each
  // expectation is an equality, so a document that mixes the two languages fails as well as one in
  // the wrong language.
  for (const auto& c : std::vector<Case>{{"fr", true}, {"fr_CA", false}, {"en", false}, {"FR", false}}) {
    SCOPED_TRACE(c.code);
    auto r = sale();
    r.languageCode = c.code;
    const QString text = textOf(r);
    EXPECT_EQ(text.contains("Sous-total"), c.french);
    EXPECT_EQ(text.contains("Subtotal"), !c.french);
    EXPECT_EQ(text.contains("05 déc. 2026 | 09:07"), c.french);
    EXPECT_EQ(text.contains("05 Dec 2026 | 09:07"), !c.french);
  }
}

TEST_F(ReceiptDocumentTest, UnreadableLogoBytesStillGiveADocument) {
  // Neither empty nor undecodable bytes may stop the document, although the template asks for a
  // logo: the store details are still printed, on a single page.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("not an image at all")}) {
    auto r = sale();
    r.receiptTemplate = layoutWith({ReceiptBlock::logo, ReceiptBlock::storeDetails, ReceiptBlock::items,
                                    ReceiptBlock::totals});
    r.storeLogoBytes = bytes;
    const QByteArray pdf = render(r);
    EXPECT_EQ(pdfFacts(pdf).pages, 1);
    EXPECT_TRUE(pdfText(pdf).contains("Boutique Akwa"));
  }
  // A real logo is drawn too.
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  auto r = sale();
  r.receiptTemplate = layoutWith({ReceiptBlock::logo, ReceiptBlock::items, ReceiptBlock::totals});
  // Measured with the same request and template, the logo block included, so the picture's bytes
  // are the one difference between the two renders. A larger file is the sign that the image was
  // embedded.
  const auto withoutLogo = render(r).size();
  r.storeLogoBytes = png;
  EXPECT_GT(render(r).size(), withoutLogo);
}

TEST_F(ReceiptDocumentTest, AnEmojiInANameKeepsItsLine) {
  auto r = sale();
  r.items = {line("Coque 📱 rouge", 2, 1500)};
  for (const ReceiptPaper paper : {ReceiptPaper::a4, ReceiptPaper::mm80}) {
    r.receiptTemplate.paper = paper;
    const auto lines = pdfLines(render(r));
    const auto named = lines.filter("Coque");
    // One line must hold both words: whatever is drawn for the emoji may not push the rest of the
    // name onto another line. The sale has only this item, so "Coque" comes once.
    ASSERT_EQ(named.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(named.front().contains("rouge"));
  }
}

TEST_F(ReceiptDocumentTest, StoreAddressIsPrintedUntrimmedAndBlankOptionalTextsAreAbsent) {
  auto r = sale();
  r.receiptTemplate = layoutWith({ReceiptBlock::storeDetails, ReceiptBlock::customerName, ReceiptBlock::customerPhone,
                                  ReceiptBlock::servedBy, ReceiptBlock::items, ReceiptBlock::totals});
  // Blank and empty both mean absent, and the label disappears with the value. The phone is
  // printed without its outer blanks, so that its label is followed by one space and the number.
  r.customerName = "   ";
  r.customerPhone = "  +237 670 000 001  ";
  r.servedBy = "";
  const QString text = textOf(r);
  EXPECT_FALSE(text.contains("Billed to"));
  EXPECT_TRUE(text.contains("Phone: +237 670 000 001"));
  EXPECT_FALSE(text.contains("Served by"));
}

TEST_F(ReceiptDocumentTest, TextsAreSetInTheBundledFaces) {
  for (const ReceiptPaper paper : {ReceiptPaper::a4, ReceiptPaper::mm58}) {
    auto r = sale();
    r.receiptTemplate.paper = paper;
    // Names are matched by substring, because a subset font in a PDF carries six letters and a
    // plus sign before its name.
    const QString fonts = test::pdfFonts(render(r));
    EXPECT_TRUE(fonts.contains("NotoSans-Regular")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("NotoSans-Bold"));
    // The fixed-width face is asked for on A4 only; nothing is claimed about it on the roll.
    if (paper == ReceiptPaper::a4) {
      EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts.toStdString();
    }
  }
}

// ---- A4 ----

TEST_F(ReceiptDocumentTest, DefaultTemplatePrintsItsBlocksInOrder) {
  auto r = sale();
  r.customerName = "Ama Mensah";
  r.paymentMethod = "momo_mtn";
  const QString text = textOf(r);
  // Letter-spaced titles read back with blanks between their letters, so white space is taken out
  // before the search. The pieces below are written without blanks for the same reason.
  const QString flat = squeezed(text);
  const QStringList inOrder{"BoutiqueAkwa", "RECEIPT",   "QIRO-20261205-0007", "Date",  "Paymentmethod",
                            "Reference",    "a1b2c3d4e5f6", "Billedto:AmaMensah", "Item", "Unitprice",
                            "ChargeurUSB-C", "Subtotal", "TOTAL", "Thankyouforyourbusiness!", "PoweredbyQiro"};
  qsizetype at = 0;
  for (const QString& piece : inOrder) {
    // The search starts after the previous piece, so a piece printed too early counts as missing
    // and gives -1. The assertion stops the test there, because a position computed from -1 would
    // make the following searches meaningless.
    const qsizetype found = flat.indexOf(piece, at);
    ASSERT_GE(found, 0) << piece.toStdString() << " missing or out of order in\n" << text.toStdString();
    at = found + piece.size();
  }
  // The method code is printed in capitals.
  EXPECT_TRUE(text.contains("MOMO_MTN"));
  EXPECT_TRUE(text.contains("05 Dec 2026 | 09:07"));
  EXPECT_FALSE(text.contains("3f2b8c1e"));  // only the last 12 characters of the sale id
  // A4 is 595.28 x 841.89 points, which becomes 595 x 842 in whole points.
  EXPECT_EQ(pdfFacts(render(r)).pageSizes.front(), QSizeF(595, 842));
}

TEST_F(ReceiptDocumentTest, MetaStripFollowsTheTemplate) {
  struct Case {
    const char* name;
    std::vector<ReceiptBlock> blocks;
    bool date;
    bool payment;
  };
  // The meta block brings date and reference together, the payment block brings only the method,
  // and each works without the other. "CASH" is what prints when the request names no method, as
  // sale() names none.
  const std::vector<Case> cases{
      {"payment only, at its own place",
       {ReceiptBlock::storeDetails, ReceiptBlock::items, ReceiptBlock::paymentMethod, ReceiptBlock::totals},
       false,
       true},
      {"meta alone", {ReceiptBlock::receiptMeta, ReceiptBlock::items, ReceiptBlock::totals}, true, false},
      {"neither", {ReceiptBlock::items, ReceiptBlock::totals}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = sale();
    r.receiptTemplate = layoutWith(c.blocks);
    const QString text = textOf(r);
    EXPECT_EQ(text.contains("Date"), c.date);
    EXPECT_EQ(text.contains("Reference"), c.date);
    EXPECT_EQ(text.contains("Payment method"), c.payment);
    EXPECT_EQ(text.contains("CASH"), c.payment);
    if (c.payment && !c.date) {
      // Between the items and the totals, where the template puts it.
      EXPECT_LT(text.indexOf("Ecouteurs"), text.indexOf("Payment method"));
      EXPECT_LT(text.indexOf("Payment method"), text.indexOf("Subtotal"));
    }
  }
}

TEST_F(ReceiptDocumentTest, ReferenceIsTheSaleIdsLastTwelveCharacters) {
  auto r = sale();
  // Exactly twelve characters, so it is printed whole. The longer id after it must be cut, which
  // the absence of the group before the last one shows.
  r.saleId = "0123456789ab";
  EXPECT_TRUE(textOf(r).contains("0123456789ab"));
  r.saleId = "3f2b8c1e-9d4a-4b7e-8f21-a1b2c3d4e5f6";
  const QString text = textOf(r);
  EXPECT_TRUE(text.contains("a1b2c3d4e5f6"));
  EXPECT_FALSE(text.contains("8f21-a1b2c3d4e5f6"));
}

TEST_F(ReceiptDocumentTest, ALongTableContinuesOnTheNextPageWithItsHeaderOnce) {
  auto r = sale();
  r.items.clear();
  // Sixty lines are more than one A4 page takes, which the page count below confirms. The grand
  // total stays at 9000, as no amount is checked here.
  for (int i = 1; i <= 60; ++i) r.items.push_back(line("Article numero " + std::to_string(i), 1, 100 * i));
  const QByteArray pdf = render(r);
  const auto facts = pdfFacts(pdf);
  EXPECT_GE(facts.pages, 2);
  const QString text = pdfText(pdf);
  EXPECT_EQ(occurrences(text, "Unit price"), 1);
  EXPECT_EQ(occurrences(text, "RECEIPT"), 1);
  EXPECT_TRUE(text.contains("Article numero 60"));
  // The header once; the background (its watermark) on every page.
  EXPECT_EQ(occurrences(text, "QIRO-20261205-0007"), 1);
  // Every page has the band along its top edge (behind the content, so seen
  // in the margins): accent first, amber last.
  QBuffer buffer(const_cast<QByteArray*>(&pdf));
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  // Poppler and Qt have to agree on the number of pages before the loop runs; with no pages loaded
  // the loop would check nothing and pass.
  ASSERT_EQ(document.pageCount(), facts.pages);
  for (int page = 0; page < document.pageCount(); ++page) {
    SCOPED_TRACE(page);
    // One pixel per point on A4, so the sampled pixels lie 3 points below the top edge, one 20
    // points from the left and the other 15 from the right.
    const QImage image = document.render(page, QSize(595, 842));
    EXPECT_EQ(QColor(image.pixel(20, 3)).name(), QColor(0xE9, 0x45, 0x60).name());
    EXPECT_EQ(QColor(image.pixel(580, 3)).name(), QColor(0xF5, 0x9E, 0x0B).name());
  }
}

TEST_F(ReceiptDocumentTest, CreditNote) {
  auto r = sale();
  r.isRefund = true;
  r.receiptNumber = "REFUND-QIRO-20261205-0007";
  r.refundedAt = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 10, .minute = 30});
  r.refundReason = "  Ecran casse  ";
  r.languageCode = "fr";
  const QString text = textOf(r);
  EXPECT_TRUE(squeezed(text).contains("NOTEDECREDIT"));
  EXPECT_TRUE(text.contains("REMBOURSE"));
  // The amount given back is the grand total with a minus sign before it; the request itself keeps
  // it positive.
  EXPECT_TRUE(text.contains("- XAF 9 000"));
  // The refund date always has English months.
  EXPECT_TRUE(text.contains("Rembourse le"));
  EXPECT_TRUE(text.contains("05 Dec 2026 - 10:30"));
  EXPECT_TRUE(text.contains("Motif"));
  EXPECT_TRUE(text.contains("Ecran casse"));
  // The search is case-sensitive, so a "Sous-total" row does not count as a match.
  EXPECT_FALSE(text.contains("TOTAL"));

  // Without a date the clock's time is printed; a blank reason prints no row.
  FakeClock fake(DateTime::local({.year = 2027, .month = 1, .day = 2, .hour = 8, .minute = 15}).toTimePoint());
  ScopedClock scoped(fake);
  r.refundedAt.reset();
  r.refundReason = " ";
  r.languageCode = "en";
  const QString later = textOf(r);
  EXPECT_TRUE(later.contains("02 Jan 2027 - 08:15"));
  EXPECT_FALSE(later.contains("Reason"));
}

TEST_F(ReceiptDocumentTest, TotalsBoxRowsFollowTheTemplate) {
  auto r = sale();
  r.balanceDue = 2500;
  r.warrantyText = "  3 months  ";
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals, ReceiptBlock::balanceDue,
                                  ReceiptBlock::warranty});
  QString text = textOf(r);
  EXPECT_TRUE(text.contains("Balance due"));
  EXPECT_TRUE(text.contains("XAF 2 500"));
  EXPECT_TRUE(text.contains("Warranty"));
  // Once only: the warranty may not be repeated elsewhere on the receipt.
  EXPECT_EQ(occurrences(text, "3 months"), 1);

  // The warranty text is still set and only its block is gone, so the template alone keeps it off.
  // For the balance both the amount and the block are taken away.
  r.balanceDue = 0;
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals});
  text = textOf(r);
  EXPECT_FALSE(text.contains("Balance due"));
  EXPECT_FALSE(text.contains("Warranty"));
}

TEST_F(ReceiptDocumentTest, IdentifiersAreLookedUpPerLineThenPerProduct) {
  auto r = sale();
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::itemIdentifiers, ReceiptBlock::totals});
  // Two handsets of one product, each line keyed by its own id, and a
  // plain line that only has the product's identifier.
  r.items = {line("iPhone 13 128 Go", 1, 350000, "p-phone", "sale_unit-1"),
             line("iPhone 13 128 Go", 1, 350000, "p-phone", "sale_unit-2"),
             line("Tecno Spark", 1, 80000, "p-tecno")};
  // The product key repeats the first handset's number, so a lookup by product first would print
  // it on both handsets and never print 490154203237518. The Tecno line has the id "sale_p-tecno",
  // which is no key here, so it falls back to its product id; the value loses its outer blanks.
  r.identifiers = {{"sale_unit-1", "356938035643809"},
                   {"sale_unit-2", "490154203237518"},
                   {"p-phone", "356938035643809"},
                   {"p-tecno", " SN-TECNO-1 "}};
  for (const ReceiptPaper paper : {ReceiptPaper::a4, ReceiptPaper::mm80}) {
    r.receiptTemplate.paper = paper;
    const QString text = textOf(r);
    EXPECT_EQ(occurrences(text, "IMEI/SN: 356938035643809"), 1) << text.toStdString();
    EXPECT_EQ(occurrences(text, "IMEI/SN: 490154203237518"), 1);
    EXPECT_TRUE(text.contains("IMEI/SN: SN-TECNO-1"));
  }
  // Without the block nothing is printed.
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals});
  EXPECT_FALSE(textOf(r).contains("IMEI"));
}

TEST_F(ReceiptDocumentTest, NotesAndCustomLines) {
  auto r = sale();
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals, ReceiptBlock::customNotes,
                                  ReceiptBlock::thanks});
  // The notes and custom lines are set after layoutWith, since assigning its result afterwards
  // would reset them.
  r.receiptTemplate.headerNote = "  Ouvert 7j/7  ";
  r.receiptTemplate.footerNote = "A bientot";
  r.receiptTemplate.customLines = {{.text = "Echange sous 48 h"}, {.text = "RCCM 123", .emphasise = true}};
  for (const ReceiptPaper paper : {ReceiptPaper::a4, ReceiptPaper::mm58}) {
    r.receiptTemplate.paper = paper;
    const auto lines = pdfLines(render(r));
    const QString text = lines.join('\n');
    EXPECT_TRUE(text.contains("Ouvert 7j/7"));
    EXPECT_TRUE(text.contains("Echange sous 48 h"));
    EXPECT_TRUE(text.contains("RCCM 123"));
    EXPECT_TRUE(text.contains("A bientot"));
    if (paper == ReceiptPaper::mm58) {
      // On a roll the footer note replaces the thanks and ends the receipt.
      EXPECT_FALSE(text.contains("Thank you"));
      // pdfLines drops blank lines, so the last entry is the last text printed.
      EXPECT_EQ(lines.back(), "A bientot");
    } else {
      EXPECT_TRUE(text.contains("Thank you for your business!"));
    }
  }
}

// ---- rolls ----

TEST_F(ReceiptDocumentTest, RollsAreOnePageOfTheirWidth) {
  struct Case {
    ReceiptPaper paper;
    double width;
  };
  auto r = sale();
  r.items.clear();
  for (int i = 1; i <= 40; ++i) r.items.push_back(line("Article " + std::to_string(i), 2, 4500));
  // 58 / 25.4 * 72 = 164.41 and 80 / 25.4 * 72 = 226.77 points; the tolerance of 1 below allows
  // for page sizes in whole points.
  for (const auto& c : std::vector<Case>{{ReceiptPaper::mm58, 164.41}, {ReceiptPaper::mm80, 226.77}}) {
    r.receiptTemplate.paper = c.paper;
    const QByteArray pdf = render(r);
    const auto facts = pdfFacts(pdf);
    ASSERT_EQ(facts.pages, 1);
    EXPECT_NEAR(facts.pageSizes.front().width(), c.width, 1);
    // A roll page grows with its content: forty items at more than 20 points each need over 800.
    EXPECT_GT(facts.pageSizes.front().height(), 40 * 20);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Article 40"));
    EXPECT_TRUE(text.contains("2 x XAF 4 500"));
  }
}

TEST_F(ReceiptDocumentTest, RollReferenceIsTheWholeReceiptNumber) {
  auto r = sale();
  r.receiptTemplate.paper = ReceiptPaper::mm80;
  r.receiptNumber = "QIRO-0001";
  QString text = textOf(r);
  EXPECT_TRUE(text.contains("QIRO-0001"));
  EXPECT_TRUE(text.contains("05/12/2026 09:07"));
  EXPECT_FALSE(text.contains("a1b2c3d4e5f6"));  // the sale id is not printed

  r.isRefund = true;
  r.receiptNumber = "REFUND-QIRO-20261205-0007";  // "REFUND-" and 18 characters
  r.refundReason = "Defaut";
  text = textOf(r);
  EXPECT_TRUE(text.contains("REFUND-QIRO-20261205-0007"));
  // On the narrow roll too, wrapped if it must be.
  {
    // A copy, because the checks after this block go on with r on the 80 mm paper.
    auto narrow = r;
    narrow.receiptTemplate.paper = ReceiptPaper::mm58;
    QString joined = textOf(narrow);
    // Taking out breaks and blanks joins a number that was wrapped over two lines.
    joined.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    EXPECT_TRUE(joined.contains("REFUND-QIRO-20261205-0007")) << joined.toStdString();
  }
  EXPECT_TRUE(text.contains("*** CREDIT NOTE ***"));
  EXPECT_TRUE(text.contains("REFUNDED"));
  // The roll prints the refunded amount without the minus sign that A4 puts before it.
  EXPECT_FALSE(text.contains("- XAF 9 000"));
  EXPECT_TRUE(text.contains("Reason: Defaut"));

  // Without the meta block the roll shows neither reference nor date, although the request still
  // has both.
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals}, ReceiptPaper::mm80);
  text = textOf(r);
  EXPECT_FALSE(text.contains("Reference"));
  EXPECT_FALSE(text.contains("Date"));
}

// Makes one field at a time about 10,000 characters long and checks three things: its words come
// back complete and in order, what comes after it is still printed, and no content leaves the
// margins.
TEST_F(ReceiptDocumentTest, ALongFieldContinuesOnTheNextPagesAndStaysInsideThePage) {
  using test::longField;
  using Setter = std::function<void(ReceiptRequest&, const std::string&)>;
  struct Case {
    // Tags in capitals read back unchanged even from the payment method, which is printed in
    // capitals. No tag followed by "W" begins another one, so numbersOf picks out the words of a
    // single field.
    const char* tag;
    Setter set;
  };
  const std::vector<Case> fields{
      {"STORENAME", [](ReceiptRequest& r, const std::string& v) { r.storeName = v; }},
      {"STOREADDRESS", [](ReceiptRequest& r, const std::string& v) { r.storeAddress = v; }},
      {"STOREPHONE", [](ReceiptRequest& r, const std::string& v) { r.storePhone = v; }},
      {"NUMBER", [](ReceiptRequest& r, const std::string& v) { r.receiptNumber = v; }},
      {"CUSTOMER", [](ReceiptRequest& r, const std::string& v) { r.customerName = v; }},
      {"CPHONE", [](ReceiptRequest& r, const std::string& v) { r.customerPhone = v; }},
      {"CADDRESS", [](ReceiptRequest& r, const std::string& v) { r.customerAddress = v; }},
      {"SERVER", [](ReceiptRequest& r, const std::string& v) { r.servedBy = v; }},
      {"PRODUCT", [](ReceiptRequest& r, const std::string& v) { r.items[1].productName = v; }},
      {"IDENT", [](ReceiptRequest& r, const std::string& v) { r.identifiers["p-buds"] = v; }},
      {"METHOD", [](ReceiptRequest& r, const std::string& v) { r.paymentMethod = v; }},
      {"WARRANTY", [](ReceiptRequest& r, const std::string& v) { r.warrantyText = v; }},
      {"TAXNAME", [](ReceiptRequest& r, const std::string& v) { r.taxLabel = v; }},
      {"HEADNOTE", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.headerNote = v; }},
      {"FOOTNOTE", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.footerNote = v; }},
      {"CUSTOMLINE", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.customLines = {{.text = v}}; }},
      {"REASON",
       [](ReceiptRequest& r, const std::string& v) {
         // The reason is printed on a credit note only, so this setter also turns the request into
         // one.
         r.isRefund = true;
         r.refundReason = v;
       }},
  };
  auto base = [] {
    auto r = sale();
    r.storePhone = "+237 600 00 00 00";
    r.taxPercent = 19.25;
    // The template has a block for each field under test, and the tax rate above gives the tax
    // name a line to appear on. All this is in place before a setter runs, as some setters write
    // into the template.
    r.receiptTemplate = layoutWith({ReceiptBlock::storeDetails, ReceiptBlock::receiptMeta, ReceiptBlock::servedBy,
                                    ReceiptBlock::customerName, ReceiptBlock::customerPhone,
                                    ReceiptBlock::customerAddress, ReceiptBlock::items, ReceiptBlock::itemIdentifiers,
                                    ReceiptBlock::warranty, ReceiptBlock::totals, ReceiptBlock::paymentMethod,
                                    ReceiptBlock::customNotes, ReceiptBlock::thanks, ReceiptBlock::branding});
    return r;
  };
  // The receipt's margins; the watermark (90 pt) stands in the margin on purpose.
  const QMarginsF margins(34, 0, 34, 40);
  // Comparing the numbers with 1 to n catches a lost, doubled or misplaced word at once. The
  // closing thanks and branding show that the receipt went on to its end after the long field.
  auto check = [&](const ReceiptRequest& r, const QString& tag, int expected) {
    const auto words = test::pdfWords(render(r));
    EXPECT_EQ(test::numbersOf(words, tag), test::oneTo(expected));
    const QString joined = test::joinedWords(words);
    EXPECT_TRUE(joined.contains(QStringLiteral("business!")));
    EXPECT_TRUE(joined.contains(QStringLiteral("Powered by Qiro")));
    // The STOREADDRESS value replaces this address, so it cannot be expected there; the test by
    // prefix skips the check for the store's name and phone too.
    if (!tag.startsWith(QLatin1String("STORE"))) { EXPECT_TRUE(joined.contains(QStringLiteral("Rue Joss, Douala"))); }
    std::vector<test::PdfWord> content;
    // Words of the watermark are told from the content by their height, and only boxes under 50
    // points are held to the margins.
    std::ranges::copy_if(words, std::back_inserter(content), [](const auto& w) { return w.box.height() < 50; });
    const auto outside = test::wordsOutside(content, margins);
    EXPECT_TRUE(outside.empty()) << (outside.empty() ? "" : outside.front().text.toStdString());
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.tag);
    auto r = base();
    const std::string value = longField(f.tag);
    f.set(r, value);
    check(r, QString::fromLatin1(f.tag), test::wordCount(value));
  }
  // 5,000 lines in the fields most likely to hold many.
  for (const auto& f : {fields[1], fields[8], fields[14]}) {
    SCOPED_TRACE(std::string(f.tag) + " in 5,000 lines");
    auto r = base();
    f.set(r, longField(f.tag, 5000));
    // longField puts one word on each line, so the number of lines is the number of words
    // expected.
    check(r, QString::fromLatin1(f.tag), 5000);
  }
}

// A word under a pile of combining marks: a few marks on each letter of it.
std::string markedWord(const std::string& word) {
  std::string out;
  // Goes byte by byte, so the word must be plain ASCII. Each letter gets 60 pairs, 120 marks in
  // 240 bytes: "STORE" grows to 5 * 241 = 1205 bytes.
  for (const char c : word) {
    out += c;
    for (int i = 0; i < 60; ++i) out += "\xCC\x81\xCD\x97";  // U+0301 U+0357, above the letter
  }
  return out;
}

TEST_F(ReceiptDocumentTest, OnARollEveryFieldPrintsOnPagesARollPrinterTakes) {
  using Setter = std::function<void(ReceiptRequest&, const std::string&)>;
  struct Field {
    const char* tag;
    Setter set;
  };
  const std::vector<Field> fields{
      {"STOREADDRESS", [](ReceiptRequest& r, const std::string& v) { r.storeAddress = v; }},
      {"PRODUCT", [](ReceiptRequest& r, const std::string& v) { r.items[0].productName = v; }},
      {"IMEI", [](ReceiptRequest& r, const std::string& v) { r.identifiers["p-charger"] = v; }},
      {"WARRANTY", [](ReceiptRequest& r, const std::string& v) { r.warrantyText = v; }},
      {"TAXNAME", [](ReceiptRequest& r, const std::string& v) { r.taxLabel = v; }},
      {"CUSTOMLINE", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.customLines = {{.text = v}}; }},
      {"REASON", [](ReceiptRequest& r, const std::string& v) { r.refundReason = v; }},
      {"FOOTNOTE", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.footerNote = v; }},
  };
  struct Paper {
    const char* name;
    ReceiptPaper paper;
    bool refund;
  };
  const std::vector<Paper> papers{{"58 mm receipt", ReceiptPaper::mm58, false},
                                  {"80 mm receipt", ReceiptPaper::mm80, false},
                                  {"58 mm credit note", ReceiptPaper::mm58, true}};
  // Every field in one receipt, each short and plain but for `hostile`.
  auto receipt = [&](const Paper& paper, std::size_t hostile, const std::string& value) {
    auto r = sale();
    r.isRefund = paper.refund;
    r.taxPercent = 19.25;
    // The template goes in before the setters, which write the custom line and the footnote into
    // it.
    r.receiptTemplate =
        layoutWith({ReceiptBlock::storeDetails, ReceiptBlock::items, ReceiptBlock::itemIdentifiers,
                    ReceiptBlock::warranty, ReceiptBlock::totals, ReceiptBlock::customNotes, ReceiptBlock::branding},
                   paper.paper);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // A plain field is its tag and "W1", a word the hostile value contains as well, so one check
      // serves for all the fields.
      fields[i].set(r, i == hostile ? value : std::string(fields[i].tag) + "W1");
    }
    return r;
  };
  for (const Paper& paper : papers) {
    for (std::size_t hostile = 0; hostile < fields.size(); ++hostile) {
      // A receipt prints no refund reason. That leaves 7 fields with two values each on both
      // receipt papers and 8 on the credit note: 28 + 16 = 44 documents.
      if (std::string_view(fields[hostile].tag) == "REASON" && !paper.refund) continue;
      for (const bool marks : {false, true}) {
        const std::string tag = fields[hostile].tag;
        SCOPED_TRACE(std::string(paper.name) + ", " + tag + (marks ? " under combining marks" : " of 5,000 lines"));
        // The value under marks ends with a plain "W1" word, which has to survive behind the
        // piled-up one; the long value begins with its own W1.
        const QByteArray pdf =
            render(receipt(paper, hostile, marks ? markedWord(tag) + " " + tag + "W1" : test::longField(tag, 5000)));
        const auto facts = pdfFacts(pdf);
        // 14,400 points are 200 inches, about 5 metres of paper; a longer receipt has to go on to
        // another page.
        for (const QSizeF& size : facts.pageSizes) EXPECT_LE(size.height(), 14400);
        const QString text = pdfText(pdf);
        for (const Field& f : fields) {
          if (std::string_view(f.tag) == "REASON" && !paper.refund) continue;
          EXPECT_TRUE(text.contains(QString::fromLatin1(f.tag) + "W1")) << f.tag;
        }
        EXPECT_TRUE(text.contains("Powered by Qiro"));
        if (!marks) {
          // The long field is cut where its lines end, with a mark.
          EXPECT_TRUE(text.contains(QString(QChar(0x2026)))) << text.toStdString();
          // On A4 all 5,000 lines of a field come back, but here the last one must be missing,
          // which together with the ellipsis shows that the field was cut.
          EXPECT_FALSE(text.contains(QString::fromStdString(tag + "W5000")));
        }
      }
    }
  }
}

TEST_F(ReceiptDocumentTest, ARollOfManyLinesContinuesOnPagesOfItsWidth) {
  auto r = sale();
  r.receiptTemplate = layoutWith({ReceiptBlock::items, ReceiptBlock::totals, ReceiptBlock::branding}, ReceiptPaper::mm58);
  r.items.clear();
  // Fifteen times the forty items that fit on a single page in RollsAreOnePageOfTheirWidth, enough
  // to need a second page. Here the items themselves may not be cut: the last one is looked for
  // below.
  for (int i = 1; i <= 600; ++i) r.items.push_back(line("Article " + std::to_string(i), 1, 100));
  const QByteArray pdf = render(r);
  const auto facts = pdfFacts(pdf);
  EXPECT_GT(facts.pages, 1);
  for (const QSizeF& size : facts.pageSizes) {
    EXPECT_NEAR(size.width(), 164.41, 1);
    EXPECT_LE(size.height(), 14400);
  }
  const QString text = pdfText(pdf);
  // The line break after "Article 1" keeps "Article 10" or "Article 100" from matching in its
  // place.
  for (const char* want : {"Article 1\n", "Article 300", "Article 600", "Powered by Qiro"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(want))) << want;
  }
}

TEST_F(ReceiptDocumentTest, OnA4CombiningMarksStayInsideThePage) {
  auto r = sale();
  r.storeName = markedWord("STORE");
  r.receiptTemplate.headerNote = markedWord("HEADNOTE");
  r.warrantyText = markedWord("WARRANTY");
  const auto words = test::pdfWords(render(r));
  // A mark is a word of no width, boxed by its face's whole height: only
  // its height is looked at.
  const double slack = 2;
  // wordsOutside cannot serve here, as it reports a box of no width as outside wherever it stands.
  // All four edges are compared with the page itself, not with the receipt's margins.
  for (const auto& w : words) {
    if (w.box.height() >= 50) continue;  // the watermark
    EXPECT_TRUE(w.box.top() >= -slack && w.box.bottom() <= w.pageSize.height() + slack && w.box.left() >= -slack &&
                w.box.right() <= w.pageSize.width() + slack)
        << w.text.toStdString() << " at " << w.box.top() << ", " << w.box.left();
  }
  // The loop above would pass on an empty list, so this line also shows that words were read and
  // that the receipt was printed to its end.
  EXPECT_TRUE(test::joinedWords(words).contains(QStringLiteral("Powered by Qiro")));
}

// Every field of an A4 receipt and of an A4 credit note under piles of
// combining marks, above and below the letters, alone or joined by
// invisible format characters: every word, mark included, stays on its page.
TEST_F(ReceiptDocumentTest, OnA4EveryFieldUnderCombiningMarksStaysInsideThePage) {
  struct Marks {
    const char* name;
    std::string pile;  // what follows each letter
  };
  auto repeated = [](const std::string& unit, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += unit;
    return out;
  };
  // The joined piles put invisible characters between the accents, so code that limits only an
  // unbroken run of accents would see runs of one. The pairs repeated 60 times make 120 marks on
  // each letter, the enclosing pile 60.
  const std::vector<Marks> piles{
      {"above", repeated("\xCC\x81\xCD\x97", 60)},                // U+0301 U+0357
      {"below", repeated("\xCC\xA3\xCC\x96", 60)},                // U+0323 U+0316
      {"joined by ZWJ", repeated("\xCC\x81\xE2\x80\x8D", 120)},   // U+0301 U+200D
      {"joined by ZWNJ and CGJ", repeated("\xCC\x81\xE2\x80\x8C\xCD\x8F", 80)},  // U+0301 U+200C U+034F
      {"enclosing", repeated("\xE2\x83\x9D", 60)},                // U+20DD
  };
  using Setter = std::function<void(ReceiptRequest&, const std::string&)>;
  // The identifier is keyed by the product of items[0], so it lands on the same line as the marked
  // product name.
  const std::vector<std::pair<const char*, Setter>> fields{
      {"store name", [](ReceiptRequest& r, const std::string& v) { r.storeName = v; }},
      {"store address", [](ReceiptRequest& r, const std::string& v) { r.storeAddress = v; }},
      {"header note", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.headerNote = v; }},
      {"customer", [](ReceiptRequest& r, const std::string& v) { r.customerName = v; }},
      {"customer address", [](ReceiptRequest& r, const std::string& v) { r.customerAddress = v; }},
      {"served by", [](ReceiptRequest& r, const std::string& v) { r.servedBy = v; }},
      {"product", [](ReceiptRequest& r, const std::string& v) { r.items[0].productName = v; }},
      {"identifier", [](ReceiptRequest& r, const std::string& v) { r.identifiers["p-charger"] = v; }},
      {"payment method", [](ReceiptRequest& r, const std::string& v) { r.paymentMethod = v; }},
      {"warranty", [](ReceiptRequest& r, const std::string& v) { r.warrantyText = v; }},
      {"tax name", [](ReceiptRequest& r, const std::string& v) { r.taxLabel = v; }},
      {"custom line", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.customLines = {{.text = v}}; }},
      {"footnote", [](ReceiptRequest& r, const std::string& v) { r.receiptTemplate.footerNote = v; }},
      {"refund reason", [](ReceiptRequest& r, const std::string& v) { r.refundReason = v; }},
  };
  const ReceiptTemplate everything =
      layoutWith({ReceiptBlock::storeDetails, ReceiptBlock::receiptMeta, ReceiptBlock::servedBy,
                  ReceiptBlock::customerName, ReceiptBlock::customerAddress, ReceiptBlock::items,
                  ReceiptBlock::itemIdentifiers, ReceiptBlock::warranty, ReceiptBlock::totals,
                  ReceiptBlock::paymentMethod, ReceiptBlock::customNotes, ReceiptBlock::thanks,
                  ReceiptBlock::branding});
  // Two kinds of document by five piles make ten renders, each with all fourteen fields set.
  for (const bool refund : {false, true}) {
    for (const Marks& marks : piles) {
      SCOPED_TRACE(std::string(refund ? "credit note, " : "receipt, ") + marks.name);
      auto r = sale();
      r.isRefund = refund;
      r.taxPercent = 19.25;
      // Set before the loop, because three of the setters write into the template and assigning it
      // afterwards would wipe their values.
      r.receiptTemplate = everything;
      // Every field at once, each a marked word beside a plain one.
      for (const auto& [name, set] : fields) {
        // The value starts with a pile that has no letter before it, then come the four marked
        // letters and a plain word. With the "above" pile that is 240 + 4 * 241 + 6 = 1210 bytes.
        std::string marked;
        for (const char c : std::string("Mark")) marked += c + marks.pile;
        set(r, marks.pile + marked + " Plain");
      }
      const auto words = test::pdfWords(render(r));
      for (const auto& w : words) {
        if (w.box.height() >= 50) continue;  // the watermark
        // A mark alone is a word of no width: its edges are compared, as a
        // rectangle of no width contains nothing.
        const double slack = 2;
        EXPECT_TRUE(w.box.top() >= -slack && w.box.bottom() <= w.pageSize.height() + slack &&
                    w.box.left() >= -slack && w.box.right() <= w.pageSize.width() + slack)
            << w.text.toStdString() << " at " << w.box.top() << ", " << w.box.left() << " to " << w.box.bottom()
            << ", " << w.box.right() << " on page " << w.page;
      }
      // The branding block is last in the template, so finding it shows that all the marked fields
      // before it did not end the document early.
      EXPECT_TRUE(test::joinedWords(words).contains(QStringLiteral("Powered by Qiro")));
    }
  }
}

}  // namespace
}  // namespace qiro::documents
