/*
 * Drives the real application the way a user would, with mouse and keyboard events sent through
 * the X server, against a development backend running inside the test process. SetUp starts the
 * backend and writes settings that point at its port; startApp then opens the window, and stopApp
 * lets traffic die down before closing it. Tests look items up by objectName in the Qt Quick tree,
 * wait until a condition holds, and send input to the item's place on the screen. Small QML
 * objects created in the application's own engine read the route, push routes and switch theme and
 * language. A count of finished store pulls, taken from the log, tells when the seeded data has
 * arrived.
 */
#include "app_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/engine.h"
#include "engine/view_controller.h"
#include "engine_project.h"
#include "host_window.h"
#include "window_waits.h"

namespace qiro::e2e {

// ---- The application's log ----------------------------------------------------

namespace {

// Store pulls that have ended ("[InitialSync] Done." in the application's
// log) since the test began. The log goes on to where it went before (Qt
// hands back its own handler when none was installed).
std::atomic<int> g_pullsDone{0};
QtMessageHandler g_previousHandler = nullptr;

// A Qt message handler is a plain function without a user pointer, which is why its state is
// global; the count is atomic because messages may come from several threads. The text must match
// exactly: with another wording the count stands still and waitForStorePull runs into its timeout.
void watchLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("[InitialSync] Done.")) ++g_pullsDone;
  if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

// ---- AppWindowTest ------------------------------------------------------------

AppWindowTest::AppWindowTest() = default;
AppWindowTest::~AppWindowTest() = default;

// An ASSERT that fails here skips the test's body, but googletest still runs TearDown, so TearDown
// has to cope with members that were never set.
void AppWindowTest::SetUp() {
  // Only inside run_e2e.sh's throw-away home: the settings file and the
  // application's data must never reach a real one.
  const char* home = std::getenv("QIRO_E2E_HOME");
  ASSERT_TRUE(home && *home && QDir::homePath() == QString::fromUtf8(home))
      << "run end-to-end tests through tests/e2e/run_e2e.sh";
  input_ = std::make_unique<XInput>();
  ASSERT_TRUE(input_->ok()) << "no X server with the XTest extension on DISPLAY";
  g_pullsDone = 0;
  g_previousHandler = qInstallMessageHandler(watchLog);

  devbackend::Options options;
  options.log = [](const std::string&) {};
  options.demoData = devbackend::allDemoData();  // the demo data, as the program seeds it
  configureBackend(options);
  backend_ = std::make_unique<devbackend::DevBackend>(options);
  ASSERT_TRUE(backend_->start().has_value()) << "the development backend could not bind";
  // Comes after start(), because the file carries the port read from the running backend.
  writeSettings();
}

// The order matters: the application goes first, while the backend can still answer its last
// requests and stopApp can still count them. The log handler is put back last, so messages logged
// during shutdown still pass through watchLog.
void AppWindowTest::TearDown() {
  // Runs before stopApp, since location() needs the live window and its engine. HasFailure() is
  // also true after a failed EXPECT, not just after an ASSERT.
  if (HasFailure()) {
    // What a failure's log needs to be read without the window: where the
    // app was and where the last clicks went.
    std::string report = "[e2e] at " + (window_ ? location().toStdString() : std::string("(no window)"));
    for (const std::string& click : lastClicks_) report += "\n[e2e] clicked " + click;
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  stopApp();
  if (backend_) backend_->stop();
  backend_.reset();
  input_.reset();
  qInstallMessageHandler(g_previousHandler);
}

// Needs a started backend_ and must run before startApp. The JSON is put together by hand without
// escaping, so supportWhatsApp must hold no quotes or backslashes. An older settings file is
// overwritten whole.
void AppWindowTest::writeSettings() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  ASSERT_TRUE(QDir().mkpath(dir));
  QFile file(dir + QStringLiteral("/settings.json"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  const std::string json = "{\"apiOrigin\": \"http://127.0.0.1:" + std::to_string(backend_->port()) +
                           "\", \"supportWhatsApp\": \"" + supportWhatsApp +
                           "\", \"phoneVerifier\": \"development\"}";
  file.write(json.data(), static_cast<qint64>(json.size()));
}

// One window at a time; after stopApp the application can be started again within the same test,
// against the same backend and its data.
void AppWindowTest::startApp() {
  ASSERT_FALSE(window_) << "the application is running already";
  const host::EngineProject project = host::EngineProject::forDataFolder(QStringLiteral("data"));
  window_ = std::make_unique<host::HostWindow>(project, QStringLiteral(QIRO_BUNDLE_DIR));
  ASSERT_TRUE(window_->Open(QStringLiteral("Qiro"), host::WindowOrigin{10, 10}, host::WindowSize{1280, 720}))
      << "the application did not start";
  // Input goes through the X server to what is really on the screen, so nothing may be clicked
  // before the window is exposed.
  ASSERT_TRUE(waitUntil([&] { return window()->isVisible() && window()->isExposed(); }))
      << "the window was never shown";
  // Typed keys go to the window that has the keyboard focus, so the window asks for it before a
  // test types.
  window()->requestActivate();
  settle(200ms);
}

void AppWindowTest::stopApp() {
  // The probe belongs to the engine that goes down with the window. Deleting it empties the
  // QPointer, which makes location() build a new one after the next startApp.
  delete routerProbe_.data();
  if (!window_) return;
  // Lets requests under way (keyring reads, HTTP) finish first: the
  // application's services go with the window. A store pull (the dashboard
  // starts one) runs a series of requests: wait until the backend has seen
  // none for half a second, at most 10 s.
  settle(500ms);
  QElapsedTimer quiet;
  quiet.start();
  // Compares the request count at 500 ms steps: with 12 seen, then 15, it goes round again; with
  // 15 and 15 it stops. The limit is checked at the head of the loop, so the last step may end a
  // little after 10 s.
  for (std::size_t seen = backend_->requests().size(); quiet.elapsed() < 10'000;) {
    settle(500ms);
    const std::size_t now = backend_->requests().size();
    if (now == seen) break;
    seen = now;
  }
  window_.reset();
  settle(100ms);
}

QQuickWindow* AppWindowTest::window() const { return window_ ? window_->nativeWindow() : nullptr; }

// Answers null as long as a link of the chain is absent, which lets location() return an empty
// string before the application is up.
QQmlEngine* AppWindowTest::engine() const {
  if (!window_ || !window_->viewController() || !window_->viewController()->engine()) return nullptr;
  return window_->viewController()->engine()->qmlEngine();
}

namespace {

// Effectively shown: visible along its whole chain and not transparent.
bool onScreen(const QQuickItem* item) {
  // isVisible() already takes the parents into account, but opacity() is the item's own value,
  // hence the walk upwards. Position is not looked at: an item scrolled out of view still counts
  // as shown, and click() checks the place itself.
  if (!item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  for (const QQuickItem* i = item; i; i = i->parentItem()) {
    if (i->opacity() <= 0.01) return false;
  }
  return true;
}

// Walks parents before children and keeps the last match, so when two shown items carry the same
// name the one later in the tree wins. A hidden item ends the search of its whole subtree.
void collect(QQuickItem* item, const QString& name, QQuickItem*& last) {
  if (!item->isVisible()) return;
  if (item->objectName() == name && onScreen(item)) last = item;
  for (QQuickItem* child : item->childItems()) collect(child, name, last);
}

// Compares whole texts, not parts, over the item and its descendants, hidden ones included. An
// item without a text property reads as an empty string, so an empty `text` matches at once.
bool showsText(const QQuickItem* item, const QString& text) {
  if (item->property("text").toString() == text) return true;
  const auto children = item->childItems();
  return std::any_of(children.begin(), children.end(), [&](const QQuickItem* c) { return showsText(c, text); });
}

// Unlike collect(), keeps the first match in tree order; `first` also serves as the stop signal
// for the rest of the recursion.
void collectPrefixedShowing(QQuickItem* item, const QString& prefix, const QString& text, QQuickItem*& first) {
  if (first || !item->isVisible()) return;
  if (item->objectName().startsWith(prefix) && onScreen(item) && showsText(item, text)) {
    first = item;
    return;
  }
  for (QQuickItem* child : item->childItems()) collectPrefixedShowing(child, prefix, text, first);
}

void collectPrefixed(QQuickItem* item, const QString& prefix, QQuickItem*& first) {
  if (first || !item->isVisible()) return;
  if (item->objectName().startsWith(prefix) && onScreen(item)) {
    first = item;
    return;
  }
  for (QQuickItem* child : item->childItems()) collectPrefixed(child, prefix, first);
}

// The on-screen item with an objectName drawn last under `at` (a scene
// point), children over their parents and later siblings over earlier ones
// (z aside).
void topmostNamedAt(QQuickItem* item, QPointF at, QQuickItem*& top) {
  if (!item->isVisible() || item->opacity() <= 0.01) return;
  // contains() expects the item's own coordinates, hence the mapping. A parent that misses the
  // point does not end the search, because children may reach beyond their parent's bounds.
  if (!item->objectName().isEmpty() && onScreen(item) && item->contains(item->mapFromScene(at))) top = item;
  for (QQuickItem* child : item->childItems()) topmostNamedAt(child, at, top);
}

}  // namespace

QQuickItem* AppWindowTest::findByPrefix(const QString& prefix) const {
  QQuickWindow* w = window();
  if (!w) return nullptr;
  QQuickItem* found = nullptr;
  collectPrefixed(w->contentItem(), prefix, found);
  return found;
}

QQuickItem* AppWindowTest::findByPrefixShowing(const QString& prefix, const QString& text) const {
  QQuickWindow* w = window();
  if (!w) return nullptr;
  QQuickItem* found = nullptr;
  collectPrefixedShowing(w->contentItem(), prefix, text, found);
  return found;
}

// A single look without waiting or reporting: null means not shown now, or no window. waitFor() is
// the variant that waits and records a failure.
QQuickItem* AppWindowTest::find(const QString& objectName) const {
  QQuickWindow* w = window();
  if (!w) return nullptr;
  QQuickItem* found = nullptr;
  collect(w->contentItem(), objectName, found);
  return found;
}

bool AppWindowTest::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return window::waitUntil(done, timeout);
}

void AppWindowTest::settle(std::chrono::milliseconds duration) { window::settle(duration); }

// The failure recorded is not fatal, so the test runs on with a null result; callers that use the
// item need their own ASSERT. The pointer is only good for as long as QML keeps the item.
QQuickItem* AppWindowTest::waitFor(const QString& objectName, std::chrono::milliseconds timeout) {
  QQuickItem* item = nullptr;
  waitUntil([&] { return (item = find(objectName)) != nullptr; }, timeout);
  if (!item) ADD_FAILURE() << "no item \"" << objectName.toStdString() << "\" on screen at " << location().toStdString();
  return item;
}

void AppWindowTest::click(QQuickItem* item) {
  if (!item) {
    ADD_FAILURE() << "click on nothing";
    return;
  }
  // The application goes on running during the wait and may delete the item, which a raw pointer
  // would not show.
  QPointer<QQuickItem> guard(item);
  if (!window::waitUntilStill(item)) {
    ADD_FAILURE() << "the item to click went away before it stood still";
    return;
  }
  const QPointF centre = guard->mapToScene(QPointF(guard->width() / 2, guard->height() / 2));
  // A real pointer pressed outside the window would land on something else, so an item that is
  // scrolled away has to be brought into view first.
  if (!window()->contentItem()->contains(centre)) {
    ADD_FAILURE() << qPrintable(guard->objectName()) << "'s centre (" << centre.x() << ", " << centre.y()
                  << ") lies outside the window";
    return;
  }
  // An item of 100 x 40 at (200, 300) in the scene has its centre at (250, 320); with the window's
  // content at (10, 10) on the screen the pointer goes to (260, 330).
  const QPoint global = window()->mapToGlobal(centre.toPoint());
  // Noted before the press, because the click may change the page and with it what lies under the
  // point.
  noteClick(guard->objectName(), centre);
  input_->click(global.x(), global.y());
  settle(150ms);
}

void AppWindowTest::noteClick(const QString& target, QPointF at) {
  QQuickItem* top = nullptr;
  topmostNamedAt(window()->contentItem(), at, top);
  const std::string there = top ? top->objectName().toStdString() : std::string("(no named item)");
  lastClicks_.push_back(target.toStdString() + " at (" + std::to_string(int(at.x())) + ", " +
                        std::to_string(int(at.y())) + ") on " + there);
  // Keeps the three latest clicks for TearDown's report, oldest first.
  if (lastClicks_.size() > 3) lastClicks_.erase(lastClicks_.begin());
}

void AppWindowTest::click(const QString& objectName) { click(waitFor(objectName)); }

namespace {

// Scrolls each flickable above `item` so that the item lies inside its view;
// answers whether it already did everywhere.
bool bringIntoView(QQuickItem* item) {
  bool inView = true;
  for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
    // Matches by class name, which also covers types derived from Flickable such as ListView. The
    // walk continues past the first match, so nested scrollers are all adjusted.
    if (!up->inherits("QQuickFlickable")) continue;
    QQuickItem* content = up->property("contentItem").value<QQuickItem*>();
    if (!content) continue;
    const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal bottom = top + item->height();
    const qreal y = up->property("contentY").toReal();
    const qreal most = std::max<qreal>(0, up->property("contentHeight").toReal() - up->height());
    qreal wanted = y;
    // Moves by the least that is needed. With a view 600 high at contentY 0, an item from 700 to
    // 750 gives 750 - 600 = 150; an item above the view is aligned to its top. This expects an
    // item no taller than the view.
    if (top < y) {
      wanted = top;
    } else if (bottom > y + up->height()) {
      wanted = bottom - up->height();
    }
    wanted = std::clamp<qreal>(wanted, 0, most);
    // A look that had to move something does not count as in view; the next one has to confirm
    // that the position held.
    if (wanted != y) {
      up->setProperty("contentY", wanted);
      inView = false;
    }
  }
  return inView;
}

}  // namespace

// One scroll is not enough while the layout is still changing, so any look that has to scroll
// again sets the count back to 0. If the item is deleted meanwhile, the condition stays false
// until the timeout and the test fails.
void AppWindowTest::scrollIntoView(QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  QPointer<QQuickItem> guard(item);
  int steady = 0;
  const bool stays = waitUntil([&] {
    if (!guard) return false;
    steady = bringIntoView(guard) ? steady + 1 : 0;
    if (steady < 3) settle(50ms);
    return steady >= 3;  // three looks in a row over 100 ms
  });
  EXPECT_TRUE(stays) << "the item does not stay in view";
}

// The keys go to whatever has the focus, so the field must have been clicked before.
void AppWindowTest::type(const std::string& text) {
  if (!input_->type(text)) ADD_FAILURE() << "no key for a character of \"" << text << "\"";
  settle(100ms);
}

void AppWindowTest::key(unsigned long keysym) {
  if (!input_->key(keysym)) ADD_FAILURE() << "no key for keysym " << keysym;
  settle(80ms);
}

// The probe is made on first use and kept; its property is bound to the router, so later calls
// read the current route without creating anything. Without an engine the answer is an empty
// string.
QString AppWindowTest::location() {
  if (!routerProbe_ && engine()) {
    QQmlComponent probe(engine());
    probe.setData("import QtQml\nimport Qiro.Router\nQtObject { readonly property string location: "
                  "Router.currentLocation }",
                  QUrl(QStringLiteral("qrc:/e2e/RouterProbe.qml")));
    routerProbe_ = probe.create();
    if (!routerProbe_) ADD_FAILURE() << "router not reachable: " << probe.errorString().toStdString();
  }
  return routerProbe_ ? routerProbe_->property("location").toString() : QString();
}

bool AppWindowTest::waitForLocation(const QString& expected, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return location() == expected; }, timeout);
}

