#pragma once
// AppDatabase: the one local SQLite database. It opens lazily on its first
// statement (create / upgrade / before-open hooks, the upgrade ladder once per
// process), offers typed operations on the fifteen generated tables and raw
// SQL for the rest, transactions, watches and a filtered stream of
// table-change notifications. The operations of each area (products and the
// stock ledger, sales, customers, ...) live in that area's store over this
// connection (stores/*.h), reached through the accessors below; this header
// only names them, so that a change to one area rebuilds that area and its
// users. Screens never include it: features reach storage through their
// `data/` classes.
//
// Every operation is called from coroutines on the UI thread and does its
// SQLite work synchronously inside them, so statements never interleave.
// The exceptions are the re-reads of watches (see `watch`) and the away
// selects: they run on a read-only connection of their own thread, and only
// their results come back to the UI thread.
//
// Transactions. A transaction body awaits only database operations: it then
// runs to its end without yielding, and no other task's statement can get in
// between. Should a body suspend on something else (a network call, a timer),
// every statement issued while it is suspended (other tasks' as well as its
// own) fails with a "busy" DatabaseError and the suspension is logged, so the
// open transaction only ever holds the body's work and the body fails rather
// than committing half of it. Write bodies as lambdas capturing by reference:
//   const bool recorded = co_await db.transaction([&]() -> Task<bool> {
//     co_await db.insert(row);
//     co_return true;
//   });
// The body is kept in the transaction's own frame while it runs.
//
// With GCC 12, build companions, select specs and argument lists in a
// statement of their own rather than inside the co_await expression:
//   const LocalSalesCompanion row{.id = id, ...};
//   co_await db.insert(row);
// (the compiler destroys a braced temporary of a co_await operand twice, and
// cannot keep an initializer list's array in a coroutine frame).
#include "core/di/ladder_flag.h"
#include "core/utils/task.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/database/change_notifications.h"
#include "core/storage/database/sql_value.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/storage/database/watch_reader.h"

namespace SQLite {
class Database;
}

namespace qiro {

class SyncQueueStore;
class ProductStore;
class SalesStore;
class CustomerStore;
class ServiceJobStore;
class HandsetStore;
class InvoiceStore;
class CatalogueStore;
class PhotoUploadStore;
class ReceiptTemplateStore;
class AdvisorCacheStore;
class StoreMemberStore;
class StoreWipe;

using db::Expr;
using db::OrderingTerm;
using db::SelectSpec;

enum class InsertMode {
  Insert,           // plain insert; a key conflict fails
  InsertOrIgnore,   // a key conflict skips the row
  InsertOrReplace,  // a key conflict deletes the old row first
  InsertOrUpdate,   // a key conflict on `id` updates the old row with the written columns
};

// Where the database file lives; empty members take the platform's documents
// and temporary directories.
struct DatabaseLocation {
  std::optional<std::filesystem::path> directory;
  std::optional<std::filesystem::path> tempDirectory;
};

// Opens the native connection; run once, on the first statement.
using ConnectionOpener = std::function<std::unique_ptr<SQLite::Database>()>;

// Reported at the start of every run of the ladder.
struct LadderRun {
  std::string_view hook;  // "create", "upgrade" or "beforeOpen"
  int from;               // version upgraded from
  int stepsRun;           // steps whose guard the version passed
};

struct AppDatabaseOptions {
  // The ladder flag to use; the process-wide one when null.
  LadderFlag* ladderFlag = nullptr;
  std::function<void(const LadderRun&)> onLadderRun;
  // A watch whose last read took at least this long is re-read off the UI
  // thread (a database file only). Half a frame: a shorter read costs the
  // window less than the trip to the reader thread and back costs the
  // watch (a credit book's 500 rows went from 1.4–1.9 to 2.3–2.9 times the
  // raw read when every re-read went there). Tests lower it to send every
  // re-read.
  std::chrono::milliseconds watchReadsAwayFrom{8};
};

class AppDatabase {
 public:
  static constexpr int schemaVersion = 38;
  static constexpr std::string_view kFileName = "qiro_app.sqlite";

