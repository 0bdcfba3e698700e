#pragma once
// Reading the column maps of the handset tables: the unit and passport
// models share these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/clock.h"

namespace qiro::inventory_rows {

RowMap toRowMap(const QueryRow& row);

std::optional<std::string> optionalText(const RowMap& row, std::string_view column);
// Throws DatabaseError when the column is absent or NULL.
std::string requiredText(const RowMap& row, std::string_view column);
// A whole or real number (its whole part); 0 when absent.
std::int64_t integerOrZero(const RowMap& row, std::string_view column);
// Epoch milliseconds (whole part) as a time point; absent stays absent.
std::optional<TimePoint> timeOf(const RowMap& row, std::string_view column);
std::int64_t millisOf(TimePoint t);
SqlValue millisOrNull(const std::optional<TimePoint>& t);

}  // namespace qiro::inventory_rows
