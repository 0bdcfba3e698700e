#include "core/storage/database/app_database.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStandardPaths>
#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QTimer>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>

#include "core/storage/database/schema_ladder.h"
#include "core/storage/database/wal_checkpointer.h"
#include "core/storage/database/watch_reader.h"
#include "core/storage/database/stores/advisor_cache_store.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/customer_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/store_member_store.h"
#include "core/storage/database/stores/store_wipe.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/utils/clock.h"
#include "core/utils/data_folder.h"
#include "core/utils/event_loop_turns.h"
#include "core/utils/log.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qiro {

namespace {

constexpr std::string_view kClosedMessage =
    "This database was closed and cannot be re-opened; create a new database connection instead.";
constexpr std::string_view kBusyMessage =
    "The database is busy: a transaction is waiting for something other than the database.";
constexpr std::size_t kStatementCacheLimit = 512;

enum class OpenState { Created, Open, Failed, Closed };

// Points SQLite's temporary files at `dir`. The value must come from
// sqlite3_mprintf and may only change while no other thread uses SQLite;
// everything runs on the UI thread.
void setSqliteTempDirectory(const std::filesystem::path& dir) {
  const std::string wanted = dir.string();
  if (sqlite3_temp_directory && wanted == sqlite3_temp_directory) return;
  char* previous = sqlite3_temp_directory;
  sqlite3_temp_directory = sqlite3_mprintf("%s", wanted.c_str());
  sqlite3_free(previous);
}

// Creates a missing database file readable and writable by its owner only.
// SQLite gives its journal and WAL files the mode of the database file.
void createPrivateFile(const std::filesystem::path& file) {
#ifndef _WIN32
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno == EEXIST) return;
  throw DatabaseError("Cannot create the database file: " + std::string(std::strerror(errno)));
#else
  QFile f(QString::fromStdString(file.string()));
  if (f.exists()) return;
  if (!f.open(QIODevice::WriteOnly)) {
    throw DatabaseError("Cannot create the database file: " + f.errorString().toStdString());
  }
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

// The application's private folder (see data_folder.h).
std::filesystem::path dataDirectory() {
  auto dir = applicationDataFolder();
  if (dir.empty()) throw DatabaseError("The platform reports no application data directory");
  return dir;
}

std::filesystem::path platformDirectory(QStandardPaths::StandardLocation where, std::string_view what) {
  const QString dir = QStandardPaths::writableLocation(where);
  if (dir.isEmpty()) throw DatabaseError("The platform reports no " + std::string(what) + " directory");
  return std::filesystem::path(dir.toStdString());
}

}  // namespace

struct AppDatabase::Core {
  ConnectionOpener opener;
  Options options;
  std::unique_ptr<SQLite::Database> connection;
  // The log's checkpoints, off the UI thread (file databases only).
  std::unique_ptr<db::WalCheckpointer> checkpointer;
  // The long re-reads of watches, off the UI thread (file databases only).
  std::unique_ptr<db::WatchReader> reader;
  bool readerFailureLogged = false;
  OpenState state = OpenState::Created;
  std::exception_ptr openError;

  std::unordered_map<std::string, std::unique_ptr<db::Statement>> statements;
  // The statement cache as a source for reads that run on either connection.
  struct UiStatements final : db::StatementSource {
    AppDatabase* db = nullptr;
    db::Statement& prepared(std::string_view sql) override { return db->prepared(sql); }
  } uiStatements;
  std::unordered_map<std::uint64_t, db::Statement*> writes;  // by table, mode and columns

  bool inTransaction = false;
  int zone = 0;  // > 0 while a transaction body runs without having suspended
  std::vector<TableUpdate> pending;

