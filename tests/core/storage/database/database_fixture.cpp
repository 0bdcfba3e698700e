/*
 * Gives the database suites a direct way to run SQL on a file and read the answer back as text.
 * Reads go through one helper, which prepares a statement, binds at most one text argument and
 * collects the rows as strings; the readers then take the first column. The connection lives
 * exactly as long as its object, so a test ends it by leaving the scope.
 */
#include "database_fixture.h"

namespace qiro::test {

RawDb::RawDb(const std::filesystem::path& file) {
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  // The application's connections write beside this one (a merge in slices,
  // the log's checkpoint): a momentary lock of theirs is waited for, as the
  // application's own connections wait, not reported as a failure.
  sqlite3_busy_timeout(db_, 5000);
}

RawDb::~RawDb() { sqlite3_close_v2(db_); }

void RawDb::exec(const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    // The message belongs to SQLite's allocator, so it is copied before it is freed and then
    // thrown.
    std::string m = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(m + " in " + sql);
  }
}

namespace {
std::vector<std::vector<std::string>> query(sqlite3* db, const std::string& sql, const char* arg = nullptr) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
  }
  // Parameters count from 1; SQLITE_TRANSIENT makes SQLite take its own copy of the text.
  if (arg) sqlite3_bind_text(s, 1, arg, -1, SQLITE_TRANSIENT);
  std::vector<std::vector<std::string>> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
      const auto* t = sqlite3_column_text(s, i);
      // An SQL NULL comes back as a null pointer and is turned into the text "NULL".
      row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(s);
  return rows;
}
}  // namespace

std::int64_t RawDb::scalar(const std::string& sql) {
  auto rows = query(db_, sql);
  return rows.empty() ? 0 : std::stoll(rows[0][0]);
}

std::vector<std::string> RawDb::strings(const std::string& sql) {
  std::vector<std::string> out;
  for (auto& r : query(db_, sql)) out.push_back(r[0]);
  return out;
}

std::vector<std::string> RawDb::columns(const std::string& table) {
  std::vector<std::string> out;
  for (auto& r : query(db_, "SELECT name FROM pragma_table_info(?)", table.c_str())) out.push_back(r[0]);
  return out;
}

std::string RawDb::columnDefinitionSql(const std::string& table) {
  auto rows = query(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", table.c_str());
  return rows.empty() ? "" : rows[0][0];
}

}  // namespace qiro::test
