/*
 * Turns typed day/month/year text into a local date. The text is split at its slashes into exactly
 * three parts, each is read as a whole number, and the date built from them counts only if it
 * gives the same numbers back.
 */
#include "core/utils/typed_date.h"

#include <array>
#include <charconv>

namespace qiro {
namespace {

// A decimal integer with an optional sign and nothing around it.
std::optional<int> parseInt(std::string_view s) {
  // from_chars accepts a leading minus but not a plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<DateTime> parseDdMmYyyy(std::string_view text) {
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('/', start);
    // A fourth part is refused here, before it would be written past the array.
    if (count == parts.size()) return std::nullopt;
    parts[count++] = text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (count != 3 || parts[2].size() != 4) return std::nullopt;
  const auto day = parseInt(parts[0]);
  const auto month = parseInt(parts[1]);
  const auto year = parseInt(parts[2]);
  if (!day || !month || !year) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;

  const DateTime date = DateTime::local({.year = *year, .month = *month, .day = *day});
  // 31/02/2024 passes the range check above, but no date can give back day 31 of month 2, so the
  // comparison refuses it.
  const DateTime::Parts p = date.parts();
  if (p.year != *year || p.month != *month || p.day != *day) return std::nullopt;
  return date;
}

}  // namespace qiro
