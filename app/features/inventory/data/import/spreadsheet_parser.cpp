#include "features/inventory/data/import/spreadsheet_parser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QString>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "core/extras/extras.h"
#include "core/utils/json.h"
#include "features/inventory/data/import/import_template.h"

namespace qiro {

namespace spreadsheet_parser_detail {

using Table = std::vector<std::vector<std::string>>;

SpreadsheetResult failWith(SpreadsheetParseCode code, std::string detail = {}) {
  return std::unexpected(SpreadsheetParseException{code, std::move(detail)});
}

// ---- Bounds --------------------------------------------------------------

// The format's own limit on a cell's text.
constexpr qsizetype kMaxCellCharacters = 32767;
// What the cells of one file may expand to, each cell and row counted with
// an overhead so that a million empty cells weigh too: a large real
// catalogue (50,000 products of ten columns) needs about a third of it.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
constexpr std::size_t kCellOverhead = 16;
constexpr std::size_t kRowOverhead = 24;
// The shared-string table.
constexpr std::size_t kMaxSharedStrings = 1'000'000;
constexpr std::size_t kMaxSharedBytes = std::size_t(64) << 20;
// The bytes of a member between two tags: a cell's longest text written with
// entities for every character stays well under it.
constexpr std::size_t kMaxTextRun = std::size_t(256) << 10;
// What one member of a workbook may decompress to.
constexpr qint64 kMaxMemberBytes = qint64(512) << 20;

// A file refused on the way: the parse fails with PARSE_FAILED and `detail`.
struct Refusal {
  std::string detail;
  bool tooWide = false;
  bool tooLarge = false;
};

// A file refused for its size.
Refusal tooLarge(std::string detail) { return Refusal{std::move(detail), false, true}; }

Refusal tooWideFor(std::size_t columns) {
  return Refusal{"the sheet is too wide for its rows (" + std::to_string(columns) +
                     " columns): its cells would expand to more than 64 MiB",
                 true};
}

SpreadsheetResult refused(const Refusal& refusal) {
  return std::unexpected(
      SpreadsheetParseException{SpreadsheetParseCode::ParseFailed, refusal.detail, false, refusal.tooWide,
                                refusal.tooLarge});
}

std::string cellTooLong(std::string_view where) {
  return "a cell " + std::string(where) + " is longer than " + std::to_string(kMaxCellCharacters) + " characters";
}

// The expanded size of a file's cells so far.
class Budget {
 public:
  void addCell(std::size_t bytes) { add(bytes + kCellOverhead); }
  void addRow() { add(kRowOverhead); }
  // `count` empty cells that fill a row out to column `width`.
  void addPadding(std::size_t count, std::size_t width) {
    if (count > (kMaxFileBytes - used_) / kCellOverhead) throw tooWideFor(width);
    used_ += count * kCellOverhead;
  }