// A missing item and an empty text both give an empty string, so an expected empty text does not
// prove that the item is there.
QString AppWindowTest::textOf(const QString& objectName) const {
  const QQuickItem* item = find(objectName);
  return item ? item->property("text").toString() : QString();
}

// Compares with the count taken when sign-in began: at 1 before and 2 now, a pull has ended since,
// even if it did so before this call. A second call without a new sign-in returns after the short
// settle, as the condition still holds.
bool AppWindowTest::waitForStorePull() {
  const bool pulled = waitUntil([&] { return g_pullsDone > pullsBeforeSignIn_; }, 30s);
  settle(300ms);  // what the pull wrote reaches the screens
  return pulled;
}

// `path` may be given with or without the API's base path, but must otherwise match in full. The
// result holds copies, in the order the backend lists them.
std::vector<devbackend::RecordedRequest> AppWindowTest::requestsTo(const std::string& method,
                                                                   const std::string& path) const {
  std::vector<devbackend::RecordedRequest> out;
  const std::string full = std::string(devbackend::kApiBasePath) + path;
  for (const auto& r : backend_->requests()) {
    if (r.method == method && (r.path == full || r.path == path)) out.push_back(r);
  }
  return out;
}

void AppWindowTest::signInAsOwner(const QString& storeName, const std::string& pin) {
  // Taken before the first click, so that a pull which ends during sign-in is still counted as
  // new.
  pullsBeforeSignIn_ = g_pullsDone;
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("logInButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();
  click(QStringLiteral("phoneField"));
  // The phone field holds the national number; the country code is picked.
  type(std::string(devbackend::demo::kOwnerPhone).substr(4));
  click(QStringLiteral("continueButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login/pin"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  // No button follows: entering the PIN is itself what leads on to the store picker.
  type(pin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/store-picker"))) << location().toStdString();
  QQuickItem* card = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (card = findByPrefixShowing(QStringLiteral("storeCard_"), storeName)) != nullptr; }))
      << "no store card showing " << storeName.toStdString();
  settle(400ms);
  click(card);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/dashboard"))) << location().toStdString();
}

// Expects the selling screen to be open already, and ends on the sale-completed page. Returns
// false instead of stopping the test, so callers must check the result.
bool AppWindowTest::sellOneInCash(const QString& product) {
  QQuickItem* tile = nullptr;
  if (!waitUntil([&] { return (tile = findByPrefixShowing(QStringLiteral("posTile_"), product)) != nullptr; }, 20s)) {
    return false;
  }
  settle(300ms);
  click(tile);
  // The price sheet does not have to appear, so this uses find(), which records no failure.
  // Without a sheet it costs one second; with one, the first price is taken.
  if (waitUntil([&] { return find(QStringLiteral("posPriceSheet")) != nullptr; }, 1s)) {
    click(QStringLiteral("posPriceRow_0"));
  }
  if (!waitFor(QStringLiteral("posCompleteSale"))) return false;
  click(QStringLiteral("posCompleteSale"));
  if (!waitFor(QStringLiteral("posPayment_cash"))) return false;
  settle(300ms);
  click(QStringLiteral("posPayment_cash"));
  return waitForLocation(QStringLiteral("/sale-completed"), 15s);
}

void AppWindowTest::signInAsSalesperson(const std::string& email, const std::string& pin) {
  pullsBeforeSignIn_ = g_pullsDone;
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("salespersonLink"));
  ASSERT_NE(waitFor(QStringLiteral("emailField")), nullptr);
  settle(400ms);
  click(QStringLiteral("emailField"));
  type(email);
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("foundCard")), nullptr);
  // The same button is used twice: the first press brings up the found card for the email, the
  // second leads on to the PIN.
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("pinPad")), nullptr);
  settle(400ms);
  type(pin);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/salesperson"), 15s)) << location().toStdString();
}

