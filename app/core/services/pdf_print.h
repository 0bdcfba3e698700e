#pragma once
// The print and preview hook for finished PDF documents (receipts, invoices,
// credit notes, attestations).
//
// shareOrPrintPdf(bytes, name, subject) wraps the bytes in a PdfPrintJob,
// hands it to the installed presenter (the shell's preview view) and
// completes when that view calls job.finish(). The preview renders the pages
// with Qt PDF and needs no printer; printing goes to an installed printer
// through QPrinter; saveCopy() writes the document unchanged to a file. On a
// machine without printers, `printerNames` is empty and `canPrint` false: the
// preview and saving still work. With no presenter installed (tests, or before
// the shell is up) or with bytes that are not a readable PDF, nothing is shown
// and the call completes at once; both are logged under "[PdfShare]".
// The subject is accepted for platforms that share and is not used here.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#include "core/utils/task.h"

class QPrinter;

namespace qiro {

namespace extras {
class PdfFile;
}

class PdfPrintJob : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Jobs come from shareOrPrintPdf.")
  Q_PROPERTY(QString documentName READ documentName CONSTANT)
  Q_PROPERTY(bool valid READ isValid CONSTANT)
  Q_PROPERTY(int pageCount READ pageCount CONSTANT)
  Q_PROPERTY(QStringList printerNames READ printerNames CONSTANT)
  Q_PROPERTY(QString defaultPrinter READ defaultPrinter CONSTANT)
  Q_PROPERTY(bool canPrint READ canPrint CONSTANT)

 public:
  // Highest resolution pages are rasterised at for a printer, in dots per inch.
  static constexpr int kMaxPrintDpi = 300;

  PdfPrintJob(QByteArray bytes, QString documentName, QObject* parent = nullptr);
  ~PdfPrintJob() override;

  QString documentName() const { return name_; }
  bool isValid() const;
  int pageCount() const;
  QStringList printerNames() const;
  QString defaultPrinter() const;
  bool canPrint() const { return !printerNames().isEmpty(); }
  const QByteArray& bytes() const { return bytes_; }

  // The page's size in points (1/72 inch); empty for a page that does not exist.
  QSizeF pageSize(int page) const;
  // The page drawn into an image of `size` pixels; a null image for a page
  // that does not exist.
  Q_INVOKABLE QImage renderPage(int page, QSize size) const;

  // Prints every page, each on a page of its own size, on the named
  // printer; false when there is no such printer or printing fails.
  Q_INVOKABLE bool print(const QString& printerName, int copies = 1);
  // The same on `printer`.
  bool printTo(QPrinter& printer) const;
  // Writes the document unchanged to a local file URL or path.
  Q_INVOKABLE bool saveCopy(const QUrl& target) const;

  // The view is closed; completes shareOrPrintPdf. Later calls do nothing.
  Q_INVOKABLE void finish();
  bool isFinished() const { return finished_; }

 signals:
  void finished();

 private:
  QByteArray bytes_;
  QString name_;
  // Null when the module that reads documents could not be loaded.
  std::unique_ptr<extras::PdfFile> document_;
  bool finished_ = false;
};

// Shows a job; the view calls job.finish() when the user closes it.
using PdfPresenter = std::function<void(PdfPrintJob& job)>;
// Installs the presenter and returns the previous one (empty: none).
PdfPresenter setPdfPresenter(PdfPresenter presenter);

Task<> shareOrPrintPdf(QByteArray bytes, QString documentName, QString subject);

}  // namespace qiro
