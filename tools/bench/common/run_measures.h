#pragma once
// Wall time and peak memory of one piece of work, for the benchmarks that
// time whole runs by hand rather than through the benchmark library, and
// the bundle's fonts for those that lay out documents.
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace qiro::bench {

// A "<field> N kB" line of /proc/self/status, in KiB; -1 when absent.
inline long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// The growth of the peak resident size over one call of `work`, in KiB,
// measured in a child so that each starts from the same state.
inline long peakGrowthKb(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = statusKb("VmRSS:");
    work();
    const long growth = statusKb("VmHWM:") - before;
    (void)!write(fds[1], &growth, sizeof growth);
    _exit(0);
  }
  close(fds[1]);
  long growth = -1;
  (void)!read(fds[0], &growth, sizeof growth);
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return growth;
}

inline double timedMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The bundle's Noto Sans faces, so that documents are laid out as the app
// lays them out. Call after the application object exists.
inline void addBundleFonts() {
  const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/../bundle/data/assets/fonts"));
  for (const QString& f : fonts.entryList({QStringLiteral("NotoSans-*.ttf")}, QDir::Files)) {
    QFontDatabase::addApplicationFont(fonts.filePath(f));
  }
}

}  // namespace qiro::bench
