/*
 * Follows a PDF held in memory through preview, printing, saving and on-screen painting, always
 * starting from bytes generated on the spot. A PdfPrintJob wraps the bytes and a name; the tests
 * render its pages, send it to a printer and copy it out, and a PdfPageItem draws one of its
 * pages. shareOrPrintPdf builds on this by handing a job to the presenter set with setPdfPresenter
 * and waiting until finish() is called on it. That presenter is shared by the whole process, so it
 * has to be cleared between tests.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPrinter>
#include <QTimer>

#include "core/services/pdf_page_item.h"
#include "core/services/pdf_print.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// Two pages: an 80 mm receipt roll and a landscape A5, each with a black block.
QByteArray twoPagePdf() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  // At 72 dots per inch one painter unit is one point, so the rectangles below use the same unit
  // as the page sizes. 226 points are about 80 mm.
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QSizeF(226, 400), QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  painter.fillRect(QRect(20, 20, 100, 100), Qt::black);
  // The size has to be set before newPage(), as it applies to the page begun next. ExactMatch
  // keeps a size close to a standard one from being replaced by it.
  writer.setPageSize(QPageSize(QSizeF(595, 420), QPageSize::Point, QString(), QPageSize::ExactMatch));
  writer.newPage();
  painter.fillRect(QRect(20, 20, 100, 100), Qt::black);
  // Ending the painter writes the rest of the document into the buffer; before that the bytes are
  // not a complete PDF.
  painter.end();
  return bytes;
}

// The limit of 64 lets a block pass even if scaling or smoothing leaves it slightly lighter than
// black.
bool hasDarkPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 64) return true;
    }
  }
  return false;
}

TEST(PdfPrintJobTest, PreviewsEveryPageWithoutAPrinter) {
  PdfPrintJob job(twoPagePdf(), "qiro_receipt_1");

  ASSERT_TRUE(job.isValid());
  EXPECT_EQ(job.pageCount(), 2);
  EXPECT_EQ(job.documentName(), "qiro_receipt_1");
  EXPECT_NEAR(job.pageSize(0).width(), 226, 1);
  EXPECT_NEAR(job.pageSize(1).width(), 595, 1);
  for (int page = 0; page < 2; ++page) {
    const QImage image = job.renderPage(page, QSize(200, 200));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(hasDarkPixel(image));
  }
  // Pages count from zero, so 2 is one past the last and yields a null image.
  EXPECT_TRUE(job.renderPage(2, QSize(200, 200)).isNull());
  EXPECT_FALSE(job.print("no such printer"));
}

TEST(PdfPrintJobTest, PrintsEachPageOnAPageOfItsOwnSize) {
  test::TempDir dir;
  const QString out = QString::fromStdString(dir.file("printed.pdf").string());
  PdfPrintJob job(twoPagePdf(), "qiro_invoice_7");
  // A file-backed printer stands in for a real one.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out);

  ASSERT_TRUE(job.printTo(printer));

  // The output is loaded again to compare each page with its source. The two points of tolerance
  // leave room for rounding to the printer's own units.
  QPdfDocument printed;
  ASSERT_EQ(printed.load(out), QPdfDocument::Error::None);
  ASSERT_EQ(printed.pageCount(), 2);
  EXPECT_NEAR(printed.pagePointSize(0).width(), 226, 2);
  EXPECT_NEAR(printed.pagePointSize(0).height(), 400, 2);
  EXPECT_NEAR(printed.pagePointSize(1).width(), 595, 2);
  EXPECT_NEAR(printed.pagePointSize(1).height(), 420, 2);
  EXPECT_TRUE(hasDarkPixel(printed.render(0, QSize(113, 200))));
}

TEST(PdfPrintJobTest, SavesTheDocumentUnchanged) {
  test::TempDir dir;
  const QByteArray bytes = twoPagePdf();
  PdfPrintJob job(bytes, "qiro_refund_2");
  const QString target = QString::fromStdString(dir.file("copy.pdf").string());

  ASSERT_TRUE(job.saveCopy(QUrl::fromLocalFile(target)));

  QFile copy(target);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // Compared byte for byte: the copy is the original document, not one rendered again.
  EXPECT_EQ(copy.readAll(), bytes);
}

TEST(PdfPageItemTest, PaintsItsPage) {
  PdfPrintJob job(twoPagePdf(), "qiro_receipt_3");
  PdfPageItem item;
  item.setJob(&job);
  item.setPage(1);
  // About half of the second page's 595 x 420 points, so the proportions stay nearly the same.
  item.setSize(QSizeF(300, 212));
  QImage canvas(300, 212, QImage::Format_ARGB32);
  // A new QImage has undefined content. Without the white fill, leftover dark pixels could pass
  // the check with nothing painted.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);

  item.paint(&painter);
  painter.end();

  EXPECT_TRUE(hasDarkPixel(canvas));
}

class ShareOrPrintTest : public ::testing::Test {
 protected:
  // The presenters set below capture locals of the test body by reference, so none may stay
  // installed once the test ends.
  ~ShareOrPrintTest() override { setPdfPresenter({}); }
};

TEST_F(ShareOrPrintTest, CompletesWhenThePreviewIsClosed) {
  std::vector<std::pair<QString, int>> shown;
  PdfPrintJob* current = nullptr;
  setPdfPresenter([&](PdfPrintJob& job) {
    shown.emplace_back(job.documentName(), job.pageCount());
    current = &job;
  });
  bool done = false;
  auto run = [&]() -> Task<> {
    co_await shareOrPrintPdf(twoPagePdf(), "attestation_9", "Attestation");
    done = true;
  };
  auto task = run();
  test::drainEvents();
  ASSERT_EQ(shown, (std::vector<std::pair<QString, int>>{{"attestation_9", 2}}));
  // The preview is shown but the caller still waits; it resumes after finish(), which plays the
  // closing of the preview.
  EXPECT_FALSE(done);

  current->finish();
  test::run(std::move(task));
  EXPECT_TRUE(done);
}

TEST_F(ShareOrPrintTest, WithoutAViewOrWithUnreadableBytesNothingIsShown) {
  test::LogCapture log;
  // With no presenter set, the call completes and logs instead of waiting for a preview nobody can
  // close.
  test::run(shareOrPrintPdf(twoPagePdf(), "qiro_receipt_4", ""));
  EXPECT_TRUE(log.contains("[PdfShare] no preview view"));

  int shown = 0;
  setPdfPresenter([&](PdfPrintJob&) { ++shown; });
  test::run(shareOrPrintPdf(QByteArray("not a pdf"), "qiro_receipt_5", ""));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(log.contains("[PdfShare] the document could not be read"));
}

}  // namespace
}  // namespace qiro
