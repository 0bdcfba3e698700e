#pragma once
// End-to-end harness: the real application in a real window, driven by real
// X input.
//
// Each test of a fixture derived from AppWindowTest gets the development
// backend on a loopback port (in-process, state in memory, demo account
// seeded), a settings.json that points the application at it, and — once it
// calls startApp() — the real bundle (build/bundle/data/app.so) loaded by the
// host library into a 1280×720 window at (10,10) on the X server of
// $DISPLAY. Input goes through the XTest extension of that server, so the
// application receives exactly what a user's mouse and keyboard would send.
//
// Tests run only under tests/e2e/run_e2e.sh, which starts Xvfb once and runs
// every test in a process of its own with a throw-away home (boxes, settings,
// database) and a private D-Bus session with an unlocked keyring (the secure
// store). Run by hand elsewhere, each test fails at once rather than touch
// the real home.
//
// Items are found by objectName among the items that are really on screen
// (visible, not transparent); when several match, the one drawn last (the
// top page) wins. Clicks go to the centre of the item once it has stopped
// moving (page transitions and entrances settle first).
#include <gtest/gtest.h>

#include <QPointF>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dev_backend.h"
#include "x_input.h"

class QQuickItem;
class QQuickWindow;
class QQmlEngine;

namespace qiro::host {
class HostWindow;
}

namespace qiro::e2e {

using namespace std::chrono_literals;

using window::XInput;

class AppWindowTest : public ::testing::Test {
 protected:
  AppWindowTest();
  ~AppWindowTest() override;

  void SetUp() override;
  void TearDown() override;

  // Opens the application's window and waits until it is shown (its first
  // frame drawn). May be called again after stopApp() (a restart: the boxes,
  // the database and the keyring stay).
  void startApp();
  // Closes the window; the application shuts down as when the user closes it.
  void stopApp();

  // The on-screen item named `objectName`, or null.
  QQuickItem* find(const QString& objectName) const;
  // The first on-screen item whose objectName starts with `prefix`, or null.
  QQuickItem* findByPrefix(const QString& prefix) const;
  // find(), waiting up to `timeout` for it to appear; fails the test (and
  // answers null) when it does not.
  QQuickItem* waitFor(const QString& objectName, std::chrono::milliseconds timeout = 10s);
  // Runs the event loop until `done` or the timeout; answers done().
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s);
  // Runs the event loop for `duration`.
  void settle(std::chrono::milliseconds duration);

  // A real click at the centre of the item, once it has stopped moving.
  void click(QQuickItem* item);
  void click(const QString& objectName);
  // Scrolls every flickable that holds `item` as little as brings the item
  // wholly into its view, as the wheel would, and again until the item
  // stays there (a page still loading its sections may grow meanwhile);
  // fails the test when it does not within 10 s.
  void scrollIntoView(QQuickItem* item);
  // Real key presses (the focused field or the PIN pad receives them).
  void type(const std::string& text);
  void key(unsigned long keysym);

  // The router's current location ("/welcome", "/dashboard", ...).
  QString location();
  // Waits until the router is at `expected`; true when it got there.
  bool waitForLocation(const QString& expected, std::chrono::milliseconds timeout = 10s);
  // The `text` property of the item named `objectName` ("" when absent).
  QString textOf(const QString& objectName) const;
  // The first on-screen item whose objectName starts with `prefix` and that
  // shows `text` in it (its own `text` or a descendant's), or null.
  QQuickItem* findByPrefixShowing(const QString& prefix, const QString& text) const;

  // From the welcome screen: the demo owner signs in by phone and PIN and
  // picks the store named `storeName` (the app lands on /dashboard).
  void signInAsOwner(const QString& storeName = QString::fromUtf8(devbackend::demo::kFirstStoreName),
                     const std::string& pin = devbackend::demo::kOwnerPin);
  // At the open point of sale: one `product` into the cart (its first price
  // when the price sheet asks), then Complete Sale paid in cash; true once
  // the sale-completed screen shows.
  bool sellOneInCash(const QString& product);
  // From the welcome screen: the demo salesperson (or the one with this
  // e-mail and PIN) signs in by e-mail and PIN (the app lands on /salesperson).
  void signInAsSalesperson(const std::string& email = devbackend::demo::kSalespersonEmail,
                           const std::string& pin = devbackend::demo::kSalespersonPin);
  // Waits until a pull of the store has ended since the sign-in (the
  // application logs "[InitialSync] Done."), so the screens that follow show
  // what it brought and are not redrawn under a click.
  bool waitForStorePull();
  // Pushes `path` through the router as a button of the app does, and waits
  // until the router is there. What follows is real input again.
  void pushRoute(const QString& path);
  // Saves what the window shows now, live data and all, as
  // build/screenshots/live/<name>-<light|dark>-<en|fr>.png: the theme and the
  // language are switched in turn through the application's own settings and
  // put back afterwards. A record for people; it checks nothing.
  void captureScreens(const QString& name);
  // Switches the window to each theme and language in turn ("light"/"dark",
  // "en"/"fr") through the application's own settings, lets the theme's
  // transitions finish, and calls `look` in each; the theme and the language
  // are put back afterwards. Stops at a fatal failure.
  void inEachThemeAndLanguage(const std::function<void(const char* mode, const char* code)>& look);

  devbackend::DevBackend& backend() { return *backend_; }
  // Requests the application sent to the backend for `method` and `path`
  // (below /api/v1), in order.
  std::vector<devbackend::RecordedRequest> requestsTo(const std::string& method, const std::string& path) const;

  QQuickWindow* window() const;
  QQmlEngine* engine() const;

  // Lets a fixture change the development backend's options (more demo
  // data, say) before SetUp starts it.
  virtual void configureBackend(devbackend::Options& options) { (void)options; }

  // What settings.json holds besides the backend's origin (added by SetUp).
  std::string supportWhatsApp = "237600000000";

 private:
  void writeSettings();
  void noteClick(const QString& target, QPointF at);

  std::unique_ptr<devbackend::DevBackend> backend_;
  std::unique_ptr<qiro::host::HostWindow> window_;
  std::unique_ptr<XInput> input_;
  int pullsBeforeSignIn_ = 0;  // store pulls ended before the last sign-in
  QPointer<QObject> routerProbe_;
  // The last clicks, each as "target at (x, y) on <what was there>", for
  // the report of a failed test.
  std::vector<std::string> lastClicks_;
};

}  // namespace qiro::e2e