  struct Listener {
    TableUpdateQuery query;
    std::function<void(const std::vector<TableUpdate>&)> callback;
  };
  struct Watcher {
    TableSet tables;
    std::function<void()> rerun;
    std::function<bool()> rerunAway;
    bool dirty = false;
    bool away = false;          // a re-read runs on the reader thread
    bool readerFailed = false;  // its reads stay on the UI thread
    // How long its last read took, without what its result cost here.
    std::chrono::steady_clock::duration fetchCost{};
    // How long its last re-read held the UI thread and when it ended (see
    // scheduleReruns).
    std::chrono::steady_clock::duration cost{};
    std::chrono::steady_clock::time_point ranAt{};
  };
  std::uint64_t nextId = 1;
  std::map<std::uint64_t, Listener> listeners;
  std::map<std::uint64_t, Watcher> watchers;
  bool rerunScheduled = false;
  std::chrono::steady_clock::time_point rerunAt{};  // of the scheduled pass
  // Context of the queued re-runs: they die with the database.
  QObject scheduler;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // The stores of each area, made on first use.
  std::unique_ptr<SyncQueueStore> sync;
  std::unique_ptr<ProductStore> products;
  std::unique_ptr<SalesStore> sales;
  std::unique_ptr<CustomerStore> customers;
  std::unique_ptr<ServiceJobStore> serviceJobs;
  std::unique_ptr<HandsetStore> handsets;
  std::unique_ptr<InvoiceStore> invoices;
  std::unique_ptr<CatalogueStore> catalogue;
  std::unique_ptr<PhotoUploadStore> photoUploads;
  std::unique_ptr<ReceiptTemplateStore> receiptTemplates;
  std::unique_ptr<AdvisorCacheStore> advisorCache;
  std::unique_ptr<StoreMemberStore> storeMembers;
  std::unique_ptr<StoreWipe> storeWipe;

  sqlite3* handle() const { return connection->getHandle(); }

  // Waits for the checkpoint that may be reading the file and takes the
  // log back; before the connection ends.
  void stopCheckpoints() {
    if (checkpointer && connection) db::WalCheckpointer::detach(handle());
    checkpointer.reset();
  }
  // Waits for the running away read; the queued ones are dropped.
  void stopReader() { reader.reset(); }
  void closeConnection() {
    stopReader();
    stopCheckpoints();
    connection.reset();
  }

  void clearStatements() {
    writes.clear();
    statements.clear();
  }
};

ConnectionOpener AppDatabase::_openConnection(DatabaseLocation where) {
  return [where]() -> std::unique_ptr<SQLite::Database> {
    const auto dir = where.directory ? *where.directory : dataDirectory();
    const auto temp = where.tempDirectory ? *where.tempDirectory
                                          : platformDirectory(QStandardPaths::TempLocation, "temporary");
    setSqliteTempDirectory(temp);
    const auto file = dir / std::string(kFileName);
    createPrivateFile(file);
    try {
      return std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const SQLite::Exception& e) {
      throw DatabaseError(e.what(), e.getErrorCode());
    }
  };
}

LadderFlag& AppDatabase::processLadderFlag() { return qiro::processLadderFlag(); }

AppDatabase::AppDatabase(ConnectionOpener opener, Options options) : core_(std::make_unique<Core>()) {
  core_->uiStatements.db = this;
  core_->opener = std::move(opener);
  core_->options = std::move(options);
}

AppDatabase::~AppDatabase() {
  *core_->alive = false;
  core_->stopReader();
  core_->clearStatements();
  core_->stopCheckpoints();
}

// ---- the stores -------------------------------------------------------------------

namespace {
template <class S>
S& lazily(std::unique_ptr<S>& store, AppDatabase& db) {
  if (!store) store = std::make_unique<S>(db);
  return *store;
}
}  // namespace

SyncQueueStore& AppDatabase::sync() { return lazily(core_->sync, *this); }
ProductStore& AppDatabase::products() { return lazily(core_->products, *this); }
SalesStore& AppDatabase::sales() { return lazily(core_->sales, *this); }
CustomerStore& AppDatabase::customers() { return lazily(core_->customers, *this); }
ServiceJobStore& AppDatabase::serviceJobs() { return lazily(core_->serviceJobs, *this); }
HandsetStore& AppDatabase::handsets() { return lazily(core_->handsets, *this); }
InvoiceStore& AppDatabase::invoices() { return lazily(core_->invoices, *this); }
CatalogueStore& AppDatabase::catalogue() { return lazily(core_->catalogue, *this); }
PhotoUploadStore& AppDatabase::photoUploads() { return lazily(core_->photoUploads, *this); }
ReceiptTemplateStore& AppDatabase::receiptTemplates() { return lazily(core_->receiptTemplates, *this); }
AdvisorCacheStore& AppDatabase::advisorCache() { return lazily(core_->advisorCache, *this); }
StoreMemberStore& AppDatabase::storeMembers() { return lazily(core_->storeMembers, *this); }
StoreWipe& AppDatabase::storeWipe() { return lazily(core_->storeWipe, *this); }

