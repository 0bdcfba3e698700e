#pragma once
// A prepared SQLite statement: binding by position, stepping, reading cells.
// Owned by the connection's statement cache; used on the UI thread only.
#include <sqlite3.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/database/sql_value.h"

namespace qiro::db {

[[noreturn]] void throwSqliteError(sqlite3* handle, int rc, std::string_view context = {});

// Room for `rows` result rows, rounded up in steps of an eighth to a
// sixteenth of the count: reads of a table that grows a row at a time ask
// for the same room again and again, which the allocator then takes from
// the rows of the last read it freed instead of fresh memory.
inline std::size_t roomForRows(std::size_t rows) {
  if (rows < 64) return rows;
  const std::size_t step = std::size_t(1) << (std::bit_width(rows) - 4);
  return (rows + step - 1) & ~(step - 1);
}

class Statement {
 public:
  Statement(sqlite3* handle, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Clears the previous run and its bindings; call before binding anew.
  void reset();

  void bindNull(int index) { check(sqlite3_bind_null(stmt_, index)); }
  void bindInt(int index, std::int64_t v) { check(sqlite3_bind_int64(stmt_, index, v)); }
  void bindReal(int index, double v) { check(sqlite3_bind_double(stmt_, index, v)); }
  void bindText(int index, std::string_view v) {
    check(sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  void bind(int index, const SqlValue& v);
  void bindAll(const SqlArgs& args);

  // One step: true while a row is ready, false when done. Throws DatabaseError.
  bool step();
  // Steps to the end (for statements without result rows).
  void run();

  int columnCount() const { return sqlite3_column_count(stmt_); }
  std::string columnName(int i) const;
  bool isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
  int columnType(int i) const { return sqlite3_column_type(stmt_, i); }
  std::int64_t columnInt(int i) const { return sqlite3_column_int64(stmt_, i); }
  double columnReal(int i) const { return sqlite3_column_double(stmt_, i); }
  std::string columnText(int i) const;
  // The cell's text in place (a number as its digits, NULL as empty): valid
  // until the statement steps or is reset.
  std::string_view columnTextView(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string_view();
  }
  SqlValue column(int i) const;

  sqlite3_stmt* raw() const { return stmt_; }

  // How many rows its last read of records gave: the next read, when its
  // caller has no better guess, makes room for about as many at once.
  std::size_t lastRowCount() const { return lastRows_; }
  void noteRowCount(std::size_t rows) { lastRows_ = rows; }

 private:
  void check(int rc) const {
    if (rc != SQLITE_OK) throwSqliteError(handle_, rc);
  }
  sqlite3* handle_;
  sqlite3_stmt* stmt_ = nullptr;
  std::size_t lastRows_ = 0;
};

}  // namespace qiro::db
