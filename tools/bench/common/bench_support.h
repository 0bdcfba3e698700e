#pragma once
// Shared by the benchmarks that measure the database layer against raw
// SQLite in the same run: a database opened both ways, and a reporter that
// keeps each benchmark's best time so that ratios can be printed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/app_database.h"
#include "earlier_build.h"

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

  // The size of the write-ahead log's file, in MB: the most it has held
  // since the database was opened (it is written over from its start, never
  // shortened, while a connection stays open).
  double logMegabytes() const {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(
        std::filesystem::path(dir.path().toStdString()) / (std::string(AppDatabase::kFileName) + "-wal"), error);
    return error ? 0 : static_cast<double>(bytes) / (1024.0 * 1024.0);
  }
  DatabasePair(const DatabasePair&) = delete;
  DatabasePair& operator=(const DatabasePair&) = delete;
};

// The keystrokes of typing `word` and erasing it again.
inline std::vector<std::string> keystrokes(const std::string& word) {
  std::vector<std::string> out;
  for (std::size_t n = 1; n <= word.size(); ++n) out.push_back(word.substr(0, n));
  for (std::size_t n = word.size(); n-- > 0;) out.push_back(word.substr(0, n));
  return out;
}

// The value at fraction `p` (0..1) of the sorted values (nearest rank).
inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// A text column of the current row of `s`.
inline std::string columnText(sqlite3_stmt* s, int i) {
  return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                     static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
}

// Console output plus, for every benchmark, the best real time of its runs
// (one run unless repetitions were asked for), in the benchmark's time unit.
class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const double t = r.GetAdjustedRealTime();
      auto [it, added] = best_.emplace(r.run_name.function_name, t);
      if (!added && t < it->second) it->second = t;
    }
  }
  // Best time of `name`, 0 when it did not run.
  double best(const std::string& name) const {
    const auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }
  // Prints "ours / baseline = R" (and `note`), when both ran.
  void printRatio(const std::string& ours, const std::string& baseline, const char* note = "") const {
    const double a = best(ours), b = best(baseline);
    if (a > 0 && b > 0) std::printf("%s / %s = %.2f%s\n", ours.c_str(), baseline.c_str(), a / b, note);
  }

 private:
  std::map<std::string, double> best_;
};

// Binds a copy of `v` to parameter `i` of `s`.
inline void bindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

// Runs `s` once and makes it ready for its next bindings.
inline void stepOnce(sqlite3_stmt* s) {
  sqlite3_step(s);
  sqlite3_reset(s);
}

// Each iteration of `state` times one `body`, after an untimed `reset`.
template <class Reset, class Body>
void timeAfterReset(benchmark::State& state, Reset&& reset, Body&& body) {
  for (auto _ : state) {
    state.PauseTiming();
    reset();
    state.ResumeTiming();
    body();
  }
}

// Starts Google Benchmark with the command line and the runs of the
// benchmarks interleaved in random order, so that other work on the machine
// weighs on what is compared alike.
inline void initializeInterleaved(int argc, char** argv) {
  static std::vector<char*> args;
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.assign(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}

// The main of a benchmark that writes `sales` sales our way ("OurCheckout")
// and through raw SQLite ("RawCheckout"): the runs of the two alternate in
// random order, so that other work on the machine weighs on both alike, and
// the best run of each is printed as sales per second, with the ratio.
// --before=<earlier build of the benchmark> compares the two (earlier_build.h).
inline int runCheckoutAgainstRaw(int argc, char** argv, int sales) {
  QCoreApplication app(argc, argv);
  if (const auto compared = runAgainstEarlierBuild(argc, argv, {"OurCheckout / RawCheckout = "})) return *compared;
  initializeInterleaved(argc, argv);
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.best("OurCheckout"), raw = reporter.best("RawCheckout");  // ms per run
  if (ours > 0 && raw > 0) {
    std::printf("best runs: raw SQLite %.0f sales/s, ours %.0f sales/s\n", sales / (raw / 1000.0),
                sales / (ours / 1000.0));
  }
  reporter.printRatio("OurCheckout", "RawCheckout", " (target: at most 1.50)");
  return 0;
}

}  // namespace qiro::bench