// ---- opening ---------------------------------------------------------------------

namespace {

int runLadder(sqlite3* handle, int from, std::string_view hook,
              const std::function<void(const LadderRun&)>& observer) {
  const auto steps = db::additiveUpgradeSteps();
  const int due = static_cast<int>(std::count_if(steps.begin(), steps.end(),
                                                 [&](const db::LadderStep& s) { return from < s.version; }));
  if (observer) observer(LadderRun{hook, from, due});
  for (const auto& step : steps) {
    if (from >= step.version) continue;
    for (const auto& statement : step.statements) {
      // Each statement's failure is swallowed: the ladder only adds, and a
      // column or table that is already there is the expected case.
      try {
        db::Statement s(handle, statement.sql);
        if (statement.bindsNowMillis) s.bindInt(1, clock().nowSeconds() * 1000);
        s.run();
      } catch (...) {
      }
    }
  }
  return due;
}

// Runs a hook's statements as one transaction: a file is never left half
// created, and the ladder's hundred statements share one commit. A statement
// whose failure ended the transaction early leaves the rest in autocommit.
template <class F>
void inOneTransaction(sqlite3* handle, F&& hook) {
  { db::Statement(handle, "BEGIN").run(); }
  try {
    hook();
  } catch (...) {
    if (!sqlite3_get_autocommit(handle)) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (!sqlite3_get_autocommit(handle)) db::Statement(handle, "COMMIT").run();
}

int readUserVersion(sqlite3* handle) {
  db::Statement s(handle, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.columnInt(0)) : 0;
}

void execDirect(sqlite3* handle, std::string_view sql) {
  db::Statement s(handle, sql);
  s.run();
}

}  // namespace

void AppDatabase::checkAccess() {
  auto& c = *core_;
  switch (c.state) {
    case OpenState::Open:
      break;
    case OpenState::Failed:
      std::rethrow_exception(c.openError);
    case OpenState::Closed:
      throw DatabaseError(std::string(kClosedMessage));
    case OpenState::Created:
      try {
        c.connection = c.opener();
        sqlite3* h = c.handle();
        const int stored = readUserVersion(h);
        if (stored == 0) {
          inOneTransaction(h, [&] {
            for (const auto* table : db::generatedTables()) execDirect(h, db::createTableSql(*table));
            runLadder(h, 0, "create", c.options.onLadderRun);
          });
        } else if (stored != schemaVersion) {
          inOneTransaction(h, [&] { runLadder(h, stored, "upgrade", c.options.onLadderRun); });
        }
        execDirect(h, "PRAGMA foreign_keys = ON");
        execDirect(h, "PRAGMA journal_mode = WAL");
        // The log's checkpoint and the reads off the UI thread run on
        // connections of their own to the file: a lock one of them holds for
        // a moment makes a write wait for it (as long as the reader waits
        // for the writer) instead of failing with "database is locked".
        sqlite3_busy_timeout(h, 2000);
        auto checkpointer = std::make_unique<db::WalCheckpointer>(sqlite3_db_filename(h, "main"));
        if (checkpointer->attach(h)) {
          c.checkpointer = std::move(checkpointer);
          c.reader = std::make_unique<db::WatchReader>(sqlite3_db_filename(h, "main"));
        }
        LadderFlag& flag = c.options.ladderFlag ? *c.options.ladderFlag : processLadderFlag();
        if (!flag.ran) {
          flag.ran = true;
          inOneTransaction(h, [&] { runLadder(h, 0, "beforeOpen", c.options.onLadderRun); });
        }
        if (stored != schemaVersion) execDirect(h, "PRAGMA user_version = 38");
        c.state = OpenState::Open;
      } catch (const SQLite::Exception& e) {
        c.openError = std::make_exception_ptr(DatabaseError(e.what(), e.getErrorCode()));
      } catch (...) {
        c.openError = std::current_exception();
      }
      if (c.state != OpenState::Open) {
        c.state = OpenState::Failed;
        c.clearStatements();
        c.closeConnection();
        std::rethrow_exception(c.openError);
      }
      break;
  }
  if (c.inTransaction && c.zone == 0) throw DatabaseError(std::string(kBusyMessage), SQLITE_BUSY);
}

// ---- statements ------------------------------------------------------------------

db::Statement& AppDatabase::prepared(std::string_view sql) {
  auto& c = *core_;
  auto it = c.statements.find(std::string(sql));
  if (it == c.statements.end()) {
    if (c.statements.size() >= kStatementCacheLimit) c.clearStatements();
    auto stmt = std::make_unique<db::Statement>(c.handle(), sql);
    it = c.statements.emplace(std::string(sql), std::move(stmt)).first;
  }
  it->second->reset();
  return *it->second;
}

db::Statement& AppDatabase::writeStatement(const db::TableInfo& table, InsertMode mode, std::uint64_t mask) {
  auto& c = *core_;
  const std::uint64_t key = mask << 8 | static_cast<std::uint64_t>(table.index) << 3 | static_cast<std::uint64_t>(mode);
  if (auto it = c.writes.find(key); it != c.writes.end()) {
    it->second->reset();
    return *it->second;
  }
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (mask & (std::uint64_t{1} << i)) names.push_back(table.columns[i].sql);
  }
  if (mask & (std::uint64_t{1} << table.columns.size())) names.push_back("rowid");

