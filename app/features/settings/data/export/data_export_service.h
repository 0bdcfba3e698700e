#pragma once
// Writes the ten export tables (export_schema.h) as one file: a CSV file, an
// XLSX workbook or the PDF report, reporting progress as it goes.
//
// Progress: (building, 0.1); for CSV and XLSX (building, (i + 1) x 0.75 / n
// + 0.1) after each table i of n, so the last is 0.85; for the PDF (building,
// 0.35) before the report is made and (building, 0.9) after; then (writing,
// 0.92) and, once the file is in place, (done, 1.0). The CSV and XLSX
// writers give the event loop a turn after each table and every
// kRowsPerTurn rows, so that a big table does not freeze the window.
//
// The file goes into this process's private folder (owner-only, removed
// when the process ends), never the shared temporary directory where any
// local user could read it or plant a link under its name first:
// "qiro-data-export-<epoch ms>.<csv|xlsx|pdf>", the time read just before it
// is written. It is written under a temporary name and renamed when
// complete, so a failed write leaves nothing; a writer that yields no bytes
// fails the export. Every failure comes back as the result's error, after
// whatever progress was already reported.
//
// CSV: UTF-8 with a byte-order mark; LF after each table's title line and
// after each table, CRLF between the rows of one table; tables without rows
// are left out (all empty: the three bytes EF BB BF). Every cell written as
// text (any text value, but for an amount or a count that reads as a
// number, which is written as that number) whose first character would
// make a spreadsheet run it as a formula (=, +, -, @, tab or CR) is written
// with a leading apostrophe.
//
// XLSX: written with QuaZip (the zip library the import reads with) and
// QXmlStreamWriter: a sheet per table with rows, named from its title, or
// one empty sheet "Sheet" when no table has rows. Texts are shared strings,
// never formulas; numbers are number cells; dates are texts.
#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/utils/task_fwd.h"
#include "features/settings/data/export/export_schema.h"

namespace qiro::settings {

enum class ExportFormat { pdf, excel, csv };
enum class ExportStage { fetching, building, writing, done };

// "pdf", "xlsx", "csv".
std::string_view extensionOf(ExportFormat format);

struct ExportProgress {
  double fraction = 0;
  ExportStage stage = ExportStage::fetching;
  bool operator==(const ExportProgress&) const = default;
};

using ExportProgressCallback = std::function<void(const ExportProgress&)>;

// A finished file's bytes (a struct of its own: std::expected of a bare
// QByteArray trips over QByteArray's comparison templates in a task).
struct ExportBytes {
  QByteArray bytes;
};
// The PDF report's bytes, asynchronously.
using ExportPdfProducer = std::function<Task<Result<ExportBytes>>()>;

struct DataExportOptions {
  // Where files go; processPrivateFolder() when empty.
  std::function<Result<std::filesystem::path>()> folder;
};

class DataExportService {
 public:
  static constexpr int kRowsPerTurn = 2000;

  explicit DataExportService(DataExportOptions options = {});

  // The written file's path.
  Task<Result<std::filesystem::path>> build(ExportPdfProducer pdf, ExportDateFormatter date, ExportFormat format,
                                            ExportProgressCallback progress, std::vector<ExportTable> tables) const;

  // The writers alone (progress may be empty).
  static Task<QByteArray> buildCsv(const std::vector<ExportTable>& tables, ExportProgressCallback progress,
                                   ExportDateFormatter date);
  static Task<Result<ExportBytes>> buildExcel(const std::vector<ExportTable>& tables, ExportProgressCallback progress,
                                             ExportDateFormatter date);

  // One CSV cell's text before quoting, and the quoted form.
  static QString csvValue(const Json* value, ExportFieldType type, const ExportDateFormatter& date);
  static QString csvQuoted(const QString& cell);
  // A sheet's name from a table's title: without : \ / ? * [ ], trimmed,
  // "Sheet" when nothing is left, cut to 31 characters.
  static QString sheetName(const QString& title);

 private:
  DataExportOptions options_;
};

}  // namespace qiro::settings
