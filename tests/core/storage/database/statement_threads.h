#pragma once
// Which thread ran each statement, on every connection opened while a
// StatementThreads lives (the reader thread's as well as the UI thread's):
// the statement's text as written (before its values are bound) and the
// thread that stepped it first.
#include <sqlite3.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qiro::test {

class StatementThreads {
 public:
  struct Run {
    std::thread::id thread;
    std::string sql;
  };

  StatementThreads() {
    taken();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementThreads::install));
  }
  ~StatementThreads() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementThreads::install)); }
  StatementThreads(const StatementThreads&) = delete;
  StatementThreads& operator=(const StatementThreads&) = delete;

  // The statements run since the last call.
  static std::vector<Run> taken() {
    std::lock_guard lock(mutex());
    return std::exchange(runs(), {});
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<Run>& runs() {
    static std::vector<Run> r;
    return r;
  }
  static int traced(unsigned, void*, void*, void* text) {
    std::lock_guard lock(mutex());
    runs().push_back({std::this_thread::get_id(), text ? static_cast<const char*>(text) : ""});
    return 0;
  }
  static int install(sqlite3* handle, char**, const sqlite3_api_routines*) {
    return sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementThreads::traced, nullptr);
  }
};

}  // namespace qiro::test
