#pragma once
// The typed row-table machinery shared by every generated table: column
// descriptions, present/absent values, condition expressions, and the record
// operations (column map, JSON, text form, hash, mapping from result rows,
// integrity check, DDL). Each table is described once in tables.h; everything
// here works from that description.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/storage/database/statement.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

// Date-time fields of the generated tables are TimePoints (core/utils/clock.h),
// stored as whole Unix seconds (fractions dropped) and read back as that second.

// A companion's field: absent (the column is not written) or present with a
// value, which may be null (nullopt) for a nullable column.
template <class T>
class Value {
 public:
  Value() = default;
  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Value> && std::is_constructible_v<T, U &&>)
  Value(U&& v) : present_(true), value_(std::forward<U>(v)) {}

  static Value absent() { return Value(); }
  bool present() const { return present_; }
  const T& value() const { return value_; }
  bool operator==(const Value&) const = default;

 private:
  bool present_ = false;
  T value_{};
};

namespace db {

enum class ColumnKind { Text, Integer, Boolean, DateTime };
enum class Nullability { NotNull, Nullable };

struct ColumnInfo {
  std::string_view field;       // camelCase name of records, messages and JSON
  std::string_view sql;         // snake_case SQL name
  ColumnKind kind;
  Nullability nullability;
  std::string_view defaultSql;  // SQL text of the default; empty when none

  bool nullable() const { return nullability == Nullability::Nullable; }
  bool requiredOnInsert() const { return !nullable() && defaultSql.empty(); }
};

struct TableInfo {
  std::string_view name;        // SQL table name
  std::span<const ColumnInfo> columns;
  int index;                    // position in the schema's table order
};

// The default of a column that holds the creation instant, in Unix seconds.
#define QIRO_SQL_NOW "(CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"

template <ColumnKind K>
struct KindType;
template <>
struct KindType<ColumnKind::Text> { using type = std::string; };
template <>
struct KindType<ColumnKind::Integer> { using type = std::int64_t; };
template <>
struct KindType<ColumnKind::Boolean> { using type = bool; };
template <>
struct KindType<ColumnKind::DateTime> { using type = TimePoint; };

template <ColumnKind K, Nullability N>
using FieldType = std::conditional_t<N == Nullability::Nullable, std::optional<typename KindType<K>::type>,
                                     typename KindType<K>::type>;

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- value conversions -------------------------------------------------------

inline std::int64_t toUnixSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
inline TimePoint fromUnixSeconds(std::int64_t s) { return TimePoint(std::chrono::seconds(s)); }
inline std::int64_t toEpochMillis(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

inline SqlValue toSql(const std::string& v) { return SqlValue(v); }
inline SqlValue toSql(std::int64_t v) { return SqlValue(static_cast<long long>(v)); }
inline SqlValue toSql(bool v) { return SqlValue(v); }
inline SqlValue toSql(TimePoint v) { return SqlValue(static_cast<long long>(toUnixSeconds(v))); }
template <class T>
SqlValue toSql(const std::optional<T>& v) {
  return v ? toSql(*v) : SqlValue();
}

inline void bindField(Statement& s, int i, const std::string& v) { s.bindText(i, v); }
inline void bindField(Statement& s, int i, std::int64_t v) { s.bindInt(i, v); }
inline void bindField(Statement& s, int i, bool v) { s.bindInt(i, v ? 1 : 0); }
inline void bindField(Statement& s, int i, TimePoint v) { s.bindInt(i, toUnixSeconds(v)); }
template <class T>
void bindField(Statement& s, int i, const std::optional<T>& v) {
  if (v) {
    bindField(s, i, *v);
  } else {
    s.bindNull(i);
  }
}

// Reads one cell as the column's value type; nullopt for NULL (or a value
// that cannot be read as that type).
template <class T>
std::optional<T> readCell(const SqlValue& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return v.toText();
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    return v.toInt();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto i = v.toInt()) return *i != 0;
    return std::nullopt;
  } else {
    if (auto i = v.toInt()) return fromUnixSeconds(*i);
    return std::nullopt;
  }
}

template <class T>
std::optional<T> readCell(const Statement& s, int i) {
  switch (s.columnType(i)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      if constexpr (std::is_same_v<T, std::string>) {
        return std::to_string(s.columnInt(i));
      } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return s.columnInt(i);
      } else if constexpr (std::is_same_v<T, bool>) {
        return s.columnInt(i) != 0;
      } else {
        return fromUnixSeconds(s.columnInt(i));
      }
    case SQLITE_TEXT:
      if constexpr (std::is_same_v<T, std::string>) return s.columnText(i);
      [[fallthrough]];
    default:
      return readCell<T>(s.column(i));
  }
}

