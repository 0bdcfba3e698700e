#pragma once
// Helpers shared by the C++ test suites.
#include "core/utils/task.h"
#include <QTemporaryDir>

#include <chrono>
#include <exception>
#include <optional>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/log.h"

namespace qiro::test {

// Sets TZ, the device's time zone, for the scope's life.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> old_;
};

namespace detail {
// Awaits `task` and keeps its value or its exception, so that a failing task
// still ends the waiting loop.
template <class T>
Task<> settle(Task<T> task, std::optional<T>& value, std::exception_ptr& error) {
  try {
    value.emplace(co_await std::move(task));
  } catch (...) {
    error = std::current_exception();
  }
}
inline Task<> settle(Task<> task, std::exception_ptr& error) {
  try {
    co_await std::move(task);
  } catch (...) {
    error = std::current_exception();
  }
}
}  // namespace detail

// Runs a coroutine task to completion on the Qt event loop and returns its
// value; an exception the task ends with is rethrown here.
template <class T>
T run(Task<T>&& task) {
  std::optional<T> value;
  std::exception_ptr error;
  QCoro::waitFor(detail::settle(std::move(task), value, error));
  if (error) std::rethrow_exception(error);
  return std::move(*value);
}
inline void run(Task<>&& task) {
  std::exception_ptr error;
  QCoro::waitFor(detail::settle(std::move(task), error));
  if (error) std::rethrow_exception(error);
}

// Spins the event loop until `done` is true or `timeout` passes; returns `done()`.
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs everything the event loop has queued (posted events, zero-length
// timers, resumed coroutines, deferred deletions) until a round finds nothing
// left to do. Proves "nothing happened" without waiting on the wall clock;
// fails the test when work keeps re-queueing itself.
void drainEvents();

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture() = default;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;

 private:
  std::vector<std::string> lines_;
  ScopedLogSink sink_{[this](const std::string& line) { lines_.push_back(line); }};
};

// A JSON object whose "deep" member nests 100,000 arrays: far past what the
// application parses, and deep enough that copying or writing it out
// recursively overflows the stack.
inline std::string nestedTooDeep(std::string_view members = R"("id":"x1")") {
  return "{" + std::string(members) + R"(,"deep":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
}

// A temporary folder removed with the fixture.
class TempDir {
 public:
  TempDir();
  std::filesystem::path path() const;
  std::filesystem::path file(const std::string& name) const { return path() / name; }

 private:
  QTemporaryDir dir_;
};

}  // namespace qiro::test
