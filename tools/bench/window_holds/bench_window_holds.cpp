// Holds of the window's thread while the owner opens screens, in the real
// application window over the large store, against the small demo store in
// the same process.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/bench_window_holds [--frames-seconds 20]
//                                                                       [--open-seconds 5]
//                                                                       [--screens analytics,transactions,pos,inventory,dashboard]
//                                                                       [--bundle DIR]
//
// The program runs itself again inside a throw-away home and a private D-Bus
// session whose unlocked gnome-keyring serves the secure store (as
// tests/e2e/run_e2e.sh runs the window tests), so it never touches the real
// home. Inside, the development backend runs in this process on a free
// loopback port with its state in memory, the demo account and the large
// store (20,000 products, 50,000 sales in "Boutique Akwa") seeded. The
// bundle's app.so is loaded by the host library into a 1280x720 window; input
// goes through the XTest extension, as a user's would.
//
// The owner signs in and picks "Epicerie Bastos" (the small store, the
// baseline), waits for its pull, then opens from the sidebar, each after
// the dashboard: Analytics, Transactions, Point of sale, Inventory (and types
// a search there, one key every 150 ms), and measures the return to the
// dashboard after the first of them. Then the store picker switches to
// "Boutique Akwa", the pull of its 20,000 products and 50,000 sales runs to
// its end, and the same screens open again.
//
// A 1 ms precise timer on the window's thread measures each gap between its
// turns: a gap of 50 ms or more is a hold. Each opening reports its holds of
// 50 ms or more and the longest, over --open-seconds after the click
// (Analytics over --frames-seconds), with the frames the window drew then
// and when it drew its last one. Beside the longest gap it gives the most
// processor time the window's thread itself spent in one gap ("own"), which a
// busy machine inflates much less than the gap's wall time. The search reports the same from the first
// key, the time from the last key to the last frame drawn (the new cards'
// entrance included) and to the list's last change. The text
// cursor's blinking is turned off so that an idle screen draws nothing.
// QIRO_BENCH_LOG=1 lets the application's and the backend's log through.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlDebuggingEnabler>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dev_backend.h"
#include "engine/engine.h"
#include "engine/view_controller.h"
#include "engine_project.h"
#include "host_window.h"
#include "window_waits.h"
#include "x_input.h"

#include <X11/keysym.h>

namespace {

using namespace qiro;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

struct Options {
  int framesSeconds = 20;
  int openSeconds = 5;
  std::string screens = "analytics,transactions,pos,inventory,dashboard";
  QString bundle = QStringLiteral(QIRO_BUNDLE_DIR);  // the bundle whose app.so runs
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames-seconds") {
      o.framesSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--open-seconds") {
      o.openSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--screens") {
      o.screens = argv[++i];
    } else if (a == "--bundle") {
      o.bundle = QString::fromLocal8Bit(argv[++i]);
    }
  }
  return o;
}

// ---- Input ----------------------------------------------------------------------

// ---- The probe --------------------------------------------------------------------

// The gaps between the turns of a 1 ms timer on the window's thread, and the
// frames the window drew (counted on the render thread).
class Probe {
 public:
  static constexpr double kHoldMs = 50;

  Probe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      const double gap = msBetween(last_, now);
      const double cpu = threadCpuMs();
      last_ = now;
      if (gap >= kHoldMs) holds_.push_back(gap);
      longest_ = std::max(longest_, gap);
      longestOwn_ = std::max(longestOwn_, cpu - lastCpu_);
      lastCpu_ = cpu;
    });
  }

  void watch(QQuickWindow* window) {
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [this] {
          frames_.fetch_add(1);
          lastFrame_.store(Clock::now().time_since_epoch().count());
        },
        Qt::DirectConnection);
  }

  // Starts a span of measurement: holds and frames from now on.
  void begin() {
    holds_.clear();
    longest_ = 0;
    longestOwn_ = 0;
    lastCpu_ = threadCpuMs();
    frames_ = 0;
    lastFrame_ = 0;
    start_ = Clock::now();
    last_ = start_;
    timer_.start();
  }
  void end() { timer_.stop(); }

  const std::vector<double>& holds() const { return holds_; }
  double longest() const { return longest_; }
  double longestOwn() const { return longestOwn_; }
  int frames() const { return frames_.load(); }
  // When the last frame of the span was drawn, ms after `from` (0 when none).
  double lastFrameAfter(Clock::time_point from) const {
    const auto at = lastFrame_.load();
    if (at == 0) return 0;
    return std::max(0.0, msBetween(from, Clock::time_point(Clock::duration(at))));
  }
  Clock::time_point started() const { return start_; }

 private:
  static double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
  }

  QTimer timer_;
  Clock::time_point start_;
  Clock::time_point last_;
  std::vector<double> holds_;
  double longest_ = 0;
  double longestOwn_ = 0;
  double lastCpu_ = 0;
  std::atomic<int> frames_{0};
  std::atomic<Clock::rep> lastFrame_{0};
};

