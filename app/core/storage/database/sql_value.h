#pragma once
// Values that cross the SQLite boundary: bound arguments, result cells and
// result rows read by column name, plus the errors of the database layer.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qiro {

// One SQL value: NULL, a 64-bit integer, a real or a text.
class SqlValue {
 public:
  using Storage = std::variant<std::monostate, std::int64_t, double, std::string>;

  SqlValue() = default;
  SqlValue(std::nullptr_t) {}
  SqlValue(std::nullopt_t) {}
  SqlValue(int v) : v_(std::int64_t{v}) {}
  SqlValue(long v) : v_(std::int64_t{v}) {}
  SqlValue(long long v) : v_(static_cast<std::int64_t>(v)) {}
  SqlValue(bool v) : v_(std::int64_t{v ? 1 : 0}) {}
  SqlValue(double v) : v_(v) {}
  SqlValue(std::string v) : v_(std::move(v)) {}
  SqlValue(std::string_view v) : v_(std::string(v)) {}
  SqlValue(const char* v) : v_(std::string(v)) {}
  template <class T>
  SqlValue(const std::optional<T>& v) {
    if (v) *this = SqlValue(*v);
  }

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool isReal() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  const Storage& storage() const { return v_; }

  // Integer reads accept an integer, a real (truncated) or a numeric text;
  // anything else (NULL included) is nullopt.
  std::optional<std::int64_t> toInt() const;
  std::optional<double> toReal() const;
  // Text reads give the text, or the text form of a number; NULL is nullopt.
  std::optional<std::string> toText() const;

  bool operator==(const SqlValue&) const = default;

 private:
  Storage v_;
};

using SqlArgs = std::vector<SqlValue>;

// A failure of the database: SQLite's error, a closed connection, a failed
// opening. `code()` is SQLite's result code when there is one, else -1.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& message, int code = -1)
      : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// A typed write refused before any SQL ran (the integrity check).
class InvalidDataError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One result row: column names (shared by every row of one result) and values.
class QueryRow {
 public:
  using Names = std::shared_ptr<const std::vector<std::string>>;
  QueryRow(Names names, std::vector<SqlValue> values)
      : names_(std::move(names)), values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  const std::vector<std::string>& names() const { return *names_; }
  const std::vector<SqlValue>& values() const { return values_; }

  // The cell under that column name, or nullptr when the row has none.
  const SqlValue* find(std::string_view column) const;
  bool has(std::string_view column) const { return find(column) != nullptr; }
  // The cell; throws DatabaseError when the column is missing.
  const SqlValue& at(std::string_view column) const;

  // Typed reads. The plain forms throw DatabaseError on a missing column or
  // a NULL; the optional forms give nullopt for both.
  std::int64_t readInt(std::string_view column) const;
  std::string readText(std::string_view column) const;
  double readReal(std::string_view column) const;
  bool readBool(std::string_view column) const;  // 0 is false, any other number true
  std::optional<std::int64_t> readOptionalInt(std::string_view column) const;
  std::optional<std::string> readOptionalText(std::string_view column) const;

 private:
  Names names_;
  std::vector<SqlValue> values_;
};

}  // namespace qiro
