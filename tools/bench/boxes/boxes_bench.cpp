// 10,000 puts of small maps into a box and a reopen of the resulting box,
// each against the plain system calls that move the same bytes: one
// write(2) per frame, and one read(2) of the whole file. Ratios printed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/storage/boxes/box.h"

namespace {

using qiro::Box;
using qiro::BoxMap;
using qiro::BoxValue;

// Times filling and reopening a box against plain system calls and prints how many times longer
// the box takes. The benchmarks measure their own time and hand it to the library, while also
// adding it to a shared table under a text name. After the run main reads the means from that
// table, so the names there must match those the benchmarks use. The keys and values are derived
// from an index, which gives both sides the same content.
constexpr int kPuts = 10'000;

struct Totals {
  double seconds = 0;
  int runs = 0;
  void add(double s) {
    seconds += s;
    ++runs;
  }
  // Gives 0 without runs, which avoids a division by zero; printRatio tests for that case before
  // it divides.
  double mean() const { return runs ? seconds / runs : 0; }
};
std::map<std::string, Totals> g_totals;

std::string keyOf(int i) { return "store_tax_" + std::to_string(i); }
// Index 3 gives percent 1.5, label "VAT" and count 3. The percent starts again at 0 from index 40,
// while the count keeps the values distinct.
BoxValue valueOf(int i) {
  return BoxMap{{"percent", 0.5 * (i % 40)}, {"label", i % 2 ? "VAT" : "TVA"}, {"count", i}};
}

// The frames the puts write, encoded once.
const std::vector<qiro::BoxBytes>& frames() {
  static const auto all = [] {
    std::vector<qiro::BoxBytes> out(kPuts);
    for (int i = 0; i < kPuts; ++i) {
      const BoxValue v = valueOf(i);
      (void)qiro::boxformat::appendFrame(out[i], std::string(keyOf(i)), &v);
    }
    return out;
  }();
  return all;
}

// Gives each iteration a fresh temporary folder, made before the clock starts and removed after it
// stops, so neither is measured. A body that returns false ends the benchmark with an error, and
// its time is not recorded.
template <class F>
void timed(benchmark::State& state, const char* name, F&& body) {
  for (auto _ : state) {
    QTemporaryDir dir;
    const auto path = std::filesystem::path(dir.path().toStdString());
    const auto start = std::chrono::steady_clock::now();
    if (!body(path)) {
      state.SkipWithError("failed");
      return;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    g_totals[name].add(s);
  }
}

// The box is local, so it is closed on return and the closing counts in the time of the puts.
bool fillBox(const std::filesystem::path& dir) {
  auto box = Box::open(dir, "bench");
  if (!box) return false;
  for (int i = 0; i < kPuts; ++i) {
    if (!(*box)->put(keyOf(i), valueOf(i))) return false;
  }
  return true;
}

void BM_PlainWrites(benchmark::State& state) {
  // Encodes the frames before the clock starts; otherwise the first iteration would pay for it.
  frames();
  timed(state, "plain writes", [](const std::filesystem::path& dir) {
    const int fd = ::open((dir / "plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    // After a short or failed write the remaining frames are skipped, but the file is still closed
    // below.
    for (const auto& f : frames()) ok = ok && ::write(fd, f.data(), f.size()) == static_cast<ssize_t>(f.size());
    ::close(fd);
    return ok;
  });
}

void BM_BoxPuts(benchmark::State& state) {
  timed(state, "box puts", [](const std::filesystem::path& dir) { return fillBox(dir); });
}

void BM_PlainRead(benchmark::State& state) {
  QTemporaryDir dir;
  const auto path = std::filesystem::path(dir.path().toStdString());
  // The file read below is the one a box wrote, so both read benchmarks start from the same kind
  // of content.
  fillBox(path);
  const auto file = qiro::BoxPaths::of(path, "bench").box;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    // Sizing and allocating the buffer is part of the measured time, as is closing the file.
    std::vector<char> buffer(std::filesystem::file_size(file));
    const bool ok = fd >= 0 && ::read(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    if (!ok) {
      state.SkipWithError("read failed");
      return;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(s);
    g_totals["plain read"].add(s);
  }
}

void BM_BoxReopen(benchmark::State& state) {
  QTemporaryDir dir;
  const auto path = std::filesystem::path(dir.path().toStdString());
  fillBox(path);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto box = Box::open(path, "bench");
    // The keys are all distinct, so a complete reopen must show exactly 10,000 entries.
    if (!box || (*box)->size() != static_cast<std::size_t>(kPuts)) {
      state.SkipWithError("reopen failed");
      return;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Closes the box after the time was taken and before the next iteration opens the same files
    // again.
    box->reset();
    state.SetIterationTime(s);
    g_totals["box reopen"].add(s);
  }
}

BENCHMARK(BM_PlainWrites)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxPuts)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxReopen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void printRatio(const char* what, const char* measured, const char* baseline) {
  // Looking up a name that never ran adds an empty entry, and the test on runs then skips the
  // line. The second lookup leaves the first reference valid, as a std::map does not move its
  // entries.
  const auto& m = g_totals[measured];
  const auto& b = g_totals[baseline];
  if (m.runs == 0 || b.runs == 0 || b.mean() <= 0) return;
  std::printf("%s: %s %.2f ms, %s %.2f ms, ratio %.2f\n", what, measured, m.mean() * 1000, baseline, b.mean() * 1000,
              m.mean() / b.mean());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printRatio("10000 puts of small maps", "box puts", "plain writes");
  printRatio("reopen of the box", "box reopen", "plain read");
  return 0;
}
