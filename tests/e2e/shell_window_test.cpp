// The shell in the real window: the root view over the application's own
// service registration. What C++ changes (the maintenance flag, the launch
// decision, the language) is what the views show, because both sides use
// the same objects.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QVariant>

#include <X11/keysym.h>

#include <memory>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class ShellWindowTest : public AppWindowTest {
 protected:
  // Evaluates `expression` in the application's QML engine, with the
  // shell's modules imported (Router, LocaleCubit, Texts, ...).
  QVariant evaluate(const QString& expression) {
    QQmlComponent component(engine());
    component.setData(("import QtQml\nimport Qiro.Router\nimport Qiro.Bloc\nimport Qiro.Design\n"
                       "import Qiro.Maintenance\nQtObject { function run() { return " +
                       expression + " } }")
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/e2e/Evaluate.qml")));
    std::unique_ptr<QObject> probe(component.create());
    if (!probe) {
      ADD_FAILURE() << component.errorString().toStdString();
      return {};
    }
    QVariant result;
    QMetaObject::invokeMethod(probe.get(), "run", Q_RETURN_ARG(QVariant, result));
    return result;
  }
  // Waits for the page stack to stop moving.
  void pageSettled() { settle(500ms); }
};

// Signed out, a private location is held back: the view's router redirects
// to the welcome screen, and public paths stay as asked.
TEST_F(ShellWindowTest, ASignedOutUserIsHeldToThePublicPaths) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  evaluate(QStringLiteral("Router.goTo('/dashboard')"));
  pageSettled();
  EXPECT_EQ(location(), QStringLiteral("/welcome"));
  EXPECT_NE(waitFor(QStringLiteral("welcomeScreen")), nullptr);

  evaluate(QStringLiteral("Router.pushTo('/legal/privacy')"));
  EXPECT_TRUE(waitForLocation(QStringLiteral("/legal/privacy"))) << location().toStdString();
  evaluate(QStringLiteral("Router.pushTo('/inventory')"));
  pageSettled();
  EXPECT_EQ(location(), QStringLiteral("/welcome")) << "a private page is never laid on top";
}

// The welcome screen's switch changes the user's language; the legal pages
// and the design system's texts follow it at once, also while a page is
// open.
TEST_F(ShellWindowTest, ALanguageSwitchReachesTheLegalPagesAndTheDesignTexts) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  ASSERT_EQ(evaluate(QStringLiteral("LocaleCubit.languageCode")).toString(), QStringLiteral("en"));
  EXPECT_EQ(evaluate(QStringLiteral("Texts.current.apply")).toString(), QStringLiteral("Apply"));

  click(QStringLiteral("languageSwitch"));
  ASSERT_TRUE(waitUntil([&] { return evaluate(QStringLiteral("LocaleCubit.languageCode")).toString() == "fr"; }));
  EXPECT_EQ(evaluate(QStringLiteral("Texts.current.apply")).toString(), QStringLiteral("Appliquer"));

  evaluate(QStringLiteral("Router.pushTo('/legal/terms')"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/legal/terms"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("legalTitle")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("legalTitle")), QStringLiteral("Conditions d'utilisation"));

  // Back to English with the legal page open.
  evaluate(QStringLiteral("LocaleCubit.toggle()"));
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("legalTitle")) == QStringLiteral("Terms of Service"); }))
      << textOf(QStringLiteral("legalTitle")).toStdString();
  EXPECT_EQ(evaluate(QStringLiteral("Texts.current.apply")).toString(), QStringLiteral("Apply"));
}

// A maintenance answer to a request of the application replaces the whole
// interface; once the health endpoint answers again the page that was open
// comes back.
TEST_F(ShellWindowTest, AMaintenanceAnswerReplacesTheInterfaceUntilTheBackendIsBack) {
  startApp();
  ASSERT_TRUE(waitForLocation(QStringLiteral("/welcome"), 15s)) << location().toStdString();
  click(QStringLiteral("logInButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/login"))) << location().toStdString();

  backend().setMaintenance(true);
  // The health endpoint stays down too, so the screen's first check keeps it.
  backend().injectFault("GET", "/health", {.status = 503, .body = R"({"error":{"code":"MAINTENANCE_MODE"}})"});
  click(QStringLiteral("phoneField"));
  type("670000001");
  click(QStringLiteral("continueButton"));
  ASSERT_NE(waitFor(QStringLiteral("maintenanceScreen")), nullptr);
  EXPECT_EQ(evaluate(QStringLiteral("MaintenanceCubit.active")).toBool(), true);
  EXPECT_EQ(find(QStringLiteral("phoneField")), nullptr) << "nothing of the interface is left";
  ASSERT_TRUE(waitUntil([&] { return !requestsTo("GET", "/health").empty(); }));

  backend().setMaintenance(false);
  backend().clearFaults();
  QQuickItem* retry = waitFor(QStringLiteral("maintenanceRetry"));
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(waitUntil([&] { return retry->isEnabled(); }));
  click(retry);
  ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("maintenanceScreen")) == nullptr; }));
  EXPECT_EQ(evaluate(QStringLiteral("MaintenanceCubit.active")).toBool(), false);
  EXPECT_EQ(location(), QStringLiteral("/login"));
  EXPECT_NE(waitFor(QStringLiteral("phoneField")), nullptr) << "the page is built anew";
}

// Local storage that cannot be opened, even afresh (the cache box's file is
// a folder with a file in it): the start-up failure screen is all there is,
// and its button closes the application.
// The window carries the launcher icon (the task bar and the window
// switcher show it).
TEST_F(ShellWindowTest, TheWindowCarriesTheLauncherIcon) {
  startApp();
  ASSERT_NE(waitFor(QStringLiteral("welcomeScreen")), nullptr);
  ASSERT_TRUE(waitUntil([&] { return window() && !window()->icon().isNull(); }));
  EXPECT_FALSE(window()->icon().pixmap(64, 64).isNull());
}

TEST_F(ShellWindowTest, TheStartUpFailureScreenClosesTheApplication) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/app_cache.box/kept")));
  QFile kept(data + QStringLiteral("/app_cache.box/kept/file"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();

  startApp();
  waitFor(QStringLiteral("fatalStartupScreen"));
  click(QStringLiteral("fatalRetry"));
  EXPECT_TRUE(waitUntil([&] { return window() == nullptr || !window()->isVisible(); }))
      << "the window stayed open";
  ASSERT_TRUE(QDir(data + QStringLiteral("/app_cache.box")).removeRecursively());
}

}  // namespace
}  // namespace qiro::e2e