 private:
  void add(std::size_t bytes) {
    used_ += bytes;
    if (used_ > kMaxFileBytes) throw tooLarge("the file's cells expand to more than 64 MiB");
  }
  std::size_t used_ = 0;
};

// ---- Trimming ------------------------------------------------------------

// Unicode White_Space, plus the byte-order mark.
bool isTrimmedCodePoint(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The code point that starts at `i` and its length; a broken sequence reads
// as one byte that is never trimmed.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return {b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return {0xFFFFFFFF, 1};
  }
  if (i + len > s.size()) return {0xFFFFFFFF, 1};
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return {0xFFFFFFFF, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, len};
}

// Where the code point that ends just before `end` starts.
std::size_t previousStart(std::string_view s, std::size_t end) {
  std::size_t i = end - 1;
  std::size_t steps = 0;
  while (i > 0 && steps < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
    --i;
    ++steps;
  }
  return i;
}

std::string trimmedCopy(std::string_view text) { return std::string(SpreadsheetParser::trim(text)); }

bool isBlank(std::string_view text) { return SpreadsheetParser::trim(text).empty(); }

// ---- Finishing the table -------------------------------------------------

// Every data row is laid out as wide as the headers, so the finished table
// holds width x rows cells whatever the file held: a sheet whose rows would
// expand past the bound is refused before any is laid out.
SpreadsheetResult fromTable(Table&& table) {
  auto blank = [](const std::vector<std::string>& row) { return std::ranges::all_of(row, isBlank); };
  auto it = std::ranges::find_if_not(table, blank);
  if (it == table.end()) return failWith(SpreadsheetParseCode::NoRows);

  {
    Budget laidOut;
    const std::size_t headerWidth = it->size();
    for (auto row = it; row != table.end(); ++row) {
      if (row != it && blank(*row)) continue;
      laidOut.addRow();
      laidOut.addPadding(headerWidth, headerWidth);
    }
  }
  SpreadsheetData data;
  data.headers.reserve(it->size());
  for (const auto& cell : *it) data.headers.push_back(trimmedCopy(cell));
  const std::size_t width = data.headers.size();
  for (++it; it != table.end(); ++it) {
    if (blank(*it)) continue;
    std::vector<std::string> row;
    row.reserve(width);
    for (std::size_t j = 0; j < width; ++j) row.push_back(j < it->size() ? trimmedCopy((*it)[j]) : std::string());
    data.rows.push_back(std::move(row));
  }
  if (data.rows.empty()) return failWith(SpreadsheetParseCode::NoRows);
  return data;
}

// ---- CSV -----------------------------------------------------------------

// The separator of the header line: the commonest of ",", ";" and tab
// outside quotes (a spreadsheet in a French locale writes ";"); "," when
// the line has none, and on a tie.
char csvSeparator(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '\n') break;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted) {
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

// Throws a Refusal when a field or the file outgrows its bound.
Table splitCsv(std::string_view text) {
  const char separator = csvSeparator(text);
  Table table;
  Budget budget;
  std::vector<std::string> record;
  std::string field;
  qsizetype characters = 0;  // of the field (code points)
  bool quoted = false;       // inside an opened quote
  bool fieldStart = true;    // nothing read yet of this field
  bool recordOpen = false;   // something read of this record
  auto append = [&](char c) {
    field.push_back(c);
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++characters > kMaxCellCharacters) {
      throw Refusal{cellTooLong("of the CSV text")};
    }
  };
  auto endField = [&] {
    budget.addCell(field.size());
    record.push_back(std::move(field));
    field.clear();
    characters = 0;
  };
  auto endRecord = [&] {
    budget.addRow();
    table.push_back(std::move(record));
    record.clear();
  };
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        if (i + 1 < n && text[i + 1] == '"') {
          append('"');
          ++i;
        } else {
          quoted = false;  // what follows up to the separator is kept as it stands
        }
      } else {
        append(c);
      }
      continue;
    }
    if (c == separator) {
      endField();
      fieldStart = true;
      recordOpen = true;
    } else if (c == '\n') {
      endField();
      endRecord();
      fieldStart = true;
      recordOpen = false;
    } else if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
      recordOpen = true;
    } else {
      append(c);
      fieldStart = false;
      recordOpen = true;
    }
  }
  if (recordOpen || !field.empty()) {
    endField();
    endRecord();
  }
  return table;
}

// ---- Workbook cells ------------------------------------------------------

// The last column of the format, XFD, 0-based.
constexpr int kLastColumn = 16383;

// Cell column from a reference such as "AB12" (0-based), or nullopt when it
// has no letters. Throws a Refusal for letters past XFD.
std::optional<int> columnOf(QStringView ref) {
  int col = 0;
  int letters = 0;
  for (const QChar ch : ref) {
    const char16_t u = ch.unicode();
    if (u >= 'A' && u <= 'Z') {
      col = col * 26 + (u - 'A' + 1);
    } else if (u >= 'a' && u <= 'z') {
      col = col * 26 + (u - 'a' + 1);
    } else {
      break;
    }
    if (++letters > 3 || col - 1 > kLastColumn) {
      throw Refusal{"malformed cell reference \"" + ref.left(16).toString().toStdString() + "\" (past column XFD)"};
    }
  }
  if (letters == 0) return std::nullopt;
  return col - 1;
}

