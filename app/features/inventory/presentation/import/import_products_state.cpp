/*
 * Drives a product import through four steps held in step_: intro, mapping, preview and result.
 * openFile() parses the file into table_ and mapping_, preview() builds the review rows from them,
 * commit() sends the rows and keeps result_, and undo() uses the batch id found there. Each of
 * these checks step_ and busy_ before it starts, so the order is kept here and not left to the
 * view. Parsing and building run on a worker with their own data, and members are written back
 * only after the life token has been tested.
 */
#include "features/inventory/presentation/import/import_products_state.h"

#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/models/store_model.h"
#include "core/router/app_router.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/log.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"
#include "features/inventory/data/import/import_access.h"
#include "features/inventory/data/import/import_template.h"
#include "features/inventory/data/import/product_import_session.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/presentation/import/import_texts.h"

namespace qiro::inventory {

namespace import_products_state_detail {

// The session lives in each running call's frame, so an import that the
// closed screen no longer waits for still finishes its refresh and intake.
Task<Either<ImportResult>> commitThrough(std::shared_ptr<ProductImportSession> session, std::string storeId,
                                         std::string storeName, std::vector<ParsedProductRow> rows,
                                         std::string mode) {
  co_return co_await session->commit(std::move(storeId), std::move(storeName), std::move(rows), std::move(mode));
}

Task<Either<std::int64_t>> undoThrough(std::shared_ptr<ProductImportSession> session, std::string storeId,
                                       std::string batchId) {
  co_return co_await session->undo(std::move(storeId), std::move(batchId));
}

// The label key of a skip reason the server gave; empty for any other.
std::string_view skipReasonKey(const std::string& reason) {
  if (reason == "MISSING_NAME") return "importReasonMissingName";
  if (reason == "INVALID_COST") return "importReasonInvalidCost";
  if (reason == "INVALID_SELLING_PRICE") return "importReasonInvalidSellingPrice";
  if (reason == "INVALID_QUANTITY") return "importReasonInvalidQuantity";
  if (reason == "DUPLICATE") return "importReasonDuplicate";
  // The empty key tells skippedLines() to print the server's reason as it came.
  return {};
}

// A skipped entry's value as text: a string as it is, a number in its
// digits, nothing for null or absent.
QString entryText(const Json& entry, const char* key) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  // dump() writes the value as JSON, so the number 12 becomes the text 12 without quotes.
  return QString::fromStdString(it->dump());
}

QString amountText(const std::optional<std::int64_t>& amount) {
  // A dash marks a missing amount; a real 0 is shown as "0".
  return amount ? QString::number(*amount) : QStringLiteral("-");
}

QString plainText(const std::optional<std::string>& text) {
  return text ? QString::fromStdString(*text) : QStringLiteral("-");
}

// A read file: its table and the detected mapping, or the parse failure.
struct ReadFile {
  SpreadsheetResult parsed;
  // Filled only when parsed holds a table, because the detection works on its headers.
  std::optional<ColumnMapping> mapping;
};

// The built review.
struct BuiltPreview {
  // Holds every row of the file, blocked ones included, so the review can show what is wrong with
  // them.
  std::vector<ParsedProductRow> rows;
  int valid = 0;
  // Counted among the valid rows only, so it is never larger than valid.
  int untracked = 0;
};

}  // namespace import_products_state_detail

// Describes each role as a name with a function that computes the cell from a row when it is read.
// The quantity and issues roles keep a copy of label and call it on each read, so they follow the
// current language; the row number serves as the row's key.
ImportPreviewModel::ImportPreviewModel(Label label, QObject* parent)
    : WatchedListModel(
          {{"number", [](const ParsedProductRow& r) { return QVariant(QString::number(r.row)); }},
           {"name", [](const ParsedProductRow& r) { return QVariant(import_products_state_detail::plainText(r.customName)); }},
           {"cost", [](const ParsedProductRow& r) { return QVariant(import_products_state_detail::amountText(r.costPrice)); }},
           {"selling",
            [](const ParsedProductRow& r) { return QVariant(import_products_state_detail::amountText(r.sellingPrice)); }},
           {"quantity",
            [label](const ParsedProductRow& r) {
              // No quantity means the stock is not tracked and gets a label; a quantity of 0 is
              // shown as "0".
              return QVariant(r.quantity ? QString::number(*r.quantity) : label("importUntracked"));
            }},
           {"category", [](const ParsedProductRow& r) { return QVariant(import_products_state_detail::plainText(r.category)); }},
           {"status",
            [](const ParsedProductRow& r) {
              // A blocking issue wins over any warnings on the same row, so "warning" means that
              // none of its issues blocks it.
              return QVariant(r.issues.empty()          ? QStringLiteral("ok")
                              : r.hasBlockingIssue() ? QStringLiteral("blocked")
                                                     : QStringLiteral("warning"));
            }},
           {"issues",
            [label](const ParsedProductRow& r) {
              QStringList labels;
              for (const ImportIssue issue : r.issues) labels << label(ImportIssueX::labelKey(issue));
              return QVariant(labels.join(QStringLiteral(", ")));
            }}},
          [](const ParsedProductRow& r) { return std::to_string(r.row); }, parent) {}

