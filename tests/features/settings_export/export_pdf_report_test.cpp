// The PDF report, read back through poppler's pdftotext: titles, counts and
// "None", the page furniture (running header, "Page n of N", the table
// header on every page a table continues on), French, money in each row's
// store's currency, and a row taller than a page losing no text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "features/settings/data/export/export_pdf_report.h"

namespace qiro::settings {
namespace {

// Each test hands a JSON answer to pagesOf and checks the text that comes back. pagesOf renders
// the answer with buildExportPdf, writes the bytes to a temporary file, has the pdftotext program
// read it and cuts the output into one string a page. The checks therefore see words, how often
// they occur and on which page, but neither position nor style. The fonts are registered once for
// the suite, before the first report is drawn; the tests share nothing else.
class ExportPdfReportTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the suite's first test, which is enough because application
  // fonts are registered for the whole process.
  static void SetUpTestSuite() {
    const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
    for (const QString& f : fonts.entryList({QStringLiteral("NotoSans-*.ttf")}, QDir::Files)) {
      QFontDatabase::addApplicationFont(fonts.filePath(f));
    }
  }

  // The report's pages as pdftotext reads them (without -layout: each
  // cell's text comes whole).
  static QStringList pagesOf(const Json& answer, Language language = Language::english,
                             std::string currency = "XAF") {
    const auto bytes = buildExportPdf(answer, language, ExportReportOptions{std::move(currency), {}});
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error().message);
    // EXPECT_TRUE records a failure but goes on, so the early return keeps the code below from
    // reading a result that is not there. Callers then get an empty list, which their page-count
    // checks reject.
    if (!bytes) return {};
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/qiro_export_XXXXXX.pdf"));
    EXPECT_TRUE(file.open());
    file.write(bytes->bytes);
    // pdftotext is another process that opens the file by name, so the bytes must have left
    // QFile's buffer before it starts.
    file.flush();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file.fileName(), QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Typographic ligatures ("ﬁ") read back as their letters.
    text.replace(QChar(0xFB01), QStringLiteral("fi")).replace(QChar(0xFB02), QStringLiteral("fl"));
    text.replace(QChar(0xFB00), QStringLiteral("ff"));
    // pdftotext ends each page with a form feed, so two pages arrive as "a\fb\f" and split into
    // "a", "b" and an empty rest. That rest is dropped so that pages.size() is the page count.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }

  // Amounts rise by one from 1000, which makes a row findable by its figure: 150 sales run from
  // 1,000 to 1,149.
  static Json salesAnswer(int count) {
    Json sales = Json::array();
    for (int i = 0; i < count; ++i) {
      sales.push_back(Json{{"recordedAt", "2024-03-05T09:30:00"}, {"subtotal", 1000 + i}, {"discountAmount", 0},
                           {"grandTotal", 1000 + i}, {"paymentMethod", "cash"}});
    }
    return Json{{"exportedAt", "2024-03-05T10:00:00"}, {"sales", sales}};
  }
};

TEST_F(ExportPdfReportTest, AnEmptyAnswerListsEveryTableWithNoneInEitherLanguage) {
  struct Case {
    Language language;
    const char* title;
    const char* generated;
    const char* none;
    const char* firstTable;
  };
  for (const Case& c : {Case{Language::english, "Qiro, Data Export", "Generated", "None", "Profile (0)"},
                        Case{Language::french, "Qiro, Export de données", "Généré le", "Aucun", "Profil (0)"}}) {
    const QStringList pages = pagesOf(Json::object(), c.language);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.title)));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.generated)));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.firstTable))) << text.toStdString();
    // With MultilineOption the caret matches at every line start, so a line beginning with the
    // word counts once for each of the ten tables, and the word in mid-line does not.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("^%1$").arg(QString::fromUtf8(c.none)),
                                            QRegularExpression::MultilineOption)),
              10);
    EXPECT_EQ(text.count(QStringLiteral("(0)")), 10);
    EXPECT_TRUE(text.contains(c.language == Language::french ? QStringLiteral("Page 1 sur 1")
                                                             : QStringLiteral("Page 1 of 1")));
  }
}