// A numeric cell's stored text: an integer when it has no fraction and no
// exponent, a real otherwise.
std::string numberText(std::string_view raw) {
  raw = SpreadsheetParser::trim(raw);
  if (raw.empty()) return {};
  const bool real = raw.find_first_of(".eE") != std::string_view::npos;
  if (!real) {
    long long v = 0;
    auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    if (ec == std::errc() && p == raw.data() + raw.size()) return std::to_string(v);
  }
  double d = 0;
  auto [p, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), d);
  if (ec == std::errc() && p == raw.data() + raw.size() && std::isfinite(d)) return SpreadsheetParser::formatReal(d);
  return std::string(raw);
}

// Date and time cells read as ISO text: "2024-03-15", "10:30:00", or both
// joined by "T". Serial numbers count days from 1899-12-30 (or 1904-01-01).
std::string serialDateText(double serial, bool date1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return SpreadsheetParser::formatReal(serial);
  const double wholeDays = std::floor(serial);
  long long seconds = std::llround((serial - wholeDays) * 86400.0);
  long long days = static_cast<long long>(wholeDays);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const QString time = QStringLiteral("%1:%2:%3")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (days == 0 && !date1904) return time.toStdString();
  const QString date = epoch.addDays(days).toString(Qt::ISODate);
  if (seconds == 0) return date.toStdString();
  return (date + QLatin1Char('T') + time).toStdString();
}

// Whether a number format shows a date or a time: built-in ids 14-22 and
// 45-47, or a format code with d, m, y, h or s outside quotes and brackets.
bool isDateFormatCode(const QString& code) {
  bool inQuote = false;
  bool inBracket = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (inQuote) {
      if (c == u'"') inQuote = false;
      continue;
    }
    if (inBracket) {
      if (c == u']') inBracket = false;
      continue;
    }
    if (c == u'"') {
      inQuote = true;
    } else if (c == u'[') {
      inBracket = true;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;  // the next character is shown as it stands
    } else {
      const char16_t l = c.toLower().unicode();
      if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 's') return true;
    }
  }
  return false;
}

bool isBuiltInDateFormat(int id) { return (id >= 14 && id <= 22) || (id >= 45 && id <= 47); }

// ---- XLSX ----------------------------------------------------------------

// One member of the package as a device for the XML reader. It ends at the
// member's end or at the first problem: a read error (broken compressed
// data), more than kMaxTextRun bytes without a tag, or more than
// kMaxMemberBytes in all. Ending is reading nothing, which the XML reader
// takes as the end of its input (a failed read would have it ask again
// forever). `finish` turns a problem, or the XML's error, into a Refusal.
class MemberDevice final : public QIODevice {
 public:
  MemberDevice(extras::ZipReader& zip, QString name) : zip_(zip), name_(std::move(name)) {}

  void start() {
    file_ = zip_.member(name_);
    if (!file_ || !open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
      throw Refusal{"the member " + name_.toStdString() + " could not be opened"};
    }
  }
  bool isSequential() const override { return true; }