// ---- The application's log ------------------------------------------------------------

std::atomic<int> g_pullsDone{0};
QtMessageHandler g_previousHandler = nullptr;
bool g_quietLog = true;

void watchLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("[InitialSync] Done.")) ++g_pullsDone;
  if (!g_quietLog && g_previousHandler) g_previousHandler(type, context, message);
}

// ---- The window -------------------------------------------------------------------

struct Opening {
  std::string screen;
  std::vector<double> holds;
  double longest = 0;
  double longestOwn = 0;
  int frames = 0;
  double lastFrameMs = 0;
  double shownMs = 0;  // when the screen's named item showed, after the click
  std::optional<double> changedMs;  // a search: when its list last changed, after the last key
};

bool onScreen(const QQuickItem* item) {
  if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  for (const QQuickItem* i = item; i; i = i->parentItem()) {
    if (i->opacity() <= 0.01) return false;
  }
  return true;
}

void collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& match, QQuickItem*& last) {
  if (!item->isVisible()) return;
  if (match(item) && onScreen(item)) last = item;
  for (QQuickItem* child : item->childItems()) collect(child, match, last);
}

bool showsText(const QQuickItem* item, const QString& text) {
  if (item->property("text").toString() == text) return true;
  const auto children = item->childItems();
  return std::any_of(children.begin(), children.end(), [&](const QQuickItem* c) { return showsText(c, text); });
}

class Session {
 public:
  Session(devbackend::DevBackend& backend, const Options& options) : backend_(backend), options_(options) {}

  bool start() {
    const qiro::host::EngineProject project = qiro::host::EngineProject::forDataFolder(QStringLiteral("data"));
    window_ = std::make_unique<qiro::host::HostWindow>(project, options_.bundle);
    if (!window_->Open(QStringLiteral("Qiro"), qiro::host::WindowOrigin{10, 10}, qiro::host::WindowSize{1280, 720})) {
      return false;
    }
    if (!waitUntil([&] { return window()->isVisible() && window()->isExposed(); }, 30s)) return false;
    window()->requestActivate();
    probe_.watch(window());
    settle(300ms);
    return input_.ok();
  }

  void stop() {
    settle(500ms);
    window_.reset();
    settle(100ms);
  }

  QQuickWindow* window() const { return window_ ? window_->nativeWindow() : nullptr; }
  QQmlEngine* engine() const { return window_->viewController()->engine()->qmlEngine(); }

