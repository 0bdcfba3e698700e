#pragma once
// One page of a PdfPrintJob drawn into a Qt Quick item, scaled to the item's
// size: the building block of the preview view.
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "core/services/pdf_print.h"

namespace qiro {

class PdfPageItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qiro::PdfPrintJob* job READ job WRITE setJob NOTIFY jobChanged)
  Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)

 public:
  explicit PdfPageItem(QQuickItem* parent = nullptr);
  PdfPrintJob* job() const { return job_; }
  void setJob(PdfPrintJob* job);
  int page() const { return page_; }
  void setPage(int page);
  void paint(QPainter* painter) override;

 signals:
  void jobChanged();
  void pageChanged();

 private:
  QPointer<PdfPrintJob> job_;
  int page_ = 0;
};

}  // namespace qiro
