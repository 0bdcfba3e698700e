/*
 * Turns amounts, dates and rates into the strings that documents print. The functions keep no
 * state and do not consult the system locale: separators are written out by hand and month names
 * come from two fixed tables. Dates are split by DateTime::parts and then padded, and money only
 * puts a symbol before groupedDigits.
 */
#include "features/pos/services/document_text.h"

#include <QList>
#include <QString>

#include <array>
#include <cmath>
#include <cstdio>

namespace qiro::documents {

namespace document_text_detail {

constexpr std::array<std::string_view, 12> kEnglishMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 12> kFrenchMonths{"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                                         "juil.", "août",  "sept.", "oct.", "nov.", "déc."};

// Pads but never cuts: 7 gives "07" and 123 stays "123".
std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

bool hasFraction(double value) { return std::floor(value) != value; }

}  // namespace document_text_detail

std::string groupedDigits(std::int64_t value) {
  // The magnitude as unsigned, so that the smallest integer has one too.
  const bool negative = value < 0;
  // Negating the smallest 64-bit integer as signed would overflow; unsigned subtraction wraps
  // round to its magnitude, 9223372036854775808.
  const std::uint64_t magnitude =
      negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the digits still to come are a multiple of three. For 1234567 that
    // is at i = 1 (6 left) and i = 4 (3 left), giving "1 234 567"; the i > 0 test stops "123" from
    // starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
    out.push_back(digits[i]);
  }
  return out;
}

std::string money(std::string_view currencySymbol, std::int64_t value) {
  return std::string(currencySymbol) + " " + groupedDigits(value);
}

std::string_view monthAbbreviation(int month, bool french) {
  using namespace document_text_detail;
  // An out-of-range month yields an empty text instead of reading past the table.
  if (month < 1 || month > 12) return {};
  return french ? kFrenchMonths[month - 1] : kEnglishMonths[month - 1];
}

std::string dayMonthYearTime(const DateTime& at, bool french, std::string_view between) {
  using namespace document_text_detail;
  const auto p = at.parts();
  return twoDigits(p.day) + " " + std::string(monthAbbreviation(p.month, french)) + " " + std::to_string(p.year) +
         std::string(between) + twoDigits(p.hour) + ":" + twoDigits(p.minute);
}

std::string slashedDate(const DateTime& at) {
  using namespace document_text_detail;
  const auto p = at.parts();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", p.year);
  return twoDigits(p.day) + "/" + twoDigits(p.month) + "/" + year;
}

std::string slashedDateTime(const DateTime& at) {
  using namespace document_text_detail;
  const auto p = at.parts();
  return slashedDate(at) + " " + twoDigits(p.hour) + ":" + twoDigits(p.minute);
}

std::int64_t includedTax(std::int64_t grandTotal, double percent) {
  // Written as a negation so that a NaN rate also gives 0.
  if (!(percent > 0)) return 0;
  const double g = static_cast<double>(grandTotal);
  // For 11800 at 18 percent the net part is 11800 / 1.18 = 10000, so 1800 is returned.
  return static_cast<std::int64_t>(std::round(g - g / (1 + percent / 100)));
}

std::string percentTwoDecimals(double percent) {
  if (!document_text_detail::hasFraction(percent)) return QString::number(percent, 'f', 0).toStdString();
  return QString::number(percent, 'f', 2).toStdString();
}

std::string percentOneDecimal(double percent) {
  if (!document_text_detail::hasFraction(percent)) return QString::number(percent, 'f', 0).toStdString();
  // 19.25 becomes 192.5, rounds to 193 and prints as "19.3"; 7.04 has a fraction too and prints as
  // "7.0".
  const double tenths = std::round(percent * 10) / 10;
  return QString::number(tenths, 'f', 1).toStdString();
}

std::string lastCharacters(std::string_view text, std::size_t count) {
  const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Counting in UTF-32 keeps a character outside the basic plane whole, where cutting bytes or
  // UTF-16 units could split it.
  const auto points = all.toUcs4();
  if (static_cast<std::size_t>(points.size()) <= count) return std::string(text);
  const auto tail = points.mid(points.size() - static_cast<qsizetype>(count));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size()).toStdString();
}

}  // namespace qiro::documents
