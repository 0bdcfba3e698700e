/*
 * Runs the QML view tests with a data home of their own, the bundled fonts and the application's
 * modules in place, and gives the QML side a pdfJobs object that builds print jobs on real PDF
 * bytes.
 */
#include <QBuffer>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include "support/quick_test_setup.h"
#include "support/test_data_home.h"

#include "core/services/pdf_print.h"

// Makes print jobs for the view tests: `pdfJobs.make(name, pages)`.
class PdfJobs : public QObject {
  Q_OBJECT
 public:
  Q_INVOKABLE QObject* make(const QString& name, int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
      // The writer starts with its first page open, so 3 pages take two newPage calls.
      if (i > 0) writer.newPage();
      painter.fillRect(QRect(20, 20, 100, 100), Qt::black);
    }
    painter.end();
    // Parented to this object, so the QML engine does not garbage-collect it and it can live until
    // jobs_ goes.
    return new qiro::PdfPrintJob(bytes, name, this);
  }
};

class Setup : public QObject {
  Q_OBJECT
 public slots:
  void applicationAvailable() {
    qiro::test::useOwnDataHome();
    qiro::test::loadBundledFonts();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    qiro::test::useApplicationModules(*engine);
    engine->rootContext()->setContextProperty(QStringLiteral("pdfJobs"), &jobs_);
  }

 private:
  PdfJobs jobs_;
};

QUICK_TEST_MAIN_WITH_SETUP(preview_view_tests, Setup)

#include "preview_view_tests_main.moc"