  static constexpr LocalProductsTable localProducts{};
  static constexpr LocalServicesTable localServices{};
  static constexpr LocalSalesTable localSales{};
  static constexpr LocalSaleItemsTable localSaleItems{};
  static constexpr LocalExpensesTable localExpenses{};
  static constexpr SyncQueueTable syncQueue{};
  static constexpr StockHistoryTable stockHistory{};
  static constexpr PendingSalesTable pendingSales{};
  static constexpr CustomersTableTable customersTable{};
  static constexpr CreditTransactionsTableTable creditTransactionsTable{};
  static constexpr CreditPaymentsTableTable creditPaymentsTable{};
  static constexpr ChangeIousTableTable changeIousTable{};
  static constexpr LocalServiceJobsTable localServiceJobs{};
  static constexpr LocalServiceJobItemsTable localServiceJobItems{};
  static constexpr LocalServiceJobPaymentsTable localServiceJobPayments{};

  using Options = AppDatabaseOptions;

  // A connection that opens on its first statement: the file "qiro_app.sqlite"
  // in the application data folder (created readable by its owner only) with
  // SQLite's temporary directory set first.
  static ConnectionOpener _openConnection(DatabaseLocation where = {});
  static LadderFlag& processLadderFlag();

  // Does no input or output; the connection opens on the first statement.
  explicit AppDatabase(ConnectionOpener opener = _openConnection(), Options options = {});
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // ---- the stores of each area (made on first use, living as long as this) ----

  SyncQueueStore& sync();               // the sync queue, dead letters, cursors and health
  ProductStore& products();             // products and the stock ledger
  SalesStore& sales();                  // sales, refunds, the transactions ledger, expenses
  CustomerStore& customers();           // credit relinking and reversal
  ServiceJobStore& serviceJobs();       // services and service jobs
  HandsetStore& handsets();             // handset units, passports and swaps
  InvoiceStore& invoices();             // invoices and their numbering
  CatalogueStore& catalogue();          // category templates and product attributes
  PhotoUploadStore& photoUploads();     // the photo-upload queue
  ReceiptTemplateStore& receiptTemplates();
  AdvisorCacheStore& advisorCache();    // the business advisor's conversation
  StoreMemberStore& storeMembers();     // the cached member lists
  StoreWipe& storeWipe();               // removing a revoked store's data

  // ---- typed operations on the generated tables ----

  // Inserts a companion (its present values) or a whole row record; returns
  // the new row id. Runs the integrity check first. Notifies the table.
  template <class W>
  Task<std::int64_t> insert(const W& record, InsertMode mode = InsertMode::Insert);
  template <class W>
  Task<std::int64_t> insertOnConflictUpdate(const W& record) {
    return insert(record, InsertMode::InsertOrUpdate);
  }
  // Writes the companion's present values on the rows matching `where` (all
  // rows when none); returns the number of rows changed. Notifies the table.
  template <class C>
  Task<int> update(const C& companion, std::optional<Expr> where);
  // Deletes the rows matching `where` (all rows when none). Notifies the table.
  template <db::GeneratedTable T>
  Task<int> deleteWhere(const T& table, std::optional<Expr> where);
  template <db::GeneratedTable T>
  Task<std::vector<typename T::Row>> select(const T& table, SelectSpec spec = {});
  template <db::GeneratedTable T>
  Task<std::optional<typename T::Row>> selectSingle(const T& table, Expr where);
  // The same as select, read on the watches' reader thread when the
  // database is a file (here otherwise): for a read too long for the UI
  // thread. It sees what was committed when it begins.
  template <db::GeneratedTable T>
  Task<std::vector<typename T::Row>> selectAway(const T& table, SelectSpec spec = {});
  // The rows, delivered now and after every notification naming the table
  // (once however many arrived). A re-read starts on the next turn of the
  // event loop; on a database file, once a read has taken long enough to
  // be felt (options), it runs on the reader thread and its result is
  // delivered here when it is ready, unless a later read has delivered
  // meanwhile (a read the reader cannot do runs here). A re-read whose
  // result cost the UI thread 50 ms or more is paced (see scheduleReruns).
  // A failed read goes to `onError` and the watch goes on.
  template <db::GeneratedTable T>
  Watch<std::vector<typename T::Row>> watch(const T& table, SelectSpec spec,
                                            typename Watch<std::vector<typename T::Row>>::OnData onData = {},
                                            typename Watch<std::vector<typename T::Row>>::OnError onError = {},
                                            FirstRead first = FirstRead::now);
  // The same, each result passed through `map` (rows -> the delivered value).
  // The rows are handed over as an rvalue: a map may keep them without a copy.
  template <db::GeneratedTable T, class Map,
            class V = std::invoke_result_t<Map&, std::vector<typename T::Row>&&>>
  Watch<V> watchMapped(const T& table, SelectSpec spec, Map map, typename Watch<V>::OnData onData = {},
                       typename Watch<V>::OnError onError = {}, FirstRead first = FirstRead::now);