  QQuickItem* find(const std::function<bool(QQuickItem*)>& match) const {
    QQuickItem* found = nullptr;
    if (window()) collect(window()->contentItem(), match, found);
    return found;
  }
  QQuickItem* find(const QString& name) const {
    return find([&](QQuickItem* i) { return i->objectName() == name; });
  }
  QQuickItem* waitFor(const QString& name, std::chrono::milliseconds timeout = 20s) {
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = find(name)) != nullptr; }, timeout);
    if (!item) std::fprintf(stderr, "[bench] no item \"%s\" at %s\n", qPrintable(name), qPrintable(location()));
    return item;
  }

  // The naps between turns stay short: the probe counts them as holds.
  static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return qiro::window::waitUntil(done, timeout, 2ms);
  }
  static void settle(std::chrono::milliseconds duration) { qiro::window::settle(duration, 2ms); }

  // A click at the item's centre once it stands still.
  bool click(QQuickItem* item) {
    if (!item || !qiro::window::waitUntilStill(item)) return false;
    const QPoint global = window()->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    input_.click(global.x(), global.y());
    return true;
  }
  bool click(const QString& name) { return click(waitFor(name)); }
  void type(const std::string& text, std::chrono::milliseconds between) {
    for (const char c : text) {
      input_.key(c == ' ' ? XK_space : static_cast<unsigned long>(static_cast<unsigned char>(c)));
      settle(between);
    }
  }

  QString location() {
    if (!router_) {
      QQmlComponent probe(engine());
      probe.setData("import QtQml\nimport Qiro.Router\nQtObject { readonly property string location: "
                    "Router.currentLocation }",
                    QUrl(QStringLiteral("qrc:/bench/RouterProbe.qml")));
      router_.reset(probe.create());
    }
    return router_ ? router_->property("location").toString() : QString();
  }
  bool waitForLocation(const QString& expected, std::chrono::milliseconds timeout = 20s) {
    return waitUntil([&] { return location() == expected; }, timeout);
  }
  void pushRoute(const QString& path) {
    QQmlComponent component(engine());
    component.setData("import QtQml\nimport Qiro.Router\nQtObject { property string path\n"
                      "function go() { Router.pushTo(path) } }",
                      QUrl(QStringLiteral("qrc:/bench/PushRoute.qml")));
    std::unique_ptr<QObject> pusher(component.create());
    if (!pusher) return;
    pusher->setProperty("path", path);
    QMetaObject::invokeMethod(pusher.get(), "go");
    waitForLocation(path);
  }

  bool pickStore(const QString& name) {
    QQuickItem* card = nullptr;
    if (!waitUntil(
            [&] {
              card = find([&](QQuickItem* i) { return i->objectName().startsWith(QStringLiteral("storeCard_")) && showsText(i, name); });
              return card != nullptr;
            },
            20s)) {
      return false;
    }
    settle(400ms);
    click(card);
    return waitForLocation(QStringLiteral("/dashboard"), 30s);
  }

  bool signIn(const QString& store) {
    if (!waitForLocation(QStringLiteral("/welcome"), 30s)) return false;
    click(QStringLiteral("logInButton"));
    if (!waitForLocation(QStringLiteral("/login"))) return false;
    click(QStringLiteral("phoneField"));
    type(std::string(devbackend::demo::kOwnerPhone).substr(4), 20ms);
    click(QStringLiteral("continueButton"));
    if (!waitForLocation(QStringLiteral("/login/pin"))) return false;
    if (!waitFor(QStringLiteral("pinPad"))) return false;
    settle(400ms);
    type(devbackend::demo::kOwnerPin, 50ms);
    if (!waitForLocation(QStringLiteral("/store-picker"))) return false;
    return pickStore(store);
  }

  // Waits for a store pull begun after `pullsBefore` pulls to end, then for
  // the backend to see no request for two seconds (the attributes' pull).
  bool waitForPull(int pullsBefore) {
    if (!waitUntil([&] { return g_pullsDone > pullsBefore; }, 300s)) return false;
    std::size_t seen = backend_.requests().size();
    for (int quiet = 0; quiet < 4;) {
      settle(500ms);
      const std::size_t now = backend_.requests().size();
      quiet = now == seen ? quiet + 1 : 0;
      seen = now;
    }
    settle(1s);
    return true;
  }

  // Opens `route` from the sidebar and measures for `seconds`.
  Opening open(const char* screen, const QString& route, const QString& shownItem, int seconds) {
    QQuickItem* nav = waitFor(QStringLiteral("navItem:") + route);
    Opening o{screen};
    if (!nav) return o;
    settle(300ms);
    probe_.begin();
    click(nav);
    const Clock::time_point from = probe_.started();
    if (!shownItem.isEmpty()) {
      if (waitFor(shownItem, std::chrono::seconds(seconds))) {
        o.shownMs = msBetween(from, Clock::now());
      } else {
        std::fprintf(stderr, "[bench] %s did not show\n", screen);
      }
    }
    waitUntil([&] { return msBetween(from, Clock::now()) >= seconds * 1000.0; }, std::chrono::seconds(seconds + 5));
    probe_.end();
    o.holds = probe_.holds();
    o.longest = probe_.longest();
    o.longestOwn = probe_.longestOwn();
    o.frames = probe_.frames();
    o.lastFrameMs = probe_.lastFrameAfter(from);
    return o;
  }

  // Types `word` into the search field named `field` and measures from the
  // first key; the last frame is reported from the last key.
  Opening search(const char* screen, const QString& field, const QString& listName, const std::string& word) {
    Opening o{screen};
    if (!click(field)) return o;
    settle(1s);
    // Every change of the list's model, reset or row by row, is a change the
    // user sees; the entrance of new cards plays after it.
    std::atomic<Clock::rep> changed{0};
    QObject watcher;
    if (QQuickItem* list = find(listName)) {
      if (auto* model = qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>())) {
        const auto mark = [&changed] { changed.store(Clock::now().time_since_epoch().count()); };
        QObject::connect(model, &QAbstractItemModel::modelReset, &watcher, mark);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &watcher, mark);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &watcher, mark);
        QObject::connect(model, &QAbstractItemModel::rowsMoved, &watcher, mark);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &watcher, mark);
      }
    }
    probe_.begin();
    type(word, 150ms);
    const Clock::time_point lastKey = Clock::now() - 150ms;
    settle(std::chrono::milliseconds(options_.openSeconds * 1000));
    probe_.end();
    // Before the last key (negative): that key changed nothing in the list.
    if (const auto at = changed.load(); at != 0) o.changedMs = msBetween(lastKey, Clock::time_point(Clock::duration(at)));
    o.holds = probe_.holds();
    o.longest = probe_.longest();
    o.longestOwn = probe_.longestOwn();
    o.frames = probe_.frames();
    o.lastFrameMs = probe_.lastFrameAfter(lastKey);
    // Erase it again, unmeasured.
    for (std::size_t i = 0; i < word.size(); ++i) input_.key(XK_BackSpace);
    settle(2s);
    return o;
  }

  void backToDashboard() {
    if (QQuickItem* nav = waitFor(QStringLiteral("navItem:/dashboard"), 5s)) click(nav);
    waitForLocation(QStringLiteral("/dashboard"));
    settle(2s);
  }

  // Every opening of one store, in the order a user would make them. With
  // "dashboard" among the screens, the return to the dashboard after the
  // first screen opened is measured too (after Transactions, opened
  // unmeasured, when no other screen is named).
  std::vector<Opening> tour() {
    std::vector<Opening> out;
    const auto wanted = [&](const char* name) { return options_.screens.find(name) != std::string::npos; };
    bool returnMeasured = !wanted("dashboard");
    const auto back = [&] {
      if (returnMeasured) {
        backToDashboard();
        return;
      }
      returnMeasured = true;
      out.push_back(open("Dashboard", QStringLiteral("/dashboard"), QStringLiteral("dashboardCards"), options_.openSeconds));
    };
    if (wanted("analytics")) {
      out.push_back(open("Analytics", QStringLiteral("/analytics"), QStringLiteral("analyticsDaily"), options_.framesSeconds));
      back();
    }
    if (wanted("transactions")) {
      out.push_back(open("Transactions", QStringLiteral("/transactions"), QString(), options_.openSeconds));
      back();
    }
    if (wanted("pos")) {
      out.push_back(open("Point of sale", QStringLiteral("/pos"), QString(), options_.openSeconds));
      back();
    }
    if (wanted("inventory")) {
      out.push_back(open("Inventory", QStringLiteral("/inventory"), QStringLiteral("inventorySearch"), options_.openSeconds));
      out.push_back(search("Inventory search", QStringLiteral("inventorySearch"), QStringLiteral("inventoryList"), "article 1"));
      back();
    }
    if (!returnMeasured) {
      open("Transactions", QStringLiteral("/transactions"), QString(), options_.openSeconds);
      back();
    }
    return out;
  }

 private:
  devbackend::DevBackend& backend_;
  Options options_;
  qiro::window::XInput input_;
  Probe probe_;
  std::unique_ptr<qiro::host::HostWindow> window_;
  std::unique_ptr<QObject> router_;
};

