// PDF documents through Qt PDF, printed through Qt Print Support.
#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "extras/extras_parts.h"

namespace qiro::extras {

namespace pdf_files_detail {

// The page's own size and orientation, no margins.
QPageLayout layoutFor(QSizeF points) {
  const bool landscape = points.width() > points.height();
  // The page size is given upright and the orientation turns it: an 842 x 595 page becomes 595 x
  // 842 with Landscape.
  const QSizeF portrait = landscape ? points.transposed() : points;
  return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Holds one PDF document in memory and draws its pages as images. Printing goes the same way: each
// page is rendered to an image, which is then painted onto the printer's page.
class QtPdfFile final : public PdfFile {
 public:
  explicit QtPdfFile(const QByteArray& bytes) {
    buffer_.setData(bytes);
    // The document reads through this buffer, so it must be open before the load. A failed load is
    // not reported here but shows in `valid`.
    buffer_.open(QIODevice::ReadOnly);
    document_.load(&buffer_);
  }
  ~QtPdfFile() override { document_.close(); }

  bool valid() const override {
    return document_.status() == QPdfDocument::Status::Ready && document_.pageCount() > 0;
  }
  int pageCount() const override { return valid() ? document_.pageCount() : 0; }

  QSizeF pageSize(int page) const override {
    // `pageCount` is 0 for a document that did not load, so this check refuses every page of it
    // too.
    if (page < 0 || page >= pageCount()) return {};
    return document_.pagePointSize(page);
  }

  QImage render(int page, QSize size) const override {
    if (page < 0 || page >= pageCount() || size.isEmpty()) return {};
    return document_.render(page, size);
  }

  bool print(const QString& printerName, const QString& documentName, int copies, int maxDpi) const override {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) return false;
    QPrinter printer(info, QPrinter::HighResolution);
    // Zero or negative counts print one copy.
    printer.setCopyCount(std::max(1, copies));
    return printTo(printer, documentName, maxDpi);
  }

  bool printTo(QPrinter& printer, const QString& documentName, int maxDpi) const override {
    if (!valid()) return false;
    printer.setDocName(documentName);
    printer.setFullPage(true);
    // Set before painting begins, because the first page takes the layout in force at that moment.
    printer.setPageLayout(layoutFor(pageSize(0)));
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    for (int page = 0; page < pageCount(); ++page) {
      const QSizeF points = pageSize(page);
      // Beginning to paint already opened the first page. A later page needs its layout set before
      // `newPage`, so that pages of different sizes each get their own.
      if (page > 0) {
        printer.setPageLayout(layoutFor(points));
        if (!printer.newPage()) return false;
      }
      // `maxDpi` limits the size of the rendered image. At 300 dpi a 595 x 842 point page becomes
      // 2480 x 3509 pixels, rounded up from 2479.2 x 3508.3.
      const int dpi = std::min(printer.resolution(), maxDpi);
      const QSize pixels(static_cast<int>(std::ceil(points.width() * dpi / 72.0)),
                         static_cast<int>(std::ceil(points.height() * dpi / 72.0)));
      const QImage image = render(page, pixels);
      if (image.isNull()) return false;
      // The target is measured at the printer's full resolution, so an image rendered at a lower
      // dpi is stretched to fill the page.
      const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
      painter.drawImage(target, image);
    }
    return painter.end();
  }

 private:
  // Declared before the document so that it is destroyed after it.
  QBuffer buffer_;
  mutable QPdfDocument document_;  // drawing a page is not const in Qt PDF
};

}  // namespace pdf_files_detail

std::unique_ptr<PdfFile> openPdfFile(const QByteArray& bytes) {
  return std::make_unique<pdf_files_detail::QtPdfFile>(bytes);
}

}  // namespace qiro::extras