// The cell of a column the query never leaves NULL, read as `readCell` reads
// it; throws DatabaseError, as QueryRow's typed reads do, when it is NULL or
// cannot be read as that type.
template <class T>
T requiredCell(const Statement& s, int i) {
  if (auto v = readCell<T>(s, i)) return std::move(*v);
  throw DatabaseError("Column \"" + s.columnName(i) + "\" is NULL or not of the expected type");
}

std::string dateTimeText(TimePoint t);  // local time, "yyyy-MM-dd HH:mm:ss.zzz"

inline void appendText(std::string& out, const std::string& v) { out += v; }
inline void appendText(std::string& out, std::int64_t v) { out += std::to_string(v); }
inline void appendText(std::string& out, bool v) { out += v ? "true" : "false"; }
inline void appendText(std::string& out, TimePoint v) { out += dateTimeText(v); }
template <class T>
void appendText(std::string& out, const std::optional<T>& v) {
  if (v) {
    appendText(out, *v);
  } else {
    out += "null";
  }
}
template <class T>
void appendText(std::string& out, const Value<T>& v) {
  if (!v.present()) {
    out += "Value.absent()";
    return;
  }
  out += "Value(";
  appendText(out, v.value());
  out += ")";
}

inline Json jsonOf(const std::string& v) { return v; }
inline Json jsonOf(std::int64_t v) { return v; }
inline Json jsonOf(bool v) { return v; }
inline Json jsonOf(TimePoint v) { return toEpochMillis(v); }
template <class T>
Json jsonOf(const std::optional<T>& v) {
  return v ? jsonOf(*v) : Json(nullptr);
}

inline std::size_t hashOf(const std::string& v) { return std::hash<std::string>{}(v); }
inline std::size_t hashOf(std::int64_t v) { return std::hash<std::int64_t>{}(v); }
inline std::size_t hashOf(bool v) { return v ? 1231 : 1237; }
inline std::size_t hashOf(TimePoint v) { return std::hash<std::int64_t>{}(v.time_since_epoch().count()); }
template <class T>
std::size_t hashOf(const std::optional<T>& v) {
  return v ? hashOf(*v) : 0x9e3779b9u;
}

// ---- conditions and ordering -----------------------------------------------

// A boolean SQL expression with its bound values, in placeholder order.
struct Expr {
  std::string sql;
  SqlArgs args;
};

Expr operator&&(Expr a, Expr b);
Expr operator||(Expr a, Expr b);
Expr operator!(Expr a);

struct OrderingTerm {
  std::string_view column;
  bool descending = false;
};

// What a typed select reads: condition, ordering, limit and offset.
struct SelectSpec {
  std::optional<Expr> where;
  std::vector<OrderingTerm> orderBy;
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
};

std::string quoted(std::string_view identifier);

// A column of a generated table, for building conditions and orderings.
template <class T>
struct Column {
  using ValueType = T;
  std::string_view name;

  Expr compare(std::string_view op, const T& v) const { return {quoted(name) + " " + std::string(op) + " ?", {toSql(v)}}; }
  Expr equals(const T& v) const { return compare("=", v); }
  Expr notEquals(const T& v) const { return compare("<>", v); }
  // Null-safe inequality: also true where the column is NULL.
  Expr isNot(const T& v) const { return compare("IS NOT", v); }
  Expr lessThan(const T& v) const { return compare("<", v); }
  Expr lessOrEqual(const T& v) const { return compare("<=", v); }
  Expr greaterThan(const T& v) const { return compare(">", v); }
  Expr greaterOrEqual(const T& v) const { return compare(">=", v); }
  Expr isNull() const { return {quoted(name) + " IS NULL", {}}; }
  Expr isNotNull() const { return {quoted(name) + " IS NOT NULL", {}}; }
  Expr isIn(const std::vector<T>& values) const { return inList("IN", values); }
  Expr isNotIn(const std::vector<T>& values) const { return inList("NOT IN", values); }
  OrderingTerm asc() const { return {name, false}; }
  OrderingTerm desc() const { return {name, true}; }

 private:
  Expr inList(std::string_view op, const std::vector<T>& values) const {
    Expr e{quoted(name) + " " + std::string(op) + " (", {}};
    for (std::size_t i = 0; i < values.size(); ++i) {
      e.sql += i ? ", ?" : "?";
      e.args.push_back(toSql(values[i]));
    }
    e.sql += ")";
    return e;
  }
};

// ---- record operations -------------------------------------------------------

// The values a write binds, in column order: (SQL column name, value).
using ColumnMap = std::vector<std::pair<std::string_view, SqlValue>>;

// Calls f(column info, field) for every field of a record or companion.
template <class R, class F>
void forEachColumn(const R& r, F&& f) {
  std::size_t i = 0;
  R::visit(r, [&](const auto& field) { f(R::Table::kColumns[i++], field); });
}