  // The member's checksum is checked when it has been read to its end.
  void finish(const QXmlStreamReader& xml) {
    if (!problem_.empty()) throw Refusal{problem_, false, problemIsSize_};
    if (xml.hasError()) {
      throw Refusal{"the member " + name_.toStdString() + " is not well-formed XML: " +
                    xml.errorString().toStdString()};
    }
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (ended_ || !problem_.empty()) return 0;
    const qint64 n = file_->read(data, maxSize);
    if (n < 0) {
      problem_ = "the member " + name_.toStdString() + " could not be read";
      return 0;
    }
    if (n == 0) {
      ended_ = true;
      return 0;
    }
    total_ += n;
    if (total_ > kMaxMemberBytes) {
      problem_ = "the member " + name_.toStdString() + " expands to more than 512 MiB";
      problemIsSize_ = true;
      return 0;
    }
    for (qint64 i = 0; i < n; ++i) {
      if (data[i] == '<') {
        run_ = 0;
      } else if (++run_ > kMaxTextRun) {
        problem_ = cellTooLong("in " + name_.toStdString());
        return 0;
      }
    }
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  extras::ZipReader& zip_;
  std::unique_ptr<QIODevice> file_;
  QString name_;
  std::string problem_;
  bool problemIsSize_ = false;  // the problem is the member's size
  bool ended_ = false;
  qint64 total_ = 0;
  std::size_t run_ = 0;
};

class XlsxReader {
 public:
  explicit XlsxReader(std::string_view bytes)
      : data_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))) {}

  // The first sheet with a row, as a table; NO_ROWS or PARSE_FAILED else.
  SpreadsheetResult read() {
    // The zip library lives in the extras module.
    extras::Extras* module = extras::extras();
    if (module) zip_ = module->readZip(data_);
    if (!zip_ || !zip_->open()) return failWith(SpreadsheetParseCode::ParseFailed);
    const QString workbook = officeDocumentPath();
    if (workbook.isEmpty() || !exists(workbook)) return failWith(SpreadsheetParseCode::ParseFailed);
    const QString base = workbook.left(workbook.lastIndexOf(u'/') + 1);
    const auto rels = relationships(relsPathOf(workbook), base);
    std::vector<QString> sheets;
    readWorkbook(workbook, rels, sheets);
    for (const auto& [id, target] : rels.targets) {
      const QString type = rels.types.value(id);
      if (type.endsWith(u"/sharedStrings")) sharedStringsPath_ = target;
      if (type.endsWith(u"/styles")) stylesPath_ = target;
    }
    if (!sharedStringsPath_.isEmpty() && exists(sharedStringsPath_)) readSharedStrings();
    if (!stylesPath_.isEmpty() && exists(stylesPath_)) readStyles();
    for (const QString& sheet : sheets) {
      Table table;
      if (!exists(sheet)) return failWith(SpreadsheetParseCode::ParseFailed, "the sheet " + sheet.toStdString() + " is missing");
      readSheet(sheet, table);
      if (!table.empty()) return fromTable(std::move(table));
    }
    return failWith(SpreadsheetParseCode::NoRows);
  }

 private:
  struct Relationships {
    std::vector<std::pair<QString, QString>> targets;  // id -> resolved path, in file order
    QHash<QString, QString> types;                     // id -> type
    QString target(const QString& id) const {
      for (const auto& [i, t] : targets) {
        if (i == id) return t;
      }
      return {};
    }
  };

  bool exists(const QString& path) { return zip_->contains(path); }

  static QString relsPathOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
  }

  // A relationship target as a path inside the package.
  static QString resolve(const QString& base, QString target) {
    if (target.startsWith(u'/')) return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base + target);
  }

  QString officeDocumentPath() {
    const auto root = relationships(QStringLiteral("_rels/.rels"), QString());
    for (const auto& [id, target] : root.targets) {
      if (root.types.value(id).endsWith(u"/officeDocument")) return target;
    }
    return QStringLiteral("xl/workbook.xml");
  }

  Relationships relationships(const QString& path, const QString& base) {
    Relationships rels;
    if (!exists(path)) return rels;
    MemberDevice member(*zip_, path);
    member.start();
    QXmlStreamReader xml(&member);
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
        const auto attrs = xml.attributes();
        if (attrs.value(QLatin1StringView("TargetMode")) == u"External") continue;
        const QString id = attrs.value(QLatin1StringView("Id")).toString();
        rels.targets.emplace_back(id, resolve(base, attrs.value(QLatin1StringView("Target")).toString()));
        rels.types.insert(id, attrs.value(QLatin1StringView("Type")).toString());
      }
    }
    member.finish(xml);
    return rels;
  }

  void readWorkbook(const QString& path, const Relationships& rels, std::vector<QString>& sheets) {
    if (!exists(path)) throw Refusal{"the workbook " + path.toStdString() + " is missing"};
    MemberDevice member(*zip_, path);
    member.start();
    QXmlStreamReader xml(&member);
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (xml.name() == u"workbookPr") {
        const auto v = xml.attributes().value(QLatin1StringView("date1904"));
        date1904_ = v == u"1" || v == u"true";
      } else if (xml.name() == u"sheet") {
        for (const auto& a : xml.attributes()) {
          if (a.name() == u"id" && !a.namespaceUri().isEmpty()) {
            const QString target = rels.target(a.value().toString());
            if (!target.isEmpty()) sheets.push_back(target);
          }
        }
      }
    }
    member.finish(xml);
  }

  // The text of an <si> or <is> element: its <t> or the <t> of its runs,
  // without phonetic runs (<rPh>). The reader stands on the start element.
  static QString stringItem(QXmlStreamReader& xml) {
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (xml.name() == u"rPh") {
          ++phonetic;
        } else if (xml.name() == u"t" && phonetic == 0) {
          text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
      } else if (token == QXmlStreamReader::EndElement) {
        if (xml.name() == u"rPh") --phonetic;
        if (xml.name() == end) break;
      }
    }
    return text;
  }

  void readSharedStrings() {
    MemberDevice member(*zip_, sharedStringsPath_);
    member.start();
    QXmlStreamReader xml(&member);
    std::size_t bytes = 0;
    while (!xml.atEnd()) {
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
        const QString item = stringItem(xml);
        if (item.size() > kMaxCellCharacters) throw Refusal{cellTooLong("in the shared strings")};
        if (shared_.size() >= kMaxSharedStrings) {
          throw tooLarge("the workbook has more than " + std::to_string(kMaxSharedStrings) + " shared strings");
        }
        shared_.push_back(item.toStdString());
        bytes += shared_.back().size() + kCellOverhead;
        if (bytes > kMaxSharedBytes) throw tooLarge("the shared strings expand to more than 64 MiB");
      }
    }
    member.finish(xml);
  }

  void readStyles() {
    MemberDevice member(*zip_, stylesPath_);
    member.start();
    QXmlStreamReader xml(&member);
    QHash<int, bool> customDate;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        const auto attrs = xml.attributes();
        if (xml.name() == u"numFmt") {
          customDate.insert(attrs.value(QLatin1StringView("numFmtId")).toInt(), isDateFormatCode(attrs.value(QLatin1StringView("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
          inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
          const int id = attrs.value(QLatin1StringView("numFmtId")).toInt();
          dateStyles_.push_back(customDate.contains(id) ? customDate.value(id) : isBuiltInDateFormat(id));
        }
      } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs") {
        inCellXfs = false;
      }
    }
    member.finish(xml);
  }

  std::string cellText(const QString& type, int style, const QString& value, const QString& inlineText) const {
    if (type == u"inlineStr") return trimmedCopy(inlineText.toStdString());
    if (type == u"s") {
      bool ok = false;
      const qulonglong index = value.trimmed().toULongLong(&ok);
      if (!ok || index >= shared_.size()) return {};
      return trimmedCopy(shared_[index]);
    }
    if (type == u"b") {
      const QString v = value.trimmed();
      return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0 ? "true" : "false";
    }
    if (type == u"str" || type == u"e" || type == u"d") return trimmedCopy(value.toStdString());
    if (value.isEmpty()) return {};
    if (style >= 0 && static_cast<std::size_t>(style) < dateStyles_.size() && dateStyles_[style]) {
      bool ok = false;
      const double serial = value.trimmed().toDouble(&ok);
      if (ok) return serialDateText(serial, date1904_);
    }
    return numberText(value.toStdString());
  }

  // Collects the sheet's rows as tables of texts, each row as wide as the
  // widest row (the columns of the sheet). A sheet whose cells are all
  // without a value gives an empty table.
  void readSheet(const QString& path, Table& table) {
    MemberDevice member(*zip_, path);
    member.start();
    QXmlStreamReader xml(&member);
    Budget budget;
    std::size_t width = 0;
    bool anyValue = false;
    std::vector<std::string> row;
    bool inRow = false;
    int nextColumn = 0;
    while (!xml.atEnd()) {
      const auto token = xml.readNext();
      if (token == QXmlStreamReader::StartElement) {
        if (xml.name() == u"row") {
          inRow = true;
          row.clear();
          nextColumn = 0;
        } else if (inRow && xml.name() == u"c") {
          const auto attrs = xml.attributes();
          const QString type = attrs.value(QLatin1StringView("t")).toString();
          const int style = attrs.hasAttribute(QLatin1StringView("s")) ? attrs.value(QLatin1StringView("s")).toInt() : -1;
          const auto ref = columnOf(attrs.value(QLatin1StringView("r")));
          const int column = ref ? *ref : nextColumn;
          nextColumn = column + 1;
          QString value;
          QString inlineText;
          bool hasValue = false;
          while (!xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
              if (xml.name() == u"v") {
                value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
              } else if (xml.name() == u"is") {
                inlineText = stringItem(xml);
                hasValue = true;
              } else {
                xml.skipCurrentElement();  // formulas and extensions
              }
            } else if (t == QXmlStreamReader::EndElement && xml.name() == u"c") {
              break;
            }
          }
          if (!hasValue) continue;
          if (value.size() > kMaxCellCharacters || inlineText.size() > kMaxCellCharacters) {
            throw Refusal{cellTooLong("in " + path.toStdString())};
          }
          std::string text = cellText(type, style, value, inlineText);
          budget.addCell(text.size());
          if (static_cast<std::size_t>(column) >= row.size()) {
            budget.addPadding(column - row.size(), column + 1);
            row.resize(column + 1);
          }
          row[column] = std::move(text);
          anyValue = true;
        }
      } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
        budget.addRow();
        inRow = false;
        width = std::max(width, row.size());
        table.push_back(std::move(row));
        row = {};
      } else if (token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") {
        break;
      }
    }
    member.finish(xml);
    if (!anyValue) {
      table.clear();
      return;
    }
    for (auto& r : table) {
      budget.addPadding(width - r.size(), width);
      r.resize(width);
    }
  }

  QByteArray data_;
  std::unique_ptr<extras::ZipReader> zip_;
  QString sharedStringsPath_;
  QString stylesPath_;
  std::vector<std::string> shared_;
  std::vector<bool> dateStyles_;  // by cell style index
  bool date1904_ = false;
};

