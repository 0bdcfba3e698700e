#include <QQmlEngine>
#include <QtQuickTest>

// Every QML test sees the application's QML modules, as the application does.
class Setup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tests, Setup)

#include "qml_tests_main.moc"