void ImportPreviewModel::relabel() {
  // An empty list is skipped because it has no first or last index to name. With no roles listed,
  // the signal covers all of them, so views read the translated cells again.
  if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
}

namespace import_products_state_detail {

}  // namespace import_products_state_detail

ImportScreenServices ImportScreenServices::fromRegistry() {
  namespace d = import_products_state_detail;
  ImportScreenServices services;
  services.stores = locate<StoreBloc>();
  services.locale = locate<LocaleCubit>();
  if (SecureStorageService* secure = locate<SecureStorageService>()) {
    services.savedStoreId = [secure]() -> Task<std::optional<std::string>> {
      co_return co_await secure->read(std::string(SecureStorageService::kCurrentStoreId));
    };
  }
  InventoryRepository* repository = locate<InventoryRepository>();
  AppDatabase* db = locate<AppDatabase>();
  HandsetUnits* units = locate<HandsetUnits>();
  // The session needs all three. If one is missing, commit and undo stay empty functions, and the
  // state's methods of the same name return before sending anything.
  if (repository && db && units) {
    // Both functions share this one session, and each call copies the pointer, so the session
    // outlasts the screen while a call is running.
    auto session = std::make_shared<ProductImportSession>(*repository, db->products(), *units);
    services.commit = [session](std::string storeId, std::string storeName, std::vector<ParsedProductRow> rows,
                                std::string mode) {
      return d::commitThrough(session, std::move(storeId), std::move(storeName), std::move(rows), std::move(mode));
    };
    services.undo = [session](std::string storeId, std::string batchId) {
      return d::undoThrough(session, std::move(storeId), std::move(batchId));
    };
  }
  return services;
}

ImportProductsState::ImportProductsState(QObject* parent)
    : ImportProductsState(ImportScreenServices::fromRegistry(), parent) {}

ImportProductsState::ImportProductsState(ImportScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Made before the locale connection, whose handler uses it. As a child object it is deleted
  // along with this state, to which its label function points.
  preview_ = new ImportPreviewModel([this](std::string_view key) { return text(key); }, this);
  if (services_.locale) {
    connect(services_.locale, &LocaleCubit::localeChanged, this, [this] {
      // The model's cells and the state's own texts have separate signals, so a change of language
      // has to announce both.
      preview_->relabel();
      emit changed();
    });
  }
  // Locks the screen from the start when the current store gives no right to import.
  checkAccess();
}

ImportProductsState::~ImportProductsState() = default;

Language ImportProductsState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

QString ImportProductsState::text(std::string_view key) const {
  return l10n::featureText(kImportTexts, key, language());
}

// Returns whether importing is allowed now, from the store held at the time of the call. Only
// NoPermission refuses; every other access result passes. A refusal sets locked_, with changed()
// emitted just the first time, and a later success does not clear it again.
bool ImportProductsState::checkAccess() {
  const std::optional<StoreModel> current =
      services_.stores ? services_.stores->state().currentStore : std::optional<StoreModel>();
  if (importAccessOf(current) != ImportAccess::NoPermission) return true;
  if (!locked_) {
    locked_ = true;
    emit changed();
  }
  return false;
}

// Prefers the id of the store now open and falls back to the saved one. An empty string stands for
// no store at all, and also for a state that was destroyed during the wait, so callers test their
// own token first and then the id.
Task<std::string> ImportProductsState::storeIdForSending() {
  const auto alive = life_.watch();
  if (services_.stores) {
    const auto& current = services_.stores->state().currentStore;
    if (current && !current->id().empty()) co_return current->id();
  }
  if (!services_.savedStoreId) co_return std::string();
  const std::optional<std::string> saved = co_await services_.savedStoreId();
  if (!alive) co_return std::string();
  co_return saved.value_or(std::string());
}

