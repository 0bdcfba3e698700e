// The exchange attestation: how it is filled from a recorded swap, and the
// one A4 page it prints, read back as text; the safe file name; the printer
// that outlives the screen asking for it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QQuickWindow>

#include <functional>

#include "core/design/snack_bar.h"
#include "core/models/store_model.h"
#include "core/storage/database/records/sales_records.h"
#include "core/utils/task.h"
#include "features/handsets/data/swaps/attestation_printer.h"
#include "features/handsets/data/swaps/attestation_service.h"
#include "features/handsets/domain/swaps/attestation.h"
#include "features/pos/pdf_reading.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// Follows a recorded swap into a printed document: attestationForSwap turns a record like this one
// into an Attestation, AttestationService lays that out as PDF bytes, and AttestationPrinter hands
// the bytes over under a file name. The tests read the PDF back as text, words and page sizes
// rather than compare bytes. The cash difference is signed, outgoing price minus incoming value:
// -12'500 gives an outgoing price of 125'000 and means that the shop pays back. Language enters
// twice, as a flag when the attestation is filled and as a code when it is printed, and the two
// are independent.
SwapRecord recorded(std::int64_t difference) {
  SwapRecord r;
  r.id = "3f9a1c2b-77aa-4c1e-9d1f-0a1b2c3d4e5f";
  r.incomingValue = 137'500;
  r.outgoingPrice = 137'500 + difference;
  r.cashDifference = difference;
  r.createdAt = DateTime::local({.year = 2026, .month = 12, .day = 5, .hour = 9, .minute = 7});
  r.incomingImei = "490154203237518";
  r.outgoingImei = "356938035643809";
  r.customerName = "Awa Ngono";
  r.customerPhone = "237699000000";
  r.customerCniNumber = "CNI-123456";
  return r;
}

// Address and city vary because the attestation chooses between them. The name is the same in
// every store, so a test can tell it from the fallback name.
StoreModel store(std::optional<std::string> address, std::string city) {
  StoreModel::Fields f;
  f.id = "s1";
  f.name = "Boutique Akwa";
  f.address = std::move(address);
  f.city = std::move(city);
  return StoreModel(std::move(f));
}

// Waits for the generating task inside a single expression, so the temporary service lives until
// the bytes are there.
QByteArray printed(const Attestation& a, const std::string& code) {
  return run(AttestationService().generate(a, code));
}

// The fonts are registered once, before the first test of the suite, because the pages laid out by
// the tests depend on them.
class AttestationTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { registerBundledFonts(); }
};

