/*
 * Turns a PDF held in memory into text, placed words, font names and page sizes by running the
 * poppler command-line tools on a temporary copy. The readers share runTool and parse what it
 * prints: pdfWords yields boxes that wordsOutside, joinedWords and numbersOf then examine, and
 * pdfLines builds on pdfText. longField makes numbered filler whose words numbersOf finds again,
 * to be compared with oneTo. A tool that is missing, slow or failing throws std::runtime_error, so
 * a test sees an exception and not an empty text.
 */
#include "pdf_reading.h"

#include <QDir>
#include <QFontDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <stdexcept>

namespace qiro::test {

namespace pdf_reading_detail {

// The file name follows the options, because pdftotext takes its output name after it; "-" sends
// the text to standard output, without which it would go to a file beside the PDF. The temporary
// file is removed when the function returns, after the tool has ended.
QByteArray runTool(const QString& program, QStringList arguments, const QByteArray& pdf) {
  QTemporaryFile file(QDir::tempPath() + QStringLiteral("/qiro_doc_XXXXXX.pdf"));
  if (!file.open()) throw std::runtime_error("no temporary file");
  file.write(pdf);
  // The tool opens the file by name, so buffered bytes must be written out before it starts.
  file.flush();
  arguments.append(file.fileName());
  if (program == QLatin1String("pdftotext")) arguments.append(QStringLiteral("-"));
  QProcess process;
  process.start(program, arguments);
  // waitForFinished also returns false when the program could not be started.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    throw std::runtime_error((program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()))
                                 .toStdString());
  }
  return process.readAllStandardOutput();
}

}  // namespace pdf_reading_detail

QString pdfText(const QByteArray& pdf) {
  // Typographic ligatures ("ﬁ") read back as their letters.
  QString text = QString::fromUtf8(pdf_reading_detail::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout")}, pdf));
  for (const auto& [ligature, letters] : {std::pair{u'\uFB00', "ff"}, std::pair{u'\uFB01', "fi"}, std::pair{u'\uFB02', "fl"},
                                          std::pair{u'\uFB03', "ffi"}, std::pair{u'\uFB04', "ffl"}}) {
    text.replace(QChar(ligature), QLatin1String(letters));
  }
  return text;
}

std::vector<PdfWord> pdfWords(const QByteArray& pdf) {
  const QString html = QString::fromUtf8(pdf_reading_detail::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox")}, pdf));
  // Groups 1 and 2 are filled by a page tag, groups 3 to 7 by a word tag.
  static const QRegularExpression tag(
      QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" "
                     "xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)</word>"));
  std::vector<PdfWord> words;
  // The first page tag raises this to 0.
  int page = -1;
  QSizeF size;
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty()) {
      ++page;
      size = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
      continue;
    }
    QString text = m.captured(7);
    // The ampersand is decoded last, so that an escaped "&lt;" in the text comes out as those four
    // characters and not as "<".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
    const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
    words.push_back(PdfWord{page, text, QRectF(topLeft, bottomRight), size});
  }
  return words;
}

std::vector<PdfWord> wordsOutside(const std::vector<PdfWord>& words, QMarginsF margins, double tolerance) {
  std::vector<PdfWord> out;
  for (const auto& w : words) {
    // On a 595 x 842 page with margins 34, 0, 34, 40 and tolerance 2 this area runs from 32 to 563
    // across and from -2 to 804 down.
    const QRectF area = QRectF(QPointF(0, 0), w.pageSize).marginsRemoved(margins).adjusted(-tolerance, -tolerance,
                                                                                            tolerance, tolerance);
    // A box of no width or height is reported as outside, since contains is false for an empty
    // rectangle.
    if (!area.contains(w.box)) out.push_back(w);
  }
  return out;
}

QString joinedWords(const std::vector<PdfWord>& words) {
  QStringList texts;
  for (const auto& w : words) texts.append(w.text);
  return texts.join(QLatin1Char(' '));
}

std::string longField(const std::string& tag, int lines) {
  std::string out;
  if (lines > 0) {
    for (int i = 1; i <= lines; ++i) out += (i > 1 ? "\n" : "") + tag + "W" + std::to_string(i);
    return out;
  }
  // A word is added while the text is under 10,000 characters and is never cut: the tag "METHOD"
  // ends with METHODW919, at exactly 10,000.
  for (int i = 1; out.size() < 10000; ++i) out += (i > 1 ? " " : "") + tag + "W" + std::to_string(i);
  return out;
}

int wordCount(const std::string& field) {
  // Separators plus one, so an empty field counts as one word.
  return int(std::ranges::count_if(field, [](char c) { return c == ' ' || c == '\n'; })) + 1;
}

std::vector<int> numbersOf(const std::vector<PdfWord>& words, const QString& tag) {
  std::vector<int> out;
  const QString prefix = tag + QLatin1Char('W');
  for (const auto& w : words) {
    if (!w.text.startsWith(prefix)) continue;
    bool ok = false;
    // toInt needs the whole rest to be a number: "12," is skipped.
    const int n = w.text.mid(prefix.size()).toInt(&ok);
    if (ok) out.push_back(n);
  }
  return out;
}

std::vector<int> oneTo(int n) {
  std::vector<int> out;
  for (int i = 1; i <= n; ++i) out.push_back(i);
  return out;
}

QString pdfFonts(const QByteArray& pdf) {
  return QString::fromUtf8(pdf_reading_detail::runTool(QStringLiteral("pdffonts"), {}, pdf));
}

PdfFacts pdfFacts(const QByteArray& pdf) {
  // With a page range pdfinfo prints a size line for each page; the sizes stop at page 1000, the
  // page count does not.
  const QString info = QString::fromUtf8(
      pdf_reading_detail::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                              QStringLiteral("-l"), QStringLiteral("1000")},
                                  pdf));
  PdfFacts facts;
  static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
  static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                       QRegularExpression::MultilineOption);
  if (const auto m = pages.match(info); m.hasMatch()) facts.pages = m.captured(1).toInt();
  for (auto it = size.globalMatch(info); it.hasNext();) {
    const auto m = it.next();
    facts.pageSizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  return facts;
}

QString squeezed(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (!c.isSpace()) out.append(c);
  }
  return out;
}

QStringList pdfLines(const QByteArray& pdf) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  QStringList out;
  for (QString line : pdfText(pdf).split(QLatin1Char('\n'))) {
    // A form feed is white space too, so page breaks vanish here.
    line = line.replace(blanks, QStringLiteral(" ")).trimmed();
    if (!line.isEmpty()) out.append(line);
  }
  return out;
}

int occurrences(const QString& haystack, const QString& needle) { return int(haystack.count(needle)); }

void registerBundledFonts() {
  const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("NotoSans-*.ttf"), QStringLiteral("LiberationMono-*.ttf")},
                                          QDir::Files)) {
    QFontDatabase::addApplicationFont(fonts.filePath(f));
  }
}

}  // namespace qiro::test
