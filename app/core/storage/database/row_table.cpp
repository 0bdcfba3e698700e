/*
 * Builds the SQL fragments, error text and CREATE statements that the templates in the header
 * share. A condition travels as text plus bound values, and both must be merged in the same order.
 * Identifiers pass through quoted, while column defaults go into the DDL as raw SQL.
 */
#include "core/storage/database/row_table.h"

#include <QDateTime>

namespace qiro::db {

namespace {
// The parentheses keep each operand whole whatever it contains: x OR y joined by AND with z gives
// (x OR y) AND (z).
Expr joined(Expr a, std::string_view op, Expr b) {
  Expr e{"(" + a.sql + ") " + std::string(op) + " (" + b.sql + ")", std::move(a.args)};
  // Values of b follow those of a, as their placeholders do in the text; another order would bind
  // them to the wrong question marks.
  e.args.insert(e.args.end(), std::make_move_iterator(b.args.begin()), std::make_move_iterator(b.args.end()));
  return e;
}
}  // namespace

Expr operator&&(Expr a, Expr b) { return joined(std::move(a), "AND", std::move(b)); }
Expr operator||(Expr a, Expr b) { return joined(std::move(a), "OR", std::move(b)); }
Expr operator!(Expr a) { return {"NOT (" + a.sql + ")", std::move(a.args)}; }

std::string quoted(std::string_view identifier) {
  std::string out = "\"";
  for (char ch : identifier) {
    // An embedded quote is doubled, so a"b becomes "a""b".
    if (ch == '"') out += '"';
    out += ch;
  }
  out += '"';
  return out;
}

std::string dateTimeText(TimePoint t) {
  const auto ms = toEpochMillis(t);
  return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
}

void throwNullInNonNullable(std::string_view table, const ColumnInfo& c) {
  throw DatabaseError("Null or unreadable value in the non-nullable column " + std::string(table) + "." +
                      std::string(c.sql));
}

std::string integrityFailureMessage(std::string_view textForm,
                                    const std::vector<std::pair<std::string_view, std::string_view>>& failures) {
  std::string out = "Sorry, ";
  out += textForm;
  out += " cannot be used for that because: \n";
  for (const auto& [field, reason] : failures) {
    out += "\u2022 ";
    out += field;
    out += ": ";
    out += reason;
    out += "\n";
  }
  return out;
}

std::string createTableSql(const TableInfo& table) {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(table.name) + " (";
  for (const auto& c : table.columns) {
    sql += quoted(c.sql);
    sql += c.kind == ColumnKind::Text ? " TEXT" : " INTEGER";
    if (!c.nullable()) sql += " NOT NULL";
    if (!c.defaultSql.empty()) {
      sql += " DEFAULT ";
      sql += c.defaultSql;
    }
    if (c.kind == ColumnKind::Boolean) sql += " CHECK (" + quoted(c.sql) + " IN (0, 1))";
    sql += ", ";
  }
  // Each column leaves a trailing comma for this clause, which needs a column named id.
  sql += "PRIMARY KEY (\"id\"))";
  return sql;
}

}  // namespace qiro::db
