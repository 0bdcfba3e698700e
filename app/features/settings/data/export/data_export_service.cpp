/*
 * Turns resolved export tables into a CSV, XLSX or PDF file and reports progress on the way.
 * build() picks the format: buildCsv appends UTF-8 text directly, buildExcel fills a
 * WorkbookWriter through one RowWriter per row, and a PDF comes ready-made from the caller's
 * producer. The bytes then go to disk in one place, whatever the format. Both table builders hand
 * control back between batches of rows and after each table, so a long export does not hold up its
 * thread. CSV and XLSX convert values separately, so a change to how a value reads usually has to
 * be made in both.
 */
#include "features/settings/data/export/data_export_service.h"


#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <charconv>
#include <map>

#include "core/bloc/next_turn.h"
#include "core/extras/extras.h"
#include "core/utils/clock.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "features/inventory/data/import/import_template.h"

namespace qiro::settings {

namespace data_export_detail {

// Fixed points of the progress bar, which must keep rising in the order build() reports them.
// Tables run from 0.1 to 0.85, a PDF goes from 0.35 to 0.9, and both stay below the 0.92 reported
// before writing; the finished file reports 1.0.
constexpr double kFirstBuilding = 0.1;
constexpr double kTablesShare = 0.75;
constexpr double kPdfStarted = 0.35;
constexpr double kPdfMade = 0.9;
constexpr double kWriting = 0.92;

void report(const ExportProgressCallback& progress, ExportStage stage, double fraction) {
  if (progress) progress(ExportProgress{fraction, stage});
}

// Progress once table `index` is finished. With three tables: 0.35, 0.6, 0.85. `count` must not be
// zero, which holds because the callers ask from inside their loop over the tables.
double tableFraction(std::size_t index, std::size_t count) {
  return static_cast<double>(index + 1) * kTablesShare / static_cast<double>(count) + kFirstBuilding;
}

// Characters that can make a spreadsheet read a cell as a formula when they come first.
// appendCsvCell tests the same set on raw UTF-8, so the two lists must change together.
bool startsLikeFormula(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar c = text.front();
  return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
         c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A text value is written as text unless it is an amount or a count that
// reads as a number (then it is that number, which no spreadsheet runs).
bool writtenAsText(const Json& value, ExportFieldType type) {
  if (!value.is_string()) return false;
  if (type != ExportFieldType::money && type != ExportFieldType::number) return true;
  return !readExportNumber(value.get_ref<const std::string&>()).has_value();
}

QString compactJson(const Json& value) { return QString::fromStdString(value.dump()); }

// ---- XLSX ----

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves both as the namespace of the r:id attribute and as the base of the relationship types,
// which append "/worksheet", "/styles" and so on.
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

// XML 1.0 has no place for most control characters; spreadsheets write
// them as _xHHHH_.
QString xmlSafe(const QString& text) {
  bool clean = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Tab, line feed and carriage return are the control characters XML 1.0 does allow. The same
    // test stands in the second loop and must stay equal to this one.
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
      clean = false;
      break;
    }
  }
  // The usual text needs no change and is returned without building a new string.
  if (clean) return text;
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
      // A vertical tab (0x0B) becomes "_x000B_": hexadecimal, upper case, padded to four digits.
      out += QStringLiteral("_x") + QString::number(static_cast<int>(u), 16).toUpper().rightJustified(4, u'0') +
             QLatin1Char('_');
    } else {
      out += c;
    }
  }
  return out;
}

// Column numbers start at 0, and the letters have no zero digit, hence the n - 1 in both places.
// Column 25 gives "Z"; column 27 starts at n = 28, yields "B", continues with n = 1, yields "A",
// and so gives "AB".
QString columnLetters(int column) {
  QString letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

// to_chars writes the shortest digits that read back as the same double, always with a point
// whatever the locale: 0.1 stays "0.1".
QString realText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(value, 'g', 17);
}

