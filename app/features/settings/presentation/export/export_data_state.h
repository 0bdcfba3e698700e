#pragma once
// The data export screen: the format tiles (Excel first), one export at a
// time with its progress, the finished file and saving it.
//
// "Export" fetches GET /account/export (a missing body or anything but an
// object fails), builds the ten tables and has DataExportService write the
// file in the chosen format, showing each progress report; any failure ends
// in the one error text. While the answer arrives the bar moves from 2 %
// towards 10 % with its bytes (the client's receive time-out counts from
// the last byte, so a large answer that keeps coming is waited for).
// Exporting is the owner's: for any other role it fails the same way and
// sends nothing.
//
// The status area shows the first of: the error, the finished file (its
// size and format), the progress. Choosing a format or "Export another
// format" drops the finished file; the last progress stays. A result that
// arrives after the screen closed changes nothing.
//
// "Share file" asks the view for its save dialog (`saveRequested`, with the
// file's own name as the suggestion) and the dialog's answer comes back to
// `saveTo`: the file is copied there under a temporary name and replaces
// the chosen file only once complete; the snack bar then says "Export
// saved", or in red "Could not save the file." when the copy failed.
#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/l10n/snack_text.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/settings/data/export/data_export_service.h"
#include "features/settings/data/export/export_pdf_report.h"
#include "features/settings/presentation/common/settings_services.h"

namespace qiro::settings {

class ExportDataState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The route's extra: an ExportPdfBuilder.
  Q_PROPERTY(QVariant pdfBuilder READ pdfBuilder WRITE setPdfBuilder NOTIFY changed)
  // "pdf", "excel" or "csv".
  Q_PROPERTY(QString format READ format NOTIFY changed)
  // The tiles in order PDF, Excel, CSV: {key, name, description, icon
  // (a Material glyph), selected}.
  Q_PROPERTY(QVariantList formats READ formats NOTIFY changed)
  // The empty circle of a tile that is not selected.
  Q_PROPERTY(QString unselectedGlyph READ unselectedGlyph CONSTANT)
  Q_PROPERTY(bool running READ running NOTIFY changed)
  // "error", "file", "progress" or "": what the status area shows.
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(double progress READ progress NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(QString stageLabel READ stageLabel NOTIFY changed)
  Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
  // "48 KB · Excel workbook".
  Q_PROPERTY(QString fileText READ fileText NOTIFY changed)

 public:
  explicit ExportDataState(QObject* parent = nullptr);
  ExportDataState(SettingsServices services, DataExportOptions exportOptions, QObject* parent);
  ~ExportDataState() override;

  QVariant pdfBuilder() const;
  void setPdfBuilder(const QVariant& builder);
  QString format() const;
  ExportFormat currentFormat() const { return format_; }
  QVariantList formats() const;
  static QString unselectedGlyph();
  bool running() const { return running_; }
  QString status() const;
  QString errorText() const { return error_; }
  double progress() const { return progress_ ? progress_->fraction : 0; }
  const std::optional<ExportProgress>& progressReport() const { return progress_; }
  QString percentText() const;
  QString stageLabel() const;
  bool hasFile() const { return file_.has_value(); }
  const std::optional<std::filesystem::path>& file() const { return file_; }
  QString fileText() const;

  // "1023 B", "1 KB", "1.0 MB".
  static QString readableSize(std::int64_t bytes);

  Q_INVOKABLE void selectFormat(const QString& key);
  Q_INVOKABLE void run();
  Q_INVOKABLE void exportAnother();
  // "Share file": asks the view for the save dialog.
  Q_INVOKABLE void share();
  // The save dialog's answer.
  Q_INVOKABLE bool saveTo(const QUrl& target);

  Task<> runExport();

 signals:
  void changed();
  // The save dialog: its title, the suggested file name and the file itself.
  void saveRequested(const QString& title, const QString& fileName, const QUrl& file);
  // A snack bar: the text and its background.
  void message(const qiro::l10n::SnackText& text, const QColor& background);

 private:
  Language language() const;
  QString text(std::string_view key) const;
  void fail();

  SettingsServices services_;
  DataExportOptions exportOptions_;
  ExportPdfBuilder builder_;
  ExportFormat format_ = ExportFormat::excel;
  bool running_ = false;
  std::optional<ExportProgress> progress_;
  std::optional<std::filesystem::path> file_;
  ExportFormat fileFormat_ = ExportFormat::excel;
  QString error_;
  LifeToken life_;
};

}  // namespace qiro::settings