TEST_F(AttestationTest, IsFilledFromTheRecordTheStoreAndTheLanguage) {
  const StoreModel akwa = store("  Rue Joss, Akwa ", "Douala");
  // Three rules show in one call: the address and the device label lose their outer blanks, and
  // the store's own name wins over the fallback name "ignored".
  const Attestation a = attestationForSwap(recorded(-12'500), "FCFA", true, &akwa, "ignored", " 128 GB Black ");
  // The reference is the first eight characters of the swap id in upper case: 3f9a1c2b-77aa...
  // becomes 3F9A1C2B after the prefix.
  EXPECT_EQ(a.reference, "SWAP-3F9A1C2B");
  EXPECT_EQ(a.shop, (AttestationParty{.name = "Boutique Akwa", .cniNumber = {}, .phone = {}, .address = "Rue Joss, Akwa"}));
  EXPECT_EQ(a.customer, (AttestationParty{.name = "Awa Ngono", .cniNumber = "CNI-123456", .phone = "237699000000",
                                          .address = {}}));
  EXPECT_EQ(a.incomingDevice, (AttestationDevice{.label = "Appareil repris", .imei = "490154203237518", .value = 137'500}));
  EXPECT_EQ(a.outgoingDevice, (AttestationDevice{.label = "128 GB Black", .imei = "356938035643809", .value = 125'000}));
  EXPECT_EQ(a.difference, -12'500);
  // The sign is kept in the difference itself, where it tells who pays. The absolute value is for
  // display, where words say the direction.
  EXPECT_EQ(a.absoluteDifference(), 12'500);
  EXPECT_EQ(a.currency, "FCFA");

  struct Case {
    const char* name;
    const StoreModel* store;
    std::optional<std::string> fallback;
    std::optional<std::string> label;
    bool french;
    std::string shopName;
    std::optional<std::string> address;
    std::string outgoingLabel;
  };
  // An address of blanks counts as no address, so the city takes its place. With neither, the
  // address stays unset instead of becoming an empty string.
  const StoreModel cityOnly = store("   ", "Douala");
  const StoreModel nowhere = store(std::nullopt, "");
  const Case cases[] = {
      {"a blank address: the city", &cityOnly, std::nullopt, std::nullopt, false, "Boutique Akwa", "Douala",
       "Device given out"},
      {"neither address nor city", &nowhere, std::nullopt, "  ", true, "Boutique Akwa", std::nullopt, "Appareil remis"},
      {"no store: the fallback name", nullptr, "Boutique Akwa", std::nullopt, false, "Boutique Akwa", std::nullopt,
       "Device given out"},
      {"no store and no fallback", nullptr, std::nullopt, std::nullopt, false, "", std::nullopt, "Device given out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwapRecord walkIn = recorded(0);
    // Without a name the customer is called a walk-in, in the language of the flag given when the
    // attestation is filled.
    walkIn.customerName.reset();
    const Attestation filled = attestationForSwap(walkIn, "FCFA", c.french, c.store, c.fallback, c.label);
    EXPECT_EQ(filled.shop.name, c.shopName);
    EXPECT_EQ(filled.shop.address, c.address);
    EXPECT_EQ(filled.outgoingDevice.label, c.outgoingLabel);
    EXPECT_EQ(filled.customer.name, c.french ? "Client de passage" : "Walk-in customer");
  }
  SwapRecord shortId = recorded(0);
  // Fewer than eight characters, so the whole id is used and nothing is padded.
  shortId.id = "ab12c";
  EXPECT_EQ(attestationForSwap(shortId, "FCFA", false, nullptr).reference, "SWAP-AB12C");
}

TEST_F(AttestationTest, APageInFrenchWithTheShopPayingBack) {
  const StoreModel akwa = store("Rue Joss", "Douala");
  const QByteArray pdf = printed(attestationForSwap(recorded(-12'500), "FCFA", true, &akwa), "fr");
  const PdfFacts facts = pdfFacts(pdf);
  // Stops the test here if there is no single page, since the next lines read the first page's
  // size.
  ASSERT_EQ(facts.pages, 1);
  // A4 is 210 by 297 mm, which is about 595.3 by 841.9 points, so a tolerance of one point covers
  // rounding to whole points.
  EXPECT_NEAR(facts.pageSizes.at(0).width(), 595, 1);
  EXPECT_NEAR(facts.pageSizes.at(0).height(), 842, 1);
  const QString text = pdfText(pdf);
  for (const char* expected :
       {"Attestation de Vente / Troc", "Référence: SWAP-3F9A1C2B", "05 décembre 2026, 09:07", "BOUTIQUE", "CLIENT",
        "Boutique Akwa", "Rue Joss", "Awa Ngono", "CNI: CNI-123456", "APPAREIL REMIS PAR LE CLIENT",
        "APPAREIL EMPORTÉ PAR LE CLIENT", "Appareil repris", "Solde remboursé par la boutique",
        "IMEI non vérifié auprès d'un registre national.", "Signature, boutique", "Signature, client"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  // Text readers give U+202F back as a plain space; the document's character
  // map shows the narrow no-break space is what the page holds.
  EXPECT_TRUE(text.contains(QStringLiteral("FCFA 12 500")));
  EXPECT_TRUE(pdf.contains("<202F>"));
  // The same swap in English has commas between the thousands, so the narrow space must not occur
  // anywhere in that document.
  EXPECT_FALSE(printed(attestationForSwap(recorded(-12'500), "FCFA", false, &akwa), "en").contains("<202F>"));
  EXPECT_TRUE(text.contains(QStringLiteral("FCFA 137 500")));
  // Compared with the blanks squeezed out, so the match does not depend on how the reader spaces
  // the label and the digits.
  EXPECT_TRUE(squeezed(text).contains(QStringLiteral("IMEI:490154203237518")));
  EXPECT_FALSE(text.contains(QStringLiteral("Vérification IMEI")));  // no note: the unchecked text alone
  EXPECT_FALSE(text.contains(QStringLiteral("Mode de paiement")));
}

// Each case leaves out or fills the optional fields and lists what the page must show and must not
// show. A check note replaces the sentence about the unverified IMEI, so exactly one of the two
// appears. A note of blanks counts as none, as the fr-CM case shows. A code that is not French,
// such as de, falls back to English.
TEST_F(AttestationTest, TheBalanceTheCheckAndTheLanguageEachShow) {
  struct Case {
    const char* name;
    std::int64_t difference;
    std::string code;
    std::optional<std::string> checkNote;
    std::optional<std::string> paymentMethod;
    std::optional<std::string> note;
    std::vector<std::string> shown;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"even, English", 0, "en", std::nullopt, std::nullopt, std::nullopt,
       {"Attestation of Sale / Exchange", "Reference: SWAP-3F9A1C2B", "05 December 2026, 09:07",
        "Even exchange, no money due", "IMEI not verified against any national registry."},
       {"FCFA 0", "IMEI check:"}},
      {"the customer pays, German gets English", 25'000, "de",
       "Checked by the shop on *8044#: no problem reported.", "cash", " Box and charger included ",
       {"Balance paid by the customer", "FCFA 25,000", "IMEI check: Checked by the shop on *8044#: no problem reported.",
        "Payment method: cash", "Box and charger included"},
       {"IMEI not verified"}},
      {"fr-CM is French", 25'000, "fr-CM", "   ", std::nullopt, "  ",
       {"Solde versé par le client", "IMEI non vérifié"}, {"Vérification IMEI:"}},
      // The shop's check is stored in English and printed in the document's language.
      {"the check in a French document", 25'000, "fr", "Checked by the shop on *8044#: a problem was reported.",
       std::nullopt, std::nullopt,
       {"Vérification IMEI: Vérifié par la boutique au *8044# : un problème a été signalé."},
       {"Checked by the shop", "IMEI non vérifié"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwapRecord r = recorded(c.difference);
    r.manualCheckNote = c.checkNote;
    r.paymentMethod = c.paymentMethod;
    r.note = c.note;
    // With the card number and the outgoing IMEI gone, their labels must go as well. The counts
    // below rely on this: just the incoming device may still print an IMEI line.
    r.customerCniNumber.reset();
    r.outgoingImei.reset();
    // The flag is false in all the cases while the code varies. French headings in a French case
    // therefore come from the code given to the printer, not from the flag used at filling.
    const QString text = pdfText(printed(attestationForSwap(r, "FCFA", false, nullptr, "Boutique Akwa"), c.code));
    for (const std::string& s : c.shown) {
      EXPECT_TRUE(text.contains(QString::fromStdString(s))) << s << "\n" << text.toStdString();
    }
    for (const std::string& s : c.absent) EXPECT_FALSE(text.contains(QString::fromStdString(s))) << s;
    EXPECT_FALSE(text.contains(QStringLiteral("CNI:")));
    // The outgoing device has none; the French check's label ends in "IMEI:" too.
    EXPECT_EQ(occurrences(squeezed(text), QStringLiteral("IMEI:")) -
                  occurrences(squeezed(text), QString::fromUtf8("VérificationIMEI:")),
              1);
  }
  const QString even = pdfText(printed(attestationForSwap(recorded(0), "FCFA", false, nullptr), "en"));
  // Read line by line, because the point is what stands on the same line as the label: an even
  // exchange shows a dash where the amount would be.
  EXPECT_TRUE(pdfLines(printed(attestationForSwap(recorded(0), "FCFA", false, nullptr), "en"))
                  .filter(QStringLiteral("Even exchange, no money due"))
                  .first()
                  .endsWith(QStringLiteral(" -")))
      << even.toStdString();
}

TEST_F(AttestationTest, AmountsAndFileNames) {
  EXPECT_EQ(AttestationService::amount("FCFA", 12'500, "fr"), "FCFA 12\u202F500");
  EXPECT_EQ(AttestationService::amount("FCFA", 1'234'567, "en"), "FCFA 1,234,567");
  EXPECT_EQ(AttestationService::amount("$", 999, "en"), "$ 999");
  // The minus sign stands between the currency and the digits. The function keeps the sign it is
  // given, so a caller that wants none has to pass the absolute value.
  EXPECT_EQ(AttestationService::amount("FCFA", -1'000, "fr"), "FCFA -1\u202F000");
  struct Case {
    const char* id;
    const char* name;
  };
  // Letters, digits and dashes survive and other characters each become one underscore. The six
  // characters of "../../" give six underscores after the prefix's own one. The é gives one
  // underscore although it is two bytes in UTF-8, so the replacement goes by character. An empty
  // id still gives a usable name.
  const Case cases[] = {
      {"3f9a1c2b-77aa", "attestation_3f9a1c2b-77aa.pdf"},
      {"../../etc/passwd", "attestation_______etc_passwd.pdf"},
      {"a/b\\c d:é", "attestation_a_b_c_d__.pdf"},
      {"", "attestation_.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(AttestationService::fileName(c.id).toStdString(), c.name) << c.id;
}

TEST_F(AttestationTest, ThePrinterPresentsTheDocumentUnderItsSafeName) {
  std::vector<l10n::SnackText> notices;
  std::vector<std::pair<QString, QString>> presented;
  QByteArray bytes;
  // The two callbacks stand in for the snack bar and for the system's document view. The second is
  // a coroutine that reaches the test's locals by reference, so it has to finish before they go,
  // and run() below waits for that. Its own arguments are taken by value and live in the
  // coroutine.
  AttestationPrinter printer([&](const l10n::SnackText& m) { notices.push_back(m); },
                             [&](QByteArray b, QString name, QString title) -> Task<> {
                               bytes = std::move(b);
                               presented.emplace_back(std::move(name), std::move(title));
                               co_return;
                             });
  SwapRecord r = recorded(-12'500);
  // The slash would split a path, so it shows whether the printer passes the id through the file
  // name rule rather than using it as it is.
  r.id = "swap/1";
  EXPECT_TRUE(run(printer.print(attestationForSwap(r, "FCFA", true, nullptr), "fr", r.id)));
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].first, QStringLiteral("attestation_swap_1.pdf"));
  EXPECT_EQ(presented[0].second, QStringLiteral("Attestation de Vente / Troc"));
  EXPECT_EQ(pdfFacts(bytes).pages, 1);
  // A notice is for failures: a document that was presented leaves the list empty.
  EXPECT_TRUE(notices.empty());
}

// A failure to produce the document shows on the window's snack bar in the
// language the window shows, and reads again at a switch: the document's own
// language (French here) does not decide it.
TEST_F(AttestationTest, ThePrintersFailureNoticeFollowsTheWindowsLanguage) {
  QQuickWindow window;
  // The host must exist before the notice is shown, because showInShell is given the text alone
  // and has to find a host by itself.
  design::SnackBarHost host(window.contentItem());
  // A minute on screen keeps the notice from running out while the languages are switched below.
  host.setDisplayMillis(60'000);
  host.setLanguage(QStringLiteral("en"));
  attestation_printer_detail::showInShell(AttestationPrinter::failureText());
  ASSERT_TRUE(host.showing());
  EXPECT_EQ(host.backgroundColor(), QColor(0xEF, 0x44, 0x44));
  struct Case {
    const char* language;
    const char* shown;
  };
  // Goes to French and back again. The notice must be worded anew from its text at each switch, so
  // the English of the last case has to equal that of the first.
  for (const Case& c : {Case{"en", "Could not produce the attestation"}, Case{"fr", "Impossible de produire l'attestation"},
                        Case{"en", "Could not produce the attestation"}}) {
    host.setLanguage(QString::fromLatin1(c.language));
    EXPECT_EQ(host.message(), QString::fromUtf8(c.shown)) << c.language;
  }
}

// Puts a very long value into one field at a time and checks that the document grows by pages
// instead of cutting the value or running off the page. The values are made of numbered words
// carrying the field's tag, so a lost or repeated word shows up as a gap or a double in the
// numbers.
TEST_F(AttestationTest, ALongFieldContinuesOnTheNextPagesAndStaysInsideThePage) {
  using Setter = std::function<void(Attestation&, const std::string&)>;
  struct Case {
    const char* tag;
    Setter set;
  };
  const std::vector<Case> fields{
      {"REFERENCE", [](Attestation& a, const std::string& v) { a.reference = v; }},
      {"SHOPNAME", [](Attestation& a, const std::string& v) { a.shop.name = v; }},
      {"SHOPADDRESS", [](Attestation& a, const std::string& v) { a.shop.address = v; }},
      {"SHOPPHONE", [](Attestation& a, const std::string& v) { a.shop.phone = v; }},
      {"CUSTOMER", [](Attestation& a, const std::string& v) { a.customer.name = v; }},
      {"CNI", [](Attestation& a, const std::string& v) { a.customer.cniNumber = v; }},
      {"CADDRESS", [](Attestation& a, const std::string& v) { a.customer.address = v; }},
      {"INLABEL", [](Attestation& a, const std::string& v) { a.incomingDevice.label = v; }},
      {"OUTIMEI", [](Attestation& a, const std::string& v) { a.outgoingDevice.imei = v; }},
      {"METHOD", [](Attestation& a, const std::string& v) { a.paymentMethod = v; }},
      {"CHECK", [](Attestation& a, const std::string& v) { a.manualCheckNote = v; }},
      {"NOTE", [](Attestation& a, const std::string& v) { a.note = v; }},
  };
  const StoreModel akwa = store("Rue Joss", "Douala");
  const QMarginsF margins(56.69, 56.69, 56.69, 56.69);
  // The numbers read back must be exactly 1 to expected. The lambda returns nothing because the
  // ASSERT inside needs a void function. A failure there leaves this check alone, and the loop
  // goes on with the next field.
  auto check = [&](const Attestation& a, const QString& tag, int expected) {
    const auto words = pdfWords(printed(a, "en"));
    EXPECT_EQ(numbersOf(words, tag), oneTo(expected));
    // The signatures close the document, lowest on its last page.
    const QString joined = joinedWords(words);
    // The other content must survive the long field. The customer's name is looked for except
    // where that name is the very field that was replaced.
    EXPECT_TRUE(joined.contains(QStringLiteral("Awa")) || tag == QLatin1String("CUSTOMER"));
    const auto signature = std::ranges::find_if(words, [](const PdfWord& w) { return w.text == QLatin1String("Signature,"); });
    ASSERT_NE(signature, words.end());
    for (const auto& w : words) {
      EXPECT_LE(w.page, signature->page);
      // A larger top value lies lower on the page, so no word on the signature's page may start
      // below the signature line.
      if (w.page == signature->page) { EXPECT_LE(w.box.top(), signature->box.top()); }
    }
    const auto outside = wordsOutside(words, margins);
    // The message needs its own test for emptiness: front() on an empty list is undefined.
    EXPECT_TRUE(outside.empty()) << (outside.empty() ? "" : outside.front().text.toStdString());
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.tag);
    Attestation a = attestationForSwap(recorded(12'500), "FCFA", false, &akwa);
    const std::string value = longField(f.tag);
    f.set(a, value);
    check(a, QString::fromLatin1(f.tag), wordCount(value));
  }
  // Picked by position, the shop's address and the note. An entry added before them in the table
  // moves these indexes.
  for (const auto& f : {fields[2], fields[11]}) {
    SCOPED_TRACE(std::string(f.tag) + " in 5,000 lines");
    Attestation a = attestationForSwap(recorded(12'500), "FCFA", false, &akwa);
    f.set(a, longField(f.tag, 5000));
    check(a, QString::fromLatin1(f.tag), 5000);
  }
}

}  // namespace
}  // namespace qiro::test