  std::string sql = mode == InsertMode::InsertOrIgnore    ? "INSERT OR IGNORE INTO "
                    : mode == InsertMode::InsertOrReplace ? "INSERT OR REPLACE INTO "
                                                          : "INSERT INTO ";
  sql += db::quoted(table.name);
  if (names.empty()) {
    sql += " DEFAULT VALUES";
  } else {
    std::string columns, values, updates;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string q = db::quoted(names[i]);
      columns += (i ? ", " : "") + q;
      values += i ? ", ?" : "?";
      updates += (i ? ", " : "") + q + " = \"excluded\"." + q;
    }
    sql += " (" + columns + ") VALUES (" + values + ")";
    if (mode == InsertMode::InsertOrUpdate) sql += " ON CONFLICT(\"id\") DO UPDATE SET " + updates;
  }
  auto& s = prepared(sql);
  c.writes.emplace(key, &s);
  return s;
}

db::Statement& AppDatabase::updateStatement(const db::TableInfo& table, std::uint64_t mask,
                                            const std::optional<Expr>& where) {
  std::string sql = "UPDATE " + db::quoted(table.name) + " SET ";
  bool first = true;
  for (std::size_t i = 0; i <= table.columns.size(); ++i) {
    if (!(mask & (std::uint64_t{1} << i))) continue;
    sql += first ? "" : ", ";
    first = false;
    sql += db::quoted(i < table.columns.size() ? table.columns[i].sql : "rowid") + " = ?";
  }
  if (where) sql += " WHERE " + where->sql;
  return prepared(sql);
}

db::StatementSource& AppDatabase::statements() { return core_->uiStatements; }

std::string AppDatabase::selectSql(const db::TableInfo& table, const SelectSpec& spec) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    sql += (i ? ", " : "") + db::quoted(table.columns[i].sql);
  }
  sql += " FROM " + db::quoted(table.name);
  if (spec.where) sql += " WHERE " + spec.where->sql;
  for (std::size_t i = 0; i < spec.orderBy.size(); ++i) {
    sql += i ? ", " : " ORDER BY ";
    sql += db::quoted(spec.orderBy[i].column);
    sql += spec.orderBy[i].descending ? " DESC" : " ASC";
  }
  if (spec.limit) {
    sql += " LIMIT ?";
    if (spec.offset) sql += " OFFSET ?";
  }
  return sql;
}