// `rows` is the number of the last row started, counted from 1 as in cell references.
struct Sheet {
  QString name;
  QByteArray xml;  // the rows, inside <sheetData>
  int rows = 0;
};

// Gathers the sheets and their shared texts in memory, then packs them as an XLSX archive in
// finish(). Cells hold only an index into strings_, so the rows and the string table must come
// from the same writer. A sheet's position in sheets_ fixes its file name, sheetId and
// relationship id in every part; the parts must go on numbering alike.
class WorkbookWriter {
 public:
  // The sheet named `name`, made when there is none yet.
  Sheet& sheet(const QString& name) {
    for (Sheet& s : sheets_) {
      if (s.name == name) return s;
    }
    // Growing the vector can move the sheets, so a Sheet reference taken earlier must not be used
    // after a new name was added.
    sheets_.push_back(Sheet{name, {}, 0});
    return sheets_.back();
  }
  bool hasSheets() const { return !sheets_.empty(); }

  // Returns the zero-based place of the text in the shared table. Three cells saying "yes" make
  // one entry but raise stringUses_ by three. Escaping comes first, so the lookup and the stored
  // text agree.
  int sharedString(const QString& text) {
    const QString safe = xmlSafe(text);
    ++stringUses_;
    const auto it = stringIndex_.constFind(safe);
    if (it != stringIndex_.cend()) return *it;
    const int index = static_cast<int>(strings_.size());
    stringIndex_.insert(safe, index);
    strings_.push_back(safe);
    return index;
  }

