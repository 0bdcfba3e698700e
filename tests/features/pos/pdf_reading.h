#pragma once
// Reading generated PDF documents back as a person would see them: the text
// laid out as on the page (pdftotext -layout) and the page count and sizes
// (pdfinfo). Qt writes page sizes in whole points.
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace qiro::test {

struct PdfFacts {
  int pages = 0;
  std::vector<QSizeF> pageSizes;  // points
};

// The document's text, pages separated by form feeds; ligatures spelt out.
QString pdfText(const QByteArray& pdf);
PdfFacts pdfFacts(const QByteArray& pdf);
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