std::int64_t AppDatabase::lastInsertRowid() const { return sqlite3_last_insert_rowid(core_->handle()); }

int AppDatabase::changes() const { return sqlite3_changes(core_->handle()); }

void AppDatabase::execNow(std::string_view sql, const SqlArgs& args) {
  auto& s = prepared(sql);
  s.bindAll(args);
  s.run();
}

std::vector<QueryRow> AppDatabase::selectNow(const std::string& sql, const SqlArgs& args) {
  checkAccess();
  return readQueryRows(statements(), sql, args);
}

std::vector<QueryRow> AppDatabase::readQueryRows(db::StatementSource& source, const std::string& sql,
                                                 const SqlArgs& args) {
  auto& s = source.prepared(sql);
  s.bindAll(args);
  std::vector<QueryRow> rows;
  QueryRow::Names names;
  while (s.step()) {
    const int n = s.columnCount();
    if (!names) {
      auto list = std::make_shared<std::vector<std::string>>();
      for (int i = 0; i < n; ++i) list->push_back(s.columnName(i));
      names = std::move(list);
    }
    std::vector<SqlValue> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) values.push_back(s.column(i));
    rows.emplace_back(names, std::move(values));
  }
  return rows;
}

int AppDatabase::runUpdateNow(const std::string& sql, const SqlArgs& args) {
  checkAccess();
  execNow(sql, args);
  return changes();
}

// ---- raw operations --------------------------------------------------------------

Task<> AppDatabase::customStatement(std::string sql, SqlArgs args) {
  return now([&] {
    checkAccess();
    execNow(sql, args);
  });
}

Task<std::vector<QueryRow>> AppDatabase::customSelect(std::string sql, SqlArgs args, TableSet) {
  return now([&] { return selectNow(sql, args); });
}

Task<std::vector<QueryRow>> AppDatabase::customSelectAway(std::string sql, SqlArgs args) {
  auto rows = std::make_shared<std::vector<QueryRow>>();
  std::function<void(db::StatementSource&)> read = [rows, sql = std::move(sql),
                                                    args = std::move(args)](db::StatementSource& source) {
    *rows = readQueryRows(source, sql, args);
  };
  co_await readElsewhere(std::move(read));
  co_return std::move(*rows);
}

Task<int> AppDatabase::customUpdate(std::string sql, SqlArgs args, TableSet updates, UpdateKind kind) {
  return now([&] {
    const int n = runUpdateNow(sql, args);
    std::vector<TableUpdate> list;
    for (const auto& t : updates) list.push_back({t, kind});
    notify(std::move(list));
    return n;
  });
}

Task<int> AppDatabase::customInsert(std::string sql, SqlArgs args, TableSet updates) {
  return customUpdate(std::move(sql), std::move(args), std::move(updates), UpdateKind::Insert);
}

Watch<std::vector<QueryRow>> AppDatabase::watchCustomSelect(std::string sql, SqlArgs args, TableSet readsFrom,
                                                            Watch<std::vector<QueryRow>>::OnData onData,
                                                            Watch<std::vector<QueryRow>>::OnError onError) {
  return watchCustomSelectMapped(
      std::move(sql), std::move(args), std::move(readsFrom), [](const std::vector<QueryRow>& rows) { return rows; },
      std::move(onData), std::move(onError));
}

Task<> AppDatabase::_safeSql(std::string sql) { return _safeSql2(std::move(sql), {}); }

Task<> AppDatabase::_safeSql2(std::string sql, SqlArgs args) {
  try {
    checkAccess();
    execNow(sql, args);
  } catch (...) {
  }
  co_return;
}

Task<> AppDatabase::_runAdditiveUpgrades(int from) {
  return now([&] {
    checkAccess();
    runLadder(core_->handle(), from, "call", core_->options.onLadderRun);
  });
}

// ---- transactions ----------------------------------------------------------------