QString ImportProductsState::step() const {
  switch (step_) {
    case Step::intro: return QStringLiteral("intro");
    case Step::mapping: return QStringLiteral("mapping");
    case Step::preview: return QStringLiteral("preview");
    case Step::result: return QStringLiteral("result");
  }
  // Reached only by a value outside the four steps; the switch covers all of those.
  return QStringLiteral("intro");
}

// ---- Introduction ----------------------------------------------------------

void ImportProductsState::chooseFile() {
  if (busy_ || locked_) return;
  errorText_.clear();
  // Sent before the request, so the old error is gone from the view by the time a dialog opens.
  emit changed();
  emit chooseFileRequested();
}

// Takes the dialog's answer, refuses by size, reads the whole file on the calling thread and
// leaves the parsing to openFile(). A read that fails is passed on as no contents, which
// openFile() reports.
void ImportProductsState::fileChosen(const QUrl& file) {
  if (file.isEmpty() || busy_) return;  // cancelled
  const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
  const QFileInfo info(path);
  std::string name = info.fileName().toStdString();
  // A file larger than the import reads is refused before any of it is read.
  const auto size = static_cast<std::uint64_t>(std::max<qint64>(info.size(), 0));
  if (const auto refusal = SpreadsheetParser::refusedForSize(size, name)) {
    // The answer may arrive after the screen has moved on; the refusal is shown only in the step
    // that has a place for it.
    if (step_ == Step::intro) showRefusal(*refusal);
    return;
  }
  QFile source(path);
  std::optional<QByteArray> contents;
  if (source.open(QIODevice::ReadOnly)) contents = source.readAll();
  // readAll() has no way to report an error and may return just part of the file, so error() is
  // asked afterwards and a partial read is dropped. An open that failed leaves contents empty
  // already.
  if (source.error() != QFileDevice::NoError) contents.reset();
  detach(openFile(std::move(contents), std::move(name)));
}

// Parses on a worker, then either shows why the file was refused or stores the table and moves to
// the mapping step. It tests the step and busy_ itself, because it is started from a dialog's
// answer and not from a button of the current step.
Task<> ImportProductsState::openFile(std::optional<QByteArray> contents, std::string fileName) {
  namespace d = import_products_state_detail;
  const auto alive = life_.watch();
  if (step_ != Step::intro || busy_) co_return;
  if (!contents) {
    errorText_ = text("importSomethingWrong");
    emit changed();
    co_return;
  }
  busy_ = true;
  emit changed();
  // The bytes and the name are moved into the function, so the worker owns what it reads and
  // touches no member of this object.
  const std::function<std::shared_ptr<d::ReadFile>()> read = [bytes = std::move(*contents),
                                                                 name = std::move(fileName)] {
    auto file = std::make_shared<d::ReadFile>(d::ReadFile{
        SpreadsheetParser::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), name),
        std::nullopt});
    // Only a successful parse has headers to detect columns from.
    if (file->parsed) file->mapping = ColumnMapping::autoDetect(file->parsed->headers);
    return file;
  };
  std::shared_ptr<d::ReadFile> file;
  try {
    file = co_await onWorker(read);
  } catch (const std::exception& e) {
    // An exception leaves file null, which is handled below as a general failure once the token
    // has been tested.
    logLine("inventory", std::string("the import file could not be read: ") + e.what());
  }
  if (!alive) co_return;
  // Cleared before the outcomes part, so neither a refusal nor a failure leaves the screen
  // blocked; each path then emits changed().
  busy_ = false;
  if (!file) {
    errorText_ = text("importSomethingWrong");
    emit changed();
    co_return;
  }
  const SpreadsheetResult& parsed = file->parsed;
  if (!parsed) {
    showRefusal(parsed.error());
    co_return;
  }
  mapping_ = file->mapping;
  // Moves the table out of the result that `parsed` refers to, so that reference must not be used
  // past this point. Sharing it as const lets preview() give the same table to its worker without
  // a copy.
  table_ = std::make_shared<const SpreadsheetData>(std::move(*file->parsed));
  step_ = Step::mapping;
  emit changed();
}

