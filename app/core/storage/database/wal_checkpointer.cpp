#include "core/storage/database/wal_checkpointer.h"

#include <string_view>
#include <utility>

#include "core/utils/log.h"

namespace qiro::db {
namespace {

int onCommit(void* checkpointer, sqlite3* connection, const char*, int pages) {
  static_cast<WalCheckpointer*>(checkpointer)->committed(connection, pages);
  return SQLITE_OK;
}

// The connection's commits wait for the disk (synchronous FULL or EXTRA).
bool commitsWaitForTheDisk(sqlite3* connection) {
  sqlite3_stmt* level = nullptr;
  bool full = false;
  if (sqlite3_prepare_v2(connection, "PRAGMA synchronous", -1, &level, nullptr) == SQLITE_OK &&
      sqlite3_step(level) == SQLITE_ROW) {
    full = sqlite3_column_int(level, 0) >= 2;
  }
  sqlite3_finalize(level);
  return full;
}

}  // namespace

WalCheckpointer::WalCheckpointer(std::string file) : file_(std::move(file)) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool WalCheckpointer::attach(sqlite3* connection) {
  const char* file = sqlite3_db_filename(connection, "main");
  if (!file || !*file) return false;  // in memory or temporary
  sqlite3_stmt* mode = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(connection, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
    wal = text && std::string_view(text) == "wal";
  }
  sqlite3_finalize(mode);
  if (!wal) return false;
  sqlite3_wal_hook(connection, &onCommit, this);
  return true;
}

void WalCheckpointer::detach(sqlite3* connection) { sqlite3_wal_hook(connection, nullptr, nullptr); }

void WalCheckpointer::committed(sqlite3* connection, int pages) {
  if (pages < kPages) return;
  const bool waited = commitsWaitForTheDisk(connection);
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  if (!waited) {
    // A deferred commit (a store's pull, whose writes leave short gaps): a
    // checkpoint after each one, run again at once when more came in
    // meanwhile, stays small enough to end within a gap.
    restLeft_ = false;
    copiedBeforeRest_ = -1;
    request(lock);
    return;
  }
  if (running_) {
    committedWhileRunning_ = true;
    return;
  }
  if (wanted_) return;
  restLeft_ = false;
  const int copied = std::exchange(copiedBeforeRest_, -1);
  if (copied >= 0 && pages - copied <= kCatchUpPages) {
    // The thread copied all but the commits made while it ran: copied here,
    // before the next write begins, the rest lets that write start the log
    // over. SQLite allows a checkpoint in the log hook (the commit's lock is
    // released).
    lock.unlock();
    const int rc = sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      logLine("AppDatabase", std::string("a checkpoint of the log failed: ") + sqlite3_errmsg(connection));
    }
    return;
  }
  request(lock);
}

void WalCheckpointer::request(std::unique_lock<std::mutex>& lock) {
  wanted_ = true;
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  lock.unlock();
  changed_.notify_all();
}

std::size_t WalCheckpointer::waitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (!wanted_ && !running_ && !restLeft_) || !thread_.joinable(); });
  return done_;
}

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return wanted_ || restLeft_ || stopping_; });
    if (stopping_) break;
    if (!wanted_) {
      // Commits came while the last checkpoint ran: the next commit copies
      // the rest, unless the writes pause first.
      if (changed_.wait_for(lock, kQuiet, [this] { return wanted_ || !restLeft_ || stopping_; })) continue;
      restLeft_ = false;
      copiedBeforeRest_ = -1;
    }
    wanted_ = false;
    running_ = true;
    committedWhileRunning_ = false;
    lock.unlock();
    const int copied = checkpoint();
    lock.lock();
    running_ = false;
    // While commits came in, the log cannot have started over: what they
    // left is the rest of this one.
    restLeft_ = committedWhileRunning_;
    copiedBeforeRest_ = restLeft_ ? copied : -1;
    ++done_;
    changed_.notify_all();
  }
  wanted_ = false;
  restLeft_ = false;
  changed_.notify_all();
}

int WalCheckpointer::checkpoint() {
  sqlite3* connection = nullptr;
  int copied = -1;
  const int opened = sqlite3_open_v2(file_.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened == SQLITE_OK) {
    // A fresh connection learns that the file keeps a log on its first read.
    sqlite3_exec(connection, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    // Passive: copies what no reader still needs, never waits for a lock.
    int log = 0;
    int done = 0;
    const int rc = sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    if (rc == SQLITE_OK) {
      copied = done;
    } else if (rc != SQLITE_BUSY) {
      logLine("AppDatabase", std::string("a checkpoint of the log failed: ") + sqlite3_errmsg(connection));
    }
  } else {
    logLine("AppDatabase", std::string("the log's checkpoint could not open the database: ") +
                               (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(opened)));
  }
  sqlite3_close_v2(connection);
  return copied;
}

}  // namespace qiro::db