  // ---- raw SQL ----

  // Any statement; notifies nothing.
  Task<> customStatement(std::string sql, SqlArgs args = {});
  // Result rows by column name; `readsFrom` is what a watched form re-runs on.
  Task<std::vector<QueryRow>> customSelect(std::string sql, SqlArgs args = {}, TableSet readsFrom = {});
  // The same rows, read on the watches' reader thread when the database is
  // a file (here otherwise): for a read too long for the UI thread. It sees
  // what was committed when it begins, so it is no read for a transaction
  // body.
  Task<std::vector<QueryRow>> customSelectAway(std::string sql, SqlArgs args = {});
  // The rows read in place, without rows by column name in between:
  // `readRow(statement)` runs once per result row while the statement stands
  // on it and reads the cells it needs by position (db::readCell,
  // db::requiredCell). For reads that fill the caller's own map.
  template <class ReadRow>
  Task<> customSelectEach(std::string sql, SqlArgs args, ReadRow readRow);
  // The rows as records, each made in place by `readRow(statement)` as
  // above, with room made at once for about as many as the statement's last
  // read gave.
  template <class ReadRow, class R = std::invoke_result_t<ReadRow&, const db::Statement&>>
  Task<std::vector<R>> customSelectRecords(std::string sql, SqlArgs args, ReadRow readRow);
  // The same records, read on the watches' reader thread when the database
  // is a file (here otherwise), as customSelectAway reads: `readRow` owns
  // what it uses.
  template <class ReadRow, class R = std::invoke_result_t<ReadRow&, const db::Statement&>>
  Task<std::vector<R>> customSelectRecordsAway(std::string sql, SqlArgs args, ReadRow readRow);
  // Returns the number of affected rows and notifies `updates` with `kind`.
  Task<int> customUpdate(std::string sql, SqlArgs args, TableSet updates,
                                UpdateKind kind = UpdateKind::Update);
  Task<int> customInsert(std::string sql, SqlArgs args, TableSet updates);
  // Never re-runs when `readsFrom` is empty.
  Watch<std::vector<QueryRow>> watchCustomSelect(std::string sql, SqlArgs args, TableSet readsFrom,
                                                 Watch<std::vector<QueryRow>>::OnData onData = {},
                                                 Watch<std::vector<QueryRow>>::OnError onError = {});
  template <class Map, class V = std::invoke_result_t<Map&, const std::vector<QueryRow>&>>
  Watch<V> watchCustomSelectMapped(std::string sql, SqlArgs args, TableSet readsFrom, Map map,
                                   typename Watch<V>::OnData onData = {}, typename Watch<V>::OnError onError = {});
  // The rows read in place into one value, as customSelectEach reads them:
  // each read starts from `V{}` (with room for about as many rows as the last
  // read gave, when V has `reserve`) and calls `readRow(value, statement)`
  // once per result row; the value is delivered as it is. A read may run on
  // the reader thread: `readRow` owns what it uses. For a watch whose rows
  // would otherwise be copied twice (by column name, then into records).
  template <class V, class ReadRow>
  Watch<V> watchCustomSelectInto(std::string sql, SqlArgs args, TableSet readsFrom, ReadRow readRow,
                                 typename Watch<V>::OnData onData = {}, typename Watch<V>::OnError onError = {});

  // Waits until no checkpoint of the log is asked for or running; how many
  // ran so far (none for a database without a file). For tests.
  std::size_t _waitForCheckpoints();

  // Runs one statement and completes normally whatever happens.
  Task<> _safeSql(std::string sql);
  Task<> _safeSql2(std::string sql, SqlArgs args);

