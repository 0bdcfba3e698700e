// The router's views under Qt Quick Test, with the application's QML modules
// and bundled fonts loaded as the application loads them.
#include <QDir>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QtQuickTest>

#include "support/quick_test_setup.h"
#include "support/test_data_home.h"

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    qiro::test::useOwnDataHome();
    qiro::test::loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) { qiro::test::useApplicationModules(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(router_view_tests, Setup)

#include "router_view_tests_main.moc"
