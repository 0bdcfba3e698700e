#pragma once
// Helpers shared by the C++ test suites.
#include <QCoroTask>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/utils/log.h"

namespace qiro::test {

// Runs a coroutine task to completion on the Qt event loop and returns its value.
template <class T>
T run(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Spins the event loop until `done` is true or `timeout` passes; returns `done()`.
bool spinUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Collects the log lines written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};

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
