#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtQuickTest>

#include <memory>

#include "support/quick_test_setup.h"
#include "support/test_data_home.h"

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

// A web server on the loopback that answers nothing but remembers what was
// asked of it, for the views that must never fetch: `requestLog.url` is its
// origin ("http://127.0.0.1:<port>"), `requestLog.paths()` the paths of the
// requests received so far, in order.
class RequestLog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString url READ url CONSTANT)
 public:
  RequestLog() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          if (!socket->canReadLine()) return;
          // "GET /path HTTP/1.1"
          const QList<QByteArray> request = socket->readLine().trimmed().split(' ');
          paths_ << QString::fromLatin1(request.value(1));
          socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
  Q_INVOKABLE QStringList paths() const { return paths_; }

 private:
  QTcpServer server_;
  QStringList paths_;
};

// The system clipboard, for tests that paste: `clipboard.setText(text)`.
class ClipboardHelper : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE void setText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
};

// Every QML test sees the application's QML modules and bundled fonts, as the
// application does, a recording haptics service, the request log and the clipboard.
class Setup : public QObject {
  Q_OBJECT
 public:
  Setup() : scoped_(log_.recording) {}

 public slots:
  void applicationAvailable() {
    qiro::test::useOwnDataHome();
    qiro::test::loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    qiro::test::useApplicationModules(*engine);
    engine->rootContext()->setContextProperty(QStringLiteral("hapticsLog"), &log_);
    // Made once the application exists: its socket needs the event loop.
    if (!requests_) requests_ = std::make_unique<RequestLog>();
    engine->rootContext()->setContextProperty(QStringLiteral("requestLog"), requests_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("clipboard"), &clipboard_);
  }

 private:
  HapticsLog log_;
  std::unique_ptr<RequestLog> requests_;
  ClipboardHelper clipboard_;
  qiro::design::ScopedHaptics scoped_;
};

QUICK_TEST_MAIN_WITH_SETUP(qml_tests, Setup)

#include "qml_tests_main.moc"