  Result<ExportBytes> finish() {
    // A workbook needs at least one sheet; an export without rows gets an empty one.
    if (sheets_.empty()) sheets_.push_back(Sheet{QStringLiteral("Sheet"), {}, 0});
    // The zip library lives in the extras module.
    extras::Extras* module = extras::extras();
    if (!module) return fail(ErrorKind::Permanent, "the workbook could not be started");
    // The parts are built only now, when the number of sheets and the string table are final.
    std::vector<std::pair<QString, QByteArray>> members{
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"), rootRels()},
        {QStringLiteral("xl/workbook.xml"), workbook()},
        {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels()},
        {QStringLiteral("xl/styles.xml"), styles()},
        {QStringLiteral("xl/sharedStrings.xml"), sharedStrings()}};
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
      members.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), worksheet(sheets_[i]));
    }
    std::optional<QByteArray> bytes = module->writeZip(members);
    if (!bytes) return fail(ErrorKind::Permanent, "the workbook could not be written");
    return ExportBytes{std::move(*bytes)};
  }

 private:
  // Wraps `body` in the XML declaration and the document end. The writer escapes texts and
  // attribute values, so callers pass them raw.
  static QByteArray document(const std::function<void(QXmlStreamWriter&)>& body) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    return out;
  }

  QByteArray contentTypes() const {
    return document([this](QXmlStreamWriter& x) {
      x.writeStartElement(QString::fromLatin1(kContentTypesNs), QStringLiteral("Types"));
      x.writeDefaultNamespace(QString::fromLatin1(kContentTypesNs));
      auto def = [&x](const char* ext, const char* type) {
        x.writeEmptyElement(QStringLiteral("Default"));
        x.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(ext));
        x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
      };
      auto over = [&x](const QString& part, const char* type) {
        x.writeEmptyElement(QStringLiteral("Override"));
        x.writeAttribute(QStringLiteral("PartName"), part);
        x.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
      };
      // The two defaults go by file extension; the overrides below then give the individual parts
      // their exact type.
      def("rels", "application/vnd.openxmlformats-package.relationships+xml");
      def("xml", "application/xml");
      over(QStringLiteral("/xl/workbook.xml"),
           "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
      for (std::size_t i = 0; i < sheets_.size(); ++i) {
        over(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i + 1),
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
      }
      over(QStringLiteral("/xl/styles.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
      over(QStringLiteral("/xl/sharedStrings.xml"),
           "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
      x.writeEndElement();
    });
  }

  static QByteArray rootRels() {
    return document([](QXmlStreamWriter& x) {
      x.writeStartElement(QStringLiteral("Relationships"));
      x.writeDefaultNamespace(QString::fromLatin1(kPackageRelNs));
      x.writeEmptyElement(QStringLiteral("Relationship"));
      x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId1"));
      x.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(kRelNs) + QStringLiteral("/officeDocument"));
      x.writeAttribute(QStringLiteral("Target"), QStringLiteral("xl/workbook.xml"));
      x.writeEndElement();
    });
  }

  QByteArray workbook() const {
    return document([this](QXmlStreamWriter& x) {
      x.writeStartElement(QStringLiteral("workbook"));
      x.writeDefaultNamespace(QString::fromLatin1(kMainNs));
      // Declares the "r" prefix on the root, so that the id attribute of each sheet is written as
      // r:id.
      x.writeNamespace(QString::fromLatin1(kRelNs), QStringLiteral("r"));
      x.writeStartElement(QStringLiteral("sheets"));
      for (std::size_t i = 0; i < sheets_.size(); ++i) {
        x.writeEmptyElement(QStringLiteral("sheet"));
        x.writeAttribute(QStringLiteral("name"), xmlSafe(sheets_[i].name));
        x.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
        // This id is the link to the sheet's file: workbookRels() must give the same number to the
        // same sheet.
        x.writeAttribute(QString::fromLatin1(kRelNs), QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
      }
      x.writeEndElement();
      x.writeEndElement();
    });
  }

  QByteArray workbookRels() const {
    return document([this](QXmlStreamWriter& x) {
      x.writeStartElement(QStringLiteral("Relationships"));
      x.writeDefaultNamespace(QString::fromLatin1(kPackageRelNs));
      auto rel = [&x](int id, const char* type, const QString& target) {
        x.writeEmptyElement(QStringLiteral("Relationship"));
        x.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(id));
        x.writeAttribute(QStringLiteral("Type"), QString::fromLatin1(kRelNs) + QLatin1Char('/') + QLatin1String(type));
        x.writeAttribute(QStringLiteral("Target"), target);
      };
      const int count = static_cast<int>(sheets_.size());
      for (int i = 0; i < count; ++i) rel(i + 1, "worksheet", QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
      // Styles and strings take the ids after the sheets. With two sheets, those are rId1 and
      // rId2, the styles rId3 and the strings rId4.
      rel(count + 1, "styles", QStringLiteral("styles.xml"));
      rel(count + 2, "sharedStrings", QStringLiteral("sharedStrings.xml"));
      x.writeEndElement();
    });
  }

  // Two cell formats: plain, and bold for the header row.
  static QByteArray styles() {
    // Cells refer to the entries of cellXfs by position: 0 is plain and used when a cell names no
    // style, 1 takes the second, bold font. RowWriter::text writes that 1 as s="1", so the order
    // matters.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
  }

  QByteArray sharedStrings() const {
    return document([this](QXmlStreamWriter& x) {
      x.writeStartElement(QStringLiteral("sst"));
      x.writeDefaultNamespace(QString::fromLatin1(kMainNs));
      // `count` is the number of cells that use a string, `uniqueCount` the number of entries
      // listed below.
      x.writeAttribute(QStringLiteral("count"), QString::number(stringUses_));
      x.writeAttribute(QStringLiteral("uniqueCount"), QString::number(strings_.size()));
      for (const QString& s : strings_) {
        x.writeStartElement(QStringLiteral("si"));
        x.writeStartElement(QStringLiteral("t"));
        // Without this attribute a reader may drop spaces at either end of the text.
        if (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace())) {
          x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        }
        x.writeCharacters(s);
        x.writeEndElement();
        x.writeEndElement();
      }
      x.writeEndElement();
    });
  }

  // Joins the row markup as it stands. Nothing needs escaping here, because rows hold only
  // references, indexes and numbers; texts live in the shared string part.
  static QByteArray worksheet(const Sheet& sheet) {
    QByteArray out = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    if (sheet.xml.isEmpty()) {
      out += "<sheetData/>";
    } else {
      out += "<sheetData>";
      out += sheet.xml;
      out += "</sheetData>";
    }
    out += "</worksheet>";
    return out;
  }

  std::vector<Sheet> sheets_;
  std::vector<QString> strings_;
  // Maps each text of strings_ to its position there; both grow together in sharedString().
  QHash<QString, int> stringIndex_;
  qint64 stringUses_ = 0;
};

// One row of a sheet, cell by cell.
class RowWriter {
 public:
  // Opens the next row, and the destructor closes it. A writer must therefore go out of scope
  // before another one starts on the same sheet, or the row elements would nest. It also keeps a
  // reference to the sheet, so no sheet may be added while it lives.
  RowWriter(WorkbookWriter& book, Sheet& sheet) : book_(book), sheet_(sheet), row_(++sheet.rows) {
    sheet_.xml += "<row r=\"" + QByteArray::number(row_) + "\">";
  }
  ~RowWriter() { sheet_.xml += "</row>"; }

  void text(int column, const QString& value, bool bold = false) {
    const int index = book_.sharedString(value);
    // A bold cell in column 0 of row 1 reads <c r="A1" s="1" t="s">; t="s" marks the value as a
    // shared string index.
    sheet_.xml += "<c r=\"" + ref(column) + (bold ? "\" s=\"1" : "") + "\" t=\"s\"><v>" + QByteArray::number(index) +
                  "</v></c>";
  }
  // `digits` goes in unescaped and must already be a plain number with a decimal point.
  void number(int column, const QString& digits) {
    sheet_.xml += "<c r=\"" + ref(column) + "\"><v>" + digits.toLatin1() + "</v></c>";
  }

 private:
  QByteArray ref(int column) const { return columnLetters(column).toLatin1() + QByteArray::number(row_); }

  WorkbookWriter& book_;
  Sheet& sheet_;
  int row_;
};

void writeCell(RowWriter& row, int column, const Json* value, ExportFieldType type,
               const ExportDateFormatter& date) {
  // Nothing is written for a missing value. Later cells keep their place because each one carries
  // its own reference.
  if (!value || value->is_null()) return;
  if (type == ExportFieldType::date) {
    const auto parsed = parseExportDateTime(*value);
    // A date that cannot be parsed keeps its plain text instead of being lost.
    row.text(column, parsed ? date(*parsed) : exportPlainText(*value));
    return;
  }
  if (value->is_number_integer()) {
    // Unsigned values are read as such, since those above the signed 64-bit maximum would not fit
    // the other branch.
    row.number(column, value->is_number_unsigned() ? QString::number(value->get<std::uint64_t>())
                                                   : QString::number(value->get<std::int64_t>()));
    return;
  }
  if (value->is_number_float()) {
    const double d = value->get<double>();
    // Infinity and NaN have no numeric form in a cell, so they go in as text.
    if (std::isfinite(d)) {
      row.number(column, realText(d));
    } else {
      row.text(column, exportPlainText(*value));
    }
    return;
  }
  if (value->is_boolean()) {
    row.text(column, value->get<bool>() ? QStringLiteral("yes") : QStringLiteral("no"));
    return;
  }
  if (value->is_object() || value->is_array()) {
    row.text(column, compactJson(*value));
    return;
  }
  if ((type == ExportFieldType::money || type == ExportFieldType::number) && value->is_string()) {
    // An amount stored as a string becomes a real number, so that the spreadsheet can add it up. A
    // string that does not read as a number falls through to text.
    if (auto number = readExportNumber(value->get<std::string>())) {
      row.number(column, number->integral ? QString::number(number->integer) : realText(number->value));
      return;
    }
  }
  row.text(column, exportPlainText(*value));
}

// Whether a CSV cell must be quoted: it holds a comma, a quote or a line
// break (a plain loop: find_first_of searches the set once per character).
bool needsCsvQuotes(std::string_view cell) {
  for (const char c : cell) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

// The members a table's columns read from its rows, as exportCellValue
// finds them. The rows of one table mostly list their members in the same
// order, so each column first tries the place its member had in the row
// before (an object's keys are unique) and searches only when that misses.
class ColumnMembers {
 public:
  explicit ColumnMembers(const std::vector<ResolvedColumn>& columns) : columns_(columns), places_(columns.size(), 0) {}

  // Returns a pointer into `row`, valid as long as the row is unchanged, or null when the row is
  // no object or lacks the key. Example: "name" sits second; the first row misses at place 0, the
  // search stores 1, and later rows in the same order hit at once.
  const Json* value(const Json& row, std::size_t column) {
    if (!row.is_object()) return nullptr;
    const Json::object_t& members = row.get_ref<const Json::object_t&>();
    const std::string& key = columns_[column].key;
    std::size_t& place = places_[column];
    if (place < members.size()) {
      const auto guess = members.begin() + static_cast<std::ptrdiff_t>(place);
      if (guess->first == key) return &guess->second;
    }
    const auto it = members.find(key);
    // The remembered place stays as it was, so one row without the member does not spoil the guess
    // for the next.
    if (it == members.end()) return nullptr;
    place = static_cast<std::size_t>(it - members.begin());
    return &it->second;
  }

 private:
  // Held by reference: the table's columns must outlive this object.
  const std::vector<ResolvedColumn>& columns_;
  std::vector<std::size_t> places_;
};

// One CSV cell appended as UTF-8: integers, plain texts and (through
// `dates`, given only when `date` is exportDateFormatter()) date-times in
// the usual form straight from the JSON value; everything else as
// DataExportService::csvValue writes it.
void appendCsvCell(std::string& out, const Json* value, ExportFieldType type, const ExportDateFormatter& date,
                   ExportDateTexts* dates) {
  if (!value || value->is_null()) return;
  if (type == ExportFieldType::date) {
    // A date's text holds nothing to quote or guard.
    if (dates && dates->append(out, *value)) return;
  } else {
    if (value->is_number_integer()) {
      // Enough for 64 bits: the longest value has 20 characters, sign included, so the error code
      // needs no check.
      char digits[24];
      const auto [end, ec] = value->is_number_unsigned()
                                 ? std::to_chars(digits, digits + sizeof digits, value->get<std::uint64_t>())
                                 : std::to_chars(digits, digits + sizeof digits, value->get<std::int64_t>());
      out.append(digits, static_cast<std::size_t>(end - digits));
      return;
    }
    if (value->is_string()) {
      const std::string& cell = value->get_ref<const std::string&>();
      // A text that a spreadsheet could run is left to csvValue below, which puts an apostrophe
      // before it. Amounts and counts that read as numbers stay here, so a leading minus does not
      // turn them into text.
      const bool formula = !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos &&
                           writtenAsText(*value, type);
      if (!formula) {
        if (!needsCsvQuotes(cell)) {
          out += cell;
          return;
        }
        out += '"';
        for (const char c : cell) {
          // A quote inside a quoted cell is doubled.
          if (c == '"') out += '"';
          out += c;
        }
        out += '"';
        return;
      }
    }
  }
  out += DataExportService::csvQuoted(DataExportService::csvValue(value, type, date)).toStdString();
}

}  // namespace data_export_detail

std::string_view extensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::pdf:
      return "pdf";
    case ExportFormat::excel:
      return "xlsx";
    case ExportFormat::csv:
      return "csv";
  }
  // Reached only by a value outside the enumeration.
  return "csv";
}

