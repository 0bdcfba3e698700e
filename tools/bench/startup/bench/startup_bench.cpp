// Time from process start to the first drawn frame: qiro_app against the
// minimal window, both run here, printed as a ratio.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <csignal>
#include <cstdio>

namespace {

double g_seconds[2] = {0, 0};
int g_runs[2] = {0, 0};

// Starts `program` and returns the seconds until it reports its first frame.
double timeToFirstFrame(const QString& program) {
  QProcess p;
  auto env = QProcessEnvironment::systemEnvironment();
  if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(program, {});
  QByteArray out;
  while (!out.contains("first frame drawn")) {
    if (!p.waitForReadyRead(30000)) return -1;
    out += p.readAll();
  }
  const double seconds = t.nsecsElapsed() / 1e9;
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  p.waitForFinished(10000);
  return seconds;
}

void run(benchmark::State& state, const QString& program, int slot) {
  for (auto _ : state) {
    const double s = timeToFirstFrame(program);
    if (s < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    state.SetIterationTime(s);
    g_seconds[slot] += s;
    g_runs[slot] += 1;
  }
}

void BM_MinimalWindowFirstFrame(benchmark::State& state) { run(state, QStringLiteral(QIRO_MINIMAL_WINDOW), 0); }
void BM_QiroAppFirstFrame(benchmark::State& state) { run(state, QStringLiteral(QIRO_BUNDLE_DIR "/qiro_app"), 1); }

BENCHMARK(BM_MinimalWindowFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QiroAppFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_runs[0] > 0 && g_runs[1] > 0) {
    const double base = g_seconds[0] / g_runs[0];
    const double qiro = g_seconds[1] / g_runs[1];
    std::printf("startup to first frame: qiro_app %.1f ms, minimal window %.1f ms, ratio %.2f\n",
                qiro * 1000, base * 1000, qiro / base);
  }
  return 0;
}
