#pragma once
// The product import screen: four steps, never back.
//
//   intro    the template to download and "Choose file"; a banner for a file
//            that could not be read
//   mapping  one drop-down per product field, as detected from the headers;
//            "Continue" only while name, cost and selling price have a column
//   preview  every built row with its issues, the counts, the choice of what
//            the server does with a product that already exists ("skip" or
//            "update"), and the import of the rows without a blocking issue
//   result   what the server imported, updated and skipped (the first 50
//            skipped rows listed), the undo of the batch and "Done"
//
// "Done" and a successful undo close the screen with true; the back button
// closes it without a result (the view pops the page itself).
//
// Reading the file and building the review run on the thread pool: the
// window stays responsive however large the file, and while that work or a
// request runs the state is busy and ignores every action of the page (a
// click meant for "Continue" can never land on "Import"). The review's rows
// reach the view through a list model, so only the rows on screen are drawn.
//
// The file picker and the save dialog are the view's: the state asks for
// them (`chooseFileRequested`, `saveTemplateRequested`) and takes their
// answer (`fileChosen`, `saveTemplateTo`).
//
// Importing needs `can_manage_inventory` in the current store: a current
// store that refuses it shows the lock panel (`locked`) when the screen
// opens, and again when the right is found missing before an import or an
// undo, which then sends nothing. Without a current store the import
// reports "No store selected" and sends nothing.
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/either.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/data/import/column_mapping.h"
#include "features/inventory/data/import/product_import.h"
#include "features/inventory/data/import/spreadsheet_parser.h"
#include "features/inventory/data/repositories/inventory_repository.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
}  // namespace qiro

namespace qiro::inventory {

struct ImportScreenServices {
  StoreBloc* stores = nullptr;    // none: no current store
  LocaleCubit* locale = nullptr;  // none: English
  // The secure store's `current_store_id`, read when the store state has no
  // current store.
  std::function<Task<std::optional<std::string>>()> savedStoreId;
  // Sends the rows (only the valid ones leave) and, on success, refreshes
  // the local products and takes the IMEI rows into stock.
  std::function<Task<Either<ImportResult>>(std::string storeId, std::string storeName,
                                           std::vector<ParsedProductRow> rows, std::string mode)>
      commit;
  // Removes the batch's products on the server, then refreshes locally.
  std::function<Task<Either<std::int64_t>>(std::string storeId, std::string batchId)> undo;

  // The registry's store state, language, secure store and an import
  // session over its repositories.
  static ImportScreenServices fromRegistry();
};

// The review's rows: number, name, cost, selling, quantity, category (texts
// as shown), status ("ok", "warning" or "blocked") and issues (the labels
// joined by ", ").
class ImportPreviewModel : public WatchedListModel<ParsedProductRow> {
  Q_OBJECT

 public:
  using Label = std::function<QString(std::string_view key)>;
  ImportPreviewModel(Label label, QObject* parent);

