// From process start to the first drawn frame: qiro_app against two anchors,
// run in turns (minimal window, Controls page, qiro_app, minimal window, ...)
// so that all see the same load on the machine. The minimal window is the
// least a Qt Quick program does; the Controls page is the same host as
// qiro_app running a bare Qt Quick Controls page (a StackView with a page, a
// button and a text field), the least any Controls application pays and the
// limit qiro_app is held to. Each program reports the CPU time it has used
// when it draws its first frame; the wall time is measured here. Printed:
// the median of each and the ratios of the medians.
//   bench_startup [--before=<bundle dir>]
// --before adds another build's bundle (a copy of build/bundle made before a
// change) to the same turns, so that a change is measured against what it
// replaces under the same load.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

struct FirstFrame {
  double wallMs = -1;
  double cpuMs = -1;
};

struct Samples {
  std::vector<double> wall;
  std::vector<double> cpu;
};
enum Slot { kMinimal, kControls, kQiro, kBefore, kSlots };
Samples g_samples[kSlots];
QString g_beforeBundle;

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Starts `program` and waits for the line of its first frame.
FirstFrame timeToFirstFrame(const QString& program) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  static const QRegularExpression kLine(QStringLiteral("first frame drawn \\(cpu ([0-9.]+) ms\\)"));
  QElapsedTimer t;
  t.start();
  p.start(program, {});
  QByteArray out;
  FirstFrame frame;
  for (;;) {
    const auto match = kLine.match(QString::fromUtf8(out));
    if (match.hasMatch()) {
      frame.wallMs = t.nsecsElapsed() / 1e6;
      frame.cpuMs = match.captured(1).toDouble();
      break;
    }
    if (!p.waitForReadyRead(30000)) break;
    out += p.readAll();
  }
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  p.waitForFinished(10000);
  return frame;
}

void BM_FirstFrameInTurns(benchmark::State& state) {
  const QString programs[kSlots] = {QStringLiteral(QIRO_MINIMAL_WINDOW), QStringLiteral(QIRO_CONTROLS_PAGE),
                                    QStringLiteral(QIRO_BUNDLE_DIR "/qiro_app"),
                                    g_beforeBundle + QStringLiteral("/qiro_app")};
  const int programCount = g_beforeBundle.isEmpty() ? kBefore : kSlots;
  for (auto _ : state) {
    double wall = 0;
    for (int slot = 0; slot < programCount; ++slot) {
      const FirstFrame frame = timeToFirstFrame(programs[slot]);
      if (frame.wallMs < 0) {
        state.SkipWithError("no first frame");
        return;
      }
      g_samples[slot].wall.push_back(frame.wallMs);
      g_samples[slot].cpu.push_back(frame.cpuMs);
      wall += frame.wallMs;
    }
    state.SetIterationTime(wall / 1000);
  }
}

BENCHMARK(BM_FirstFrameInTurns)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Our own option goes before the benchmark library reads the rest.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(QLatin1String("--before="))) {
      g_beforeBundle = argument.mid(9);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const int programCount = g_beforeBundle.isEmpty() ? kBefore : kSlots;
  for (int slot = 0; slot < programCount; ++slot) {
    if (g_samples[slot].wall.empty()) return 1;
  }
  double wall[kSlots];
  double cpu[kSlots];
  for (int slot = 0; slot < programCount; ++slot) {
    wall[slot] = medianOf(g_samples[slot].wall);
    cpu[slot] = medianOf(g_samples[slot].cpu);
  }
  std::printf("startup to first frame (median of %zu runs each):\n", g_samples[kQiro].wall.size());
  std::printf("  wall: qiro_app %.1f ms, Controls page %.1f ms, minimal window %.1f ms\n", wall[kQiro],
              wall[kControls], wall[kMinimal]);
  std::printf("  cpu:  qiro_app %.1f ms, Controls page %.1f ms, minimal window %.1f ms\n", cpu[kQiro], cpu[kControls],
              cpu[kMinimal]);
  std::printf("  qiro_app / Controls page:      wall %.2f, cpu %.2f\n", wall[kQiro] / wall[kControls],
              cpu[kQiro] / cpu[kControls]);
  std::printf("  Controls page / minimal window: wall %.2f, cpu %.2f\n", wall[kControls] / wall[kMinimal],
              cpu[kControls] / cpu[kMinimal]);
  std::printf("  qiro_app / minimal window:     wall %.2f, cpu %.2f\n", wall[kQiro] / wall[kMinimal],
              cpu[kQiro] / cpu[kMinimal]);
  if (programCount == kSlots) {
    std::printf("  before (%s): wall %.1f ms, cpu %.1f ms\n", qPrintable(g_beforeBundle), wall[kBefore], cpu[kBefore]);
    std::printf("  before / Controls page:        wall %.2f, cpu %.2f\n", wall[kBefore] / wall[kControls],
                cpu[kBefore] / cpu[kControls]);
    std::printf("  qiro_app / before:             wall %.2f, cpu %.2f\n", wall[kQiro] / wall[kBefore],
                cpu[kQiro] / cpu[kBefore]);
  }
  return 0;
}
