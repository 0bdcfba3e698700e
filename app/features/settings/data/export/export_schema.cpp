/*
 * Describes the tables of a data export and turns the JSON answer into their rows and cell texts.
 * The sections are built once; for each, the matching member of the answer becomes rows, and a
 * cell is then looked up by its column's key and written by the column's type, as plain text when
 * it does not fit that type. Dates have two routes sharing one quick ISO reader: one makes a
 * QDateTime for a formatter, the other appends the text directly and declines whatever it cannot
 * do exactly. The standard date formatter can be recognised by its function pointer.
 */
#include "features/settings/data/export/export_schema.h"

#include <QTimeZone>

#include <charconv>
#include <cstdio>
#include <cmath>

#include "core/utils/currency.h"
#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro::settings {

namespace export_schema_detail {

using T = ExportFieldType;

// Headers used by more than one table, kept here so that their wording stays the same everywhere.
const BilingualText kDateHeader{"Date", "Date"};
const BilingualText kNameHeader{"Name", "Nom"};
const BilingualText kSinceHeader{"Since", "Depuis"};
const BilingualText kCategoryHeader{"Category", "Catégorie"};
const BilingualText kAmountHeader{"Amount", "Montant"};
const BilingualText kMethodHeader{"Method", "Méthode"};
const BilingualText kStatusHeader{"Status", "Statut"};
const BilingualText kQuantityHeader{"Quantity", "Quantité"};
const BilingualText kDescriptionHeader{"Description", "Description"};

// The order here is the order of the tables and columns in the export. The first string of a
// section is a member of the answer, that of a column a member of a row, so both must match the
// JSON keys exactly.
std::vector<ExportSection> makeSections() {
  return {
      {"profile",
       {"Profile", "Profil"},
       {{"fullName", kNameHeader, T::text},
        {"phone", {"Phone", "Téléphone"}, T::text},
        {"email", {"Email", "E-mail"}, T::text},
        {"createdAt", kSinceHeader, T::date}}},
      {"stores",
       {"Stores", "Boutiques"},
       {{"name", kNameHeader, T::text},
        {"category", kCategoryHeader, T::text},
        {"city", {"City", "Ville"}, T::text},
        {"currency", {"Currency", "Devise"}, T::text},
        {"createdAt", kSinceHeader, T::date}}},
      {"products",
       {"Products", "Produits"},
       {{"name", kNameHeader, T::text},
        {"category", kCategoryHeader, T::text},
        {"costPrice", {"Cost Price", "Prix d'achat"}, T::money},
        {"sellingPrice", {"Selling Price", "Prix de vente"}, T::money},
        {"quantity", kQuantityHeader, T::number},
        {"unit", {"Unit", "Unité"}, T::text}}},
      {"customers",
       {"Customers", "Clients"},
       {{"name", kNameHeader, T::text},
        {"phone", {"Phone", "Téléphone"}, T::text},
        {"totalDebt", {"Outstanding debt", "Dette en cours"}, T::money},
        {"createdAt", kSinceHeader, T::date}}},
      {"sales",
       {"Sales", "Ventes"},
       {{"recordedAt", kDateHeader, T::date},
        {"subtotal", {"Subtotal", "Sous-total"}, T::money},
        {"discountAmount", {"Discount", "Remise"}, T::money},
        {"grandTotal", {"Total", "Total"}, T::money},
        {"paymentMethod", kMethodHeader, T::text}}},
      {"saleItems",
       {"Items sold", "Articles vendus"},
       {{"productName", {"Product", "Produit"}, T::text},
        {"quantity", kQuantityHeader, T::number},
        {"unitPrice", {"Unit price", "Prix unitaire"}, T::money},
        {"totalPrice", {"Total", "Total"}, T::money}}},
      {"credits",
       {"Credits", "Crédits"},
       {{"creditDate", kDateHeader, T::date},
        {"description", kDescriptionHeader, T::text},
        {"originalAmount", {"Original amount", "Montant initial"}, T::money},
        {"amountPaid", {"Paid", "Payé"}, T::money},
        {"remainingBalance", {"Balance", "Solde"}, T::money},
        {"status", kStatusHeader, T::text}}},
      {"creditPayments",
       {"Credit payments", "Paiements de crédit"},
       {{"paidAt", kDateHeader, T::date},
        {"amountPaid", kAmountHeader, T::money},
        {"paymentMethod", kMethodHeader, T::text},
        {"notes", {"Notes", "Notes"}, T::text}}},
      {"changeIous",
       {"Change IOUs", "Bons de monnaie"},
       {{"issuedAt", {"Issued", "Émis"}, T::date},
        {"customerName", {"Customer", "Client"}, T::text},
        {"code", {"Code", "Code"}, T::text},
        {"amount", kAmountHeader, T::money},
        {"status", kStatusHeader, T::text},
        {"settledAt", {"Settled", "Réglé"}, T::date}}},
      {"expenses",
       {"Expenses", "Dépenses"},
       {{"expenseDate", kDateHeader, T::date},
        {"category", kCategoryHeader, T::text},
        {"description", kDescriptionHeader, T::text},
        {"amount", kAmountHeader, T::money}}},
  };
}

// The literals are UTF-8, which the accented French ones need. Any language other than French gets
// the English text.
QString inLang(const BilingualText& text, Language language) {
  return QString::fromUtf8(language == Language::french ? text.french : text.english);
}

// Takes a single object as one row and a list as one row for each object in it: [{...}, null, 3]
// gives one row. Anything else gives none. The rows are copies, so they can be changed without
// touching the answer.
std::vector<Json> rowsOf(const Json& answer, std::string_view key) {
  std::vector<Json> rows;
  if (!answer.is_object()) return rows;
  const auto it = answer.find(std::string(key));
  if (it == answer.end()) return rows;
  if (it->is_object()) {
    rows.push_back(*it);
  } else if (it->is_array()) {
    for (const Json& element : *it) {
      if (element.is_object()) rows.push_back(element);
    }
  }
  return rows;
}

// A non-empty text member of `row`, or null.
const std::string* textMember(const Json& row, const char* key) {
  const auto it = row.find(key);
  // A text of nothing but blanks counts as missing, although a text that is found comes back
  // untrimmed.
  if (it == row.end() || !it->is_string() || SpreadsheetParser::trim(it->get_ref<const std::string&>()).empty()) {
    return nullptr;
  }
  // Points into `row`, so it is good only while that member stays unchanged.
  return &it->get_ref<const std::string&>();
}

// A product is named by its `name`, else its own (custom) name, else the
// global catalogue's name in the active language, else in the other one.
void nameProduct(Json& row, Language language) {
  // A usable name is left alone, even when a custom one exists.
  if (textMember(row, "name")) return;
  const char* global = language == Language::french ? "globalNameFr" : "globalNameEn";
  const char* other = language == Language::french ? "globalNameEn" : "globalNameFr";
  // In French, with a blank customName, no globalNameFr and a globalNameEn of "Rice", the row gets
  // the name "Rice". When none of the three has text, the row stays as it is.
  for (const char* key : {"customName", global, other}) {
    if (const std::string* name = textMember(row, key)) {
      row["name"] = *name;
      return;
    }
  }
}

// Writes a value without quotes, calling itself for lists and objects: [1, null, "a"] becomes "[1,
// null, a]". `nested` tells a null inside a list, which is spelled out, from a null cell, which
// stays empty.
void appendPlain(QString& out, const Json& value, bool nested) {
  switch (value.type()) {
    case Json::value_t::null:
      if (nested) out += QStringLiteral("null");
      return;
    case Json::value_t::string:
      out += QString::fromStdString(value.get<std::string>());
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
      return;
    case Json::value_t::number_integer:
      out += QString::number(value.get<std::int64_t>());
      return;
    // Kept apart from the signed case so that values above the signed 64-bit limit do not turn
    // negative.
    case Json::value_t::number_unsigned:
      out += QString::number(value.get<std::uint64_t>());
      return;
    case Json::value_t::number_float:
      out += QString::fromStdString(SpreadsheetParser::formatReal(value.get<double>()));
      return;
    case Json::value_t::array: {
      out += QLatin1Char('[');
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        appendPlain(out, element, true);
      }
      out += QLatin1Char(']');
      return;
    }
    case Json::value_t::object: {
      out += QLatin1Char('{');
      bool first = true;
      for (const auto& [k, v] : value.items()) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += QString::fromStdString(k) + QStringLiteral(": ");
        appendPlain(out, v, true);
      }
      out += QLatin1Char('}');
      return;
    }
    // What remains are the library's binary and discarded kinds, left to its own writer.
    default:
      out += QString::fromStdString(value.dump());
      return;
  }
}

