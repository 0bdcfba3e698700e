#pragma once
// Reading generated PDF documents back as a person would see them: the text
// laid out as on the page (pdftotext -layout) and the page count and sizes
// (pdfinfo). Qt writes page sizes in whole points.
#include <QByteArray>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace qiro::test {

struct PdfFacts {
  int pages = 0;
  std::vector<QSizeF> pageSizes;  // points
};

// The document's text, pages separated by form feeds; ligatures spelt out.
QString pdfText(const QByteArray& pdf);
PdfFacts pdfFacts(const QByteArray& pdf);
// A word as poppler places it (pdftotext -bbox): its page (from 0), its box
// in points from the page's top-left corner and the page's size.
struct PdfWord {
  int page = 0;
  QString text;
  QRectF box;
  QSizeF pageSize;
};
std::vector<PdfWord> pdfWords(const QByteArray& pdf);
// The words that stand outside the area `margins` leave on their page, with
// `tolerance` points of slack (a glyph's box reaches a little past its line).
std::vector<PdfWord> wordsOutside(const std::vector<PdfWord>& words, QMarginsF margins, double tolerance = 2);
// The words' texts joined with single spaces, in the order poppler reads them.
QString joinedWords(const std::vector<PdfWord>& words);

// About 10,000 characters of numbered words "<tag>W1 <tag>W2 …", or `lines`
// lines "<tag>W1" … one a line: a lost, doubled or misplaced word shows.
std::string longField(const std::string& tag, int lines = 0);
// The number of words of a field made by `longField`.
int wordCount(const std::string& field);
// The numbers n of the words "<tag>Wn", in reading order.
std::vector<int> numbersOf(const std::vector<PdfWord>& words, const QString& tag);
// 1, 2, … n.
std::vector<int> oneTo(int n);

// The names of the fonts the document embeds (pdffonts).
QString pdfFonts(const QByteArray& pdf);
// Text without any white space: letter-spaced titles read back with blanks
// between their letters.
QString squeezed(const QString& text);
// The text's lines with their runs of blanks collapsed to one space.
QStringList pdfLines(const QByteArray& pdf);
// How many times `needle` occurs in `haystack`.
int occurrences(const QString& haystack, const QString& needle);
// Registers the bundled document fonts, as the application does at start.
void registerBundledFonts();

}  // namespace qiro::test
