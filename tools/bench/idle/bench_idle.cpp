// Idle CPU of the owner dashboard, against a one-card anchor.
//
//   xvfb-run -a build/bench/bench_idle [--seconds 60] [--rounds 2] [--settle 3000]
//                                      [--backend software|opengl|both]
//
// Each measurement is a process of its own (this program with --child): a
// 1280x720 window shows either the dashboard's cards (IdleDashboard.qml: the
// wide layout over the figures of a seeded store: 200 sales today, a week of
// sales, 60 products of which 8 run low) or the anchor (IdleAnchor.qml: the
// revenue card alone, same width, same drift). After --settle ms (entrances
// and counters done) the process's CPU time (all threads: the GUI, the
// render thread, Mesa's rasteriser threads) and context switches are read
// with getrusage over --seconds, with the frames the window drew. The two
// kinds alternate, in both orders, --rounds times for each scene graph:
// "software" (QT_QUICK_BACKEND=software) and "opengl" (OpenGL drawn by
// Mesa's software rasteriser, LIBGL_ALWAYS_SOFTWARE=1). Prints every run,
// the medians and the ratio dashboard / anchor. Without an X display only
// the software scene graph runs, on the offscreen platform.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/utils/date_time.h"
#include "features/dashboard/domain/dashboard_cubit.h"
#include "features/dashboard/domain/dashboard_figures.h"
#include "features/dashboard/presentation/home/dashboard_screen_state.h"

namespace {

using namespace qiro;

struct Options {
  int seconds = 60;
  int rounds = 2;
  int settleMs = 3000;
  QString backend = QStringLiteral("both");
  QString child;  // "dashboard" or "anchor" in a measuring process
};

Options parse(const QStringList& args) {
  Options o;
  for (int i = 1; i + 1 < args.size(); ++i) {
    const QString& a = args[i];
    const QString v = args[i + 1];
    if (a == QLatin1String("--seconds")) {
      o.seconds = std::max(1, v.toInt()), ++i;
    } else if (a == QLatin1String("--rounds")) {
      o.rounds = std::max(1, v.toInt()), ++i;
    } else if (a == QLatin1String("--settle")) {
      o.settleMs = std::max(0, v.toInt()), ++i;
    } else if (a == QLatin1String("--backend")) {
      o.backend = v, ++i;
    } else if (a == QLatin1String("--child")) {
      o.child = v, ++i;
    }
  }
  return o;
}

// A store of 60 products (8 low on stock) with 200 sales today and one an
// hour over the past week, 3 lines each.
void seed(sqlite3* raw) {
  auto exec = [raw](const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); };
  const std::int64_t todayStart = dashboard::localDay(DateTime::now()).start.secondsSinceEpoch();
  exec("BEGIN");
  for (int p = 0; p < 60; ++p) {
    exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
         "low_stock_threshold) VALUES ('p" + std::to_string(p) + "', 's1', 'Product " + std::to_string(p) + "', 600, " +
         "1000, " + (p < 8 ? "2" : "500") + ", 5)");
  }
  for (int i = 0; i < 200 + 7 * 24; ++i) {
    const std::int64_t at = i < 200 ? todayStart + i * 60 : todayStart - 3600 * (i - 199);
    const std::string id = "sale-" + std::to_string(i);
    for (int k = 0; k < 3; ++k) {
      const std::string p = "p" + std::to_string((i * 3 + k) % 60);
      exec("INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
           "total_price) VALUES ('" + id + "_" + std::to_string(k) + "', '" + id + "', '" + p + "', 'Product " + p +
           "', 1, 1000, 600, 1000)");
    }
    exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) VALUES ('" + id +
         "', 's1', 3000, 3000, 'synced', " + std::to_string(at) + ")");
  }
  exec("COMMIT");
}

struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

Usage usageNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw + u.ru_nivcsw};
}