  // The language changed: every row's texts are read again.
  void relabel();
};

class ImportProductsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "intro", "mapping", "preview" or "result".
  Q_PROPERTY(QString step READ step NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  // The introduction's banner; "" when none.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  // Mapping: one map per field in declaration order: field (its id), label,
  // required, choice (the index into columnChoices: 0 "Not mapped", then
  // the columns in order).
  Q_PROPERTY(QVariantList mappingRows READ mappingRows NOTIFY changed)
  Q_PROPERTY(QStringList columnChoices READ columnChoices NOTIFY changed)
  Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
  // Why "Continue" is disabled: the required fields without a column (and,
  // for a file read as one column, what its values must be separated by);
  // "" while it is enabled.
  Q_PROPERTY(QString mappingProblem READ mappingProblem NOTIFY changed)
  // Preview: the built rows (ImportPreviewModel).
  Q_PROPERTY(QAbstractListModel* previewModel READ previewModel CONSTANT)
  Q_PROPERTY(QStringList previewHeaders READ previewHeaders NOTIFY changed)
  Q_PROPERTY(int totalCount READ totalCount NOTIFY changed)
  Q_PROPERTY(int validCount READ validCount NOTIFY changed)
  Q_PROPERTY(int untrackedCount READ untrackedCount NOTIFY changed)
  Q_PROPERTY(QString readyText READ readyText NOTIFY changed)
  Q_PROPERTY(QString attentionText READ attentionText NOTIFY changed)
  Q_PROPERTY(QString untrackedText READ untrackedText NOTIFY changed)
  Q_PROPERTY(QString importButtonText READ importButtonText NOTIFY changed)
  Q_PROPERTY(bool canImport READ canImport NOTIFY changed)
  // "skip" or "update".
  Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY changed)
  // Result.
  Q_PROPERTY(QString importedText READ importedText NOTIFY changed)
  Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
  Q_PROPERTY(QString skippedText READ skippedText NOTIFY changed)
  Q_PROPERTY(int updatedCount READ updatedCount NOTIFY changed)
  Q_PROPERTY(int skippedCount READ skippedCount NOTIFY changed)
  Q_PROPERTY(QStringList skippedLines READ skippedLines NOTIFY changed)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY changed)

 public:
  enum class Step { intro, mapping, preview, result };
  // Skipped rows listed under "Skipped rows".
  static constexpr int kSkippedListed = 50;

  explicit ImportProductsState(QObject* parent = nullptr);
  ImportProductsState(ImportScreenServices services, QObject* parent);
  ~ImportProductsState() override;

  Step currentStep() const { return step_; }
  QString step() const;
  bool busy() const { return busy_; }
  bool locked() const { return locked_; }
  QString errorText() const { return errorText_; }
  QVariantList mappingRows() const;
  QStringList columnChoices() const;
  bool canContinue() const { return mapping_ && mapping_->hasRequired(); }
  QString mappingProblem() const;
  QAbstractListModel* previewModel() const { return preview_; }
  // The review's rows as the view reads them, one map of the model's roles each.
  QVariantList previewRows() const;
  QStringList previewHeaders() const;
  int totalCount() const { return static_cast<int>(rows().size()); }
  int validCount() const { return validCount_; }
  int untrackedCount() const { return untrackedCount_; }
  QString readyText() const;
  QString attentionText() const;
  QString untrackedText() const;
  QString importButtonText() const;
  bool canImport() const { return validCount() > 0; }
  QString mode() const { return QString::fromStdString(mode_); }
  void setMode(const QString& mode);
  QString importedText() const;
  QString updatedText() const;
  QString skippedText() const;
  int updatedCount() const { return result_ ? static_cast<int>(result_->updated) : 0; }
  int skippedCount() const { return result_ ? static_cast<int>(result_->skipped.size()) : 0; }
  QStringList skippedLines() const;
  bool canUndo() const { return result_ && result_->imported > 0; }

  const std::optional<ColumnMapping>& mapping() const { return mapping_; }
  const std::vector<ParsedProductRow>& rows() const { return preview_->rows(); }
  const std::optional<ImportResult>& result() const { return result_; }

  // "Choose file": clears the banner, then takes the seam's preset file or
  // asks the view for its picker.
  Q_INVOKABLE void chooseFile();
  // The picker's answer: the file is read and parsed.
  Q_INVOKABLE void fileChosen(const QUrl& file);
  // The file's contents (none: the file could not be read) and its name:
  // read off the UI thread, then the mapping step.
  Task<> openFile(std::optional<QByteArray> contents, std::string fileName);
  // A mapping drop-down: `field` in declaration order, `choice` an index of
  // columnChoices.
  Q_INVOKABLE void setColumn(int field, int choice);
  // "Continue": the rows are built off the UI thread and the preview shown.
  Q_INVOKABLE void buildPreview();
  Task<> preview();
  // "Import N products" and "Undo this import".
  Q_INVOKABLE void importRows();
  Q_INVOKABLE void undoImport();
  // "Done": closes the screen with true.
  Q_INVOKABLE void done();
  // "Download template": writes the template into this process's private
  // folder, then takes the seam's preset target or asks the view for its
  // save dialog.
  Q_INVOKABLE void downloadTemplate();
  // The save dialog's answer: a copy of the template there.
  Q_INVOKABLE bool saveTemplateTo(const QUrl& target);

  Task<> commit();
  Task<> undo();

 signals:
  void changed();
  void chooseFileRequested();
  // `source` is the written template, for the dialog's suggested name.
  void saveTemplateRequested(const QUrl& source);
  // A message for a red (failure) or green snack bar.
  void failed(const qiro::l10n::SnackText& message);
  void succeeded(const qiro::l10n::SnackText& message);

 private:
  QString text(std::string_view key) const;
  Language language() const;
  // The introduction's banner for a file the parser refused.
  void showRefusal(const SpreadsheetParseException& refusal);
  // The store state's current store id, else the secure store's; "" when none.
  Task<std::string> storeIdForSending();
  // False (and the lock panel shown) when the current store refuses the right.
  bool checkAccess();

  ImportScreenServices services_;
  Step step_ = Step::intro;
  bool busy_ = false;
  bool locked_ = false;
  QString errorText_;
  std::shared_ptr<const SpreadsheetData> table_;
  std::optional<ColumnMapping> mapping_;
  ImportPreviewModel* preview_ = nullptr;
  int validCount_ = 0;
  int untrackedCount_ = 0;
  std::string mode_ = "skip";
  std::optional<ImportResult> result_;
  QUrl templateFile_;
  LifeToken life_;
};

}  // namespace qiro::inventory
