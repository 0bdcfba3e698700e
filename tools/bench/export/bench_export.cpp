// The account data export at size: 50,000 sales and 150,000 sold items
// through DataExportService's writers, each against a bare loop writing the
// same cells in the same run (the workbook: libxlsxwriter in a helper
// program, bench_export_workbook; the CSV: appending the cell texts to one
// string), and the PDF report of 5,000 sales against a bare QPdfWriter loop
// drawing the same cell texts in a grid. The runs alternate; medians, their
// ratios and the peak memory growth of one run each (in a child process,
// or as the helper measures itself) are printed.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoroTask>
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/utils/task.h"
#include "run_measures.h"
#include "features/settings/data/export/data_export_service.h"
#include "features/settings/data/export/export_pdf_report.h"

namespace {

using namespace qiro;
using namespace qiro::settings;

// Builds one synthetic account answer, turns it into export tables and times three writers against
// three baselines that produce comparable cells. Index 0 is the workbook, 1 the CSV and 2 the PDF
// in the timing vectors, names, baselines and peaks alike, so a reordering has to touch them all.
// The row formulas are repeated in answerOf, bareCsv and the workbook helper; a change to one must
// be made in the others, or the two sides no longer write the same cells. Timings come first and
// memory peaks after them, as the helper's peak is a by-product of its timed run.
constexpr int kSales = 50'000;
constexpr int kItems = 150'000;
constexpr int kReportSales = 5'000;
constexpr int kRuns = 5;
const char* const kMethods[] = {"cash", "mtn_momo", "orange_money", "bank_transfer"};

std::string saleDate(int i) {
  char text[64];
  // Days stop at 28, so every date is valid. Sale 29 gives 2024-03-02T05:29:00.
  std::snprintf(text, sizeof text, "2024-03-%02dT%02d:%02d:00", 1 + i % 28, i % 24, i % 60);
  return text;
}

// The rows of write_export_workbook.c, as the backend would answer them.
Json answerOf(int sales, int items) {
  Json s = Json::array();
  for (int i = 0; i < sales; ++i) {
    // Sale 7 has subtotal 1007, discount 100 and total 907, paid by bank_transfer. Subtotals start
    // at 1000, so a discount never makes a total negative.
    const std::int64_t subtotal = 1000 + i % 9000;
    const std::int64_t discount = i % 7 == 0 ? 100 : 0;
    s.push_back(Json{{"storeId", "s1"}, {"recordedAt", saleDate(i)}, {"subtotal", subtotal},
                     {"discountAmount", discount}, {"grandTotal", subtotal - discount},
                     {"paymentMethod", kMethods[i % 4]}});
  }
  Json it = Json::array();
  for (int j = 0; j < items; ++j) {
    // Item 7 has quantity 3, price 507 and total 1521. With zero items the list stays an empty
    // array, which the PDF's answer relies on.
    const std::int64_t quantity = 1 + j % 5;
    const std::int64_t price = 500 + j % 2000;
    it.push_back(Json{{"storeId", "s1"}, {"productName", "Product " + std::to_string(j % 500)},
                      {"quantity", quantity}, {"unitPrice", price}, {"totalPrice", quantity * price}});
  }
  return Json{{"exportedAt", "2024-03-05T10:00:00"}, {"sales", s}, {"saleItems", it}};
}

void appendNumber(std::string& out, std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
  // to_chars writes no terminator, hence the append by range.
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// The same CSV text, appended cell by cell.
std::size_t bareCsv(int sales, int items) {
  // The text opens with the UTF-8 byte order mark. Row breaks are written before each row, so the
  // last row of a section ends without one and the blank line follows from the next literal.
  std::string out = "\xEF\xBB\xBF# Sales (" + std::to_string(sales) + ")\nDate,Subtotal,Discount,Total,Method";
  char date[32];
  for (int i = 0; i < sales; ++i) {
    const std::int64_t subtotal = 1000 + i % 9000;
    const std::int64_t discount = i % 7 == 0 ? 100 : 0;
    out += "\r\n";
    // The cell form of the date has a space for the T and no seconds: sale 29 reads 2024-03-02
    // 05:29.
    std::snprintf(date, sizeof date, "2024-03-%02d %02d:%02d", 1 + i % 28, i % 24, i % 60);
    out += date;
    out += ',';
    appendNumber(out, subtotal);
    out += ',';
    appendNumber(out, discount);
    out += ',';
    appendNumber(out, subtotal - discount);
    out += ',';
    out += kMethods[i % 4];
  }
  out += "\n\n# Items sold (" + std::to_string(items) + ")\nProduct,Quantity,Unit price,Total";
  for (int j = 0; j < items; ++j) {
    const std::int64_t quantity = 1 + j % 5;
    const std::int64_t price = 500 + j % 2000;
    out += "\r\nProduct ";
    appendNumber(out, j % 500);
    out += ',';
    appendNumber(out, quantity);
    out += ',';
    appendNumber(out, price);
    out += ',';
    appendNumber(out, quantity * price);
  }
  out += "\n\n";
  return out.size();
}

// The report's cell texts drawn in a plain grid, page after page.
std::size_t barePdf(const std::vector<QStringList>& rows) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  // At 72 dots per inch one drawing unit is one point, so the A4 size of 595.28 by 841.89 can be
  // used directly below. The page setup comes before the painter so that it holds from the first
  // page.
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  painter.setFont(QFont(QStringLiteral("Noto Sans"), 9));
  const double width = 595.28 - 56;
  const double rowHeight = 17;
  double y = 32;
  for (const QStringList& row : rows) {
    // Rows start at 32 and must end above 809.89, which gives 45 rows of 17 points to a page.
    if (y + rowHeight > 841.89 - 32) {
      writer.newPage();
      y = 32;
    }
    // Each row divides the width by its own cell count: five cells are 107.856 points wide each.
    const double cell = width / row.size();
    for (int c = 0; c < row.size(); ++c) {
      const QRectF rect(28 + c * cell, y, cell, rowHeight);
      painter.drawRect(rect);
      painter.drawText(rect.adjusted(4, 3, -4, -3), Qt::AlignLeft | Qt::AlignVCenter, row[c]);
    }
    y += rowHeight;
  }
  // Ending the painter finishes the document into the buffer; the size is complete only after
  // this.
  painter.end();
  return static_cast<std::size_t>(bytes.size());
}

using bench::median;
using bench::peakGrowthKb;
using bench::timedMs;

}  // namespace

