/*
 * Converts between calendar fields, ISO-8601 text and a count of microseconds since the Unix
 * epoch. wallMicros and partsOfWall do the calendar arithmetic without any time zone, and Qt is
 * asked for the zone rules when a value is local. Parsing tries a hand-written reader for the
 * usual UTC form, then a regular expression, and both feed the same arithmetic. Floor division
 * keeps instants before 1970 on the right day and millisecond.
 */
#include "core/utils/date_time.h"

#include <QDateTime>

#include <chrono>
#include <regex>

#include "core/utils/errors.h"

namespace qiro {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerMilli = 1000;
constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// C++ division rounds toward zero, which would put times before the epoch in the wrong unit.
// floorDiv(-1, 1000) starts with q = 0, sees a remainder and differing signs, and gives -1. `b`
// must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Days since the epoch of a civil date; month and day may overflow.
std::int64_t daysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Brings the month into 1..12 and carries the rest into the year: month 14 of 2023 becomes
  // February 2024, month 0 becomes December of the year before.
  y += floorDiv(m - 1, 12);
  m = (m - 1) - floorDiv(m - 1, 12) * 12 + 1;
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  // Days from 1 March to the start of the month: 0 for March, 31 for April, 306 for January.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146,097 days, and 719,468 lie between 1 March of year 0 and the epoch. For
  // 1970-01-01, era 4 gives 584,388 and doe is 135,080, which cancel to 0. The day is added last,
  // so one past the month's end rolls over.
  return era * 146097 + doe - 719468 + (d - 1);
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era, 146,096, which would otherwise land in year 400 instead of 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March, so 10 and 11 are January and February, and the return adds back
  // the year they were moved by.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = int(doy - (153 * mp + 2) / 5 + 1);
  const int m = int(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// Micros since the epoch of the wall-clock fields read as UTC.
std::int64_t wallMicros(const DateTime::Parts& p) {
  const std::int64_t days = daysFromCivil(p.year, p.month, p.day);
  // Fields beyond their range just add up: hour 24 gives midnight of the next day. The cast of the
  // hour keeps the sum in 64 bits.
  return days * kMicrosPerDay +
         ((std::int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * kMicrosPerSecond +
         std::int64_t(p.millisecond) * kMicrosPerMilli + p.microsecond;
}

DateTime::Parts partsOfWall(std::int64_t micros) {
  const std::int64_t days = floorDiv(micros, kMicrosPerDay);
  // Never negative, thanks to the floored day. For -1 the day is -1 and the rest 86,399,999,999,
  // which reads as 1969-12-31 23:59:59.999 and 999 microseconds.
  std::int64_t rest = micros - days * kMicrosPerDay;
  const Civil c = civilFromDays(days);
  DateTime::Parts p;
  p.year = int(c.year);
  p.month = c.month;
  p.day = c.day;
  p.hour = int(rest / (3600 * kMicrosPerSecond));
  rest %= 3600 * kMicrosPerSecond;
  p.minute = int(rest / (60 * kMicrosPerSecond));
  rest %= 60 * kMicrosPerSecond;
  p.second = int(rest / kMicrosPerSecond);
  rest %= kMicrosPerSecond;
  p.millisecond = int(rest / kMicrosPerMilli);
  p.microsecond = int(rest % kMicrosPerMilli);
  return p;
}

// Offset of local time from UTC (micros) at the given instant.
std::int64_t localOffsetAt(std::int64_t utcMicros) {
  const QDateTime t = QDateTime::fromMSecsSinceEpoch(floorDiv(utcMicros, kMicrosPerMilli), Qt::LocalTime);
  return std::int64_t(t.offsetFromUtc()) * kMicrosPerSecond;
}

// Drops the sign, which isoYear writes itself, and never shortens: pad(7, 3) is "007", pad(1234,
// 2) stays "1234".
std::string pad(std::int64_t n, int width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (int(digits.size()) < width) digits.insert(0, std::size_t(width) - digits.size(), '0');
  return digits;
}

// Years beyond four digits get a sign and six digits, so 12345 becomes "+012345", a form tryParse
// reads back.
std::string isoYear(int y) {
  if (y >= -9999 && y <= 9999) return (y < 0 ? "-" : "") + pad(y, 4);
  return (y < 0 ? "-" : "+") + pad(y, 6);
}

}  // namespace

DateTime DateTime::fromMicrosSinceEpoch(std::int64_t micros, bool isUtc) { return DateTime(micros, isUtc); }
DateTime DateTime::fromMillisSinceEpoch(std::int64_t millis, bool isUtc) {
  return DateTime(millis * kMicrosPerMilli, isUtc);
}
DateTime DateTime::fromSecondsSinceEpoch(std::int64_t seconds, bool isUtc) {
  return DateTime(seconds * kMicrosPerSecond, isUtc);
}
DateTime DateTime::fromTimePoint(TimePoint t, bool isUtc) {
  return DateTime(duration_cast<microseconds>(t.time_since_epoch()).count(), isUtc);
}

DateTime DateTime::utc(const Parts& p) { return DateTime(wallMicros(p), true); }

DateTime DateTime::local(const Parts& p) {
  // Normalise the fields first, then let Qt resolve the local zone rules.
  const std::int64_t wall = wallMicros(p);
  // QDate and QTime accept only real dates and times, so 31 February must have rolled over before
  // they see it.
  const Parts n = partsOfWall(wall);
  const QDateTime t(QDate(n.year, n.month, n.day), QTime(n.hour, n.minute, n.second, n.millisecond),
                    Qt::LocalTime);
  // QTime stops at milliseconds, so the microseconds are added back here.
  return DateTime(t.toMSecsSinceEpoch() * kMicrosPerMilli + n.microsecond, false);
}

DateTime DateTime::now() { return fromTimePoint(clock().now(), false); }

namespace {

// `count` decimal digits of `text` from `at`, or false.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  // `out` is written only when every character was a digit.
  if (at + count > text.size()) return false;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

// The form servers write times in, "2026-03-01T10:00:00.000Z" (a fraction
// of any length or none, Z or z), read without the general pattern: a
// record carries several and a pull reads tens of thousands of records.
// The parts are those the pattern finds in such a text.
bool readUsualUtc(std::string_view text, DateTime::Parts& p) {
  // Twenty characters are the shortest match, 19 up to the seconds plus the Z; the length test
  // comes first so that the fixed positions, up to text[19], exist.
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return false;
  }
  if (!readDigits(text, 0, 4, p.year) || !readDigits(text, 5, 2, p.month) || !readDigits(text, 8, 2, p.day) ||
      !readDigits(text, 11, 2, p.hour) || !readDigits(text, 14, 2, p.minute) || !readDigits(text, 17, 2, p.second)) {
    return false;
  }
  std::size_t at = 19;
  if (text[at] == '.' || text[at] == ',') {
    const std::size_t first = ++at;
    int micros = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      if (at - first < 6) micros = micros * 10 + (text[at] - '0');  // the first six digits count
      ++at;
    }
    if (at == first) return false;
    // Fills a short fraction up to six digits: ".5" is read as 5 and becomes 500,000, that is 500
    // milliseconds.
    for (std::size_t n = at - first; n < 6; ++n) micros *= 10;
    p.millisecond = micros / 1000;
    p.microsecond = micros % 1000;
  }
  // When the fraction runs to the end of the text, `at` equals the size, and the first test fails
  // before text[at] is read.
  return at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z');
}

}  // namespace

std::optional<DateTime> DateTime::tryParse(std::string_view text) {
  // `usual` may be half filled when the reader gives up, so the general path below starts from
  // fresh Parts.
  if (Parts usual; readUsualUtc(text, usual)) return DateTime(wallMicros(usual), true);
  // Built once, on first use. Groups 1 to 3 are the date, 4 to 7 the time and its fraction, 8 the
  // whole zone, 9 to 11 an offset's sign, hours and minutes. In "20240501" the year first takes
  // six digits, then gives two back so that month and day can match.
  static const std::regex pattern(
      R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, pattern)) return std::nullopt;
  // A missing group counts as 0, so a bare date means midnight and "+01" has no minutes.
  auto num = [&](int i) { return m[i].matched ? std::stoi(m[i].str()) : 0; };
  Parts p;
  p.year = num(1);
  p.month = num(2);
  p.day = num(3);
  p.hour = num(4);
  p.minute = num(5);
  p.second = num(6);
  if (m[7].matched) {
    // The first six fraction digits count; the rest is ignored.
    const std::string fraction = (m[7].str() + "000000").substr(0, 6);
    const int micros = std::stoi(fraction);
    p.millisecond = micros / 1000;
    p.microsecond = micros % 1000;
  }
  if (!m[8].matched) return local(p);
  std::int64_t micros = wallMicros(p);
  if (m[9].matched) {
    const std::int64_t offsetMinutes = std::int64_t(num(10)) * 60 + num(11);
    // An offset says how far the clock is ahead of UTC, so it is subtracted: 10:00+01:00 is 60
    // minutes and gives 09:00 UTC. A plain Z leaves group 9 unmatched and skips this.
    micros -= (m[9].str() == "-" ? -offsetMinutes : offsetMinutes) * 60 * kMicrosPerSecond;
  }
  return DateTime(micros, true);
}