void ImportProductsState::showRefusal(const SpreadsheetParseException& refusal) {
  const SpreadsheetParseCode code = refusal.code;
  if (!refusal.detail.empty()) logLine("inventory", "the import file was refused: " + refusal.detail);
  // The first match wins: an empty file or one without rows is named as such before the three
  // flags are looked at, and those go in the order unreadable, too wide, too large. The technical
  // detail goes to the log and not to the user.
  errorText_ = text(code == SpreadsheetParseCode::EmptyFile || code == SpreadsheetParseCode::NoRows ? "importNoRows"
                    : refusal.unreadable                                                          ? "importUnreadable"
                    : refusal.tooWide                                                             ? "importTooWide"
                    : refusal.tooLarge                                                            ? "importTooLarge"
                                                                                                  : "importSomethingWrong");
  emit changed();
}

// First half of saving the template: writes a private copy, remembers it in templateFile_ and asks
// the view for a place. saveTemplateTo() does the rest with the chosen target.
void ImportProductsState::downloadTemplate() {
  if (busy_) return;
  const auto written = ProductImportTemplate::writePrivateCopy();
  if (!written) {
    emit failed(l10n::SnackText::key("importSomethingWrong"));
    return;
  }
  templateFile_ = QUrl::fromLocalFile(QString::fromStdString(written->string()));
  emit saveTemplateRequested(templateFile_);
}

bool ImportProductsState::saveTemplateTo(const QUrl& target) {
  // An empty target, or a call before downloadTemplate() has made a copy, returns false without a
  // message.
  if (target.isEmpty() || templateFile_.isEmpty()) return false;
  const QString destination = target.isLocalFile() ? target.toLocalFile() : target.toString();
  const QString source = templateFile_.toLocalFile();
  // The dialog has asked before replacing a file that is there.
  if (QFileInfo(destination).absoluteFilePath() != QFileInfo(source).absoluteFilePath()) {
    // QFile::copy() does not overwrite, so an existing file has to go first. The path comparison
    // above matters here: if the target were the private copy itself, this would delete the
    // source.
    if (QFileInfo::exists(destination)) QFile::remove(destination);
    if (!QFile::copy(source, destination)) {
      emit failed(l10n::SnackText::key("importSomethingWrong"));
      return false;
    }
  }
  return true;
}

// ---- Column matching -------------------------------------------------------

QStringList ImportProductsState::columnChoices() const {
  // Entry 0 is "not mapped", which moves every column up by one: column 0 of the table is choice
  // 1.
  QStringList choices{text("importNotMapped")};
  if (!table_) return choices;
  for (std::size_t i = 0; i < table_->headers.size(); ++i) {
    const std::string& header = table_->headers[i];
    // A column without a header is named by its position counted from 1, so the one at index 2
    // gets the prefix followed by 3.
    choices << (header.empty() ? text("importColumnPrefix") + QString::number(i + 1) : QString::fromStdString(header));
  }
  return choices;
}

QVariantList ImportProductsState::mappingRows() const {
  QVariantList rows;
  if (!mapping_) return rows;
  for (const ProductImportField field : kProductImportFields) {
    const std::optional<int> column = mapping_->column(field);
    QVariantMap row;
    row["field"] = QString::fromStdString(std::string(ProductImportFieldX::id(field)));
    row["label"] = text(ProductImportFieldX::labelKey(field));
    row["required"] = ProductImportFieldX::required(field);
    // The position in columnChoices(): column 2 gives choice 3, and no column gives 0. setColumn()
    // turns it back.
    row["choice"] = column ? *column + 1 : 0;
    rows.push_back(row);
  }
  return rows;
}

QString ImportProductsState::mappingProblem() const {
  // Empty when there is nothing to complain about, and also before a file has been read.
  if (!mapping_ || !table_ || mapping_->hasRequired()) return {};
  QStringList missing;
  for (const ProductImportField field : kProductImportFields) {
    if (ProductImportFieldX::required(field) && !mapping_->column(field)) {
      missing << text(ProductImportFieldX::labelKey(field));
    }
  }
  QString problem = text("importRequiredNotMapped") + missing.join(QStringLiteral(", ")) + QStringLiteral(".");
  // With a single column the required fields cannot all be matched by choosing differently, so a
  // further hint is added to the list of missing ones.
  if (table_->headers.size() == 1) problem += QLatin1Char(' ') + text("importOneColumn");
  return problem;
}

