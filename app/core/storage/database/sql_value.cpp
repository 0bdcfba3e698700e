/*
 * Reads SQL values as C++ types and finds them by column name in a result row. A row read first
 * looks up the cell, then asks the value to convert itself. A failed conversion is nullopt, which
 * the plain reads turn into a DatabaseError and the optional reads hand on to the caller.
 */
#include "core/storage/database/sql_value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qiro {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<double> parseReal(std::string_view s) {
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  // The whole text must be a number: from_chars stops at the first character it cannot use, so
  // "12kg" leaves p short of the end and gives nullopt.
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return d;
}

}  // namespace

std::optional<std::int64_t> SqlValue::toInt() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) {
    // NaN and infinity have no integer form, so they are refused before the cast.
    if (!std::isfinite(*d)) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(*d));
  }
  if (auto* s = std::get_if<std::string>(&v_)) {
    std::string_view t = trimmed(*s);
    std::int64_t i = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ec == std::errc{} && p == t.data() + t.size() && !t.empty()) return i;
    // Text such as " 12.7 " stops the integer parse at the dot, is then read as the real 12.7 and
    // is cut to 12.
    if (auto d = parseReal(t); d && std::isfinite(*d)) return static_cast<std::int64_t>(std::trunc(*d));
  }
  return std::nullopt;
}

std::optional<double> SqlValue::toReal() const {
  if (auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* s = std::get_if<std::string>(&v_)) return parseReal(*s);
  return std::nullopt;
}

std::optional<std::string> SqlValue::toText() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* i = std::get_if<std::int64_t>(&v_)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v_)) {
    char buf[32];
    // At most 15 significant digits and no trailing zeros: 2.0 gives "2" and 0.1 gives "0.1".
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return std::string(buf);
  }
  return std::nullopt;
}

const SqlValue* QueryRow::find(std::string_view column) const {
  const auto& n = *names_;
  for (std::size_t i = 0; i < n.size(); ++i) {
    // Names and values pair up by position; when two columns share a name, the first one wins.
    if (n[i] == column) return &values_[i];
  }
  return nullptr;
}

const SqlValue& QueryRow::at(std::string_view column) const {
  if (const auto* v = find(column)) return *v;
  throw DatabaseError("No column named \"" + std::string(column) + "\" in the result row");
}

namespace {
// Being noreturn, it lets the plain reads end without a return value.
[[noreturn]] void nullRead(std::string_view column) {
  throw DatabaseError("Column \"" + std::string(column) + "\" is NULL or not of the expected type");
}
}  // namespace

std::int64_t QueryRow::readInt(std::string_view column) const {
  if (auto v = at(column).toInt()) return *v;
  nullRead(column);
}

std::string QueryRow::readText(std::string_view column) const {
  if (auto v = at(column).toText()) return *v;
  nullRead(column);
}

double QueryRow::readReal(std::string_view column) const {
  if (auto v = at(column).toReal()) return *v;
  nullRead(column);
}

bool QueryRow::readBool(std::string_view column) const { return readInt(column) != 0; }

std::optional<std::int64_t> QueryRow::readOptionalInt(std::string_view column) const {
  const auto* v = find(column);
  return v ? v->toInt() : std::nullopt;
}

std::optional<std::string> QueryRow::readOptionalText(std::string_view column) const {
  const auto* v = find(column);
  return v ? v->toText() : std::nullopt;
}

}  // namespace qiro
