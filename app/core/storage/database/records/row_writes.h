#pragma once
// Writes described once per table: each column says where its value comes
// from when the device writes a row map and when a pull merges a server
// record (camelCase keys), and whether it takes the new value on a key
// conflict. The statement and its bound values are both built from that one
// description, so they cannot drift apart.
#include "core/utils/task.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/change_notifications.h"
#include "core/storage/database/records/local_rows.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/json.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::db {

enum class Source {
  Skip,         // not written: the column keeps its default, or its stored value on a conflict
  Text,         // local: as given; pulled: the text form of the value (null stays null)
  Integer,      // local: as given; pulled: coerced to an integer; 0 when absent
  Amount,       // as Integer, within the money bound: beyond it the write is refused (money::AmountOutOfBounds)
  Price,        // as Amount, and 0 or more (a value, a price): below 0 the write is refused too
  Real,         // local: as given; pulled: a number (anything else fails); 0 when absent
  Json,         // local: the JSON text as given; pulled: the value encoded as JSON
  Millis,       // local: as given; pulled: epoch milliseconds of a number or an ISO-8601 text, else null
  MillisOrNow,  // as Millis, the time of the write when that gives null
  Iso,          // pulled: an ISO-8601 date-time text as epoch milliseconds (a bare number gives null)
  IsoOrNow,     // local: as given; pulled: as Iso; the time of the write when that gives null
  KeyOrOwner,   // local: as given; pulled: the text form of the value, else the owner (the store pulled)
  Owner,        // the owner given to the write (the store pulled, the invoice of a line)
  Now,          // the time of the write
};

// The text a Text or Json column takes when the value is absent, if any;
// `pulledOnly` keeps it from device writes, which then write NULL.
struct Fallback {
  const char* text = nullptr;
  bool pulledOnly = false;
};

struct ColumnSource {
  std::string_view column;
  std::string_view key;  // key of a server record; a row map uses the column name
  Source local;
  Source pulled;
  Fallback fallback;
  bool localReplaces;   // a device write updates it on a key conflict
  bool pulledReplaces;  // a pull updates it on a key conflict (of a row still "synced")
};

enum class Writer { Local, Pulled };

// Statement of one write of `columns` into `table`:
// - Local: new rows "pending_create"; with a conflict key, a conflict sets the
//   replaced columns and "pending_update".
// - Pulled: new rows "synced"; with a conflict key, a conflict sets the
//   replaced columns only while the stored row is "synced".
// `orReplace` makes it an INSERT OR REPLACE (no conflict key, no status).
struct RowWrite {
  std::string_view table;
  std::string_view conflictKey;  // empty: a plain insert
  std::span<const ColumnSource> columns;
  Writer writer;
  bool withSyncStatus = true;
  bool orReplace = false;
};

std::string writeSql(const RowWrite& plan);
SqlArgs localArgs(const RowWrite& plan, const RowMap& row, std::int64_t nowMillis);
SqlArgs pulledArgs(const RowWrite& plan, const Json& record, const std::string& owner, std::int64_t nowMillis);

// Writes a row map made on the device with one statement; announces the
// tables given (none by default).
Task<> writeLocal(AppDatabase& db, const RowWrite& plan, RowMap row, TableSet announced = {});

// Epoch milliseconds of a server value: an integer unchanged, anything else
// read from its text form as an ISO-8601 date or date-time (local time
// without a zone); nullopt for null and for text that does not parse.
std::optional<std::int64_t> epochMillisOrNull(const Json& value);

// Which records of a pull are merged: those with a non-empty text form under
// `key` and, when `required` is set, a value under it.
struct PulledRecords {
  RowWrite plan;
  std::string_view key;
  std::string_view required;
};

// Called after a record changed a row, inside the pull's transaction, with
// the record's key text.
using AfterPulledRow = std::function<Task<>(const std::string& key, const Json& record)>;

// The merge of a pull: nothing for an empty list, else one transaction over
// the records in order, one statement each; a record with an amount beyond
// the money bound is skipped. Returns the number of rows the
// statements changed. The tables in `announced` are announced once, at the
// commit (none by default: such a pull re-runs no watched query).
Task<int> mergePulled(AppDatabase& db, const PulledRecords& what, std::string storeId,
                             std::vector<Json> records, AfterPulledRow after = {}, TableSet announced = {});

// The first row of a query, or nullopt.
Task<std::optional<QueryRow>> selectFirst(AppDatabase& db, std::string sql, SqlArgs args);

}  // namespace qiro::db