// A grouped decimal with exactly `decimals` fraction digits, US-English.
QString groupedDecimal(double value, int decimals) {
  // Rounds first, then groups: -1234.5 with two decimals becomes "1234.50" and in the end
  // "-1,234.50".
  QString digits = QString::number(std::fabs(value), 'f', decimals);
  // The sign is judged on the rounded digits, so -0.004 with two decimals gives "0.00" and not
  // "-0.00".
  bool nonZero = false;
  for (const QChar c : digits) nonZero = nonZero || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
  const bool negative = value < 0 && nonZero;
  const qsizetype point = digits.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? digits : digits.left(point);
  const QString fraction = point < 0 ? QString() : digits.mid(point);
  // Goes from right to left, so a comma put in does not shift the places still to come: 1234567
  // becomes 1234,567 and then 1,234,567.
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// "yyyy-MM-dd HH:mm" (a year of 1 to 9999) into `out`.
void appendMinuteText(std::string& out, int year, int month, int day, int hour, int minute) {
  // Exactly the 16 characters of the text with no closing zero, which is why it is appended by its
  // size.
  char text[16];
  // Writes two digits, so `value` must lie between 0 and 99; the year goes in as two halves, 2024
  // as 20 and 24.
  auto two = [&text](int at, int value) {
    text[at] = static_cast<char>('0' + value / 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  two(0, year / 100);
  two(2, year % 100);
  text[4] = '-';
  two(5, month);
  text[7] = '-';
  two(8, day);
  text[10] = ' ';
  two(11, hour);
  text[13] = ':';
  two(14, minute);
  out.append(text, sizeof text);
}

// As toString("yyyy-MM-dd HH:mm") writes it, without reading the pattern
// for every cell of a big export.
QString minuteText(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  // Four digits cannot hold such a year, so Qt's own formatting takes over, as it does for an
  // invalid date.
  if (!d.isValid() || d.year() < 0 || d.year() > 9999) return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  char text[20];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute());
  return QString::fromLatin1(text);
}

}  // namespace export_schema_detail

// Built at the first call. C++ makes the initialisation of a local static thread-safe, which
// counts here because the PDF report is built on a pool thread.
const std::vector<ExportSection>& exportSections() {
  static const std::vector<ExportSection> sections = export_schema_detail::makeSections();
  return sections;
}

// Makes a table for every section, also when the answer has nothing for it; its rows are then
// empty and the caller decides how to show that.
std::vector<ExportTable> buildExportTables(const Json& answer, Language language) {
  namespace d = export_schema_detail;
  std::vector<ExportTable> tables;
  tables.reserve(exportSections().size());
  for (const ExportSection& section : exportSections()) {
    ExportTable table;
    table.title = d::inLang(section.title, language);
    for (const ExportColumn& column : section.columns) {
      table.columns.push_back({std::string(column.key), d::inLang(column.header, language), column.type});
    }
    table.rows = d::rowsOf(answer, section.key);
    // Products alone may lack a `name` and carry it under other keys; it is filled in before any
    // cell is read.
    if (section.key == "products") {
      for (Json& row : table.rows) d::nameProduct(row, language);
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

// Hands out a plain function pointer on purpose: isExportDateFormatter finds it again by type and
// address, which a lambda around it would prevent.
ExportDateFormatter exportDateFormatter() { return &export_schema_detail::minuteText; }

bool isExportDateFormatter(const ExportDateFormatter& date) {
  using Text = QString (*)(const QDateTime&);
  // target gives null when the std::function is empty or holds another kind of callable, so those
  // count as not the standard one.
  const Text* text = date.target<Text>();
  return text && *text == &export_schema_detail::minuteText;
}

ExportMoneyFormatter exportMoneyFormatter(std::string_view currencyCode) {
  const QiroCurrency& currency = currencyForCode(currencyCode);
  const QString symbol = QString::fromUtf8(currency.symbol.data(), static_cast<qsizetype>(currency.symbol.size()));
  const int decimals = currency.decimals;
  const bool first = currency.symbolFirst;
  // Captures copies, so the formatter stays usable wherever it is moved. With a symbol S and two
  // decimals, 12 becomes "S12.00" or "12.00 S".
  return [symbol, decimals, first](double amount) {
    const QString number = export_schema_detail::groupedDecimal(amount, decimals);
    return first ? symbol + number : number + QLatin1Char(' ') + symbol;
  };
}

namespace export_schema_detail {

// The digits of text[at, at + count) as a number; -1 when any is no digit.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Running past the end counts as a non-digit, so callers need not check the length first. No
  // sign is accepted, so -1 cannot be mistaken for a value read.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The usual form, read without Qt's general parser: yyyy-MM-ddTHH:mm,
// optional :ss and a fraction of up to nine digits (its first three kept),
// then nothing, "Z" or an offset ±HH:mm. nullopt for anything else (the
// general parser decides).
struct IsoFields {
  // The fields below hold the clock time as written; the zone is kept beside them and not applied.
  // `none` stands for local time.
  enum class Zone { none, utc, offset };
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millis = 0;
  Zone zone = Zone::none;
  int offsetSeconds = 0;  // east of UTC

  QDate date() const { return QDate(year, month, day); }
  QTime time() const { return QTime(hour, minute, second, millis); }
};

std::optional<IsoFields> quickIsoFields(std::string_view text) {
  // 16 is the length of yyyy-MM-ddTHH:mm. The length is tested first because the characters after
  // it are read without a check of their own.
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
      text[13] != ':') {
    return std::nullopt;
  }
  IsoFields fields;
  fields.year = digitsAt(text, 0, 4), fields.month = digitsAt(text, 5, 2), fields.day = digitsAt(text, 8, 2);
  fields.hour = digitsAt(text, 11, 2), fields.minute = digitsAt(text, 14, 2);
  if (fields.year < 0 || fields.month < 0 || fields.day < 0 || fields.hour < 0 || fields.minute < 0) {
    return std::nullopt;
  }
  std::size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    fields.second = digitsAt(text, at + 1, 2);
    if (fields.second < 0) return std::nullopt;
    at += 3;
    if (at < text.size() && text[at] == '.') {
      std::size_t digits = 0;
      // The first three digits weigh 100, 10 and 1: ".5" gives 500 ms and ".1239" gives 123, cut
      // and not rounded.
      int scale = 100;
      while (at + 1 + digits < text.size() && text[at + 1 + digits] >= '0' && text[at + 1 + digits] <= '9') {
        if (digits < 3) fields.millis += (text[at + 1 + digits] - '0') * scale, scale /= 10;
        ++digits;
      }
      if (digits == 0 || digits > 9) return std::nullopt;
      at += 1 + digits;
    }
  }
  // Digits in the right places may still be no date, such as 30 February, hour 24 or the year 0;
  // these are left to the general parser.
  if (!QDate::isValid(fields.year, fields.month, fields.day) ||
      !QTime::isValid(fields.hour, fields.minute, fields.second, fields.millis)) {
    return std::nullopt;
  }
  if (at == text.size()) return fields;
  if (text[at] == 'Z' && at + 1 == text.size()) {
    fields.zone = IsoFields::Zone::utc;
    return fields;
  }
  // Exactly six characters must remain, as in "+05:30", so other spellings of an offset go to the
  // general parser.
  if ((text[at] == '+' || text[at] == '-') && text.size() == at + 6 && text[at + 3] == ':') {
    const int hours = digitsAt(text, at + 1, 2), minutes = digitsAt(text, at + 4, 2);
    if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59) return std::nullopt;
    fields.zone = IsoFields::Zone::offset;
    // The sign covers the minutes as well: "-03:30" is -(10800 + 1800) = -12600 seconds.
    fields.offsetSeconds = (text[at] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
    return fields;
  }
  return std::nullopt;
}

std::optional<QDateTime> quickIsoDateTime(std::string_view text) {
  const auto fields = quickIsoFields(text);
  if (!fields) return std::nullopt;
  switch (fields->zone) {
    case IsoFields::Zone::none:
      // Without a zone the time is taken as local and stays as written; the other two cases are
      // converted to local time.
      return QDateTime(fields->date(), fields->time());
    case IsoFields::Zone::utc:
      return QDateTime(fields->date(), fields->time(), QTimeZone::utc()).toLocalTime();
    case IsoFields::Zone::offset:
      return QDateTime(fields->date(), fields->time(), Qt::OffsetFromUTC, fields->offsetSeconds).toLocalTime();
  }
  return std::nullopt;
}

constexpr std::int64_t kMsPerMinute = 60'000;
constexpr std::int64_t kMsPerHour = 3'600'000;
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr qint64 kEpochJulianDay = 2'440'588;  // 1970-01-01

// Division rounding down, for a positive b. Plain C++ division rounds towards zero, which would
// put times before 1970 in the wrong hour or day: -1 / 1000 is 0, while this gives -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// A date and time of day as milliseconds since 1970-01-01 00:00 of the same
// clock.
std::int64_t msOf(const QDate& date, const QTime& time) {
  // No time zone enters here, so the same sum serves UTC and local clocks: 1970-01-02 00:01 is
  // 86,400,000 + 60,000 = 86,460,000.
  return (date.toJulianDay() - kEpochJulianDay) * kMsPerDay + time.msecsSinceStartOfDay();
}

// Whether Qt takes every time of the local hour `hour` of `day` as written:
// its first and last millisecond are kept and lie an hour apart.
bool keepsLocalHour(const QDate& day, int hour) {
  const QTime first(hour, 0), last(hour, 59, 59, 999);
  const QDateTime from(day, first), to(day, last);
  // Where the clock is put forward or back, Qt may move a time or stretch the hour; either shows
  // up as a changed date or time or as a distance other than 3,599,999 ms.
  return from.isValid() && to.isValid() && from.date() == day && from.time() == first && to.date() == day &&
         to.time() == last && from.msecsTo(to) == kMsPerHour - 1;
}

// The local offset Qt gives throughout the UTC hour `hour` (hours since the
// epoch), in ms; nullopt when it changes within the hour.
std::optional<std::int64_t> localOffsetThroughout(std::int64_t hour) {
  std::optional<std::int64_t> offset;
  // Looks at the first and last millisecond of the hour; when their offsets differ, no single
  // offset can stand for the hour.
  for (const std::int64_t instant : {hour * kMsPerHour, hour * kMsPerHour + kMsPerHour - 1}) {
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()).toLocalTime();
    if (!local.isValid()) return std::nullopt;
    // The local clock's reading minus the UTC instant: 02:00 local at 00:00 UTC gives 7,200,000.
    const std::int64_t here = msOf(local.date(), local.time()) - instant;
    if (offset && *offset != here) return std::nullopt;
    offset = here;
  }
  return offset;
}

}  // namespace export_schema_detail

std::optional<QDateTime> parseExportDateTime(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  // The quick reader takes the usual form; the general parser below gets the rest, surrounding
  // blanks included.
  if (auto quick = export_schema_detail::quickIsoDateTime(value.get_ref<const std::string&>())) return quick;
  const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  // Each attempt runs only if the one before failed, from a time with milliseconds down to a bare
  // date, which counts as local midnight.
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  if (!parsed.isValid()) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid()) parsed = QDateTime(day, QTime(0, 0));
  }
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toLocalTime();
}