// ---- XLS -----------------------------------------------------------------

QString& xlsReaderOverride() {
  static QString path;
  return path;
}

QString xlsReaderPath() {
  if (!xlsReaderOverride().isEmpty()) return xlsReaderOverride();
  return QCoreApplication::applicationDirPath() + QStringLiteral("/qiro_xls_reader");
}

// The reader's exit statuses (xls_reader/xls_reader_main.cpp).
constexpr int kReaderUnreadable = 2;
constexpr int kReaderTooLarge = 3;
// How long the reader may take, and what it may write (its own bound on the
// cells keeps it well under).
constexpr int kReaderTimeoutMs = 120'000;
constexpr qint64 kMaxReaderOutput = qint64(128) << 20;

SpreadsheetResult unreadable(std::string detail) {
  return std::unexpected(SpreadsheetParseException{SpreadsheetParseCode::ParseFailed, std::move(detail), true});
}

// A cell as the reader hands it back: null, {"i"}, {"d"}, {"dt"}, {"s"} or {"b"}.
std::string xlsCellText(const Json& cell) {
  if (!cell.is_object() || cell.size() != 1) return {};
  // The key and value are read through an iterator that outlives them: a
  // binding to *items().begin() would refer into a temporary gone at the ';'.
  const auto only = cell.begin();
  const std::string& kind = only.key();
  const Json& value = only.value();
  if (kind == "b" && value.is_boolean()) return value.get<bool>() ? "true" : "false";
  if (kind == "i" && value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (kind == "d" && value.is_number()) return SpreadsheetParser::formatReal(value.get<double>());
  if (!value.is_string()) return {};
  const QString text = QString::fromStdString(value.get<std::string>());
  if (text.size() > kMaxCellCharacters) throw Refusal{cellTooLong("in the .xls file")};
  if (kind == "dt") {
    // "YYYY-MM-DD HH:MM:SS", written as the workbook reader writes dates.
    std::string date = trimmedCopy(value.get<std::string>());
    if (date.size() == 19 && date[10] == ' ') {
      if (date.ends_with("00:00:00")) return date.substr(0, 10);
      date[10] = 'T';
    }
    return date;
  }
  return kind == "s" ? trimmedCopy(value.get<std::string>()) : std::string();
}

// FreeXL reads only from a path: the bytes go into a file of the process's
// private folder (owner-only, unique name, removed when this returns), which
// the reader program opens.
SpreadsheetResult readXls(std::string_view bytes) {
  const auto folder = processPrivateFolder();
  if (!folder) return failWith(SpreadsheetParseCode::ParseFailed, "no private folder for the .xls copy");
  QTemporaryFile temp(QString::fromStdString((*folder / "import-XXXXXX.xls").string()));
  if (!temp.open()) return failWith(SpreadsheetParseCode::ParseFailed, "the .xls copy could not be made");
  if (temp.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !temp.flush()) {
    return failWith(SpreadsheetParseCode::ParseFailed, "the .xls copy could not be written");
  }
  QProcess reader;
  reader.setProgram(xlsReaderPath());
  reader.setArguments({temp.fileName()});
  reader.setStandardInputFile(QProcess::nullDevice());
  reader.setStandardErrorFile(QProcess::nullDevice());
  reader.start(QIODevice::ReadOnly);
  if (!reader.waitForStarted()) {
    return failWith(SpreadsheetParseCode::ParseFailed, "the .xls reader could not be started: " +
                                                           reader.errorString().toStdString());
  }
  auto stop = [&reader] {
    reader.kill();
    reader.waitForFinished();
  };
  QByteArray out;
  const auto tooMuch = [&out] { return out.size() > kMaxReaderOutput; };
  const QDeadlineTimer deadline(kReaderTimeoutMs);
  for (;;) {
    const bool more = reader.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
    out += reader.readAllStandardOutput();
    if (tooMuch()) {
      stop();
      return failWith(SpreadsheetParseCode::ParseFailed, "the file's cells expand to more than 64 MiB");
    }
    if (more) continue;
    if (reader.state() == QProcess::NotRunning) break;
    if (deadline.hasExpired()) {
      stop();
      return unreadable("the .xls reader did not finish in time");
    }
  }
  out += reader.readAllStandardOutput();
  if (tooMuch()) return failWith(SpreadsheetParseCode::ParseFailed, "the file's cells expand to more than 64 MiB");
  if (reader.exitStatus() != QProcess::NormalExit) return unreadable("the .xls reader stopped on the file");
  if (reader.exitCode() == kReaderUnreadable) return unreadable("FreeXL could not read the file");
  if (reader.exitCode() == kReaderTooLarge) return refused(tooLarge("the file's cells expand to more than 64 MiB"));
  if (reader.exitCode() != 0) return unreadable("the .xls reader failed with status " + std::to_string(reader.exitCode()));

  // The answer is outside input like any other: read with the nesting bound,
  // and every member checked for its kind before it is used.
  const std::optional<Json> answer =
      json::tryParse(std::string_view(out.constData(), static_cast<std::size_t>(out.size())));
  out = QByteArray();
  if (!answer || !answer->is_object()) return unreadable("the .xls reader's answer could not be read");
  if (const auto noRows = answer->find("noRows");
      noRows != answer->end() && noRows->is_boolean() && noRows->get<bool>()) {
    return failWith(SpreadsheetParseCode::NoRows);
  }
  const auto rows = answer->find("rows");
  if (rows == answer->end() || !rows->is_array()) return unreadable("the .xls reader's answer has no rows");
  Table table;
  Budget budget;
  table.reserve(rows->size());
  for (const auto& r : *rows) {
    if (!r.is_array()) return unreadable("the .xls reader's answer has a malformed row");
    budget.addRow();
    std::vector<std::string> row;
    row.reserve(r.size());
    for (const auto& cell : r) {
      row.push_back(xlsCellText(cell));
      budget.addCell(row.back().size());
    }
    table.push_back(std::move(row));
  }
  return fromTable(std::move(table));
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A file name in lower case, for its extension.
std::string lowerName(std::string_view fileName) {
  return QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())).toLower().toStdString();
}