TEST_F(ExportPdfReportTest, ALongTableRepeatsItsHeaderUnderARunningHeaderOnEveryPage) {
  const QStringList pages = pagesOf(salesAnswer(150));
  ASSERT_GE(pages.size(), 3);
  const QString total = QString::number(pages.size());
  for (int p = 0; p < pages.size(); ++p) {
    const QString& page = pages[p];
    EXPECT_TRUE(page.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(total))) << p;
    // The running header from the second page on; the title row only on the first.
    EXPECT_EQ(page.count(QStringLiteral("Qiro, Data Export")), 1) << p;
    if (p == 0) { EXPECT_TRUE(page.contains(QStringLiteral("Generated 2024-03-05 10:00"))); }
    // An amount from 1,000 to 1,099 shows that sales rows stand on this page, so the column header
    // must be there too.
    if (page.contains(QStringLiteral("1,0")) || page.contains(QStringLiteral("Subtotal"))) {
      EXPECT_TRUE(page.contains(QStringLiteral("Subtotal"))) << "the header row on page " << p + 1;
    }
  }
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Subtotal")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Discount")));
  // Every row is there once.
  const QString all = pages.join(QString());
  // First, middle and last row. For 74 the text sought is "1,074 FCFA": twice in one row, so a row
  // repeated at a page break would give four and a lost one none.
  for (int i : {0, 74, 149}) {
    EXPECT_EQ(all.count(QStringLiteral("%1 FCFA").arg(QString::number(1000 + i).insert(1, QLatin1Char(',')))), 2)
        << i;  // subtotal and total
  }
}

TEST_F(ExportPdfReportTest, MoneyIsWrittenInTheCurrencyOfTheRowsOwnStore) {
  const Json answer{
      {"stores", Json::array({Json{{"id", "s1"}, {"name", "Akwa"}, {"currency", "XAF"}},
                              Json{{"id", "s2"}, {"name", "Lagos"}, {"currency", "NGN"}},
                              Json{{"id", "s3"}, {"name", "Odd"}, {"currency", "ZZZ"}}})},
      {"products", Json::array({Json{{"storeId", "s1"}, {"name", "A"}, {"costPrice", 2500}},
                                Json{{"storeId", "s2"}, {"name", "B"}, {"costPrice", "2500"}},
                                Json{{"storeId", "s3"}, {"name", "C"}, {"costPrice", 2500}},
                                Json{{"name", "D"}, {"costPrice", 2500}, {"quantity", true}}})},
  };
  // EUR is passed as the current currency, which none of the three stores uses, so a euro amount
  // can only come from the fallback.
  const QString text = pagesOf(answer, Language::english, "EUR").join(QString());
  EXPECT_EQ(text.count(QStringLiteral("2,500 FCFA")), 1);
  EXPECT_EQ(text.count(QStringLiteral("₦2,500.00")), 1);
  EXPECT_EQ(text.count(QStringLiteral("2,500.00 €")), 2) << "an unknown currency, and no store: the current one";
  EXPECT_TRUE(text.contains(QStringLiteral("true")));
}

TEST_F(ExportPdfReportTest, ARowTallerThanAPageContinuesOnTheNextOne) {
  QString words;
  // The words are numbered, so text lost at the page break or at the end can be told from the word
  // that is missing.
  for (int i = 0; i < 1500; ++i) words += QStringLiteral("word%1 ").arg(i);
  const Json answer{{"expenses", Json::array({Json{{"expenseDate", "2024-03-05T09:00:00"},
                                                   {"category", "rent"},
                                                   {"description", (words + QStringLiteral("lastword")).toStdString()},
                                                   {"amount", 5000}}})}};
  const QStringList pages = pagesOf(answer);
  ASSERT_GE(pages.size(), 2);
  // The space keeps the last word of a page apart from the first of the next, which the \b in the
  // search relies on.
  const QString all = pages.join(QLatin1Char(' '));
  for (const char* word : {"word0", "word700", "word1499", "lastword"}) {
    EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QString::fromUtf8(word))))) << word;
  }
  // Expenses is the last of the tables, so the end of its one row has to fall on the last page.
  EXPECT_TRUE(pages.back().contains(QStringLiteral("lastword")));
}

}  // namespace
}  // namespace qiro::settings