Task<> AppDatabase::runTransaction(std::function<Task<>()> body, Durability durability) {
  auto& c = *core_;
  checkAccess();
  if (c.inTransaction) {
    // Started inside a running body: joins the enclosing transaction.
    co_await body();
    co_return;
  }
  // The connection's level comes back after this commit or rollback.
  std::optional<std::int64_t> fullSync;
  if (durability == Durability::deferred) {
    const std::vector<QueryRow> level = selectNow("PRAGMA synchronous", {});
    const std::int64_t current = level.empty() ? 0 : level.front().readInt("synchronous");
    if (current > 1) {
      execNow("PRAGMA synchronous = NORMAL");
      fullSync = current;
    }
  }
  const auto restoreSync = [&] {
    if (!fullSync || !c.connection) return;
    try {
      execNow("PRAGMA synchronous = " + std::to_string(*fullSync));
    } catch (const std::exception& e) {
      logLine("AppDatabase", std::string("the commit level could not be restored: ") + e.what());
    }
  };
  try {
    execNow("BEGIN");
  } catch (...) {
    restoreSync();
    throw;
  }
  c.inTransaction = true;
  c.pending.clear();

  std::exception_ptr error;
  std::optional<Task<>> running;
  ++c.zone;
  try {
    running.emplace(body());
  } catch (...) {
    error = std::current_exception();
  }
  --c.zone;
  if (running && !running->isReady()) {
    logLine("AppDatabase", "a transaction body is waiting for something other than the database");
  }
  if (running) {
    try {
      co_await std::move(*running);
    } catch (...) {
      error = std::current_exception();
    }
  }

  c.inTransaction = false;
  auto updates = std::exchange(c.pending, {});
  if (std::any_of(c.watchers.begin(), c.watchers.end(), [](const auto& w) { return w.second.dirty; })) {
    scheduleReruns();
  }
  if (!error) {
    try {
      execNow("COMMIT");
    } catch (...) {
      error = std::current_exception();
    }
  }
  if (error) {
    try {
      if (c.connection && !sqlite3_get_autocommit(c.handle())) execNow("ROLLBACK");
    } catch (...) {
    }
    restoreSync();
    std::rethrow_exception(error);
  }
  restoreSync();
  notify(std::move(updates));
}

// ---- notifications ---------------------------------------------------------------

void AppDatabase::notify(std::vector<TableUpdate> updates) {
  auto& c = *core_;
  if (c.inTransaction) {
    for (auto& u : updates) {
      if (std::find(c.pending.begin(), c.pending.end(), u) == c.pending.end()) c.pending.push_back(std::move(u));
    }
    return;
  }
  if (updates.empty()) return;

  // Listeners are told at once, with the updates that match them.
  std::vector<std::uint64_t> ids;
  for (const auto& [id, l] : c.listeners) ids.push_back(id);
  for (auto id : ids) {
    auto it = c.listeners.find(id);
    if (it == c.listeners.end()) continue;
    std::vector<TableUpdate> matching;
    for (const auto& u : updates) {
      if (it->second.query.matches(u)) matching.push_back(u);
    }
    if (matching.empty()) continue;
    auto callback = it->second.callback;  // the listener may cancel itself
    callback(matching);
  }

  // Watched queries re-run on the next turn of the event loop, once however
  // many notifications arrived meanwhile.
  bool any = false;
  for (auto& [id, w] : c.watchers) {
    for (const auto& u : updates) {
      if (w.tables.contains(u.table)) {
        w.dirty = true;
        any = true;
        break;
      }
    }
  }
  if (any) scheduleReruns();
}

namespace {

using WatchClock = std::chrono::steady_clock;

// A safety, not the way reads keep off the window: a re-read whose share of
// the UI thread took this long holds the window visibly (a whole catalogue
// read here while a store's first pull writes it page after page): the next
// one waits kSlowReadPace times as long, so that such reads take at most a
// fifth of the window's time, and a pass runs no other re-read after it.
// What a re-read costs the reader thread does not count: a watch has one
// read there at a time, and changes made meanwhile wait for its end. Nothing
// is dropped: the changes of the wait are read at its end.
constexpr auto kSlowRead = std::chrono::milliseconds(50);
constexpr int kSlowReadPace = 4;

WatchClock::time_point readyAt(WatchClock::time_point ranAt, WatchClock::duration cost) {
  return cost >= kSlowRead ? ranAt + kSlowReadPace * cost : ranAt;
}

}  // namespace

