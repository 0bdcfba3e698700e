/*
 * Turns a column plan into one SQL statement with its bound values and runs it. writeSql puts down
 * one "?" per column that is not skipped, and localArgs or pulledArgs walks the same columns in
 * the same order, so values and marks meet by position. writeLocal does this once for a device
 * row; mergePulled builds the statement once and binds it anew for each record inside one
 * transaction. The plan's writer must match the argument builder used, since it selects which
 * columns the statement skips.
 */
#include "core/storage/database/records/row_writes.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "core/utils/json_read.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"

namespace qiro::db {

namespace {

Source sourceOf(const ColumnSource& c, Writer w) { return w == Writer::Local ? c.local : c.pulled; }
bool replaces(const ColumnSource& c, Writer w) { return w == Writer::Local ? c.localReplaces : c.pulledReplaces; }

// A default SqlValue is NULL, so a column without a usable fallback still yields a value and keeps
// its position.
SqlValue fallbackOf(const ColumnSource& c, Writer w) {
  if (!c.fallback.text || (w == Writer::Local && c.fallback.pulledOnly)) return SqlValue();
  return SqlValue(c.fallback.text);
}

std::optional<std::int64_t> isoMillis(const JsonField& f) {
  const auto t = f.lenientTimeOfTextForm();
  if (!t) return std::nullopt;
  return t->millisSinceEpoch();
}

SqlValue orNow(std::optional<std::int64_t> millis, std::int64_t now) {
  return SqlValue(static_cast<long long>(millis.value_or(now)));
}

}  // namespace

// For a pulled plan on table t with key id, and columns id (not replaced) and name (replaced), the
// result inserts id, name and sync_status, then on a conflict sets name = excluded.name where
// t.sync_status is still the synced one. The status is written into the text, so it has no "?" and
// no bound value.
std::string writeSql(const RowWrite& plan) {
  std::string names, marks, updates;
  for (const auto& c : plan.columns) {
    if (sourceOf(c, plan.writer) == Source::Skip) continue;
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += c.column;
    marks += "?";
    // A column left out here is still inserted with a new row but keeps its stored value on a
    // conflict. A plan with a conflict key needs at least one replaced column, because the SET
    // list begins with them.
    if (replaces(c, plan.writer)) {
      if (!updates.empty()) updates += ", ";
      updates += std::string(c.column) + " = excluded." + std::string(c.column);
    }
  }
  const bool local = plan.writer == Writer::Local;
  if (plan.withSyncStatus) {
    names += ", sync_status";
    marks += ", ";
    marks += sync::sql(local ? sync::RowSyncStatus::PendingCreate : sync::RowSyncStatus::Synced);
  }
  std::string sql = plan.orReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ";
  sql += std::string(plan.table) + " (" + names + ") VALUES (" + marks + ")";
  if (plan.conflictKey.empty()) return sql;

  sql += " ON CONFLICT(" + std::string(plan.conflictKey) + ") DO UPDATE SET " + updates;
  if (plan.withSyncStatus) {
    if (local) {
      sql += ", sync_status = ";
      sql += sync::sql(sync::RowSyncStatus::PendingUpdate);
    } else {
      // The table name makes this test read the stored row, not the incoming one. When it fails,
      // the statement changes nothing, so a pull leaves local edits alone and mergePulled counts 0
      // for that record.
      sql += " WHERE " + std::string(plan.table) + ".sync_status = ";
      sql += sync::sql(sync::RowSyncStatus::Synced);
    }
  }
  return sql;
}

SqlArgs localArgs(const RowWrite& plan, const RowMap& row, std::int64_t nowMillis) {
  SqlArgs args;
  for (const auto& c : plan.columns) {
    const Source source = c.local;
    if (source == Source::Skip) continue;
    if (source == Source::Now) {
      args.emplace_back(static_cast<long long>(nowMillis));
      continue;
    }
    const auto it = row.find(c.column);
    const bool given = it != row.end() && !it->second.isNull();
    if (given) {
      if (source == Source::Amount || source == Source::Price) {
        const auto amount = it->second.toInt();
        const money::AmountRange range = source == Source::Price ? money::kNotNegative : money::kAnyAmount;
        // Thrown while the values are still being collected, so writeLocal has not run any
        // statement yet. A price of -1 stops here, while a NULL price does not reach this check
        // and becomes 0.
        if (!amount || !range.contains(*amount)) throw money::AmountOutOfBounds(std::string(c.column), range);
      }
      args.push_back(it->second);
    } else if (source == Source::Integer || source == Source::Amount || source == Source::Price ||
               source == Source::Real) {
      args.emplace_back(0);
    } else if (source == Source::MillisOrNow || source == Source::IsoOrNow) {
      args.emplace_back(static_cast<long long>(nowMillis));
    } else {
      // Owner and KeyOrOwner end here as well: a device write is given no owner, so the row map
      // itself must carry that column.
      args.push_back(fallbackOf(c, plan.writer));
    }
  }
  return args;
}

SqlArgs pulledArgs(const RowWrite& plan, const Json& record, const std::string& owner, std::int64_t nowMillis) {
  const JsonReader r(record);
  SqlArgs args;
  for (const auto& c : plan.columns) {
    const JsonField f = r[c.key];
    switch (c.pulled) {
      case Source::Skip:
        // This continues the column loop, not just the switch, and adds no value, matching the
        // mark that writeSql left out.
        continue;
      case Source::Text:
        args.push_back(f.present() ? SqlValue(*f.textForm()) : fallbackOf(c, plan.writer));
        break;
      case Source::Integer:
        args.emplace_back(static_cast<long long>(f.coercedInt().value_or(0)));
        break;
      case Source::Amount:
        args.emplace_back(static_cast<long long>(f.amount().value_or(0)));  // AmountOutOfBounds beyond the bound
        break;
      case Source::Price:
        args.emplace_back(static_cast<long long>(f.amount(money::kNotNegative).value_or(0)));
        break;
      case Source::Real:
        args.emplace_back(f.optionalNumber().value_or(0.0));
        break;
      case Source::Json:
        args.push_back(f.present() ? SqlValue(json::dump(*f.raw())) : fallbackOf(c, plan.writer));
        break;
      case Source::Millis:
        args.emplace_back(f.present() ? epochMillisOrNull(*f.raw()) : std::nullopt);
        break;
      case Source::MillisOrNow:
        args.push_back(orNow(f.present() ? epochMillisOrNull(*f.raw()) : std::nullopt, nowMillis));
        break;
      case Source::Iso:
        args.emplace_back(isoMillis(f));
        break;
      case Source::IsoOrNow:
        args.push_back(orNow(isoMillis(f), nowMillis));
        break;
      case Source::KeyOrOwner:
        args.emplace_back(f.present() ? *f.textForm() : owner);
        break;
      case Source::Owner:
        args.emplace_back(owner);
        break;
      case Source::Now:
        args.emplace_back(static_cast<long long>(nowMillis));
        break;
    }
  }
  return args;
}

// The plan and the database are held by reference across the await, so both must outlive the task;
// the row is the task's own copy.
Task<> writeLocal(AppDatabase& db, const RowWrite& plan, RowMap row, TableSet announced) {
  const std::string sql = writeSql(plan);
  const SqlArgs args = localArgs(plan, row, clock().nowMillis());
  co_await db.customUpdate(sql, args, std::move(announced), UpdateKind::Insert);
}

// The integer 1704067200000 comes back as it is, and the text "2024-01-01T00:00:00Z" gives the
// same number.
std::optional<std::int64_t> epochMillisOrNull(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number_integer()) {
    if (auto n = JsonField(&value, "").coercedInt()) return n;
  }
  return isoMillis(JsonField(&value, ""));
}

