/*
 * Turns loosely typed query rows into C++ values, and time points back into SQL values. A query
 * row first becomes a name-to-value map through toRowMap, and the readers then look columns up by
 * name. requiredText refuses a missing column, while the other readers answer one with nothing or
 * 0.
 */
#include "features/handsets/domain/models/inventory_row_reading.h"

#include <chrono>

namespace qiro::inventory_rows {

RowMap toRowMap(const QueryRow& row) {
  RowMap map;
  // When a query returns the same column name twice, emplace keeps the first value.
  for (std::size_t i = 0; i < row.size(); ++i) map.emplace(row.names()[i], row.values()[i]);
  return map;
}

std::optional<std::string> optionalText(const RowMap& row, std::string_view column) {
  const auto it = row.find(column);
  if (it == row.end()) return std::nullopt;
  return it->second.toText();
}

std::string requiredText(const RowMap& row, std::string_view column) {
  const auto it = row.find(column);
  // Nothing is converted here: a number in the column is refused just as a NULL is.
  if (it == row.end() || !it->second.isText()) {
    throw DatabaseError("the column " + std::string(column) + " does not hold a text");
  }
  return std::get<std::string>(it->second.storage());
}

std::int64_t integerOrZero(const RowMap& row, std::string_view column) {
  const auto it = row.find(column);
  if (it == row.end()) return 0;
  return it->second.toInt().value_or(0);
}

std::optional<TimePoint> timeOf(const RowMap& row, std::string_view column) {
  const auto it = row.find(column);
  if (it == row.end() || it->second.isNull()) return std::nullopt;
  const std::optional<std::int64_t> millis = it->second.toInt();
  if (!millis) return std::nullopt;
  return TimePoint{std::chrono::milliseconds{*millis}};
}

std::int64_t millisOf(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

SqlValue millisOrNull(const std::optional<TimePoint>& t) {
  if (!t) return SqlValue();
  return SqlValue(static_cast<long long>(millisOf(*t)));
}

}  // namespace qiro::inventory_rows
