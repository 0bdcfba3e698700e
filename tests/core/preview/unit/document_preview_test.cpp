/*
 * Covers the state behind the document preview and the wait of the code that opened it. A small
 * PDF made in memory goes into a print job, which the state reads, saves and finishes. The last
 * test installs the preview on a host item and destroys that host while a coroutine is still
 * waiting.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QQmlEngine>
#include <QQuickItem>

#include "core/preview/document_preview.h"
#include "core/services/pdf_print.h"
#include "core/utils/task.h"
#include "support/test_support.h"

// The generated registrations of the view's modules.
void qml_register_types_Qiro_Bloc();
void qml_register_types_Qiro_Design();
void qml_register_types_Qiro_Preview();

namespace qiro {
namespace {

QByteArray onePagePdf() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  QPainter painter(&writer);
  painter.fillRect(QRect(20, 20, 100, 100), Qt::black);
  // Completes the PDF; before that, bytes lacks the end of the file.
  painter.end();
  return bytes;
}

TEST(DocumentPreviewStateTest, SuggestedNamesEndInPdf) {
  // Outer spaces go, each slash becomes an underscore, an existing suffix counts in either case,
  // and an empty name falls back to "document": "../etc/qiro_receipt" gives
  // ".._etc_qiro_receipt.pdf".
  const std::vector<std::pair<QString, QString>> cases{
      {"qiro_receipt_QIRO-20261205-0007", "qiro_receipt_QIRO-20261205-0007.pdf"},
      {"qiro_invoice_7.pdf", "qiro_invoice_7.pdf"},
      {"attestation_9.PDF", "attestation_9.PDF"},
      {"  qiro_refund_2  ", "qiro_refund_2.pdf"},
      {"../etc/qiro_receipt", ".._etc_qiro_receipt.pdf"},
      {"", "document.pdf"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(DocumentPreviewState::fileNameFor(name), expected);
  }
}

TEST(DocumentPreviewStateTest, SaveACopyWritesTheSameBytesAndCloseFinishesTheJob) {
  test::TempDir dir;
  const QByteArray bytes = onePagePdf();
  PdfPrintJob job(bytes, "qiro_receipt_1");
  DocumentPreviewState state;
  state.setJob(&job);
  EXPECT_EQ(state.pageCount(), 1);
  EXPECT_EQ(state.suggestedFileName(), "qiro_receipt_1.pdf");
  EXPECT_TRUE(state.suggestedFile().toLocalFile().endsWith("/qiro_receipt_1.pdf"));
  EXPECT_NEAR(state.pageAspect(0), job.pageSize(0).height() / job.pageSize(0).width(), 1e-9);

  const QString target = QString::fromStdString(dir.file("copy.pdf").string());
  ASSERT_TRUE(state.saveCopy(QUrl::fromLocalFile(target)));
  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), bytes);

  // Saving alone must not finish the job; that is left to close.
  EXPECT_FALSE(job.isFinished());
  state.close();
  EXPECT_TRUE(job.isFinished());
}

// Takes bytes by value, as the coroutine's frame must hold them on its own; shown has to stay
// valid until the coroutine resumes.
Task<> showAndNote(QByteArray bytes, bool* shown) {
  co_await shareOrPrintPdf(std::move(bytes), QStringLiteral("qiro_receipt_1"), QString());
  *shown = true;
}

// Whoever asked for a document waits until its preview ends: by Close, or
// by the host the preview was opened over going away with it.
TEST(DocumentPreviewTest, AHostTakenDownEndsTheWaitForItsPreview) {
  qml_register_types_Qiro_Bloc();
  qml_register_types_Qiro_Design();
  qml_register_types_Qiro_Preview();
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  auto host = std::make_unique<QQuickItem>();
  installDocumentPreview(engine, *host);
  bool shown = false;
  detach(showAndNote(onePagePdf(), &shown));
  test::drainEvents();
  ASSERT_NE(host->findChild<QQuickItem*>(QStringLiteral("documentPreview")), nullptr);
  EXPECT_FALSE(shown);

  // Takes the preview down with its host; the events drained next let the waiting coroutine resume
  // and set shown.
  host.reset();
  test::drainEvents();
  EXPECT_TRUE(shown);
  // Clears the presenter so that later tests do not reach this engine and host.
  setPdfPresenter({});
}

}  // namespace
}  // namespace qiro