// Runs the event loop for `ms`, sleeping while there is nothing to do.
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// One measuring process: prints "cpu <percent> switches <per s> frames <per s>".
int child(int argc, char** argv, const Options& o) {
  QGuiApplication app(argc, argv);
  const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
  for (const QString& f : fonts.entryList(QDir::Files)) QFontDatabase::addApplicationFont(fonts.filePath(f));

  bench::DatabasePair data;
  seed(data.raw);
  auto cubit = std::make_unique<dashboard::DashboardCubit>(*data.db);
  cubit->bindStore("s1");
  while (cubit->state().isLoading) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  dashboard::DashboardScreenState state(nullptr, std::move(cubit), nullptr, {}, nullptr);

  QQuickView view;
  view.engine()->addImportPath(QStringLiteral("qrc:/"));
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.resize(1280, 720);
  view.setInitialProperties({{QStringLiteral("screen"), QVariant::fromValue(&state)}});
  const QString scene = o.child == QLatin1String("anchor") ? QStringLiteral("IdleAnchor.qml")
                                                           : QStringLiteral("IdleDashboard.qml");
  view.setSource(QUrl::fromLocalFile(QStringLiteral(QIRO_IDLE_SCENES "/") + scene));
  if (view.status() != QQuickView::Ready) {
    for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  long frames = 0;
  QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&frames] { ++frames; }, Qt::DirectConnection);
  view.show();
  runFor(o.settleMs);

  const long framesBefore = frames;
  const Usage before = usageNow();
  QElapsedTimer wall;
  wall.start();
  runFor(o.seconds * 1000);
  const Usage after = usageNow();
  const double elapsed = double(wall.elapsed()) / 1000.0;
  std::printf("cpu %.2f switches %.1f frames %.1f\n", 100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed,
              double(after.switches - before.switches) / elapsed, double(frames - framesBefore) / elapsed);
  return 0;
}

struct Sample {
  double cpu = 0, switches = 0, frames = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

bool measure(const QString& program, const Options& o, const QString& backend, const QString& kind, Sample& out) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"),
             qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
  if (backend == QLatin1String("software")) {
    env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
  } else {
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, {QStringLiteral("--child"), kind, QStringLiteral("--seconds"), QString::number(o.seconds),
                    QStringLiteral("--settle"), QString::number(o.settleMs)});
  if (!p.waitForFinished(1000 * (o.seconds + 120)) || p.exitCode() != 0) return false;
  const QStringList f = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
  if (f.size() != 6) return false;
  out = {f[1].toDouble(), f[3].toDouble(), f[5].toDouble()};
  return true;
}

int parent(int argc, char** argv, const Options& o) {
  QCoreApplication app(argc, argv);
  QStringList backends;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::printf("no X display (run under xvfb-run -a for OpenGL too): software scene graph, offscreen\n");
    backends = {QStringLiteral("software")};
  } else if (o.backend == QLatin1String("both")) {
    backends = {QStringLiteral("software"), QStringLiteral("opengl")};
  } else {
    backends = {o.backend};
  }
  const QString program = QCoreApplication::applicationFilePath();
  std::printf("idle for %d s after %d ms, %d rounds\n", o.seconds, o.settleMs, o.rounds);
  for (const QString& backend : backends) {
    std::vector<Sample> dash, anchor;
    for (int r = 0; r < o.rounds; ++r) {
      const bool anchorFirst = r % 2 == 1;
      for (int k = 0; k < 2; ++k) {
        const bool isAnchor = (k == 0) == anchorFirst;
        const QString kind = isAnchor ? QStringLiteral("anchor") : QStringLiteral("dashboard");
        Sample s;
        if (!measure(program, o, backend, kind, s)) {
          std::fprintf(stderr, "%s %s: the measuring process failed\n", qPrintable(backend), qPrintable(kind));
          return 1;
        }
        std::printf("  %-8s %-9s cpu %6.2f %%  switches %7.1f/s  frames %5.1f/s\n", qPrintable(backend),
                    qPrintable(kind), s.cpu, s.switches, s.frames);
        std::fflush(stdout);
        (isAnchor ? anchor : dash).push_back(s);
      }
    }
    const auto med = [](const std::vector<Sample>& v, double Sample::*m) {
      std::vector<double> x;
      for (const Sample& s : v) x.push_back(s.*m);
      return median(x);
    };
    const double d = med(dash, &Sample::cpu), a = med(anchor, &Sample::cpu);
    std::printf("%s: dashboard cpu %.2f %% (switches %.0f/s, frames %.1f/s); anchor cpu %.2f %% (switches %.0f/s, "
                "frames %.1f/s); dashboard / anchor = %.2f\n",
                qPrintable(backend), d, med(dash, &Sample::switches), med(dash, &Sample::frames), a,
                med(anchor, &Sample::switches), med(anchor, &Sample::frames), a > 0 ? d / a : 0.0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const Options o = parse(args);
  return o.child.isEmpty() ? parent(argc, argv, o) : child(argc, argv, o);
}