std::optional<ExportNumberText> readExportNumber(std::string_view text) {
  const std::string_view trimmed = SpreadsheetParser::trim(text);
  if (trimmed.empty()) return std::nullopt;
  // Digits with at most one point, an optional sign and exponent; no hex,
  // no "inf" or "nan".
  std::size_t i = 0;
  if (trimmed[i] == '+' || trimmed[i] == '-') ++i;
  std::size_t digits = 0;
  bool point = false;
  bool exponent = false;
  for (; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits > 0 && !exponent) {
      exponent = true;
      if (i + 1 < trimmed.size() && (trimmed[i + 1] == '+' || trimmed[i + 1] == '-')) ++i;
      if (i + 1 >= trimmed.size()) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  // Turns away a lone sign or point.
  if (digits == 0) return std::nullopt;
  // std::from_chars takes no leading plus, so it is dropped; the copy also gives strtod the
  // closing zero that a string_view does not promise.
  std::string copy(trimmed.front() == '+' ? trimmed.substr(1) : trimmed);
  ExportNumberText number;
  char* end = nullptr;
  number.value = std::strtod(copy.c_str(), &end);
  // The whole text must have been used, and a number too large for a double, such as 1e999, is
  // refused.
  if (end != copy.c_str() + copy.size() || !std::isfinite(number.value)) return std::nullopt;
  // Only plain digits count as an integer: "12" does, "12.0" does not. One too long for a long
  // long still comes back, as its double value alone.
  if (!point && !exponent) {
    long long integer = 0;
    const auto [p, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), integer);
    if (ec == std::errc() && p == copy.data() + copy.size()) {
      number.integral = true;
      number.integer = integer;
    }
  }
  return number;
}