DateTime DateTime::parse(std::string_view text) {
  if (auto parsed = tryParse(text)) return *parsed;
  throw FormatError("Invalid date format: " + std::string(text));
}

// Floored, so one microsecond before the epoch is millisecond -1, not 0.
std::int64_t DateTime::millisSinceEpoch() const { return floorDiv(micros_, kMicrosPerMilli); }
std::int64_t DateTime::secondsSinceEpoch() const { return floorDiv(micros_, kMicrosPerSecond); }

TimePoint DateTime::toTimePoint() const {
  return TimePoint{duration_cast<TimePoint::duration>(microseconds{micros_})};
}

QDateTime DateTime::toQDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(millisSinceEpoch(), utc_ ? Qt::UTC : Qt::LocalTime);
}

DateTime::Parts DateTime::parts() const {
  // For a local value the offset in force at that instant is added, and the sum is read as if it
  // were UTC.
  return partsOfWall(utc_ ? micros_ : micros_ + localOffsetAt(micros_));
}

std::string DateTime::toIso8601() const {
  const Parts p = parts();
  std::string out = isoYear(p.year) + "-" + pad(p.month, 2) + "-" + pad(p.day, 2) + "T" + pad(p.hour, 2) +
                    ":" + pad(p.minute, 2) + ":" + pad(p.second, 2) + "." + pad(p.millisecond, 3);
  // The digits follow the milliseconds directly: 123 and 456 give ".123456", which parses back to
  // the same value.
  if (p.microsecond != 0) out += pad(p.microsecond, 3);
  if (utc_) out += "Z";
  return out;
}

}  // namespace qiro
