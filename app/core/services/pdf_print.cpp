#include "core/services/pdf_print.h"

#include <QBuffer>
#include <QJSEngine>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

#include "core/network/completion.h"
#include "core/utils/log.h"

namespace qiro {
namespace {

constexpr std::string_view kPrintTag = "PdfShare";

PdfPresenter& presenterSlot() {
  static PdfPresenter presenter;
  return presenter;
}

// The page's own size and orientation, no margins.
QPageLayout layoutFor(QSizeF points) {
  const bool landscape = points.width() > points.height();
  const QSizeF portrait = landscape ? points.transposed() : points;
  return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

PdfPrintJob::PdfPrintJob(QByteArray bytes, QString documentName, QObject* parent)
    : QObject(parent),
      bytes_(std::move(bytes)),
      name_(std::move(documentName)),
      buffer_(std::make_unique<QBuffer>()),
      document_(std::make_unique<QPdfDocument>()) {
  // QML never takes this object over; shareOrPrintPdf owns it.
  QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
  buffer_->setData(bytes_);
  buffer_->open(QIODevice::ReadOnly);
  document_->load(buffer_.get());
}

PdfPrintJob::~PdfPrintJob() {
  document_->close();
}

bool PdfPrintJob::isValid() const {
  return document_->status() == QPdfDocument::Status::Ready && document_->pageCount() > 0;
}

int PdfPrintJob::pageCount() const { return isValid() ? document_->pageCount() : 0; }

QStringList PdfPrintJob::printerNames() const { return QPrinterInfo::availablePrinterNames(); }

QString PdfPrintJob::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

QSizeF PdfPrintJob::pageSize(int page) const {
  if (page < 0 || page >= pageCount()) return {};
  return document_->pagePointSize(page);
}

QImage PdfPrintJob::renderPage(int page, QSize size) const {
  if (page < 0 || page >= pageCount() || size.isEmpty()) return {};
  return document_->render(page, size);
}

bool PdfPrintJob::print(const QString& printerName, int copies) {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setCopyCount(std::max(1, copies));
  return printTo(printer);
}

bool PdfPrintJob::printTo(QPrinter& printer) const {
  if (!isValid()) return false;
  printer.setDocName(name_);
  printer.setFullPage(true);
  printer.setPageLayout(layoutFor(pageSize(0)));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  for (int page = 0; page < pageCount(); ++page) {
    const QSizeF points = pageSize(page);
    if (page > 0) {
      printer.setPageLayout(layoutFor(points));
      if (!printer.newPage()) return false;
    }
    const int dpi = std::min(printer.resolution(), kMaxPrintDpi);
    const QSize pixels(static_cast<int>(std::ceil(points.width() * dpi / 72.0)),
                       static_cast<int>(std::ceil(points.height() * dpi / 72.0)));
    const QImage image = document_->render(page, pixels);
    if (image.isNull()) return false;
    const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
    painter.drawImage(target, image);
  }
  return painter.end();
}

bool PdfPrintJob::saveCopy(const QUrl& target) const {
  const QString path = target.isLocalFile() ? target.toLocalFile() : target.toString();
  if (path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes_) != bytes_.size()) return false;
  return file.commit();
}

void PdfPrintJob::finish() {
  if (finished_) return;
  finished_ = true;
  emit finished();
}

PdfPresenter setPdfPresenter(PdfPresenter presenter) { return std::exchange(presenterSlot(), std::move(presenter)); }

Task<> shareOrPrintPdf(QByteArray bytes, QString documentName, QString subject) {
  (void)subject;
  // Deleted later, never inside its own `finished` signal.
  auto* job = new PdfPrintJob(std::move(bytes), std::move(documentName));
  if (!job->isValid()) {
    logLine(kPrintTag, "the document could not be read; nothing to show");
    job->deleteLater();
    co_return;
  }
  const PdfPresenter presenter = presenterSlot();
  if (!presenter) {
    logLine(kPrintTag, "no preview view is installed; the document was not shown");
    job->deleteLater();
    co_return;
  }
  Completion<bool> closed;
  QObject::connect(job, &PdfPrintJob::finished, job, [closed] { closed.set(true); });
  presenter(*job);
  if (!job->isFinished()) co_await closed;
  job->deleteLater();
}

}  // namespace qiro