bool looksLikeXls(std::string_view bytes) {
  static constexpr unsigned char kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  return bytes.size() >= sizeof kCompoundFile &&
         std::equal(std::begin(kCompoundFile), std::end(kCompoundFile), bytes.begin(),
                    [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
}

}  // namespace spreadsheet_parser_detail

std::string_view SpreadsheetParseException::codeText() const {
  switch (code) {
    case SpreadsheetParseCode::EmptyFile:
      return "EMPTY_FILE";
    case SpreadsheetParseCode::NoRows:
      return "NO_ROWS";
    case SpreadsheetParseCode::ParseFailed:
      break;
  }
  return "PARSE_FAILED";
}

std::string_view SpreadsheetParser::trim(std::string_view text) {
  namespace d = spreadsheet_parser_detail;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const auto [cp, len] = d::decodeAt(text, begin);
    if (!d::isTrimmedCodePoint(cp)) break;
    begin += len;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t start = d::previousStart(text, end);
    const auto [cp, len] = d::decodeAt(text, start);
    if (start + len != end || !d::isTrimmedCodePoint(cp)) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

std::string SpreadsheetParser::formatReal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  // Shortest round-trip digits in scientific form, such as "-1.2345e+03".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const bool negative = sci.front() == '-';
  const std::size_t ePos = sci.find('e');
  std::string digits;
  for (const char c : sci.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0))) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  const double magnitude = std::fabs(value);
  std::string out = negative ? "-" : "";
  if (magnitude < 1e-6 || magnitude >= 1e21) {
    out += digits.front();
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  const int pointAt = exponent + 1;  // digits before the decimal point
  if (pointAt <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-pointAt), '0');
    out += digits;
  } else if (static_cast<std::size_t>(pointAt) >= digits.size()) {
    out += digits;
    out.append(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    out += ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(pointAt));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(pointAt));
  }
  return out;
}