template <class R>
ColumnMap rowColumns(const R& r) {
  ColumnMap out;
  forEachColumn(r, [&](const ColumnInfo& c, const auto& v) {
    if constexpr (IsOptional<std::decay_t<decltype(v)>>::value) {
      if (!v) return;
    }
    out.emplace_back(c.sql, toSql(v));
  });
  return out;
}

template <class C>
ColumnMap companionColumns(const C& c) {
  ColumnMap out;
  forEachColumn(c, [&](const ColumnInfo& col, const auto& v) {
    if (v.present()) out.emplace_back(col.sql, toSql(v.value()));
  });
  return out;
}

template <class R>
Json recordJson(const R& r) {
  Json out = Json::object();
  forEachColumn(r, [&](const ColumnInfo& c, const auto& v) { out[std::string(c.field)] = jsonOf(v); });
  return out;
}

// "ClassName(field: value, ...)", with `extra` fields appended by the caller.
template <class R>
std::string recordText(const R& r) {
  std::string out(R::kClassName);
  out += "(";
  bool first = true;
  forEachColumn(r, [&](const ColumnInfo& c, const auto& v) {
    if (!first) out += ", ";
    first = false;
    out += c.field;
    out += ": ";
    appendText(out, v);
  });
  return out;
}

template <class R>
std::size_t recordHash(const R& r) {
  std::size_t h = 17;
  R::visit(r, [&](const auto& v) { h = h * 31 + hashOf(v); });
  return h;
}

[[noreturn]] void throwNullInNonNullable(std::string_view table, const ColumnInfo& c);

// Builds a row record from a result row keyed by column name ("prefix.column"
// when a prefix is given). A non-nullable column that is NULL or missing fails.
template <class R>
R mapRow(const QueryRow& row, std::string_view prefix = {}) {
  R r{};
  std::size_t i = 0;
  std::string key;
  R::visit(r, [&](auto& field) {
    const ColumnInfo& c = R::Table::kColumns[i++];
    const SqlValue* cell;
    if (prefix.empty()) {
      cell = row.find(c.sql);
    } else {
      key.assign(prefix).append(".").append(c.sql);
      cell = row.find(key);
    }
    using F = std::decay_t<decltype(field)>;
    if constexpr (IsOptional<F>::value) {
      field = cell ? readCell<typename F::value_type>(*cell) : std::nullopt;
    } else {
      auto v = cell ? readCell<F>(*cell) : std::nullopt;
      if (!v) throwNullInNonNullable(R::Table::kName, c);
      field = std::move(*v);
    }
  });
  return r;
}

// Builds a row record from the current row of a statement whose result
// columns are the table's columns in order, starting at `first`.
template <class R>
R mapStatementRow(const Statement& s, int first = 0) {
  R r{};
  int i = first;
  R::visit(r, [&](auto& field) {
    const int col = i++;
    using F = std::decay_t<decltype(field)>;
    if constexpr (IsOptional<F>::value) {
      field = readCell<typename F::value_type>(s, col);
    } else {
      auto v = readCell<F>(s, col);
      if (!v) throwNullInNonNullable(R::Table::kName, R::Table::kColumns[col - first]);
      field = std::move(*v);
    }
  });
  return r;
}

// The failures of the integrity check, "• field: reason" lines; empty when
// the write may go ahead.
std::string integrityFailureMessage(std::string_view textForm,
                                    const std::vector<std::pair<std::string_view, std::string_view>>& failures);
inline constexpr std::string_view kNullInNonNullable =
    "This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.";
inline constexpr std::string_view kRequiredMissing = "This value was required, but isn't present";

// Checks a companion (its present values) before a write; throws
// InvalidDataError with the message of every failing column, in column order.
template <class C>
void validateCompanion(const C& c, bool isInsert) {
  std::vector<std::pair<std::string_view, std::string_view>> failures;
  forEachColumn(c, [&](const ColumnInfo& col, const auto& v) {
    if (v.present()) {
      if constexpr (IsOptional<std::decay_t<decltype(v.value())>>::value) {
        if (!col.nullable() && !v.value()) failures.emplace_back(col.field, kNullInNonNullable);
      }
    } else if (isInsert && col.requiredOnInsert()) {
      failures.emplace_back(col.field, kRequiredMissing);
    }
  });
  if (!failures.empty()) throw InvalidDataError(integrityFailureMessage(c.toString(), failures));
}

// "CREATE TABLE IF NOT EXISTS" for a generated table: one definition per
// column (type, NOT NULL, default, the 0/1 check of booleans) and the key.
std::string createTableSql(const TableInfo& table);

}  // namespace db
}  // namespace qiro
