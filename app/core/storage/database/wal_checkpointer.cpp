#include "core/storage/database/wal_checkpointer.h"

#include <string_view>

#include "core/utils/log.h"

namespace qiro::db {
namespace {

int onCommit(void* checkpointer, sqlite3*, const char*, int pages) {
  if (pages >= WalCheckpointer::kPages) static_cast<WalCheckpointer*>(checkpointer)->request();
  return SQLITE_OK;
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

void WalCheckpointer::request() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    wanted_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

std::size_t WalCheckpointer::waitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return (!wanted_ && !running_) || !thread_.joinable(); });
  return done_;
}

void WalCheckpointer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return wanted_ || stopping_; });
    if (stopping_) break;
    wanted_ = false;
    running_ = true;
    lock.unlock();
    checkpoint();
    lock.lock();
    running_ = false;
    ++done_;
    changed_.notify_all();
  }
  wanted_ = false;
  changed_.notify_all();
}

void WalCheckpointer::checkpoint() {
  sqlite3* connection = nullptr;
  const int opened = sqlite3_open_v2(file_.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened == SQLITE_OK) {
    // A fresh connection learns that the file keeps a log on its first read.
    sqlite3_exec(connection, "SELECT 1 FROM sqlite_master LIMIT 1", nullptr, nullptr, nullptr);
    // Passive: copies what no reader still needs, never waits for a lock.
    const int rc = sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      logLine("AppDatabase", std::string("a checkpoint of the log failed: ") + sqlite3_errmsg(connection));
    }
  } else {
    logLine("AppDatabase", std::string("the log's checkpoint could not open the database: ") +
                               (connection ? sqlite3_errmsg(connection) : sqlite3_errstr(opened)));
  }
  sqlite3_close_v2(connection);
}

}  // namespace qiro::db
