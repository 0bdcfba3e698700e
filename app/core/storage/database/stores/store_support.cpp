/*
 * Parses JSON text read back from storage, with an error naming what was broken, and deletes rows
 * by one column's value.
 */
#include "core/storage/database/stores/store_support.h"

#include "core/storage/database/app_database.h"
#include "core/utils/errors.h"

namespace qiro::db {

Json decodeStored(const std::string& text, std::string_view what) {
  auto decoded = json::tryParse(text);
  if (!decoded) throw FormatError("The stored " + std::string(what) + " are not JSON");
  return std::move(*decoded);
}

// Table and column go into the SQL text unchanged, so they must be fixed names; only the key is
// bound.
Task<> deleteByKey(AppDatabase& db, std::string_view table, std::string_view column, std::string key) {
  const SqlArgs args{std::move(key)};
  const std::string sql = "DELETE FROM " + std::string(table) + " WHERE " + std::string(column) + " = ?";
  co_await db.customStatement(sql, args);
}

}  // namespace qiro::db
