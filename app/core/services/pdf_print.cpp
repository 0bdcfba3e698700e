/*
 * Carries a finished PDF from its bytes to a preview and back to the waiting caller. A job keeps
 * the bytes and the document opened from them; questions about pages and printing go to that
 * document and fall back to zero, empty or false when it is missing or invalid. The coroutine
 * creates the job, hands it to the presenter in the process-wide slot, waits for the job's
 * finished signal and then schedules its deletion.
 */
#include "core/services/pdf_print.h"

#include <QJSEngine>
#include <QSaveFile>

#include "core/extras/extras.h"
#include "core/network/completion.h"
#include "core/utils/log.h"

namespace qiro {
namespace {

constexpr std::string_view kPrintTag = "PdfShare";

// A function-local static, so the slot is built on first use and does not depend on the
// initialisation order of other files.
PdfPresenter& presenterSlot() {
  static PdfPresenter presenter;
  return presenter;
}

}  // namespace

PdfPrintJob::PdfPrintJob(QByteArray bytes, QString documentName, QObject* parent)
    : QObject(parent), bytes_(std::move(bytes)), name_(std::move(documentName)) {
  // QML never takes this object over; shareOrPrintPdf owns it.
  QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
  // Reading, drawing and printing documents live in the extras module.
  if (extras::Extras* module = extras::extras()) document_ = module->openPdf(bytes_);
}

PdfPrintJob::~PdfPrintJob() = default;

bool PdfPrintJob::isValid() const { return document_ && document_->valid(); }

int PdfPrintJob::pageCount() const { return isValid() ? document_->pageCount() : 0; }

QStringList PdfPrintJob::printerNames() const {
  extras::Extras* module = extras::extras();
  return module ? module->printerNames() : QStringList();
}

QString PdfPrintJob::defaultPrinter() const {
  extras::Extras* module = extras::extras();
  return module ? module->defaultPrinter() : QString();
}

QSizeF PdfPrintJob::pageSize(int page) const { return isValid() ? document_->pageSize(page) : QSizeF(); }

QImage PdfPrintJob::renderPage(int page, QSize size) const { return isValid() ? document_->render(page, size) : QImage(); }

bool PdfPrintJob::print(const QString& printerName, int copies) {
  return isValid() && document_->print(printerName, name_, copies, kMaxPrintDpi);
}

bool PdfPrintJob::printTo(QPrinter& printer) const { return isValid() && document_->printTo(printer, name_, kMaxPrintDpi); }

// A URL without the file scheme is taken as a plain path through its text form; an empty one is
// refused.
bool PdfPrintJob::saveCopy(const QUrl& target) const {
  const QString path = target.isLocalFile() ? target.toLocalFile() : target.toString();
  if (path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // Returning before commit() discards the temporary file, so a short write leaves an existing
  // target as it was.
  if (file.write(bytes_) != bytes_.size()) return false;
  return file.commit();
}

void PdfPrintJob::finish() {
  if (finished_) return;
  // Set before the signal, so a slot that calls finish() again returns at once and isFinished() is
  // already true for listeners.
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
  // A copy, so installing another presenter while this one runs or the call waits does not destroy
  // the function in use.
  const PdfPresenter presenter = presenterSlot();
  if (!presenter) {
    logLine(kPrintTag, "no preview view is installed; the document was not shown");
    job->deleteLater();
    co_return;
  }
  Completion<bool> closed;
  QObject::connect(job, &PdfPrintJob::finished, job, [closed] { closed.set(true); });
  presenter(*job);
  // A presenter may call finish() before it returns; then there is nothing left to wait for.
  if (!job->isFinished()) co_await closed;
  job->deleteLater();
}

}  // namespace qiro