// The route is handed over as a property rather than pasted into the QML source, so it needs no
// quoting. The location must afterwards equal `path` exactly, so a route that redirects elsewhere
// fails here.
void AppWindowTest::pushRoute(const QString& path) {
  QQmlComponent component(engine());
  component.setData("import QtQml\nimport Qiro.Router\nQtObject { property string path\n"
                    "function go() { Router.pushTo(path) } }",
                    QUrl(QStringLiteral("qrc:/e2e/PushRoute.qml")));
  std::unique_ptr<QObject> pusher(component.create());
  ASSERT_TRUE(pusher) << component.errorString().toStdString();
  pusher->setProperty("path", path);
  QMetaObject::invokeMethod(pusher.get(), "go");
  ASSERT_TRUE(waitForLocation(path)) << "wanted " << path.toStdString() << ", at " << location().toStdString();
}

void AppWindowTest::inEachThemeAndLanguage(const std::function<void(const char* mode, const char* code)>& look) {
  QQmlComponent component(engine());
  component.setData("import QtQml\nimport Qiro.Bloc\nQtObject {\n"
                    "function theme() { return ThemeCubit.mode }\n"
                    "function language() { return LocaleCubit.languageCode }\n"
                    "function apply(mode, code) { ThemeCubit.setMode(mode); LocaleCubit.setLanguage(code) } }",
                    QUrl(QStringLiteral("qrc:/e2e/ThemeAndLanguage.qml")));
  std::unique_ptr<QObject> switcher(component.create());
  ASSERT_TRUE(switcher) << component.errorString().toStdString();
  QVariant theme, language;
  // QML functions without type annotations take and return QVariant, so the arguments and results
  // must be declared as such for the call to be found.
  QMetaObject::invokeMethod(switcher.get(), "theme", Q_RETURN_ARG(QVariant, theme));
  QMetaObject::invokeMethod(switcher.get(), "language", Q_RETURN_ARG(QVariant, language));
  for (const char* mode : {"light", "dark"}) {
    for (const char* code : {"en", "fr"}) {
      // Leaves the inner loop only; the outer one goes on to the next mode and stops there in the
      // same way. Either way the restore below is reached.
      if (HasFatalFailure()) break;
      SCOPED_TRACE(std::string(mode) + " " + code);
      QMetaObject::invokeMethod(switcher.get(), "apply", Q_ARG(QVariant, QString::fromLatin1(mode)),
                                Q_ARG(QVariant, QString::fromLatin1(code)));
      settle(400ms);  // the theme's colour transitions finish
      look(mode, code);
    }
  }
  // Puts back what was set on entry, so the steps after this call see the texts and theme they
  // began with.
  QMetaObject::invokeMethod(switcher.get(), "apply", Q_ARG(QVariant, theme), Q_ARG(QVariant, language));
  settle(400ms);
}

// Writes four pictures per name, such as AnalyticsScreen-light-en.png, replacing those of an
// earlier run. A picture that cannot be saved fails the test but does not hold up the others.
void AppWindowTest::captureScreens(const QString& name) {
  const QDir folder(QStringLiteral(QIRO_SCREENSHOT_DIR "/live"));
  ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
  inEachThemeAndLanguage([&](const char* mode, const char* code) {
    const QString file = folder.filePath(QStringLiteral("%1-%2-%3.png").arg(name, QLatin1String(mode), QLatin1String(code)));
    EXPECT_TRUE(window()->grabWindow().save(file)) << file.toStdString();
  });
}

}  // namespace qiro::e2e
