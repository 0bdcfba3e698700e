#pragma once
// The state behind the document preview view (DocumentPreview.qml): one
// PdfPrintJob, its pages and printers, and the actions the view offers.
//
// Save a copy suggests the document's name as a file name ending in ".pdf"
// (appended when the name lacks it; path separators become "_"), and writes
// the job's bytes unchanged. Print goes to a printer of the job's list and
// is offered only when there is one. Close finishes the job, which ends
// shareOrPrintPdf's wait; the installed presenter then removes the view.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "core/services/pdf_page_item.h"

class QQmlEngine;
class QQuickItem;

namespace qiro {

class PdfPrintJob;

class DocumentPreviewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* job READ job WRITE setJob NOTIFY jobChanged)
  Q_PROPERTY(QString documentName READ documentName NOTIFY jobChanged)
  Q_PROPERTY(int pageCount READ pageCount NOTIFY jobChanged)
  Q_PROPERTY(QStringList printerNames READ printerNames NOTIFY jobChanged)
  Q_PROPERTY(QString defaultPrinter READ defaultPrinter NOTIFY jobChanged)
  Q_PROPERTY(bool canPrint READ canPrint NOTIFY jobChanged)
  Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY jobChanged)
  // The folder a saved copy starts in (the user's documents), and the
  // suggested copy in it.
  Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
  Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY jobChanged)

 public:
  explicit DocumentPreviewState(QObject* parent = nullptr);

  QObject* job() const;
  void setJob(QObject* job);
  QString documentName() const;
  int pageCount() const;
  QStringList printerNames() const;
  QString defaultPrinter() const;
  bool canPrint() const;
  QString suggestedFileName() const;
  QUrl saveFolder() const;
  QUrl suggestedFile() const;

  // Height over width of a page; A4's when the page does not exist.
  Q_INVOKABLE double pageAspect(int page) const;
  Q_INVOKABLE bool print(const QString& printerName);
  Q_INVOKABLE bool saveCopy(const QUrl& target) const;
  Q_INVOKABLE void close();

  // The file name offered for a copy of a document named `documentName`.
  static QString fileNameFor(const QString& documentName);

 signals:
  void jobChanged();

 private:
  QPointer<PdfPrintJob> job_;
};

// One page of the preview's job: a PdfPageItem set from the view by object.
class DocumentPage : public PdfPageItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* document READ document WRITE setDocument NOTIFY documentChanged)

 public:
  explicit DocumentPage(QQuickItem* parent = nullptr);
  QObject* document() const;
  void setDocument(QObject* document);

 signals:
  void documentChanged();
};

// Makes the preview the presenter of shareOrPrintPdf: each job opens the
// view over `host`, filling it, and the view goes when the job finishes.
// `engine` and `host` must outlive the presenter; a job that arrives after
// `host` went is finished at once.
void installDocumentPreview(QQmlEngine& engine, QQuickItem& host);

}  // namespace qiro