void AppDatabase::scheduleReruns(std::chrono::milliseconds delay) {
  auto& c = *core_;
  const auto at = WatchClock::now() + delay;
  if (c.rerunScheduled && c.rerunAt <= at) return;  // a pass comes sooner
  c.rerunScheduled = true;
  c.rerunAt = at;
  // A pass runs in a turn of the event loop of its own: after a slice of a
  // long write (whose commit made the reads due), not in the same turn.
  auto pass = [this, alive = std::weak_ptr(c.alive), at] {
    if (alive.expired()) return;
    auto& core = *core_;
    if (!core.rerunScheduled || core.rerunAt != at) return;  // replaced by a sooner pass
    core.rerunScheduled = false;
    // A suspended transaction refuses statements; its end schedules again.
    if (core.inTransaction) return;
    std::vector<std::uint64_t> due;
    std::optional<WatchClock::time_point> later;
    const auto now = WatchClock::now();
    for (auto& [id, w] : core.watchers) {
      if (!w.dirty || w.away) continue;  // an away read reschedules when it ends
      const auto ready = readyAt(w.ranAt, w.cost);
      if (ready <= now) {
        due.push_back(id);
      } else if (!later || ready < *later) {
        later = ready;
      }
    }
    for (std::size_t i = 0; i < due.size(); ++i) {
      auto it = core.watchers.find(due[i]);
      if (it == core.watchers.end() || !it->second.dirty) continue;
      it->second.dirty = false;
      // A long read goes to the reader thread: the window goes on meanwhile.
      if (core.reader && !it->second.readerFailed && it->second.rerunAway &&
          it->second.fetchCost >= core.options.watchReadsAwayFrom) {
        it->second.away = true;
        auto rerunAway = it->second.rerunAway;
        if (!rerunAway()) {
          if (auto again = core.watchers.find(due[i]); again != core.watchers.end()) again->second.away = false;
        }
        continue;
      }
      auto rerun = it->second.rerun;
      const auto started = WatchClock::now();
      rerun();
      const auto ended = WatchClock::now();
      // The re-read may have ended its own watch.
      if (auto again = core.watchers.find(due[i]); again != core.watchers.end()) {
        again->second.cost = ended - started;
        again->second.ranAt = ended;
      }
      if (ended - started >= kSlowRead && i + 1 < due.size()) {
        later = ended;  // the rest in the next pass
        break;
      }
    }
    if (later) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*later - WatchClock::now());
      scheduleReruns(std::max(wait, std::chrono::milliseconds(0)));
    }
  };
  if (delay <= std::chrono::milliseconds(0)) {
    inOwnTurn(&c.scheduler, std::move(pass));
    return;
  }
  QTimer::singleShot(delay, &c.scheduler, [scheduler = &c.scheduler, pass = std::move(pass)]() mutable {
    inOwnTurn(scheduler, std::move(pass));
  });
}

Subscription AppDatabase::tableUpdates(TableUpdateQuery query,
                                       std::function<void(const std::vector<TableUpdate>&)> listener) {
  auto& c = *core_;
  const auto id = c.nextId++;
  c.listeners.emplace(id, Core::Listener{std::move(query), std::move(listener)});
  return Subscription([this, id, alive = std::weak_ptr(c.alive)] {
    if (!alive.expired()) core_->listeners.erase(id);
  });
}

std::pair<std::uint64_t, Subscription> AppDatabase::registerWatcher(TableSet tables, std::function<void()> rerun,
                                                                    std::function<bool()> rerunAway) {
  auto& c = *core_;
  const auto id = c.nextId++;
  c.watchers.emplace(id, Core::Watcher{.tables = std::move(tables), .rerun = std::move(rerun),
                                       .rerunAway = std::move(rerunAway)});
  return {id, Subscription([this, id, alive = std::weak_ptr(c.alive)] {
            if (!alive.expired()) core_->watchers.erase(id);
          })};
}

