#pragma once
// Reading the columns of local database rows into model values, whatever
// form a row type keeps them in: texts as std::string or an optional one,
// times as DateTime, TimePoint or Unix seconds (read back as local time).
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/clock.h"
#include "core/utils/date_time.h"

namespace qiro::row {

inline std::optional<std::string> optionalText(const std::string& s) { return s; }
inline std::optional<std::string> optionalText(const std::optional<std::string>& s) { return s; }

inline DateTime dateTime(const DateTime& t) { return t; }
inline DateTime dateTime(const TimePoint& t) { return DateTime::fromTimePoint(t); }
inline DateTime dateTime(std::int64_t unixSeconds) { return DateTime::fromSecondsSinceEpoch(unixSeconds); }

template <class T>
std::optional<DateTime> optionalDateTime(const std::optional<T>& t) {
  if (!t) return std::nullopt;
  return dateTime(*t);
}
template <class T>
std::optional<DateTime> optionalDateTime(const T& t) {
  return dateTime(t);
}

}  // namespace qiro::row
