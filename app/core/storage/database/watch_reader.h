#pragma once
// Re-reads of the watched queries that are too long for the UI thread (a
// whole catalogue, a whole sales history), on a thread and a read-only
// connection of their own. The database is in write-ahead-log mode: such a
// read sees the last commit when it begins and neither waits for the
// connection's writes nor holds them up.
//
// Jobs run one at a time in the order given. The thread and its connection
// start with the first job; the object's end drops the jobs not begun and
// waits for the running one: whoever closes the database destroys it first.
// A job hands its result back to the UI thread itself.
#include <sqlite3.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "core/storage/database/statement.h"

namespace qiro::db {

// Prepared statements over one connection, kept by their SQL text.
class StatementSource {
 public:
  virtual ~StatementSource() = default;
  // The statement, reset and without bindings. Throws DatabaseError.
  virtual Statement& prepared(std::string_view sql) = 0;
};

// The reader's connection, read-only; used on its thread only.
class ReadConnection final : public StatementSource {
 public:
  explicit ReadConnection(const std::string& file);
  ~ReadConnection() override;
  ReadConnection(const ReadConnection&) = delete;
  ReadConnection& operator=(const ReadConnection&) = delete;

  Statement& prepared(std::string_view sql) override;

 private:
  sqlite3* handle_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

class WatchReader {
 public:
  // A job gets the connection, or nullptr when it could not be opened.
  using Job = std::function<void(ReadConnection*)>;

  explicit WatchReader(std::string file);
  ~WatchReader();
  WatchReader(const WatchReader&) = delete;
  WatchReader& operator=(const WatchReader&) = delete;

  void post(Job job);

 private:
  void run();

  std::string file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qiro::db