  // The upgrade ladder from `from` (0 runs every step).
  Task<> _runAdditiveUpgrades(int from);

  // ---- transactions and notifications ----

  // How a commit waits for the disk. `full`: it returns once the disk holds
  // the transaction. `deferred`, only for rows the server can send again (a
  // store's pull): it returns once the system holds it, and the disk takes it
  // with the next full commit or checkpoint. A power cut may then lose that
  // transaction and any later deferred one, never an earlier one, a full one
  // or part of one (the database is in write-ahead-log mode).
  enum class Durability { full, deferred };

  // Runs `body` (a callable returning Task<V>) as one transaction and
  // returns what it delivers. Commits when the body completes, rolls back
  // when it throws (and rethrows). Notifications of writes inside are
  // delivered at the commit, none on rollback. A transaction started inside a
  // running body joins it (and its durability). See the head of this file for
  // what a body may await.
  template <class Body, class V = typename std::invoke_result_t<Body&>::value_type>
  Task<V> transaction(Body body, Durability durability = Durability::full);

  // Calls `listener` after every notification naming one of the query's
  // tables (and of its kind, when given), with the matching updates.
  Subscription tableUpdates(TableUpdateQuery query,
                            std::function<void(const std::vector<TableUpdate>&)> listener);

  // Ends the connection; every later statement fails.
  Task<> close();

 private:
  struct Core;
  std::unique_ptr<Core> core_;

  Task<> runTransaction(std::function<Task<>()> body, Durability durability);
  // A watch's read: its result from a connection's statements, given about
  // how many rows the last one had. Runs on either thread: owns what it uses.
  template <class R>
  using Fetch = std::function<R(db::StatementSource&, std::size_t expectedRows)>;
  template <class R, class V>
  Watch<V> makeWatch(TableSet tables, Fetch<R> fetch, std::function<V(R&&)> map, typename Watch<V>::OnData onData,
                     typename Watch<V>::OnError onError, FirstRead first = FirstRead::now);
  // Marks watcher `id`'s read as running on the reader thread; false when
  // the database has no reader (or cannot open).
  bool beginAwayRead(std::uint64_t id);
  // The UI connection's statement cache.
  db::StatementSource& statements();
  // Runs `read` on the reader thread (here when there is none) and resumes
  // when it is done; rethrows what it threw. Fails when the database ends
  // before the read ran.
  Task<> readElsewhere(std::function<void(db::StatementSource&)> read);
  // Runs `read` on the reader thread and what it returns back on this
  // thread, unless the database ended meanwhile. `read` gets no connection
  // when the reader could not open one.
  void readAway(std::function<std::function<void()>(db::StatementSource*)> read);
  // An away read of watcher `id` ended here: how long the read took there
  // and its result here, and whether the reader failed it (the watch's
  // reads then stay on this thread).
  void readAwayDone(std::uint64_t id, std::chrono::steady_clock::duration fetchCost,
                    std::chrono::steady_clock::duration deliveryCost, bool readerFailed);
  // How long watcher `id`'s read took on this thread (what would move away).
  void noteFetchCost(std::uint64_t id, std::chrono::steady_clock::duration cost);