// `field` is a position in kProductImportFields, the order mappingRows() lists them in, and
// `choice` a position in columnChoices(). Values out of range are ignored.
void ImportProductsState::setColumn(int field, int choice) {
  if (busy_ || step_ != Step::mapping || !mapping_ || !table_) return;
  if (field < 0 || field >= static_cast<int>(kProductImportFieldCount)) return;
  // The upper bound is inclusive because 0 is taken by "not mapped": with 5 headers the choices 0
  // to 5 are accepted, and 5 means column 4.
  if (choice < 0 || choice > static_cast<int>(table_->headers.size())) return;
  mapping_->set(kProductImportFields[static_cast<std::size_t>(field)],
                choice == 0 ? std::nullopt : std::optional<int>(choice - 1));
  emit changed();
}

void ImportProductsState::buildPreview() { detach(preview()); }

// Builds the review on a worker and moves on to the preview step. It does not start until every
// required field has a column; on failure the step stays at mapping and the user's matches are
// kept.
Task<> ImportProductsState::preview() {
  namespace d = import_products_state_detail;
  const auto alive = life_.watch();
  if (busy_ || step_ != Step::mapping || !table_ || !mapping_ || !mapping_->hasRequired()) co_return;
  busy_ = true;
  emit changed();
  // The table is shared and the mapping copied, so the worker reads nothing that this object could
  // change meanwhile.
  const std::function<std::shared_ptr<d::BuiltPreview>()> build = [table = table_, mapping = *mapping_] {
    auto built = std::make_shared<d::BuiltPreview>();
    built->rows = ProductImportBuilder::build(*table, mapping);
    for (const ParsedProductRow& r : built->rows) {
      // Blocked rows stay in the list but count for nothing. With 10 rows, 2 of them blocked and 3
      // of the other 8 without a quantity, valid ends at 8 and untracked at 3. Rows with mere
      // warnings count as valid.
      if (r.hasBlockingIssue()) continue;
      ++built->valid;
      if (!r.quantity) ++built->untracked;
    }
    return built;
  };
  std::shared_ptr<d::BuiltPreview> built;
  try {
    built = co_await onWorker(build);
  } catch (const std::exception& e) {
    logLine("inventory", std::string("the import review could not be built: ") + e.what());
  }
  if (!alive) co_return;
  if (!built) {
    busy_ = false;
    emit changed();
    emit failed(l10n::SnackText::key("importSomethingWrong"));
    co_return;
  }
  // Counts and rows are in place before the step changes, so a view that reacts to changed() finds
  // the review complete.
  validCount_ = built->valid;
  untrackedCount_ = built->untracked;
  preview_->resetRows(std::move(built->rows));
  busy_ = false;
  step_ = Step::preview;
  emit changed();
}

// ---- Review ----------------------------------------------------------------

QString ImportProductsState::readyText() const { return QString::number(validCount()) + text("importReady"); }

QString ImportProductsState::attentionText() const {
  return QString::number(totalCount() - validCount()) + text("importNeedAttention");
}

QString ImportProductsState::untrackedText() const {
  return QString::number(untrackedCount()) + text("importUntrackedCount");
}

QString ImportProductsState::importButtonText() const {
  return text("importButtonBefore") + QString::number(validCount()) + text("importButtonAfter");
}

QStringList ImportProductsState::previewHeaders() const {
  // In the order of the model's roles from number to status; the issues role has no title of its
  // own.
  return {text("importRowNumber"),       text("importFieldName"),     text("importFieldCostPrice"),
          text("importFieldSellingPrice"), text("importFieldQuantity"), text("importFieldCategory"),
          text("importStatusColumn")};
}

QVariantList ImportProductsState::previewRows() const {
  QVariantList list;
  // Copies the model into plain maps keyed by role name, so the texts are those of the moment of
  // the call and do not follow later changes.
  const QHash<int, QByteArray> roles = preview_->roleNames();
  for (int i = 0; i < preview_->rowCount(); ++i) {
    QVariantMap row;
    for (auto it = roles.begin(); it != roles.end(); ++it) {
      row[QString::fromUtf8(it.value())] = preview_->data(preview_->index(i), it.key());
    }
    list.push_back(row);
  }
  return list;
}

void ImportProductsState::setMode(const QString& mode) {
  if (busy_) return;
  // Any other word is ignored, so commit() never sends a mode picked here that is neither "skip"
  // nor "update".
  if (mode != QLatin1String("skip") && mode != QLatin1String("update")) return;
  // Choosing the current mode again returns before the haptic, so only a real change is felt.
  if (mode_ == mode.toStdString()) return;
  design::haptics().perform(design::HapticKind::selection);
  mode_ = mode.toStdString();
  emit changed();
}

