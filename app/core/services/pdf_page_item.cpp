/*
 * Paints one page of a job, asking the job for a fresh raster on every repaint; the setters ignore
 * an unchanged value, otherwise they signal and schedule that repaint.
 */
#include "core/services/pdf_page_item.h"

#include <QPainter>
#include <QQuickWindow>

namespace qiro {

PdfPageItem::PdfPageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void PdfPageItem::setJob(PdfPrintJob* job) {
  if (job_ == job) return;
  job_ = job;
  emit jobChanged();
  update();
}

void PdfPageItem::setPage(int page) {
  if (page_ == page) return;
  page_ = page;
  emit pageChanged();
  update();
}

void PdfPageItem::paint(QPainter* painter) {
  if (!job_) return;
  // Device pixels, not item units: 300 x 400 at ratio 2 renders 600 x 800, drawn back into 300 x
  // 400.
  const QSize pixels = (QSizeF(width(), height()) * (window() ? window()->devicePixelRatio() : 1.0)).toSize();
  const QImage image = job_->renderPage(page_, pixels);
  if (!image.isNull()) painter->drawImage(QRectF(0, 0, width(), height()), image);
}

}  // namespace qiro