Task<int> mergePulled(AppDatabase& db, const PulledRecords& what, std::string storeId,
                             std::vector<Json> records, AfterPulledRow after, TableSet announced) {
  if (records.empty()) co_return 0;
  const std::string sql = writeSql(what.plan);
  int changed = 0;
  // The body captures locals by reference, which holds because this coroutine stays suspended,
  // with its frame alive, until the transaction is done.
  co_await db.transaction([&]() -> Task<> {
    for (const auto& record : records) {
      if (!record.is_object()) continue;
      const JsonReader r(record);
      const auto key = r[what.key].textForm();
      if (!key || key->empty()) continue;
      if (!what.required.empty() && !r[what.required].present()) continue;
      SqlArgs args;
      try {
        // Only an amount out of bounds is forgiven per record, and it is caught before the
        // record's statement runs, so nothing of it needs undoing. Any other exception from here
        // ends the whole merge.
        args = pulledArgs(what.plan, record, storeId, clock().nowMillis());
      } catch (const money::AmountOutOfBounds& e) {
        logLine("InitialSync", "record " + *key + " skipped: " + e.what());
        continue;
      }
      const int n = co_await db.customUpdate(sql, args, announced);
      changed += n;
      // A record whose stored row was not overwritten gets no follow-up, so work hanging on it
      // does not run for values that were never stored.
      if (n > 0 && after) co_await after(*key, record);
    }
  });
  co_return changed;
}

// The whole result is fetched before the first row is taken, so a query that can match many rows
// should limit itself.
Task<std::optional<QueryRow>> selectFirst(AppDatabase& db, std::string sql, SqlArgs args) {
  auto rows = co_await db.customSelect(std::move(sql), std::move(args));
  if (rows.empty()) co_return std::nullopt;
  co_return std::move(rows.front());
}

}  // namespace qiro::db
