#pragma once
// The account data export as tables: which member of the export answer
// (GET /account/export) feeds which table, the table's title and its
// columns (JSON key, header, kind), in the order every export file uses.
// The schema is compiled in; nothing of it is configurable or stored.
//
// `buildExportTables` applies the schema to one answer: always ten tables,
// in schema order, a table without rows included. `formatExportCell` renders
// one cell as the PDF report shows it.
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::settings {

enum class ExportFieldType { text, money, number, date };

struct ExportColumn {
  std::string_view key;
  BilingualText header;
  ExportFieldType type;
};

struct ExportSection {
  std::string_view key;  // the member of the export answer
  BilingualText title;
  std::vector<ExportColumn> columns;
};

// The ten sections, in the order of the tables of every export file.
const std::vector<ExportSection>& exportSections();

struct ResolvedColumn {
  std::string key;
  QString header;
  ExportFieldType type = ExportFieldType::text;
  bool operator==(const ResolvedColumn&) const = default;
};

struct ExportTable {
  QString title;
  std::vector<ResolvedColumn> columns;
  std::vector<Json> rows;  // each a JSON object
};

// Ten tables from the answer: a member that is an object gives one row, an
// array one row per object element (other elements skipped), anything else
// none. A product row without a `name` is named by its `customName`, else
// its global name in `language`, else in the other language. Never fails on
// the answer's shape.
std::vector<ExportTable> buildExportTables(const Json& answer, Language language);

using ExportDateFormatter = std::function<QString(const QDateTime&)>;
using ExportMoneyFormatter = std::function<QString(double)>;

// "yyyy-MM-dd HH:mm" of a local date-time.
ExportDateFormatter exportDateFormatter();
// Whether `date` is the formatter exportDateFormatter() gives.
bool isExportDateFormatter(const ExportDateFormatter& date);
// The grouped amount with the currency's decimals and symbol (US-English
// number conventions), as QiroCurrency::format writes whole amounts.
ExportMoneyFormatter exportMoneyFormatter(std::string_view currencyCode);

// The text of an ISO-8601 date-time in local time (a text with a zone
// designator or offset converted, one without taken as local); nullopt for
// anything that does not parse.
std::optional<QDateTime> parseExportDateTime(const Json& value);

// exportDateFormatter()'s text of parseExportDateTime(value), for the many
// date cells of one export without a QDateTime each. The usual ISO form
// (yyyy-MM-ddTHH:mm[:ss[.fraction]] with nothing, "Z" or ±HH:mm after it) is read
// here, and Qt's local time is asked once per hour and kept: for a time
// without a zone, whether Qt keeps every time of that local hour as written
// (it moves a time inside a gap where the clocks jump forward); for a time
// with a zone, the local offset throughout that hour in UTC. An hour in which
// the offset changes, and any other form, is left to the general path, so
// the text is always the one QDateTime's conversion gives. This assumes that
// no zone changes its offset twice within one hour, and that the process's
// time zone stays the same while one instance is in use.
class ExportDateTexts {
 public:
  // Appends the text and returns true; false, with nothing appended, when the
  // value is not in the usual form or falls in an hour of a clock change.
  bool append(std::string& out, const Json& value);

 private:
  std::unordered_map<std::int64_t, bool> keptLocalHours_;  // by local date and hour
  std::unordered_map<std::int64_t, std::optional<std::int64_t>> utcHourOffsets_;  // ms, by UTC hour
};

// A number read from a text: a decimal integer or fraction (white space
// around allowed). `integral` tells an integer text.
struct ExportNumberText {
  double value = 0;
  bool integral = false;
  long long integer = 0;
};
std::optional<ExportNumberText> readExportNumber(std::string_view text);

// The value's plain text: a text unchanged; an integer in its digits; a real
// in its shortest round-trip form with ".0" kept on whole values; true or
// false; a list or an object in brackets or braces, elements joined by ", ",
// entries as "key: value"; null as "null" inside a list or an object.
QString exportPlainText(const Json& value);

// One cell as the PDF report shows it (null and absent give "").
QString formatExportCell(const Json* value, ExportFieldType type, const ExportDateFormatter& date,
                         const ExportMoneyFormatter& money);

// The member `key` of a row object; null when absent.
const Json* exportCellValue(const Json& row, const std::string& key);

}  // namespace qiro::settings
