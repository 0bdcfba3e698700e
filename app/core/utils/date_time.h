#pragma once
// A point in time that remembers whether it is meant as local time or UTC,
// as the JSON texts of the models carry it: "2024-05-01T10:00:00.000" is a
// local time, "2024-05-01T10:00:00.000Z" a UTC one. Microsecond precision.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/clock.h"

class QDateTime;

namespace qiro {

class DateTime {
 public:
  struct Parts {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int microsecond = 0;
  };

  DateTime() = default;  // the epoch, local

  static DateTime fromMicrosSinceEpoch(std::int64_t micros, bool isUtc = false);
  static DateTime fromMillisSinceEpoch(std::int64_t millis, bool isUtc = false);
  static DateTime fromSecondsSinceEpoch(std::int64_t seconds, bool isUtc = false);
  static DateTime fromTimePoint(TimePoint t, bool isUtc = false);
  // From calendar fields; out-of-range fields roll over (31 February is
  // 2 or 3 March), as in the ISO reading below.
  static DateTime local(const Parts& p);
  static DateTime utc(const Parts& p);
  // The current time of the process clock (qiro::clock()), as local time.
  static DateTime now();

  // ISO-8601 as the server and the stored JSON write it: a date
  // (yyyy-MM-dd or yyyyMMdd), optionally "T" or a blank and a time
  // (HH, HH:mm, HH:mm:ss, with a fraction after "." or ","), optionally a
  // zone ("Z" or an offset such as +01:00). A text with a zone gives UTC, one
  // without gives local time. tryParse gives nullopt, parse throws FormatError.
  static std::optional<DateTime> tryParse(std::string_view text);
  static DateTime parse(std::string_view text);

  std::int64_t microsSinceEpoch() const { return micros_; }
  std::int64_t millisSinceEpoch() const;
  std::int64_t secondsSinceEpoch() const;
  bool isUtc() const { return utc_; }
  DateTime toUtc() const { return fromMicrosSinceEpoch(micros_, true); }
  DateTime toLocal() const { return fromMicrosSinceEpoch(micros_, false); }
  TimePoint toTimePoint() const;
  QDateTime toQDateTime() const;

  // Calendar fields in this value's own zone (local or UTC).
  Parts parts() const;

  // "yyyy-MM-ddTHH:mm:ss.mmm" (plus three microsecond digits when they are
  // not zero), followed by "Z" for a UTC value.
  std::string toIso8601() const;

  bool isBefore(const DateTime& other) const { return micros_ < other.micros_; }
  bool isAfter(const DateTime& other) const { return micros_ > other.micros_; }
  // this - other, in microseconds.
  std::int64_t microsSince(const DateTime& other) const { return micros_ - other.micros_; }

  // Equal when the same instant and the same zone kind.
  bool operator==(const DateTime&) const = default;

 private:
  DateTime(std::int64_t micros, bool utc) : micros_(micros), utc_(utc) {}
  std::int64_t micros_ = 0;
  bool utc_ = false;
};

}  // namespace qiro
