#include <QDir>
#include <QFontDatabase>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QtQuickTest>

#include "support/quick_test_setup.h"

#include "core/design/haptics.h"

// What the views asked of the haptics service, for QML tests:
// `hapticsLog.kinds()` lists "light", "medium", "heavy" and "selection" in
// order; `hapticsLog.clear()` starts afresh.
class HapticsLog : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE QStringList kinds() const {
    QStringList out;
    for (qiro::design::HapticKind k : recording.events) {
      switch (k) {
        case qiro::design::HapticKind::light:
          out << QStringLiteral("light");
          break;
        case qiro::design::HapticKind::medium:
          out << QStringLiteral("medium");
          break;
        case qiro::design::HapticKind::heavy:
          out << QStringLiteral("heavy");
          break;
        case qiro::design::HapticKind::selection:
          out << QStringLiteral("selection");
          break;
      }
    }
    return out;
  }
  Q_INVOKABLE void clear() { recording.events.clear(); }

  qiro::design::RecordingHaptics recording;
};

// Every QML test sees the application's QML modules and bundled fonts, as the
// application does, and a recording haptics service.
class Setup : public QObject {
  Q_OBJECT
 public:
  Setup() : scoped_(log_.recording) {}

 public slots:
  void applicationAvailable() {
    qiro::test::loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    qiro::test::useApplicationModules(*engine);
    engine->rootContext()->setContextProperty(QStringLiteral("hapticsLog"), &log_);
  }

 private:
  HapticsLog log_;
  qiro::design::ScopedHaptics scoped_;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tests, Setup)

#include "qml_tests_main.moc"
