/*
 * Builds flows of text, boxes, rows and tables, writes them as A4 PDF bytes and reads the words
 * back with their page and box, so that page breaking is judged on the finished document. The
 * usual path is to build a Flow, call write, pass the bytes to pdfWords, then check the numbered
 * words for gaps and wordsOutside for anything in the margins. Page numbers in the words read back
 * count from 0, while the footer's count from 1.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

#include "core/pdf/pdf_document.h"
#include "pdf_reading.h"

namespace qiro::pdf {
namespace {

using test::PdfWord;
using test::pdfWords;
using test::numbersOf;
using test::oneTo;
using test::wordsOutside;

// Left, top, right and bottom, in that order; the gap in the whole-block test is worked out from
// the top and bottom values.
const QMarginsF kMargins(40, 50, 40, 60);

class PdfFlowTest : public ::testing::Test {
 protected:
  // Runs once before the first fixture is built, so the bundled fonts are registered by the time
  // fonts_ is initialised.
  static void SetUpTestSuite() { test::registerBundledFonts(); }

  QByteArray write(const Flow& flow) const {
    return writePaged(flow, QSizeF(kA4Width, kA4Height), kMargins, fonts_);
  }

  DocumentFonts fonts_ = DocumentFonts::bundled();
};

TextStyle style(double size = 10, Face face = Face::regular) { return TextStyle{.face = face, .size = size}; }

// "<tag>W1 <tag>W2 … <tag>Wn", so that a lost or doubled word shows.
QString numberedWords(const QString& tag, int count, QChar separator = QLatin1Char(' ')) {
  // A space lets the text wrap freely, while a newline gives each word its own line, so count then
  // sets the number of lines. For tag "line" and count 3 the words are lineW1, lineW2 and lineW3.
  QStringList words;
  for (int i = 1; i <= count; ++i) words.append(tag + QLatin1Char('W') + QString::number(i));
  return words.join(separator);
}

// Takes the last word's page as the last page, so the words must be in page order, and a page
// without words at the end is not counted.
int pageCount(const std::vector<PdfWord>& words) { return words.empty() ? 0 : words.back().page + 1; }

TEST_F(PdfFlowTest, ABlockTallerThanAPageContinuesWithoutLosingAWord) {
  struct Case {
    const char* name;
    std::function<void(Flow&)> build;
    QString prefix;
    int words;
  };
  const std::vector<Case> cases{
      {"5,000 lines of one text", [](Flow& f) { f.add(text(numberedWords("line", 5000, QLatin1Char('\n')), style())); },
       "line", 5000},
      {"a paragraph in a padded box in a column, after other content",
       [](Flow& f) {
         f.add(text(QStringLiteral("Opening"), style(14)));
         f.add(column(nodes(text(QStringLiteral("Heading"), style(12, Face::bold)), gap(6),
                            box(text(numberedWords("para", 1800), style(9)),
                                BoxStyle{.border = Qt::gray, .borderWidth = 1, .padding = QMarginsF(10, 10, 10, 10)}))));
       },
       "para", 1800},
      {"a row of a label and a long value",
       [](Flow& f) {
         std::vector<Cell> cells;
         cells.push_back(Cell::natural(text(QStringLiteral("Address:"), style())));
         cells.push_back(Cell::flex(text(numberedWords("addr", 1500), style(11))));
         f.add(row(std::move(cells), VAlign::center));
       },
       "addr", 1500},
      {"a table row with a long cell",
       [](Flow& f) {
         const TableRowStyle s{.ratios = {3, 1}, .cellPadding = QMarginsF(4, 6, 4, 6), .bottomLine = 1,
                               .bottomLineColor = Qt::gray};
         f.add(tableRow(nodes(text(numberedWords("cell", 2500), style()), text(QStringLiteral("12 000"), style())), s));
       },
       "cell", 2500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Flow flow;
    c.build(flow);
    // Follows the long block so that the check on the last word shows the flow carrying on after a
    // split.
    flow.add(text(QStringLiteral("Closing"), style()));
    const auto words = pdfWords(write(flow));
    EXPECT_GT(pageCount(words), 1);
    EXPECT_EQ(numbersOf(words, c.prefix), oneTo(c.words));
    EXPECT_EQ(words.back().text, QStringLiteral("Closing"));
    EXPECT_TRUE(wordsOutside(words, kMargins).empty());
  }
}

TEST_F(PdfFlowTest, AnUnbrokenWordBreaksInsideThePage) {
  for (const HAlign align : {HAlign::left, HAlign::right}) {
    Flow flow;
    std::vector<Cell> cells;
    cells.push_back(Cell::flex(text(QStringLiteral("Name"), style())));
    // Far wider than the page and without a space to break at; its natural-width cell must be held
    // to the room the row has.
    cells.push_back(Cell::natural(text(QString(10000, QLatin1Char('W')), TextStyle{.size = 10, .align = align})));
    flow.add(row(std::move(cells)));
    const auto words = pdfWords(write(flow));
    qsizetype letters = 0;
    // The pieces come back as separate words, so letters are counted instead; "Name" has no
    // capital W to disturb the sum.
    for (const auto& w : words) letters += w.text.count(QLatin1Char('W'));
    EXPECT_EQ(letters, 10000);
    EXPECT_EQ(words.front().text, QStringLiteral("Name"));
    EXPECT_TRUE(wordsOutside(words, kMargins).empty());
  }
}

TEST_F(PdfFlowTest, ABlockThatFitsOnAPageMovesWholeToTheNext) {
  Flow flow;
  // Leaves 60 of the first page's content height. Twelve lines of size 10 need at least 120, yet
  // fit on an empty page, so the block has to move to page index 1 rather than be split.
  flow.add(gap(kA4Height - kMargins.top() - kMargins.bottom() - 60));
  flow.add(column(nodes(text(numberedWords("kept", 12, QLatin1Char('\n')), style()))));
  const auto words = pdfWords(write(flow));
  ASSERT_EQ(numbersOf(words, "kept"), oneTo(12));
  for (const auto& w : words) EXPECT_EQ(w.page, 1) << w.text.toStdString();
}

TEST_F(PdfFlowTest, ATableRepeatsItsHeaderOnEveryPageItCrosses) {
  const TableRowStyle s{.ratios = {3, 1}, .cellPadding = QMarginsF(4, 4, 4, 4)};
  Nodes rows;
  for (int i = 1; i <= 150; ++i) {
    rows.push_back(tableRow(nodes(text(QStringLiteral("rowW%1").arg(i), style()), text(QStringLiteral("1"), style())), s));
  }
  // A row taller than a page, after them: cut between its lines.
  rows.push_back(tableRow(nodes(text(numberedWords("long", 1200), style()), text(QStringLiteral("2"), style())), s));
  Flow flow;
  flow.add(text(QStringLiteral("Intro"), style()));
  flow.add(table(tableRow(nodes(text(QStringLiteral("Head"), style(10, Face::bold)),
                                text(QStringLiteral("Qty"), style(10, Face::bold))),
                          s),
                 std::move(rows)));
  const auto words = pdfWords(write(flow));
  const int pages = pageCount(words);
  ASSERT_GE(pages, 4);
  EXPECT_EQ(numbersOf(words, "row"), oneTo(150));
  EXPECT_EQ(numbersOf(words, "long"), oneTo(1200));
  // The first word of every page is the header's, above its rows.
  std::vector<int> headers;
  // One entry per printed header, compared below with 0 to pages - 1, so a page without a header
  // fails and so does one with two.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i].text == QLatin1String("Head")) headers.push_back(words[i].page);
  }
  std::vector<int> everyPage;
  for (int p = 0; p < pages; ++p) everyPage.push_back(p);
  EXPECT_EQ(headers, everyPage);
  for (const auto& w : words) {
    if (w.text.startsWith(QLatin1String("rowW")) || w.text.startsWith(QLatin1String("longW"))) {
      const auto head = std::ranges::find_if(words, [&w](const PdfWord& h) { return h.page == w.page && h.text == "Head"; });
      EXPECT_LT(head->box.top(), w.box.top());
    }
  }
  EXPECT_TRUE(wordsOutside(words, kMargins).empty());
}

// A fixed-height row that counts how often it is measured.
class CountedRow final : public Node {
 public:
  // Keeps a reference, so the counter must outlive the rows; it also lets the const heightFor
  // change the count.
  explicit CountedRow(std::size_t& measured) : measured_(measured) {}
  double heightFor(double, const Context&) const override {
    ++measured_;
    return 20;
  }
  double naturalWidth(const Context&) const override { return 0; }
  void paint(QPainter&, const QRectF&, const Context&) const override {}

 private:
  std::size_t& measured_;
};

TEST_F(PdfFlowTest, ALongTableIsCutPageAfterPageWithoutMeasuringTheRowsThatFollowEachTime) {
  // 6,000 rows over about 170 pages: each page's cut must not go over the
  // rows of the pages after it again, or the rows are measured a million
  // times and a large export never ends.
  constexpr std::size_t kRows = 6000;
  std::size_t measured = 0;
  Nodes rows;
  for (std::size_t i = 0; i < kRows; ++i) rows.push_back(std::make_unique<CountedRow>(measured));
  Flow flow;
  flow.add(table(tableRow(nodes(text(QStringLiteral("Head"), style(10, Face::bold))),
                          TableRowStyle{.ratios = {1}, .cellPadding = QMarginsF(4, 4, 4, 4)}),
                 std::move(rows)));
  const QByteArray bytes = write(flow);
  ASSERT_FALSE(bytes.isEmpty());
  // The rows paint nothing, so the words found are the headers' alone; the page count rests on the
  // header being repeated.
  EXPECT_GT(pageCount(pdfWords(bytes)), 100);
  // Going over the remaining rows again on each page would average 3,000 rows over some 170 pages,
  // about 510,000 calls; the limit is 60,000, or ten per row.
  EXPECT_LT(measured, 10 * kRows);
}

TEST_F(PdfFlowTest, RunningHeaderFromThe2ndPageAndPageNOfNFooter) {
  Flow flow;
  flow.add(text(numberedWords("body", 3000, QLatin1Char('\n')), style()));
  flow.setRunningHeader(column(nodes(text(QStringLiteral("Running"), style(9)), gap(4))));
  // Gets the page counted from 1 and the total, which depends on how the whole body was cut.
  flow.setPageFooter([](int page, int pages) {
    return text(QStringLiteral("Page %1 of %2").arg(page).arg(pages), TextStyle{.size = 8, .align = HAlign::center});
  });
  const auto words = pdfWords(write(flow));
  const int pages = pageCount(words);
  ASSERT_GT(pages, 2);
  EXPECT_EQ(numbersOf(words, "body"), oneTo(3000));
  EXPECT_TRUE(wordsOutside(words, kMargins).empty());
  for (int p = 0; p < pages; ++p) {
    SCOPED_TRACE(p);
    std::vector<PdfWord> page;
    std::ranges::copy_if(words, std::back_inserter(page), [p](const PdfWord& w) { return w.page == p; });
    const bool running = std::ranges::any_of(page, [](const PdfWord& w) { return w.text == "Running"; });
    EXPECT_EQ(running, p > 0);
    // The footer is the page's last line, under all its content.
    ASSERT_GE(page.size(), 4u);
    // The last four words are "Page", the number, "of" and the total; the size check above keeps
    // end() - 4 within the vector.
    const auto n = page.size();
    EXPECT_EQ(test::joinedWords({page.end() - 4, page.end()}), QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    // Both start from the opposite extreme, so the first body word replaces them; y grows
    // downwards, so the lowest word has the largest bottom.
    double lowestBody = 0;
    double highestBody = kA4Height;
    // Stops before the four footer words: with 10 words on the page, i runs from 0 to 5.
    for (std::size_t i = 0; i + 4 < n; ++i) {
      if (page[i].text == "Running") continue;
      lowestBody = std::max(lowestBody, page[i].box.bottom());
      highestBody = std::min(highestBody, page[i].box.top());
    }
    EXPECT_LT(lowestBody, page[n - 4].box.top());
    if (running) {
      const auto header = std::ranges::find_if(page, [](const PdfWord& w) { return w.text == "Running"; });
      EXPECT_LT(header->box.bottom(), highestBody);
    }
  }
}

}  // namespace
}  // namespace qiro::pdf