DataExportService::DataExportService(DataExportOptions options) : options_(std::move(options)) {}

QString DataExportService::csvValue(const Json* value, ExportFieldType type, const ExportDateFormatter& date) {
  namespace d = data_export_detail;
  if (!value || value->is_null()) return {};
  const bool dateCell = type == ExportFieldType::date;
  if (dateCell) {
    // When parsing fails, the cell goes on as plain text and still passes the formula guard below.
    if (auto parsed = parseExportDateTime(*value)) return date(*parsed);
  } else {
    if (value->is_boolean()) return value->get<bool>() ? QStringLiteral("yes") : QStringLiteral("no");
    if (value->is_object() || value->is_array()) return d::compactJson(*value);
  }
  QString text = exportPlainText(*value);
  // The text "=A1" becomes "'=A1". A money string such as "-5" stays unchanged if readExportNumber
  // accepts it.
  if (d::startsLikeFormula(text) && d::writtenAsText(*value, type)) text.prepend(QLatin1Char('\''));
  return text;
}

// Quotes only where the content asks for it: a"b becomes "a""b", while plain text comes back as it
// is.
QString DataExportService::csvQuoted(const QString& cell) {
  const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                     cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
  if (!quote) return cell;
  QString escaped = cell;
  escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Leaves out the characters Excel forbids in sheet names: "Sales: A/B" gives "Sales AB". The
// fallback covers titles with nothing left.
QString DataExportService::sheetName(const QString& title) {
  QString name;
  name.reserve(title.size());
  for (const QChar c : title) {
    if (QStringView(u":\\/?*[]").contains(c)) continue;
    name += c;
  }
  name = name.trimmed();
  if (name.isEmpty()) return QStringLiteral("Sheet");
  // Excel allows at most 31 characters in a sheet name.
  if (name.size() > 31) name.truncate(31);
  return name;
}

Task<QByteArray> DataExportService::buildCsv(const std::vector<ExportTable>& tables, ExportProgressCallback progress,
                                             ExportDateFormatter date) {
  namespace d = data_export_detail;
  // The UTF-8 byte order mark, by which Excel recognises the encoding.
  std::string text = "\xEF\xBB\xBF";
  std::optional<ExportDateTexts> dates;
  // The direct date writer knows only the usual form; with another formatter `dates` stays empty
  // and the dates go through csvValue.
  if (isExportDateFormatter(date)) dates.emplace();
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const ExportTable& table = tables[t];
    if (!table.rows.empty()) {
      text += (QStringLiteral("# ") + table.title + QStringLiteral(" (") + QString::number(table.rows.size()) +
               QStringLiteral(")\n"))
                  .toStdString();
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0) text += ',';
        text += csvQuoted(table.columns[c].header).toStdString();
      }
      d::ColumnMembers members(table.columns);
      std::size_t sinceTurn = 0;
      for (const Json& row : table.rows) {
        // The break comes before each row, so the header needs none of its own and the last row is
        // followed only by the blank line that closes the table.
        text += "\r\n";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
          if (c > 0) text += ',';
          d::appendCsvCell(text, members.value(row, c), table.columns[c].type, date, dates ? &*dates : nullptr);
        }
        // Hands control back after every kRowsPerTurn rows. `tables` is a reference, so the caller
        // must keep it alive across these pauses.
        if (++sinceTurn == static_cast<std::size_t>(kRowsPerTurn)) {
          sinceTurn = 0;
          co_await NextTurn{};
        }
      }
      text += "\n\n";
    }
    // Tables without rows are left out of the file but still counted, so the progress always
    // reaches the end of its range.
    d::report(progress, ExportStage::building, d::tableFraction(t, tables.size()));
    co_await NextTurn{};
  }
  co_return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