  // Synchronous core, used by the coroutine wrappers.
  void checkAccess();
  db::Statement& prepared(std::string_view sql);
  db::Statement& writeStatement(const db::TableInfo& table, InsertMode mode, std::uint64_t mask);
  db::Statement& updateStatement(const db::TableInfo& table, std::uint64_t mask, const std::optional<Expr>& where);
  static std::string selectSql(const db::TableInfo& table, const SelectSpec& spec);
  std::int64_t lastInsertRowid() const;
  int changes() const;
  void notify(std::vector<TableUpdate> updates);
  void scheduleReruns(std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  // `rerunAway` starts a re-read on the reader thread (false when the watch
  // has ended); the read reports back through readAwayDone.
  std::pair<std::uint64_t, Subscription> registerWatcher(TableSet tables, std::function<void()> rerun,
                                                         std::function<bool()> rerunAway);
  std::vector<QueryRow> selectNow(const std::string& sql, const SqlArgs& args);
  static std::vector<QueryRow> readQueryRows(db::StatementSource& source, const std::string& sql,
                                             const SqlArgs& args);
  int runUpdateNow(const std::string& sql, const SqlArgs& args);
  void execNow(std::string_view sql, const SqlArgs& args = {});

  template <class W>
  static std::uint64_t presenceMask(const W& record);
  template <class W>
  static int bindRecord(db::Statement& s, const W& record, int index = 1);
  template <class T>
  std::vector<typename T::Row> selectRowsNow(const SelectSpec& spec, std::size_t expectedRows = 0);
  template <class T>
  static std::vector<typename T::Row> readRows(db::Statement& s, const SelectSpec& spec, std::size_t expectedRows);
  // Steps the bound statement to its end with `onRow(s)` on every row and
  // notes how many rows it gave. A row that cannot be read (`onRow` throws)
  // resets it: it must not keep the read open.
  template <class OnRow>
  static void eachRow(db::Statement& s, OnRow& onRow);
  // The records `readRow(s)` makes of every row of the bound statement.
  template <class R, class ReadRow>
  static std::vector<R> readRecords(db::Statement& s, std::size_t expectedRows, ReadRow& readRow);

  template <class T>
  static Task<T> settled(T value) {
    co_return value;
  }
  static Task<> done() { co_return; }
  template <class T>
  static Task<T> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    if constexpr (std::is_void_v<T>) {
      co_return;
    } else {
      co_return T{};
    }
  }
  // Runs `f` now and hands its result (or its exception) over as a task.
  template <class F>
  static auto now(F&& f) -> Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    try {
      if constexpr (std::is_void_v<R>) {
        f();
        return done();
      } else {
        return settled<R>(f());
      }
    } catch (...) {
      return failed<R>(std::current_exception());
    }
  }
};

// ---- template definitions ---------------------------------------------------------

template <class W>
std::uint64_t AppDatabase::presenceMask(const W& record) {
  constexpr std::size_t n = std::size(W::Table::kColumns);
  static_assert(n < 63);
  if constexpr (db::CompanionRecord<W>) {
    std::uint64_t mask = 0, bit = 1;
    W::visit(record, [&](const auto& v) {
      if (v.present()) mask |= bit;
      bit <<= 1;
    });
    if (record.rowid.present()) mask |= std::uint64_t{1} << n;
    return mask;
  } else {
    return (std::uint64_t{1} << n) - 1;
  }
}

template <class W>
int AppDatabase::bindRecord(db::Statement& s, const W& record, int index) {
  W::visit(record, [&](const auto& v) {
    if constexpr (db::CompanionRecord<W>) {
      if (v.present()) db::bindField(s, index++, v.value());
    } else {
      db::bindField(s, index++, v);
    }
  });
  if constexpr (db::CompanionRecord<W>) {
    if (record.rowid.present()) s.bindInt(index++, record.rowid.value());
  }
  return index;
}

template <class W>
Task<std::int64_t> AppDatabase::insert(const W& record, InsertMode mode) {
  return now([&]() -> std::int64_t {
    using Table = typename W::Table;
    Table::validateIntegrity(record, true);
    checkAccess();
    auto& s = writeStatement(Table::info(), mode, presenceMask(record));
    bindRecord(s, record);
    s.run();
    const auto rowid = lastInsertRowid();
    notify({TableUpdate{std::string(Table::kName), UpdateKind::Insert}});
    return rowid;
  });
}

template <class C>
Task<int> AppDatabase::update(const C& companion, std::optional<Expr> where) {
  return now([&]() -> int {
    using Table = typename C::Table;
    Table::validateIntegrity(companion, false);
    checkAccess();
    const auto mask = presenceMask(companion);
    if (mask == 0) return 0;
    auto& s = updateStatement(Table::info(), mask, where);
    int next = bindRecord(s, companion);
    if (where) {
      for (const auto& a : where->args) s.bind(next++, a);
    }
    s.run();
    const int n = changes();
    notify({TableUpdate{std::string(Table::kName), UpdateKind::Update}});
    return n;
  });
}

template <db::GeneratedTable T>
Task<int> AppDatabase::deleteWhere(const T&, std::optional<Expr> where) {
  return now([&]() -> int {
    checkAccess();
    std::string sql = "DELETE FROM " + db::quoted(T::kName);
    if (where) sql += " WHERE " + where->sql;
    auto& s = prepared(sql);
    if (where) s.bindAll(where->args);
    s.run();
    const int n = changes();
    notify({TableUpdate{std::string(T::kName), UpdateKind::Delete}});
    return n;
  });
}

