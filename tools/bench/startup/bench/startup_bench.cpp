// From process start to the first drawn frame: qiro_app against the minimal
// window, run in turns (minimal, qiro_app, minimal, ...) so that both see the
// same load on the machine. Each program reports the CPU time it has used
// when it draws its first frame; the wall time is measured here. Printed:
// the median of each and the ratios of the medians.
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
Samples g_samples[2];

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
  const QString programs[2] = {QStringLiteral(QIRO_MINIMAL_WINDOW), QStringLiteral(QIRO_BUNDLE_DIR "/qiro_app")};
  for (auto _ : state) {
    double wall = 0;
    for (int slot = 0; slot < 2; ++slot) {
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_samples[0].wall.empty() || g_samples[1].wall.empty()) return 1;
  const double baseWall = medianOf(g_samples[0].wall);
  const double baseCpu = medianOf(g_samples[0].cpu);
  const double qiroWall = medianOf(g_samples[1].wall);
  const double qiroCpu = medianOf(g_samples[1].cpu);
  std::printf("startup to first frame (median of %zu runs each):\n", g_samples[1].wall.size());
  std::printf("  wall: qiro_app %.1f ms, minimal window %.1f ms, ratio %.2f\n", qiroWall, baseWall, qiroWall / baseWall);
  std::printf("  cpu:  qiro_app %.1f ms, minimal window %.1f ms, ratio %.2f\n", qiroCpu, baseCpu, qiroCpu / baseCpu);
  return 0;
}