Task<Result<ExportBytes>> DataExportService::buildExcel(const std::vector<ExportTable>& tables,
                                                       ExportProgressCallback progress, ExportDateFormatter date) {
  namespace d = data_export_detail;
  d::WorkbookWriter book;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    const ExportTable& table = tables[t];
    if (!table.rows.empty()) {
      // Titles that shorten to the same name share one sheet: the second table's header and rows
      // follow the first's, with the row numbers running on.
      const QString name = sheetName(table.title);
      {
        d::Sheet& sheet = book.sheet(name);
        // The surrounding block closes the header row before the first data row opens.
        d::RowWriter header(book, sheet);
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
          header.text(static_cast<int>(c), table.columns[c].header, true);
        }
      }
      std::size_t sinceTurn = 0;
      for (const Json& row : table.rows) {
        {
          // Looked up again after each turn: nothing else writes the book,
          // but a reference must not outlive the vector's growth.
          d::RowWriter cells(book, book.sheet(name));
          for (std::size_t c = 0; c < table.columns.size(); ++c) {
            const ResolvedColumn& column = table.columns[c];
            d::writeCell(cells, static_cast<int>(c), exportCellValue(row, column.key), column.type, date);
          }
        }
        if (++sinceTurn == static_cast<std::size_t>(kRowsPerTurn)) {
          sinceTurn = 0;
          co_await NextTurn{};
        }
      }
    }
    d::report(progress, ExportStage::building, d::tableFraction(t, tables.size()));
    co_await NextTurn{};
  }
  co_return book.finish();
}