int main(int argc, char** argv) {
  // The platform is chosen when QGuiApplication is constructed, so the default has to be set
  // before it. A value already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  bench::addBundleFonts();
  QTemporaryDir dir;
  const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/helpers/bench_export_workbook");
  const QString helperOut = dir.filePath(QStringLiteral("bare.xlsx"));

  const Json answer = answerOf(kSales, kItems);
  // Tables are made outside the timed calls, so the workbook and CSV figures cover the writers
  // alone.
  const auto tables = buildExportTables(answer, Language::english);
  const Json reportAnswer = answerOf(kReportSales, 0);
  const auto date = exportDateFormatter();

  auto ourExcel = [&] { (void)QCoro::waitFor(DataExportService::buildExcel(tables, {}, date)); };
  auto ourCsv = [&] { (void)QCoro::waitFor(DataExportService::buildCsv(tables, {}, date)); };
  // This one takes the JSON answer, so everything buildExportPdf does with it is timed, while the
  // bare loop gets finished texts.
  auto ourPdf = [&] { (void)buildExportPdf(reportAnswer, Language::english, ExportReportOptions{"XAF", {}}); };
  // The bare PDF draws the texts the report shows.
  std::vector<QStringList> reportCells;
  {
    const auto reportTables = buildExportTables(reportAnswer, Language::english);
    const auto money = exportMoneyFormatter("XAF");
    for (const auto& table : reportTables) {
      // The report's answer has no items, and a table without rows would otherwise add a header
      // row of its own.
      if (table.rows.empty()) continue;
      QStringList headers;
      for (const auto& column : table.columns) headers << column.header;
      reportCells.push_back(headers);
      for (const Json& row : table.rows) {
        QStringList cells;
        for (const auto& column : table.columns) {
          cells << formatExportCell(exportCellValue(row, column.key), column.type, date, money);
        }
        reportCells.push_back(cells);
      }
    }
  }
  double bareExcelPeak = 0;
  // Returns the milliseconds the helper measured itself, so starting the process is not counted,
  // and leaves its memory growth in bareExcelPeak, where each run overwrites the last.
  auto bareExcel = [&]() -> double {
    QProcess process;
    process.start(helper, {helperOut, QString::number(kSales), QString::number(kItems)});
    process.waitForFinished(300000);
    const QStringList answerParts = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char(' '));
    // Output of any other shape, such as none from a helper that did not start, gives -1. If the
    // median ends up at or below zero, the ratio is printed as 0.
    if (answerParts.size() != 2) return -1;
    bareExcelPeak = answerParts[1].toDouble();
    return answerParts[0].toDouble();
  };

  std::vector<double> ours[3], bare[3];
  // Alternating both sides within each round lets a slow spell of the machine fall on both instead
  // of one.
  for (int run = 0; run < kRuns; ++run) {
    ours[0].push_back(timedMs(ourExcel));
    bare[0].push_back(bareExcel());
    bare[1].push_back(timedMs([] { (void)bareCsv(kSales, kItems); }));
    ours[1].push_back(timedMs(ourCsv));
    bare[2].push_back(timedMs([&] { (void)barePdf(reportCells); }));
    ours[2].push_back(timedMs(ourPdf));
  }
  const char* names[] = {"XLSX (50,000 sales, 150,000 items)", "CSV (50,000 sales, 150,000 items)",
                         "PDF report (5,000 sales)"};
  const char* baselines[] = {"bare libxlsxwriter", "bare string append", "bare QPdfWriter"};
  // Each peak costs one more run, except the bare workbook's, which is left from the last timed
  // round.
  const long peaks[3][2] = {
      {peakGrowthKb(ourExcel), static_cast<long>(bareExcelPeak)},
      {peakGrowthKb(ourCsv), peakGrowthKb([] { (void)bareCsv(kSales, kItems); })},
      {peakGrowthKb(ourPdf), peakGrowthKb([&] { (void)barePdf(reportCells); })},
  };
  std::printf("medians of %d runs each, alternating\n", kRuns);
  for (int i = 0; i < 3; ++i) {
    const double a = median(ours[i]), b = median(bare[i]);
    // A ratio above 1 means the export is slower than its baseline.
    std::printf("%s: ours %.1f ms, %s %.1f ms, ratio %.2f; peak memory growth ours %ld KiB, bare %ld KiB\n",
                names[i], a, baselines[i], b, b > 0 ? a / b : 0.0, peaks[i][0], peaks[i][1]);
  }
  return 0;
}
