#pragma once
// Shared by the benchmarks that measure the database layer against raw
// SQLite in the same run: a database opened both ways, and a reporter that
// keeps each benchmark's mean time so that ratios can be printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoroTask>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/storage/database/app_database.h"

namespace qiro::bench {

// A fresh database file in a temporary folder, opened by AppDatabase (with
// its schema created) and by a raw SQLite handle on the same file.
struct DatabasePair {
  QTemporaryDir dir;
  LadderFlag flag;
  std::unique_ptr<AppDatabase> db;
  sqlite3* raw = nullptr;

  DatabasePair() {
    const std::filesystem::path path = dir.path().toStdString();
    db = std::make_unique<AppDatabase>(AppDatabase::_openConnection({path, path}), AppDatabaseOptions{&flag, {}});
    QCoro::waitFor(db->customSelect("SELECT 1"));  // opens and creates the schema
    sqlite3_open((path / std::string(AppDatabase::kFileName)).c_str(), &raw);
  }
  ~DatabasePair() { sqlite3_close_v2(raw); }
  DatabasePair(const DatabasePair&) = delete;
  DatabasePair& operator=(const DatabasePair&) = delete;
};

// A text column of the current row of `s`.
inline std::string columnText(sqlite3_stmt* s, int i) {
  return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Console output plus the mean real time of every benchmark that ran.
class MeanTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (!r.error_occurred) seconds_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  }
  // Mean time of `name`, 0 when it did not run.
  double mean(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }
  // Prints "ours / baseline = R" (and `note`), when both ran.
  void printRatio(const std::string& ours, const std::string& baseline, const char* note = "") const {
    const double a = mean(ours), b = mean(baseline);
    if (a > 0 && b > 0) std::printf("%s / %s = %.2f%s\n", ours.c_str(), baseline.c_str(), a / b, note);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace qiro::bench
