// The router's views under Qt Quick Test, with the application's QML modules
// and bundled fonts loaded as the application loads them.
#include <QDir>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QtQuickTest>

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    const QDir fonts(QStringLiteral(QIRO_BUNDLE_DIR "/data/assets/fonts"));
    for (const QString& f : fonts.entryList(QDir::Files)) QFontDatabase::addApplicationFont(fonts.filePath(f));
  }
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(router_view_tests, Setup)

#include "router_view_tests_main.moc"