template <class T>
std::vector<typename T::Row> AppDatabase::selectRowsNow(const SelectSpec& spec, std::size_t expectedRows) {
  checkAccess();
  return readRows<T>(statements().prepared(selectSql(T::info(), spec)), spec, expectedRows);
}

template <class T>
std::vector<typename T::Row> AppDatabase::readRows(db::Statement& s, const SelectSpec& spec, std::size_t expectedRows) {
  int index = 1;
  if (spec.where) {
    for (const auto& a : spec.where->args) s.bind(index++, a);
  }
  if (spec.limit) {
    s.bindInt(index++, *spec.limit);
    if (spec.offset) s.bindInt(index++, *spec.offset);
  }
  auto map = [](const db::Statement& row) { return db::mapStatementRow<typename T::Row>(row); };
  return readRecords<typename T::Row>(s, expectedRows, map);
}

template <class OnRow>
void AppDatabase::eachRow(db::Statement& s, OnRow& onRow) {
  std::size_t rows = 0;
  try {
    for (; s.step(); ++rows) onRow(std::as_const(s));
  } catch (...) {
    s.reset();
    throw;
  }
  s.noteRowCount(rows);
}

template <class R, class ReadRow>
std::vector<R> AppDatabase::readRecords(db::Statement& s, std::size_t expectedRows, ReadRow& readRow) {
  // Without a guess (a new watch), about as many rows as this statement's
  // last read: a whole sales history is then one allocation instead of a
  // chain of doublings, each moving every row to memory fresh from the
  // system (on the reader thread, after the last read's rows were freed).
  if (expectedRows == 0 && s.lastRowCount() > 0) {
    expectedRows = s.lastRowCount() + s.lastRowCount() / 16 + 8;
  }
  std::vector<R> rows;
  rows.reserve(db::roomForRows(expectedRows));
  auto keep = [&rows, &readRow](const db::Statement& row) { rows.push_back(readRow(row)); };
  eachRow(s, keep);
  // Far fewer rows than the guess (the same statement for a smaller store):
  // the room left over is given back.
  if (rows.capacity() > 2 * rows.size() + 64) rows.shrink_to_fit();
  return rows;
}

template <class ReadRow>
Task<> AppDatabase::customSelectEach(std::string sql, SqlArgs args, ReadRow readRow) {
  return now([&] {
    checkAccess();
    auto& s = statements().prepared(sql);
    s.bindAll(args);
    eachRow(s, readRow);
  });
}

template <class ReadRow, class R>
Task<std::vector<R>> AppDatabase::customSelectRecords(std::string sql, SqlArgs args, ReadRow readRow) {
  return now([&] {
    checkAccess();
    auto& s = statements().prepared(sql);
    s.bindAll(args);
    return readRecords<R>(s, 0, readRow);
  });
}

template <class ReadRow, class R>
Task<std::vector<R>> AppDatabase::customSelectRecordsAway(std::string sql, SqlArgs args, ReadRow readRow) {
  auto records = std::make_shared<std::vector<R>>();
  std::function<void(db::StatementSource&)> read = [records, sql = std::move(sql), args = std::move(args),
                                                    readRow = std::move(readRow)](db::StatementSource& source) mutable {
    auto& s = source.prepared(sql);
    s.bindAll(args);
    *records = readRecords<R>(s, 0, readRow);
  };
  co_await readElsewhere(std::move(read));
  co_return std::move(*records);
}

template <db::GeneratedTable T>
Task<std::vector<typename T::Row>> AppDatabase::select(const T&, SelectSpec spec) {
  return now([&] { return selectRowsNow<T>(spec); });
}

template <db::GeneratedTable T>
Task<std::optional<typename T::Row>> AppDatabase::selectSingle(const T&, Expr where) {
  return now([&]() -> std::optional<typename T::Row> {
    auto rows = selectRowsNow<T>(SelectSpec{.where = std::move(where), .limit = 1});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  });
}

