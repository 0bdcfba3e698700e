/*
 * Tests the path from an application library on disk to the native window that shows it.
 * Engine::Load finds the library and its entry point, ViewController starts the engine and keeps
 * the error when that fails, and HostWindow puts the resulting view into a window. Fake libraries
 * picked by name stand for an application that works, fails or has no entry point. The window
 * tests turn the Qt event loop themselves, because showing and resizing finish while events are
 * processed.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "engine/engine.h"
#include "engine/view_controller.h"
#include "host_plugins.h"
#include "host_window.h"
#include "support/test_support.h"

using namespace qiro::host;

namespace {

// The name fills both places in the path: fake_app_ok gives fake_app_ok/fake_app_ok.so under the
// fakes folder. A name with no such library serves as the missing one. The empty and the accented
// argument are there so that the window test can check that both arrive unchanged.
EngineProject projectFor(const std::string& fake) {
  EngineProject p = EngineProject::forDataFolder(QStringLiteral("data"));
  p.applicationLibraryPath = QStringLiteral(QIRO_FAKES_DIR "/%1/%1.so").arg(QString::fromStdString(fake));
  p.entryPointArguments = {"--flag", "", "caf\xC3\xA9"};
  return p;
}

// Looks at all top-level windows of the process, not just the one under test.
bool anyWindowVisible() {
  for (QWindow* w : QGuiApplication::topLevelWindows()) {
    if (w->isVisible()) return true;
  }
  return false;
}

}  // namespace

TEST(EngineTest, LoadFailsClearlyWithoutLibraryOrEntryPoint) {
  struct Case {
    std::string fake;
    const char* errorFragment;
  };
  // Both failures have the kind NotFound, so only the message tells which of the two was met.
  for (const Case& c : {Case{"missing_app", "library not found"}, Case{"fake_app_no_entry", "entry point"}}) {
    SCOPED_TRACE(c.fake);
    auto engine = Engine::Load(projectFor(c.fake), QStringLiteral("/"));
    ASSERT_FALSE(engine.has_value());
    EXPECT_EQ(engine.error().kind, qiro::ErrorKind::NotFound);
    EXPECT_NE(engine.error().message.find(c.errorFragment), std::string::npos) << engine.error().message;
  }
}

TEST(EngineTest, RelativePathsResolveAgainstTheExecutablesFolderNotTheWorkingDirectory) {
  EngineProject p = EngineProject::forDataFolder(QStringLiteral("data"));
  // The real bundle: data/app.so relative to the bundle folder.
  auto engine = Engine::Load(p, QStringLiteral(QIRO_BUNDLE_DIR));
  // The same project is loaded twice and only the base folder differs, so the folder alone decides
  // between success and failure.
  EXPECT_TRUE(engine.has_value()) << engine.error().message;
  auto elsewhere = Engine::Load(p, QStringLiteral("/nonexistent"));
  EXPECT_FALSE(elsewhere.has_value());
}

TEST(ViewControllerTest, SaysWhyTheEngineCouldNotStart) {
  const struct Case {
    const char* fake;
    qiro::ErrorKind kind;
    const char* fragment;
  } cases[] = {
      {"fake_app_fails", qiro::ErrorKind::Permanent, "entry point failed with"},
      {"fake_app_no_entry", qiro::ErrorKind::NotFound, "entry point not found"},
      {"missing_app", qiro::ErrorKind::NotFound, "library not found"},
  };
  // A failed start does not throw: the controller exists with a null engine, a null view and the
  // error that explains them. An entry point that runs and fails is Permanent, while one that is
  // absent is NotFound.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fake);
    ViewController controller(projectFor(c.fake), QStringLiteral("/"), 100, 100);
    EXPECT_EQ(controller.engine(), nullptr);
    EXPECT_EQ(controller.view(), nullptr);
    ASSERT_TRUE(controller.error().has_value());
    EXPECT_EQ(controller.error()->kind, c.kind);
    EXPECT_NE(controller.error()->message.find(c.fragment), std::string::npos) << controller.error()->message;
  }
  ViewController working(projectFor("fake_app_ok"), QStringLiteral("/"), 100, 100);
  EXPECT_NE(working.view(), nullptr);
  EXPECT_FALSE(working.error().has_value());
}

TEST(HostPluginsTest, RegistersEveryPluginOnceInTheFixedOrder) {
  auto loaded = Engine::Load(projectFor("fake_app_ok"), QStringLiteral("/"));
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message;
  // The first star opens the result, the second the pointer it holds; loaded must outlive this
  // reference.
  Engine& engine = **loaded;
  RegisterHostPlugins(engine);
  std::vector<std::string> expected;
  // The expected order comes from the plugin table itself. The count and the two ends are written
  // out below, so that a change to the table also fails here.
  for (const HostPlugin& p : HostPlugins()) expected.emplace_back(p.registrationName);
  EXPECT_EQ(expected.size(), 10u);
  EXPECT_EQ(engine.registrationOrder(), expected);
  EXPECT_EQ(expected.front(), "ConnectivityMonitorPlugin");
  EXPECT_EQ(expected.back(), "UrlLauncherPlugin");
}

TEST(HostWindowTest, OpensHiddenThenShowsAfterFirstFrameWithContentFillingIt) {
  HostWindow window(projectFor("fake_app_ok"), QStringLiteral("/"));
  ASSERT_TRUE(window.Open(QStringLiteral("Qiro"), WindowOrigin{10, 10}, WindowSize{1280, 720}));
  QQuickWindow* native = window.nativeWindow();
  ASSERT_NE(native, nullptr);
  // Must be checked before spinUntil runs, since the window becomes visible while events are
  // processed.
  EXPECT_FALSE(native->isVisible());
  EXPECT_EQ(native->title(), QStringLiteral("Qiro"));

  ASSERT_TRUE(qiro::test::spinUntil([&] { return native->isVisible(); }));
  EXPECT_EQ(native->geometry(), QRect(10, 10, 1280, 720));
  QQuickItem* view = window.content();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->size(), QSizeF(1280, 720));

  // The application received the arguments and the absolute asset folder.
  auto* appRoot = view->findChild<QQuickItem*>(QStringLiteral("fake_app_root"));
  ASSERT_NE(appRoot, nullptr);
  // QString() compares equal to an empty string, so it matches the empty argument between the
  // other two.
  EXPECT_EQ(appRoot->property("arguments").toStringList(),
            (QStringList{QStringLiteral("--flag"), QString(), QStringLiteral("caf\u00e9")}));
  EXPECT_EQ(appRoot->property("assetsPath").toString(), QStringLiteral("/data/assets"));

  native->resize(900, 600);
  EXPECT_TRUE(qiro::test::spinUntil([&] { return view->size() == QSizeF(900, 600); }));
}

TEST(HostWindowTest, ClosingTheWindowTearsDownEngineAndEndsTheLoop) {
  HostWindow window(projectFor("fake_app_ok"), QStringLiteral("/"));
  ASSERT_TRUE(window.Open(QStringLiteral("Qiro"), WindowOrigin{10, 10}, WindowSize{1280, 720}));
  window.SetExitOnDestroy(true);
  ASSERT_TRUE(qiro::test::spinUntil([&] { return window.nativeWindow()->isVisible(); }));
  window.nativeWindow()->close();
  // This call has no time limit: if the window did not end the loop, the test would hang instead
  // of failing.
  const int rc = QCoreApplication::exec();  // ended by the window's destruction
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(window.nativeWindow(), nullptr);
  EXPECT_EQ(window.viewController(), nullptr);
}

TEST(HostWindowTest, EngineThatCannotStartMeansNoWindowIsShown) {
  for (const char* fake : {"fake_app_fails", "fake_app_no_entry", "missing_app"}) {
    // Counts are compared with the value at the start of each round, so windows alive elsewhere do
    // not matter. The native window is counted from construction, before Open, and must be gone at
    // the end of the scope even though Open failed.
    const int before = TopLevelWindow::liveCount();
    {
      HostWindow window(projectFor(fake), QStringLiteral("/"));
      EXPECT_EQ(TopLevelWindow::liveCount(), before + 1);
      EXPECT_FALSE(window.Open(QStringLiteral("Qiro"), WindowOrigin{10, 10}, WindowSize{1280, 720}))
          << fake;
      // Gives a show that was queued for later the chance to happen before the check.
      QCoreApplication::processEvents();
      EXPECT_FALSE(anyWindowVisible()) << fake;
    }
    EXPECT_EQ(TopLevelWindow::liveCount(), before);
  }
}