std::string holdsText(const std::vector<double>& holds) {
  std::string out;
  for (const double h : holds) {
    if (!out.empty()) out += ' ';
    out += std::to_string(static_cast<int>(h + 0.5));
  }
  return out.empty() ? "-" : out;
}

void print(const char* store, const std::vector<Opening>& openings) {
  for (const Opening& o : openings) {
    std::printf(
        "%-7s %-17s holds>=50ms %2zu  longest %6.1f ms (own %5.1f)  frames %4d  last frame %7.0f ms  shown %6.0f ms  [%s]\n",
        store, o.screen.c_str(), o.holds.size(), o.longest, o.longestOwn, o.frames, o.lastFrameMs, o.shownMs,
        holdsText(o.holds).c_str());
    if (o.changedMs && *o.changedMs >= 0)
      std::printf("%-7s %-17s list last changed %.0f ms after the last key\n", store, o.screen.c_str(), *o.changedMs);
    else if (o.changedMs)
      std::printf("%-7s %-17s list unchanged by the last key\n", store, o.screen.c_str());
  }
}

double loadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

int measure(int argc, char** argv) {
  const Options options = parse(argc, argv);
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  if (const QByteArray port = qgetenv("QIRO_BENCH_QML_PROFILER_PORT"); !port.isEmpty()) {
    QQmlDebuggingEnabler::enableDebugging(true);
    QQmlDebuggingEnabler::startTcpDebugServer(port.toInt(), QQmlDebuggingEnabler::WaitForClient);
  }
  app.setApplicationName(QStringLiteral("Qiro"));
  app.setOrganizationName(QStringLiteral("Qiro"));
  app.setQuitOnLastWindowClosed(false);
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  g_previousHandler = qInstallMessageHandler(watchLog);
  g_quietLog = qEnvironmentVariableIsEmpty("QIRO_BENCH_LOG");

  devbackend::Options backendOptions;
  backendOptions.log = [](const std::string& line) {
    if (!g_quietLog) std::fprintf(stderr, "[dev-backend] %s\n", line.c_str());
  };
  backendOptions.logRequests = !g_quietLog;
  backendOptions.demoData = devbackend::allDemoData();
  backendOptions.demoData.insert(devbackend::DemoData::largeStore);
  QElapsedTimer seeding;
  seeding.start();
  devbackend::DevBackend backend(backendOptions);
  const auto port = backend.start();
  if (!port) {
    std::fprintf(stderr, "[bench] the development backend could not bind\n");
    return 1;
  }
  std::printf("development backend on 127.0.0.1:%d, state in memory, seeded in %lld ms\n", backend.port(),
              static_cast<long long>(seeding.elapsed()));
  {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    QFile file(dir + QStringLiteral("/settings.json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    const std::string json = "{\"apiOrigin\": \"http://127.0.0.1:" + std::to_string(backend.port()) +
                             "\", \"phoneVerifier\": \"development\"}";
    file.write(json.data(), static_cast<qint64>(json.size()));
  }

  Session session(backend, options);
  if (!session.start()) {
    std::fprintf(stderr, "[bench] the window did not open (an X server with XTest is needed)\n");
    return 1;
  }
  int pulls = g_pullsDone;
  if (!session.signIn(QString::fromUtf8(devbackend::demo::kSecondStoreName)) || !session.waitForPull(pulls)) {
    std::fprintf(stderr, "[bench] the small store was not reached at %s\n", qPrintable(session.location()));
    return 1;
  }
  std::printf("load average %.2f before the small store\n", loadAverage());
  std::fflush(stdout);
  const std::vector<Opening> small = session.tour();
  print("small", small);
  std::fflush(stdout);

  pulls = g_pullsDone;
  QElapsedTimer pulling;
  pulling.start();
  session.pushRoute(QStringLiteral("/stores"));
  if (!session.pickStore(QString::fromUtf8(devbackend::demo::kFirstStoreName)) || !session.waitForPull(pulls)) {
    std::fprintf(stderr, "[bench] the large store was not reached at %s\n", qPrintable(session.location()));
    return 1;
  }
  std::printf("large store pulled in %.1f s; load average %.2f\n", pulling.elapsed() / 1000.0, loadAverage());
  std::fflush(stdout);
  const std::vector<Opening> large = session.tour();
  print("large", large);

  std::printf("\nlarge against small (longest hold, own work; holds of 50 ms or more; frames):\n");
  for (std::size_t i = 0; i < large.size() && i < small.size(); ++i) {
    const Opening& l = large[i];
    const Opening& s = small[i];
    std::printf(
        "%-17s longest %6.1f / %6.1f ms = %5.2fx   own %5.1f / %5.1f ms   holds %zu / %zu   frames %d / %d   last frame "
        "%.0f / %.0f ms\n",
        l.screen.c_str(), l.longest, s.longest, s.longest > 0 ? l.longest / s.longest : 0.0, l.longestOwn, s.longestOwn,
        l.holds.size(), s.holds.size(), l.frames, s.frames, l.lastFrameMs, s.lastFrameMs);
  }
  std::printf("load average %.2f at the end\n", loadAverage());
  std::fflush(stdout);
  session.stop();
  backend.stop();
  qInstallMessageHandler(g_previousHandler);
  return 0;
}

// Runs this program again with `--inside` in a throw-away home under a
// private D-Bus session with an unlocked keyring; answers its exit code.
int runIsolated(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  const std::string h = home.path().toStdString();
  QDir().mkpath(home.path() + QStringLiteral("/run"));
  QFile::setPermissions(home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const pid_t child = fork();
  if (child < 0) return 1;
  if (child == 0) {
    setenv("HOME", h.c_str(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (h + "/run").c_str(), 1);
    setenv("QIRO_BENCH_INSIDE", "1", 1);
    std::vector<char*> args = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--"),
                               const_cast<char*>("sh"), const_cast<char*>("-c"),
                               const_cast<char*>("printf %s qiro | gnome-keyring-daemon --unlock "
                                                 "--components=secrets >/dev/null || exit 1\nexec \"$@\""),
                               const_cast<char*>("sh")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("dbus-run-session");
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    // scripts/bench runs every benchmark: without an X server there is no window to measure.
    std::printf("bench_window_holds: no X display (run it under xvfb-run -a); skipped\n");
    return 0;
  }
  if (qEnvironmentVariableIsEmpty("QIRO_BENCH_INSIDE")) return runIsolated(argc, argv);
  return measure(argc, argv);
}