template <db::GeneratedTable T>
Task<std::vector<typename T::Row>> AppDatabase::selectAway(const T&, SelectSpec spec) {
  using Rows = std::vector<typename T::Row>;
  auto rows = std::make_shared<Rows>();
  std::function<void(db::StatementSource&)> read = [rows, sql = selectSql(T::info(), spec),
                                                    spec](db::StatementSource& source) {
    *rows = readRows<T>(source.prepared(sql), spec, 0);
  };
  co_await readElsewhere(std::move(read));
  co_return std::move(*rows);
}

template <class R, class V>
Watch<V> AppDatabase::makeWatch(TableSet tables, Fetch<R> fetch, std::function<V(R&&)> map,
                                typename Watch<V>::OnData onData, typename Watch<V>::OnError onError,
                                FirstRead first) {
  using State = typename Watch<V>::State;
  using WatchClock = std::chrono::steady_clock;
  // What the reads of one watch share, on the UI thread.
  struct Reads {
    Fetch<R> fetch;
    std::function<V(R&&)> map;
    std::uint64_t watcher = 0;
    // A re-read expects about as many rows as the last result had, with
    // room for a few more, so one added row does not move them all.
    std::size_t lastRows = 0;
    // Reads are numbered as they start; a result is delivered only when no
    // later read has delivered first (an away read may end after one here).
    std::uint64_t started = 0;
    std::uint64_t delivered = 0;
    std::size_t expected() const { return lastRows == 0 ? 0 : lastRows + lastRows / 16 + 8; }
    // Maps and delivers read `number`'s rows; a failed map goes to the watch.
    void deliver(State& s, std::uint64_t number, R rows) {
      if (number <= delivered) return;
      delivered = number;
      lastRows = rows.size();
      std::optional<V> value;
      try {
        value.emplace(map(std::move(rows)));
      } catch (...) {
        s.fail(std::current_exception());
        return;
      }
      s.deliver(std::move(*value));
    }
  };
  auto state = std::make_shared<State>();
  state->onData = std::move(onData);
  state->onError = std::move(onError);
  auto reads = std::make_shared<Reads>(Reads{.fetch = std::move(fetch), .map = std::move(map)});
  std::weak_ptr<State> weak = state;
  state->refresh = [this, weak, reads] {
    auto s = weak.lock();
    if (!s || s->ended) return;
    const std::uint64_t number = ++reads->started;
    std::optional<R> rows;
    try {
      checkAccess();
      const auto began = WatchClock::now();
      rows.emplace(reads->fetch(statements(), reads->expected()));
      noteFetchCost(reads->watcher, WatchClock::now() - began);
    } catch (...) {
      reads->delivered = std::max(reads->delivered, number);
      s->fail(std::current_exception());
      return;
    }
    reads->deliver(*s, number, std::move(*rows));
  };
  std::function<bool()> rerunAway = [this, weak, reads]() -> bool {
    auto s = weak.lock();
    if (!s || s->ended) return false;
    const std::uint64_t number = ++reads->started;
    readAway([this, weak, reads, number, fetch = reads->fetch,
              expected = reads->expected()](db::StatementSource* source) -> std::function<void()> {
      // On the reader thread: only `fetch` and the result are touched here.
      struct Result {
        std::optional<R> rows;
        std::exception_ptr error;
        WatchClock::duration cost{};
      };
      auto result = std::make_shared<Result>();
      const auto began = WatchClock::now();
      try {
        if (!source) throw DatabaseError("The watched reads have no connection of their own");
        result->rows.emplace(fetch(*source, expected));
      } catch (...) {
        result->error = std::current_exception();
      }
      result->cost = WatchClock::now() - began;
      return [this, weak, reads, number, result] {
        // Back on the UI thread.
        const auto began = WatchClock::now();
        const bool readerFailed = result->error != nullptr;
        if (auto s = weak.lock(); s && !s->ended) {
          if (readerFailed) {
            s->refresh();  // read here instead, which reports a failure as every read does
          } else {
            reads->deliver(*s, number, std::move(*result->rows));
          }
        }
        readAwayDone(reads->watcher, result->cost, WatchClock::now() - began, readerFailed);
      };
    });
    return true;
  };
  // A watch that declares no tables is never re-run.
  auto [id, registration] = registerWatcher(
      std::move(tables),
      [weak] {
        if (auto s = weak.lock(); s && s->refresh) s->refresh();
      },
      rerunAway);
  reads->watcher = id;
  state->registration = std::move(registration);
  if (first == FirstRead::away && beginAwayRead(id)) {
    rerunAway();
  } else {
    state->refresh();
  }
  return Watch<V>(std::move(state));
}