void ImportProductsState::importRows() { detach(commit()); }

// Sends the reviewed rows and moves on to the result. The right to import and the store id are
// settled first, and busy_ is set just before the request. A failed request leaves the step at
// preview with its rows, so the import can be tried again.
Task<> ImportProductsState::commit() {
  const auto alive = life_.watch();
  if (busy_ || step_ != Step::preview || validCount() == 0) co_return;
  // The right may have been taken away since the screen opened.
  if (!checkAccess()) co_return;
  const std::string storeId = co_await storeIdForSending();
  if (!alive) co_return;
  if (storeId.empty()) {
    emit failed(l10n::SnackText::key("importNoStore"));
    co_return;
  }
  if (!services_.commit) co_return;
  // The name goes along with the id and is empty when there is no store bloc, even if the id came
  // from secure storage.
  const std::string storeName = services_.stores ? services_.stores->currentStoreName().toStdString() : std::string();
  busy_ = true;
  emit changed();
  design::haptics().perform(design::HapticKind::medium);
  const Either<ImportResult> answer = co_await services_.commit(storeId, storeName, rows(), mode_);
  if (!alive) co_return;
  busy_ = false;
  if (!answer) {
    emit changed();
    emit failed(l10n::SnackText::failure(answer.error()));
    co_return;
  }
  result_ = *answer;
  step_ = Step::result;
  emit changed();
  design::haptics().perform(design::HapticKind::heavy);
}

// ---- Result ----------------------------------------------------------------

QString ImportProductsState::importedText() const {
  return QString::number(result_ ? result_->imported : 0) + text("importImportedLine");
}

QString ImportProductsState::updatedText() const {
  return QString::number(updatedCount()) + text("importUpdatedLine");
}

QString ImportProductsState::skippedText() const {
  return QString::number(skippedCount()) + text("importSkippedLine");
}

QStringList ImportProductsState::skippedLines() const {
  namespace d = import_products_state_detail;
  QStringList lines;
  if (!result_) return lines;
  for (const Json& entry : result_->skipped) {
    // Keeps the list short; the full number of skipped rows is given by skippedText().
    if (lines.size() >= kSkippedListed) break;
    const QString reason = d::entryText(entry, "reason");
    const std::string_view key = d::skipReasonKey(reason.toStdString());
    // Row 7 named "Cable" with reason DUPLICATE reads "#7 Cable: " and the duplicate label. A
    // reason without a label is printed as the server sent it, and a missing name leaves its place
    // empty.
    lines << QStringLiteral("#") + d::entryText(entry, "row") + QStringLiteral(" ") + d::entryText(entry, "name") +
                 QStringLiteral(": ") + (key.empty() ? reason : text(key));
  }
  return lines;
}

void ImportProductsState::undoImport() { detach(undo()); }

// Takes back the batch of the last result. It needs a batch id from that result, and asks for the
// right and the store again because both may have changed since the import. Success closes the
// screen; a failure keeps it open with the result still shown.
Task<> ImportProductsState::undo() {
  const auto alive = life_.watch();
  if (busy_ || step_ != Step::result || !canUndo() || result_->batchId.empty()) co_return;
  if (!checkAccess()) co_return;
  const std::string storeId = co_await storeIdForSending();
  // Ends quietly without a store or an undo service, before busy_ is set, so nothing has to be put
  // back.
  if (!alive || storeId.empty() || !services_.undo) co_return;
  busy_ = true;
  emit changed();
  const Either<std::int64_t> removed = co_await services_.undo(storeId, result_->batchId);
  if (!alive) co_return;
  busy_ = false;
  emit changed();
  if (!removed) {
    emit failed(l10n::SnackText::failure(removed.error()));
    co_return;
  }
  // The number goes in as plain text and the words as a key, so the two parts are joined without
  // fixing the language here.
  emit succeeded(l10n::SnackText::plain(QString::number(*removed)) + l10n::SnackText::key("importRemoved"));
  navigator().pop(true);
}

void ImportProductsState::done() {
  // Keeps the screen open while an undo is running, so that its outcome can still be reported.
  if (busy_) return;
  // Closes with the same true as a finished undo, so the screen below gets one and the same answer
  // in both cases.
  navigator().pop(true);
}

}  // namespace qiro::inventory