// Owns the tables for the whole run, because the builders only borrow them. options_ is read after
// suspensions, so the service must outlive the task. Each failure returns early, and `done` is
// reported only once the file is in place.
Task<Result<std::filesystem::path>> DataExportService::build(ExportPdfProducer pdf, ExportDateFormatter date,
                                                             ExportFormat format, ExportProgressCallback progress,
                                                             std::vector<ExportTable> tables) const {
  namespace d = data_export_detail;
  d::report(progress, ExportStage::building, d::kFirstBuilding);
  QByteArray bytes;
  switch (format) {
    case ExportFormat::csv:
      bytes = co_await buildCsv(tables, progress, date);
      break;
    case ExportFormat::excel: {
      auto book = co_await buildExcel(tables, progress, date);
      if (!book) co_return fail(book.error());
      bytes = std::move(book->bytes);
      break;
    }
    case ExportFormat::pdf: {
      d::report(progress, ExportStage::building, d::kPdfStarted);
      // Only this format needs the producer; the others work without one.
      if (!pdf) co_return fail(ErrorKind::InvalidInput, "no PDF report builder");
      auto report = co_await pdf();
      if (!report) co_return fail(report.error());
      bytes = std::move(report->bytes);
      d::report(progress, ExportStage::building, d::kPdfMade);
      break;
    }
  }
  // A large account's rows are let go of on the thread pool.
  releaseOnWorker(std::move(tables));
  if (bytes.isEmpty()) co_return fail(ErrorKind::Permanent, "the export writer produced no bytes");
  d::report(progress, ExportStage::writing, d::kWriting);

  // Without a configured folder the file goes to the process's private one.
  auto folder = options_.folder ? options_.folder() : processPrivateFolder();
  if (!folder) co_return fail(folder.error());
  // AccountForgetting finds export files by this same prefix, kExportFilePrefix; change both
  // together, or old exports stay on the device. The time in milliseconds tells exports apart.
  const std::string name = "qiro-data-export-" + std::to_string(clock().nowMillis()) + "." +
                           std::string(extensionOf(format));
  const std::filesystem::path path = *folder / name;
  // Written under a temporary name beside it and renamed once complete.
  QSaveFile file(QString::fromStdString(path.string()));
  // The order counts: commit() does the rename and runs only after every byte was accepted, so a
  // short write never appears under the final name.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    // The reason is copied before the writing is cancelled, so the message describes the original
    // failure.
    const std::string why = file.errorString().toStdString();
    file.cancelWriting();
    co_return fail(ErrorKind::Permanent, "the export file could not be written: " + why);
  }
  d::report(progress, ExportStage::done, 1.0);
  co_return path;
}

}  // namespace qiro::settings
