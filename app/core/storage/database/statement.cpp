/*
 * Wraps one prepared SQLite statement from compilation to finalizing and turns SQLite's result
 * codes into DatabaseError. A run binds its arguments, steps row by row and reads cells of the
 * current row; a reset must come before the next binding.
 */
#include "core/storage/database/statement.h"

namespace qiro::db {

void throwSqliteError(sqlite3* handle, int rc, std::string_view context) {
  // The connection's message has the details of its last failure; without a handle only the
  // general text for the code is available.
  std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
  if (!context.empty()) message = std::string(context) + ": " + message;
  throw DatabaseError(message, rc);
}

Statement::Statement(sqlite3* handle, std::string_view sql) : handle_(handle) {
  const int rc = sqlite3_prepare_v3(handle, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // A throwing constructor runs no destructor, so cleanup happens here; finalizing a null
    // statement does nothing.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throwSqliteError(handle, rc);
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bound values, so they are cleared separately; a parameter left unbound
  // in the next run is then NULL.
  sqlite3_clear_bindings(stmt_);
}

void Statement::bind(int index, const SqlValue& v) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          bindNull(index);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          bindInt(index, x);
        } else if constexpr (std::is_same_v<T, double>) {
          bindReal(index, x);
        } else {
          bindText(index, x);
        }
      },
      v.storage());
}

void Statement::bindAll(const SqlArgs& args) {
  // SQLite numbers parameters from 1, so args[0] goes to parameter 1.
  for (std::size_t i = 0; i < args.size(); ++i) bind(static_cast<int>(i) + 1, args[i]);
}

bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The error message belongs to the connection; reset keeps the code.
  std::string message = sqlite3_errmsg(handle_);
  sqlite3_reset(stmt_);
  throw DatabaseError(message, rc);
}

void Statement::run() {
  while (step()) {
  }
}

std::string Statement::columnName(int i) const {
  const char* n = sqlite3_column_name(stmt_, i);
  return n ? n : "";
}

std::string Statement::columnText(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  if (!p) return {};
  // The length is asked for after the text, since fetching the text may convert the cell and
  // change its byte count.
  return std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

SqlValue Statement::column(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return SqlValue(static_cast<long long>(columnInt(i)));
    case SQLITE_FLOAT:
      return SqlValue(columnReal(i));
    case SQLITE_NULL:
      return SqlValue();
    default:
      // Text arrives here, and so does a blob, whose bytes are taken as text.
      return SqlValue(columnText(i));
  }
}

}  // namespace qiro::db