template <db::GeneratedTable T, class Map, class V>
Watch<V> AppDatabase::watchMapped(const T&, SelectSpec spec, Map map, typename Watch<V>::OnData onData,
                                  typename Watch<V>::OnError onError, FirstRead first) {
  using Rows = std::vector<typename T::Row>;
  Fetch<Rows> fetch = [sql = selectSql(T::info(), spec), spec](db::StatementSource& source, std::size_t expected) {
    return readRows<T>(source.prepared(sql), spec, expected);
  };
  std::function<V(Rows&&)> mapped = [map = std::move(map)](Rows&& rows) mutable { return map(std::move(rows)); };
  return makeWatch<Rows, V>(TableSet{std::string(T::kName)}, std::move(fetch), std::move(mapped), std::move(onData),
                            std::move(onError), first);
}

template <db::GeneratedTable T>
Watch<std::vector<typename T::Row>> AppDatabase::watch(const T& table, SelectSpec spec,
                                                       typename Watch<std::vector<typename T::Row>>::OnData onData,
                                                       typename Watch<std::vector<typename T::Row>>::OnError onError,
                                                       FirstRead first) {
  using Rows = std::vector<typename T::Row>;
  return watchMapped(table, std::move(spec), [](Rows&& rows) { return std::move(rows); }, std::move(onData),
                     std::move(onError), first);
}

template <class Map, class V>
Watch<V> AppDatabase::watchCustomSelectMapped(std::string sql, SqlArgs args, TableSet readsFrom, Map map,
                                              typename Watch<V>::OnData onData, typename Watch<V>::OnError onError) {
  using Rows = std::vector<QueryRow>;
  Fetch<Rows> fetch = [sql = std::move(sql), args = std::move(args)](db::StatementSource& source, std::size_t) {
    return readQueryRows(source, sql, args);
  };
  std::function<V(Rows&&)> mapped = [map = std::move(map)](Rows&& rows) mutable {
    const Rows& read = rows;
    return map(read);
  };
  return makeWatch<Rows, V>(std::move(readsFrom), std::move(fetch), std::move(mapped), std::move(onData),
                            std::move(onError));
}

template <class V, class ReadRow>
Watch<V> AppDatabase::watchCustomSelectInto(std::string sql, SqlArgs args, TableSet readsFrom, ReadRow readRow,
                                            typename Watch<V>::OnData onData, typename Watch<V>::OnError onError) {
  Fetch<V> fetch = [sql = std::move(sql), args = std::move(args), readRow = std::move(readRow)](
                       db::StatementSource& source, std::size_t expectedRows) {
    auto& s = source.prepared(sql);
    s.bindAll(args);
    V value{};
    if constexpr (requires { value.reserve(expectedRows); }) {
      if (expectedRows == 0 && s.lastRowCount() > 0) expectedRows = s.lastRowCount() + s.lastRowCount() / 16 + 8;
      value.reserve(db::roomForRows(expectedRows));
    }
    auto onRow = [&value, &readRow](const db::Statement& row) { readRow(value, row); };
    eachRow(s, onRow);
    return value;
  };
  std::function<V(V&&)> keep = [](V&& value) { return std::move(value); };
  return makeWatch<V, V>(std::move(readsFrom), std::move(fetch), std::move(keep), std::move(onData),
                         std::move(onError));
}

template <class Body, class V>
Task<V> AppDatabase::transaction(Body body, Durability durability) {
  if constexpr (std::is_void_v<V>) {
    std::function<Task<>()> run = [&body]() -> Task<> { return body(); };
    co_await runTransaction(std::move(run), durability);
  } else {
    std::optional<V> result;
    std::function<Task<>()> run = [&body, &result]() -> Task<> { result.emplace(co_await body()); };
    co_await runTransaction(std::move(run), durability);
    co_return std::move(*result);
  }
}

}  // namespace qiro
