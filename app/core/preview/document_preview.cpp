/*
 * Links a PDF print job to its QML view. installDocumentPreview registers a presenter that builds
 * one view per job and passes the job in as an initial property. DocumentPreviewState forwards
 * reads and actions to that job through a weak pointer and answers with fallbacks when there is
 * none. Finishing the job deletes the view, and destroying the view finishes the job, so either
 * side can end the preview.
 */
#include "core/preview/document_preview.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QDir>
#include <QQuickItem>

#include "core/services/pdf_print.h"
#include "core/utils/data_folder.h"
#include "core/utils/log.h"

namespace qiro {

namespace document_preview_detail {

// About 1.414: a page shown 500 wide is about 707 high.
constexpr double kA4Aspect = 841.89 / 595.28;

}  // namespace document_preview_detail

DocumentPreviewState::DocumentPreviewState(QObject* parent) : QObject(parent) {}

QObject* DocumentPreviewState::job() const { return job_.data(); }

// An object of another type casts to null and so clears the job; setting the same job again emits
// nothing.
void DocumentPreviewState::setJob(QObject* job) {
  auto* next = qobject_cast<PdfPrintJob*>(job);
  if (job_ == next) return;
  job_ = next;
  emit jobChanged();
}

QString DocumentPreviewState::documentName() const { return job_ ? job_->documentName() : QString(); }
int DocumentPreviewState::pageCount() const { return job_ ? job_->pageCount() : 0; }
QStringList DocumentPreviewState::printerNames() const { return job_ ? job_->printerNames() : QStringList(); }
QString DocumentPreviewState::defaultPrinter() const { return job_ ? job_->defaultPrinter() : QString(); }
bool DocumentPreviewState::canPrint() const { return job_ && job_->canPrint(); }
QString DocumentPreviewState::suggestedFileName() const { return fileNameFor(documentName()); }

QUrl DocumentPreviewState::saveFolder() const {
  return QUrl::fromLocalFile(QString::fromStdString(userSaveFolder().string()));
}

QUrl DocumentPreviewState::suggestedFile() const {
  const QDir folder(QString::fromStdString(userSaveFolder().string()));
  return QUrl::fromLocalFile(folder.filePath(suggestedFileName()));
}

// " Invoice 12/24 " gives "Invoice 12_24.pdf", "a.PDF" stays as it is, and a blank name gives
// "document.pdf".
QString DocumentPreviewState::fileNameFor(const QString& documentName) {
  QString name = documentName.trimmed();
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.replace(QLatin1Char('\\'), QLatin1Char('_'));
  if (name.isEmpty()) name = QStringLiteral("document");
  if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QStringLiteral(".pdf");
  return name;
}

double DocumentPreviewState::pageAspect(int page) const {
  if (!job_) return document_preview_detail::kA4Aspect;
  const QSizeF size = job_->pageSize(page);
  // QSizeF::isEmpty is true when either side is zero or less, which also keeps the division below
  // from dividing by zero.
  if (size.isEmpty()) return document_preview_detail::kA4Aspect;
  return size.height() / size.width();
}

bool DocumentPreviewState::print(const QString& printerName) {
  if (!job_) return false;
  return job_->print(printerName);
}

bool DocumentPreviewState::saveCopy(const QUrl& target) const {
  if (!job_) return false;
  return job_->saveCopy(target);
}

void DocumentPreviewState::close() {
  if (job_) job_->finish();
}

// Relays the base class's signal, so bindings on `document` update however the job was set.
DocumentPage::DocumentPage(QQuickItem* parent) : PdfPageItem(parent) {
  connect(this, &PdfPageItem::jobChanged, this, &DocumentPage::documentChanged);
}

QObject* DocumentPage::document() const { return job(); }

void DocumentPage::setDocument(QObject* document) { setJob(qobject_cast<PdfPrintJob*>(document)); }

void installDocumentPreview(QQmlEngine& engine, QQuickItem& host) {
  QPointer<QQuickItem> where(&host);
  setPdfPresenter([&engine, where](PdfPrintJob& job) {
    if (!where) {
      job.finish();
      return;
    }
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Qiro/Preview/DocumentPreview.qml")));
    // Qt creates nothing from a component that failed to load, and crashes
    // trying to when asked with initial properties.
    QObject* object = component.isReady() ? component.createWithInitialProperties(
                                                {{QStringLiteral("job"), QVariant::fromValue<QObject*>(&job)}})
                                          : nullptr;
    auto* view = qobject_cast<QQuickItem*>(object);
    // A failed load, a failed creation and a root that is not a QQuickItem all end here; finishing
    // the job releases whoever waits for it.
    if (!view) {
      logLine("PdfShare", "the preview view failed: " + component.errorString().toStdString());
      delete object;
      job.finish();
      return;
    }
    // The QObject parent owns the view; the parent item places it in the scene.
    view->setParent(where.data());
    view->setParentItem(where.data());
    QQmlProperty(view, QStringLiteral("anchors.fill")).write(QVariant::fromValue(where.data()));
    // deleteLater waits for the event loop, since `finished` may be emitted from the view's own
    // handler. The deletion then calls finish() again on a job that still exists.
    QObject::connect(&job, &PdfPrintJob::finished, view, &QObject::deleteLater);
    // A view taken down with its host (the window closing) ends the wait of
    // whoever asked for the document, as Close would.
    QObject::connect(view, &QObject::destroyed, &job, &PdfPrintJob::finish);
  });
}

}  // namespace qiro