SpreadsheetResult SpreadsheetParser::parseCsv(std::string_view bytes) {
  namespace d = spreadsheet_parser_detail;
  if (bytes.size() > d::kMaxFileBytes) return d::refused(d::tooLarge("the file is larger than 64 MiB"));
  // Lossy decoding: a malformed sequence becomes U+FFFD.
  QString decoded = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (decoded.startsWith(QChar(0xFEFF))) decoded.remove(0, 1);
  decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  decoded.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const std::string text = decoded.toStdString();
  try {
    return d::fromTable(d::splitCsv(text));
  } catch (const d::Refusal& refusal) {
    return d::refused(refusal);
  }
}

void SpreadsheetParser::setXlsReaderPath(std::string path) {
  spreadsheet_parser_detail::xlsReaderOverride() = QString::fromStdString(path);
}

SpreadsheetResult SpreadsheetParser::parseWorkbook(std::string_view bytes) {
  namespace d = spreadsheet_parser_detail;
  try {
    if (d::looksLikeXls(bytes)) return d::readXls(bytes);
    d::XlsxReader reader(bytes);
    return reader.read();
  } catch (const d::Refusal& refusal) {
    return d::refused(refusal);
  } catch (...) {
    return d::failWith(SpreadsheetParseCode::ParseFailed);
  }
}

