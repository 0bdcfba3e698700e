#pragma once
// Compares a benchmark with an earlier build of itself in one run:
//
//   <benchmark> --before=<copy of the earlier build's program> [--turns=N] [its other options]
//
// runs the earlier program and this one in turns (N each, 3 by default, the
// first of each turn alternating), each in a process of its own with the
// other options, and prints the figures each printed (its ratios, or what
// the benchmark names), turn by turn, then the range and the middle of each
// side. A ratio is each program's own, against its baseline measured in the
// same process, so other work on the machine weighs on both sides alike.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qiro::bench {

// The number after `prefix` on the first line of `output` that starts with
// it; nullopt when there is none.
inline std::optional<double> figureIn(const QByteArray& output, const QByteArray& prefix) {
  for (const QByteArray& line : output.split('\n')) {
    if (!line.startsWith(prefix)) continue;
    bool ok = false;
    const double value = line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble(&ok);
    if (ok) return value;
  }
  return std::nullopt;
}

// When the command line holds --before=<program>, runs the comparison and
// returns its exit code; otherwise nullopt. Each of `figures` is the start
// of a line that gives one of the benchmark's figures, up to the number
// ("OurCheckout / RawCheckout = "). Call once the application object exists.
inline std::optional<int> runAgainstEarlierBuild(int argc, char** argv, std::initializer_list<const char*> figures) {
  QString before;
  int turns = 3;
  QStringList rest;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a.startsWith(QLatin1String("--before="))) {
      before = a.mid(9);
    } else if (a.startsWith(QLatin1String("--turns="))) {
      turns = std::max(1, a.mid(8).toInt());
    } else {
      rest << a;
    }
  }
  if (before.isEmpty()) return std::nullopt;

  const QString self = QCoreApplication::applicationFilePath();
  const std::vector<const char*> names(figures);
  const auto run = [&](const QString& program) {
    std::vector<std::optional<double>> found(names.size());
    QProcess p;
    p.start(program, rest);
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return found;
    const QByteArray output = p.readAllStandardOutput();
    for (std::size_t i = 0; i < names.size(); ++i) found[i] = figureIn(output, QByteArray(names[i]));
    return found;
  };
  const auto shown = [](const std::optional<double>& v) {
    return v ? QByteArray::number(*v, 'f', 2) : QByteArray("-");
  };
  std::vector<std::vector<double>> earlier(names.size()), ours(names.size());
  bool complete = true;
  for (int t = 0; t < turns; ++t) {
    std::vector<std::optional<double>> b, a;
    if (t % 2 == 0) {
      b = run(before);
      a = run(self);
    } else {
      a = run(self);
      b = run(before);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::printf("turn %d: %s before %s, after %s\n", t + 1, names[i], shown(b[i]).constData(),
                  shown(a[i]).constData());
      if (b[i]) earlier[i].push_back(*b[i]);
      if (a[i]) ours[i].push_back(*a[i]);
      complete = complete && b[i] && a[i];
    }
    std::fflush(stdout);
  }
  const auto range = [](std::vector<double> v) {
    if (v.empty()) return QByteArray("no result");
    std::sort(v.begin(), v.end());
    return QByteArray::number(v.front(), 'f', 2) + "-" + QByteArray::number(v.back(), 'f', 2) + " (middle " +
           QByteArray::number(v[v.size() / 2], 'f', 2) + ")";
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::printf("%s before %s, after %s\n", names[i], range(earlier[i]).constData(), range(ours[i]).constData());
  }
  return complete ? 0 : 1;
}

}  // namespace qiro::bench