// Appends the local minute text of a date, or returns false with `out` unchanged so that the value
// can still be formatted the general way. Both caches are filled here without a lock, so one
// object serves one thread at a time, and their answers assume that the time zone does not change
// meanwhile.
bool ExportDateTexts::append(std::string& out, const Json& value) {
  namespace d = export_schema_detail;
  if (!value.is_string()) return false;
  const auto fields = d::quickIsoFields(value.get_ref<const std::string&>());
  if (!fields) return false;
  if (fields->zone == d::IsoFields::Zone::none) {
    // Merely a key, not a time: months stay below 16, days below 32 and hours below 24, so each
    // hour of each date gets its own number.
    const std::int64_t hour = ((fields->year * 16 + fields->month) * 32 + fields->day) * 24 + fields->hour;
    auto [kept, added] = keptLocalHours_.try_emplace(hour, false);
    // Qt is asked once for each local hour; later cells in that hour use the kept answer, also
    // when it is no.
    if (added) kept->second = d::keepsLocalHour(fields->date(), fields->hour);
    if (!kept->second) return false;
    d::appendMinuteText(out, fields->year, fields->month, fields->day, fields->hour, fields->minute);
    return true;
  }
  // Takes the offset away to reach UTC: 00:30 at +02:00 is 22:30 UTC of the day before. For a Z
  // time the offset is 0.
  const std::int64_t instant = d::msOf(fields->date(), fields->time()) - fields->offsetSeconds * std::int64_t{1000};
  const std::int64_t hour = d::floorDiv(instant, d::kMsPerHour);
  auto [offset, added] = utcHourOffsets_.try_emplace(hour);
  // An empty result is kept too, so an hour in which the offset changes is not looked up again and
  // keeps being declined.
  if (added) offset->second = d::localOffsetThroughout(hour);
  if (!offset->second) return false;
  const std::int64_t local = instant + *offset->second;
  // Rounding down keeps the time of day from 0 to 86,399,999 also before 1970: a local value of -1
  // is day -1 at 23:59.
  const std::int64_t day = d::floorDiv(local, d::kMsPerDay);
  const std::int64_t ofDay = local - day * d::kMsPerDay;
  int year = 0, month = 0, dayOfMonth = 0;
  QDate::fromJulianDay(day + d::kEpochJulianDay).getDate(&year, &month, &dayOfMonth);
  // Moving to local time can leave the range of years that the four-digit text can hold, for
  // example at the very start of year 1.
  if (year < 1 || year > 9999) return false;
  // 5,430,000 ms into the day is hour 1 and minute 90 % 60 = 30; seconds are dropped, not rounded.
  d::appendMinuteText(out, year, month, dayOfMonth, static_cast<int>(ofDay / d::kMsPerHour),
                      static_cast<int>(ofDay / d::kMsPerMinute % 60));
  return true;
}

