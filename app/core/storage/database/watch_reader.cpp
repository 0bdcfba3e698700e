#include "core/storage/database/watch_reader.h"

#include "core/utils/log.h"
#include "core/utils/off_thread_work.h"

namespace qiro::db {
namespace {

// Statements kept before the cache starts again (as the UI connection's).
constexpr std::size_t kStatementLimit = 128;

}  // namespace

ReadConnection::ReadConnection(const std::string& file) {
  const int rc = sqlite3_open_v2(file.c_str(), &handle_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = handle_ ? sqlite3_errmsg(handle_) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
    throw DatabaseError("The watched reads cannot open the database: " + message, rc);
  }
  // The writer may hold the file briefly while it ends its log.
  sqlite3_busy_timeout(handle_, 2000);
  // Its reads are whole catalogues and histories, larger than a page cache
  // of the default size: each read would copy most pages in again. Mapped,
  // the file's pages are read where the system keeps them.
  sqlite3_exec(handle_, "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
}

ReadConnection::~ReadConnection() {
  statements_.clear();
  sqlite3_close_v2(handle_);
}

Statement& ReadConnection::prepared(std::string_view sql) {
  auto it = statements_.find(std::string(sql));
  if (it == statements_.end()) {
    if (statements_.size() >= kStatementLimit) statements_.clear();
    it = statements_.emplace(std::string(sql), std::make_unique<Statement>(handle_, sql)).first;
  }
  it->second->reset();
  return *it->second;
}

WatchReader::WatchReader(std::string file) : file_(std::move(file)) {}

WatchReader::~WatchReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    off_thread_work::ended(static_cast<int>(jobs_.size()));
    jobs_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WatchReader::post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    off_thread_work::queued();
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  changed_.notify_all();
}

void WatchReader::run() {
  std::unique_ptr<ReadConnection> connection;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (stopping_) break;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    if (!connection) {
      try {
        connection = std::make_unique<ReadConnection>(file_);
      } catch (const std::exception& e) {
        logLine("AppDatabase", e.what());  // the job falls back on the UI thread
      }
    }
    job(connection.get());
    job = nullptr;  // what it holds goes with it, off the UI thread
    off_thread_work::ended();
    lock.lock();
  }
  lock.unlock();
  connection.reset();
}

}  // namespace qiro::db