std::optional<SpreadsheetParseException> SpreadsheetParser::refusedForSize(std::uint64_t size,
                                                                          std::string_view fileName) {
  namespace d = spreadsheet_parser_detail;
  const bool csv = d::endsWith(d::lowerName(fileName), ".csv");
  const std::uint64_t largest = csv ? d::kMaxFileBytes : std::uint64_t(d::kMaxMemberBytes);
  if (size <= largest) return std::nullopt;
  return d::refused(d::tooLarge(csv ? "the file is larger than 64 MiB" : "the file is larger than 512 MiB")).error();
}

SpreadsheetResult SpreadsheetParser::parse(std::string_view bytes, std::string_view fileName) {
  namespace d = spreadsheet_parser_detail;
  if (bytes.empty()) return d::failWith(SpreadsheetParseCode::EmptyFile);
  if (auto refusal = refusedForSize(bytes.size(), fileName)) return std::unexpected(std::move(*refusal));
  const std::string name = d::lowerName(fileName);
  try {
    if (d::endsWith(name, ".csv")) return parseCsv(bytes);
    if (d::endsWith(name, ".xlsx") || d::endsWith(name, ".xls")) return parseWorkbook(bytes);
    auto workbook = parseWorkbook(bytes);
    if (workbook) return workbook;
    return parseCsv(bytes);
  } catch (...) {
    return d::failWith(SpreadsheetParseCode::ParseFailed);
  }
}

}  // namespace qiro