QString exportPlainText(const Json& value) {
  QString out;
  export_schema_detail::appendPlain(out, value, false);
  return out;
}

const Json* exportCellValue(const Json& row, const std::string& key) {
  if (!row.is_object()) return nullptr;
  const auto it = row.find(key);
  // A missing member gives a null pointer and a JSON null gives a pointer to it; formatExportCell
  // leaves the cell empty for both. The pointer leads into `row`, which must outlive it.
  return it == row.end() ? nullptr : &*it;
}

QString formatExportCell(const Json* value, ExportFieldType type, const ExportDateFormatter& date,
                         const ExportMoneyFormatter& money) {
  if (!value || value->is_null()) return {};
  if (type == ExportFieldType::date) {
    // A date that cannot be read drops through to the last line and is shown as it came, so no
    // content is lost.
    if (auto parsed = parseExportDateTime(*value)) return date(*parsed);
  } else if (type == ExportFieldType::money) {
    if (value->is_number()) return money(value->get<double>());
    if (value->is_string()) {
      // An amount sent as text is formatted like a number: "1500" gets its grouping and symbol,
      // while "abc" stays "abc".
      if (auto number = readExportNumber(value->get<std::string>())) return money(number->value);
    }
  }
  // Text and number columns come straight here, so a quantity of 1500 is written without grouping.
  return exportPlainText(*value);
}

}  // namespace qiro::settings