bool AppDatabase::beginAwayRead(std::uint64_t id) {
  try {
    checkAccess();  // opens the database, and with it the reader
  } catch (...) {
    return false;  // the read here reports it
  }
  auto& c = *core_;
  const auto it = c.watchers.find(id);
  if (!c.reader || it == c.watchers.end()) return false;
  it->second.away = true;
  return true;
}

void AppDatabase::noteFetchCost(std::uint64_t id, WatchClock::duration cost) {
  if (auto it = core_->watchers.find(id); it != core_->watchers.end()) it->second.fetchCost = cost;
}

void AppDatabase::readAway(std::function<std::function<void()>(db::StatementSource*)> read) {
  auto& c = *core_;
  // The reader ends before the scheduler (see the destructor and close()):
  // the result is always posted to a living object.
  c.reader->post([read = std::move(read), scheduler = &c.scheduler,
                  alive = std::weak_ptr(c.alive)](db::ReadConnection* connection) {
    std::function<void()> back = read(connection);
    // Mapped and delivered in a turn of their own, as the passes above.
    QMetaObject::invokeMethod(
        scheduler,
        [scheduler, back = std::move(back), alive]() mutable {
          inOwnTurn(scheduler, [back = std::move(back), alive] {
            if (!alive.expired() && *alive.lock()) back();
          });
        },
        Qt::QueuedConnection);
  });
}

Task<> AppDatabase::readElsewhere(std::function<void(db::StatementSource&)> read) {
  checkAccess();  // opens the database, and with it the reader
  auto& c = *core_;
  if (!c.reader) {
    read(statements());
    co_return;
  }
  struct Outcome {
    bool ran = false;
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> future = promise->future();
  promise->start();
  c.reader->post([read, outcome, promise = std::move(promise)](db::ReadConnection* connection) {
    outcome->ran = true;
    try {
      if (!connection) throw DatabaseError("The reads off the UI thread have no connection of their own");
      read(*connection);
    } catch (...) {
      outcome->error = std::current_exception();
    }
    promise->finish();
  });
  const std::weak_ptr<bool> alive = c.alive;
  co_await future;
  // A reader job dropped unrun (the database ended) cancels the future.
  if (!outcome->ran || alive.expired() || !*alive.lock()) throw DatabaseError(std::string(kClosedMessage));
  if (outcome->error) {
    // What only this connection can read (a temporary table) is read here.
    if (core_->state != OpenState::Open) std::rethrow_exception(outcome->error);
    checkAccess();
    read(statements());
  }
}

void AppDatabase::readAwayDone(std::uint64_t id, WatchClock::duration fetchCost, WatchClock::duration deliveryCost,
                               bool readerFailed) {
  auto& c = *core_;
  if (readerFailed && !c.readerFailureLogged) {
    c.readerFailureLogged = true;
    logLine("AppDatabase", "a watched read failed on the reader thread; that watch is read here from now on");
  }
  auto it = c.watchers.find(id);
  if (it == c.watchers.end()) return;  // the watch ended meanwhile
  auto& w = it->second;
  w.away = false;
  w.readerFailed = w.readerFailed || readerFailed;
  // A failed away read was read again here, which noted its own cost.
  if (!readerFailed) w.fetchCost = fetchCost;
  // The pace counts what the result cost here, not the reader's work.
  w.cost = deliveryCost;
  w.ranAt = WatchClock::now();
  if (w.dirty) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(readyAt(w.ranAt, w.cost) - WatchClock::now());
    scheduleReruns(std::max(wait, std::chrono::milliseconds(0)));
  }
}

std::size_t AppDatabase::_waitForCheckpoints() {
  return core_->checkpointer ? core_->checkpointer->waitIdle() : 0;
}

Task<> AppDatabase::close() {
  auto& c = *core_;
  c.clearStatements();
  c.closeConnection();
  c.state = OpenState::Closed;
  co_return;
}

}  // namespace qiro
