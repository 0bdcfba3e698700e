// The product import screen's state: the steps from a chosen file to the
// result, the mapping rules, the counts and texts of the review and of the
// result, sending and undoing (the backend's answers stand in as fakes),
// the right to manage stock, the store the rows go to, the file seam and
// the template copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/network/completion.h"
#include "core/router/recording_navigator.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "features/inventory/data/import/import_template.h"
#include "features/inventory/data/import/spreadsheet_parser.h"
#include "features/inventory/presentation/import/import_products_state.h"
#include "support/snack_text.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

using inventory::ImportProductsState;
using inventory::ImportScreenServices;
using Step = ImportProductsState::Step;

// The length is passed explicitly, so the copy doesn't depend on a terminating zero. The same
// bytes serve as an input file in some tests and as the expected contents of the saved copy in the
// last one.
QByteArray templateBytes() {
  return QByteArray(ProductImportTemplate::kContents.data(),
                    static_cast<qsizetype>(ProductImportTemplate::kContents.size()));
}

// Drives the state without a backend. The fakes from services() record what they were asked in
// `sent` and `undone`, then wait on `importAnswer` and `undoAnswer`. A test that sets the answer
// first can run a request straight through; one that sets it later can look at the screen while
// the request is still open.
class ImportProductsStateTest : public ::testing::Test {
 protected:
  // One call of the commit fake. It is filled by position, so the order of the fields must match
  // the order of the arguments pushed in services().
  struct SentImport {
    std::string storeId;
    std::string storeName;
    std::vector<ParsedProductRow> rows;
    std::string mode;
  };

  // The current store: the owner's, or a salesperson's with these flags.
  void loadStore(std::optional<Json> employeeSettings = std::nullopt) {
    StoreModel::Fields f;
    f.id = "s1";
    f.name = "Boutique Akwa";
    // The role follows from the argument: without flags the store is the owner's, with flags a
    // salesperson's. Calling loadStore again replaces the current store, which is how a test takes
    // a right away while a screen is open.
    f.role = employeeSettings ? "salesperson" : "owner";
    f.employeeSettings = std::move(employeeSettings);
    run(stores.handle(LoadStores{{StoreModel(std::move(f))}}));
    drainEvents();
  }

  ImportScreenServices services() {
    // `locale` is left unset here; the tests about language add their own. The lambdas capture the
    // fixture, so a state made from these services must not outlive it.
    ImportScreenServices s;
    s.stores = &stores;
    // Reads the member when it is called, not when the services are built, so a test may set
    // `savedStoreId` after that.
    s.savedStoreId = [this]() -> Task<std::optional<std::string>> { co_return savedStoreId; };
    s.commit = [this](std::string storeId, std::string storeName, std::vector<ParsedProductRow> rows,
                      std::string mode) -> Task<Either<ImportResult>> {
      // The call is recorded before the wait below, so a test can check what was sent while the
      // answer is still outstanding.
      sent.push_back({std::move(storeId), std::move(storeName), std::move(rows), std::move(mode)});
      // Suspends until the test sets the answer. One completion stands for one request, so a
      // second import in the same test needs a fresh one.
      co_return co_await importAnswer;
    };
    s.undo = [this](std::string storeId, std::string batchId) -> Task<Either<std::int64_t>> {
      // The store id and batch id are kept exactly as received, which lets a test see whether the
      // state altered them on the way.
      undone.emplace_back(std::move(storeId), std::move(batchId));
      co_return co_await undoAnswer;
    };
    return s;
  }

  // The returned pointer is the sole owner, so a test can close the screen in the middle of a
  // request by resetting it.
  std::unique_ptr<ImportProductsState> make(ImportScreenServices s) {
    return std::make_unique<ImportProductsState>(std::move(s), nullptr);
  }
  std::unique_ptr<ImportProductsState> make() { return make(services()); }

  // A state on the preview of the template file.
  std::unique_ptr<ImportProductsState> onPreview() {
    auto state = make();
    // Both steps run to their end here, so callers start from a finished review. No store is
    // needed to get this far; a store matters first when the rows are sent.
    run(state->openFile(templateBytes(), "qiro_product_template.csv"));
    run(state->preview());
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(state->currentStep(), Step::preview);
    return state;
  }

  // A state on the result of an import answered with `result`.
  std::unique_ptr<ImportProductsState> onResult(ImportResult result) {
    auto state = onPreview();
    // A fresh completion drops any answer left by an earlier import. It is set before commit() is
    // run, since otherwise the run would wait for an answer that nobody gives. The caller must
    // have a store in place that allows the import.
    importAnswer = {};
    importAnswer.set(std::move(result));
    run(state->commit());
    EXPECT_EQ(state->currentStep(), Step::result);
    return state;
  }

  // Members are built in this order and destroyed in reverse: the folder must exist before the box
  // store opened on it and must still be there when that store is destroyed. The store state below
  // reads its settings box from the same `boxes`.
  TempDir boxDir;
  BoxStore boxes{boxDir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  StoreBloc stores{nullptr, nullptr,
                   SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                   .platformLanguage = {}}};
  design::RecordingHaptics recordedHaptics;
  design::ScopedHaptics scopedHaptics{recordedHaptics};
  qiro::testing::RecordingNavigator navigator{"/import-products"};
  ScopedService<Navigator> scopedNavigator{navigator};
  std::optional<std::string> savedStoreId;
  // Both answers start out unset, so a request begun without setting one stays open and the screen
  // stays busy.
  Completion<Either<ImportResult>> importAnswer;
  Completion<Either<std::int64_t>> undoAnswer;
  std::vector<SentImport> sent;
  std::vector<std::pair<std::string, std::string>> undone;
};

TEST_F(ImportProductsStateTest, TheTemplateUnchangedMapsEveryFieldAndOffersItsTwoProducts) {
  loadStore();
  auto state = make();
  EXPECT_EQ(state->step(), "intro");

  run(state->openFile(templateBytes(), "qiro_product_template.csv"));

  ASSERT_EQ(state->currentStep(), Step::mapping);
  // A row's choice counts from one because entry 0 of the column choices is "Not mapped". Field 0
  // in the first column therefore has choice 1.
  const QVariantList mapping = state->mappingRows();
  ASSERT_EQ(mapping.size(), 9);
  for (int i = 0; i < mapping.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mapping[i].toMap()["choice"].toInt(), i + 1);  // field i in column i
  }
  EXPECT_EQ(mapping[0].toMap()["label"], "Product name");
  EXPECT_EQ(mapping[0].toMap()["required"], true);
  EXPECT_EQ(mapping[3].toMap()["required"], false);
  EXPECT_EQ(state->columnChoices().first(), "Not mapped");
  EXPECT_EQ(state->columnChoices().at(1), "Name");
  EXPECT_TRUE(state->canContinue());

  run(state->preview());

  ASSERT_EQ(state->currentStep(), Step::preview);
  // The counts overlap: a product without tracked stock is still valid. Two rows give 2 ready and
  // 1 untracked, not 1 and 1.
  EXPECT_EQ(state->totalCount(), 2);
  EXPECT_EQ(state->validCount(), 2);
  EXPECT_EQ(state->untrackedCount(), 1);
  EXPECT_EQ(state->readyText(), "2 ready");
  EXPECT_EQ(state->untrackedText(), "1 untracked");
  EXPECT_TRUE(state->canImport());
  EXPECT_EQ(state->importButtonText(), "Import 2 products");
  const QVariantList rows = state->previewRows();
  ASSERT_EQ(rows.size(), 2);
  const QVariantMap rice = rows[0].toMap();
  EXPECT_EQ(rice["number"], "1");
  EXPECT_EQ(rice["name"], "Rice 5kg");
  EXPECT_EQ(rice["cost"], "3000");
  EXPECT_EQ(rice["selling"], "3500");
  EXPECT_EQ(rice["quantity"], "20");
  EXPECT_EQ(rice["category"], "Food");
  EXPECT_EQ(rice["status"], "ok");
  // An untracked quantity is shown as a word and a missing category as a dash, so neither cell is
  // left blank.
  const QVariantMap haircut = rows[1].toMap();
  EXPECT_EQ(haircut["quantity"], "Untracked");
  EXPECT_EQ(haircut["category"], "-");
}

TEST_F(ImportProductsStateTest, TheReviewSpeaksFrenchWhenTheLanguageIsFrench) {
  // Declared before the state that holds a pointer to it, so it is destroyed after that state.
  LocaleCubit locale(SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false);
  ASSERT_TRUE(locale.setLanguage("fr"));
  auto s = services();
  s.locale = &locale;
  auto state = make(std::move(s));
  // The first row has no name, so it is blocked and needs attention. The second sells at 80 what
  // cost 100: that is reported as an issue but does not block the row, and its empty stock makes
  // it untracked. Hence 1 ready, 1 to correct and 1 without stock from two rows.
  run(state->openFile(QByteArray("Nom,Achat,Vente,Stock\n,1,2,1\nSavon,100,80,\n"), "stock.csv"));
  EXPECT_EQ(state->columnChoices().first(), "Non associé");
  run(state->preview());

  EXPECT_EQ(state->readyText(), "1 prêts");
  EXPECT_EQ(state->attentionText(), "1 à corriger");
  EXPECT_EQ(state->untrackedText(), "1 sans stock");
  EXPECT_EQ(state->importButtonText(), "Importer 1 produits");
  EXPECT_EQ(state->previewRows()[0].toMap()["issues"], "Nom manquant");
  EXPECT_EQ(state->previewRows()[1].toMap()["issues"], "Vente à perte");
  EXPECT_EQ(state->previewRows()[1].toMap()["quantity"], "Sans stock");
}

TEST_F(ImportProductsStateTest, ContinueNeedsNameCostAndSellingPriceEachMapped) {
  auto state = make();
  // No header names a cost; the second header is blank.
  run(state->openFile(QByteArray("Article,,Prix de vente\nSavon,100,150\n"), "stock.csv"));
  ASSERT_EQ(state->currentStep(), Step::mapping);
  // A blank header is offered under its position, counted from one, so the user can still pick
  // that column.
  EXPECT_EQ(state->columnChoices(), (QStringList{"Not mapped", "Article", "Column 2", "Prix de vente"}));
  EXPECT_FALSE(state->canContinue());
  EXPECT_EQ(state->mappingProblem(), "Choose a column for each required field (*). Not mapped: Cost price.");
  // Called directly, as if the disabled button had been pressed: the state itself has to refuse,
  // not just the page.
  run(state->preview());
  EXPECT_EQ(state->currentStep(), Step::mapping) << "Continue is disabled";

  // Positions of the fields in mappingRows(), which are also what setColumn() takes as its first
  // argument.
  const int name = 0, cost = 1;
  // Choice 2 is the second column, the one with the blank header. Its value in the only row is
  // 100, which is the cost checked at the end.
  state->setColumn(cost, 2);
  EXPECT_TRUE(state->canContinue());
  EXPECT_EQ(state->mappingProblem(), "");
  state->setColumn(name, 0);  // "Not mapped"
  EXPECT_FALSE(state->canContinue());
  EXPECT_EQ(state->mappingProblem(), "Choose a column for each required field (*). Not mapped: Product name.");
  // Two fields may share a column. The rule asks that a required field has a column, not that the
  // column is its own.
  state->setColumn(name, 2);  // the column the cost already uses
  EXPECT_TRUE(state->canContinue());
  EXPECT_EQ(state->mappingRows()[name].toMap()["choice"].toInt(), 2);

  // Moves the name back to "Article" so that the review is built from a sensible mapping, with the
  // cost still on the second column.
  state->setColumn(name, 1);
  run(state->preview());
  ASSERT_EQ(state->currentStep(), Step::preview);
  EXPECT_EQ(state->previewRows()[0].toMap()["cost"], "100");
}

// When "Continue" stays disabled the page says which required fields have
// no column, and for a file read as one column what its values must be
// separated by, in the language shown.
TEST_F(ImportProductsStateTest, TheMappingSaysWhyContinueIsDisabled) {
  LocaleCubit locale(SettingsSources{.openSettings = [this] { return boxes.open(cache::kSettingsBox); },
                                     .platformLanguage = {}},
                     false);
  struct Case {
    const char* what;
    const char* language;
    QByteArray bytes;
    QString problem;
  };
  // The hint about separators depends on the number of columns read. The file with bars gives one
  // column, which still counts as the name, so two fields are missing and the hint is added. The
  // French file splits at its semicolon into two columns, so three fields are missing and no hint
  // appears.
  const std::vector<Case> cases = {
      {"nothing but a name", "en", "Name,Note\nRice,x\n",
       "Choose a column for each required field (*). Not mapped: Cost price, Selling price."},
      {"values separated by bars", "en", "Name|Cost|Price\nRice|1|2\n",
       "Choose a column for each required field (*). Not mapped: Cost price, Selling price. The file was read as a "
       "single column: its values must be separated by commas, semicolons or tabs."},
      {"nothing mapped, in French", "fr", "Colonne A;Colonne B\nx;y\n",
       "Choisissez une colonne pour chaque champ requis (*). Non associé : Nom du produit, Prix d'achat, Prix de "
       "vente."},
      {"everything mapped", "en", "Name,Cost,Price\nRice,1,2\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The locale is shared by the cases, so the language is set anew for each before its state is
    // made.
    ASSERT_TRUE(locale.setLanguage(c.language));
    auto s = services();
    s.locale = &locale;
    auto state = make(std::move(s));
    run(state->openFile(c.bytes, "stock.csv"));
    ASSERT_EQ(state->currentStep(), Step::mapping);
    // The button and the message must agree: Continue is enabled exactly when there is no problem
    // to show.
    EXPECT_EQ(state->canContinue(), c.problem.isEmpty());
    EXPECT_EQ(state->mappingProblem(), c.problem);
  }
}

TEST_F(ImportProductsStateTest, AReviewWithEveryRowBlockedOffersNothingToImport) {
  loadStore();
  auto state = make();
  // One fault to a row: no name, a negative cost, and a quantity that is not a number. Oil also
  // has an empty quantity.
  run(state->openFile(QByteArray("Name,Cost,Selling price,Quantity\n,1,2,3\nOil,-200,300,\nSalt,10,20,abc\n"), "stock.csv"));
  run(state->preview());

  EXPECT_EQ(state->readyText(), "0 ready");
  EXPECT_EQ(state->attentionText(), "3 need attention");
  // Oil's empty quantity would make it untracked, but a blocked row is left out of this count.
  EXPECT_EQ(state->untrackedCount(), 0);
  EXPECT_FALSE(state->canImport());
  EXPECT_EQ(state->importButtonText(), "Import 0 products");
  const QVariantList rows = state->previewRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].toMap()["issues"], "Missing name");
  EXPECT_EQ(rows[0].toMap()["name"], "-");
  EXPECT_EQ(rows[1].toMap()["issues"], "Invalid cost");
  EXPECT_EQ(rows[2].toMap()["issues"], "Invalid quantity");
  for (const QVariant& row : rows) EXPECT_EQ(row.toMap()["status"], "blocked");

  // Runs the import past the disabled button. With no valid row the state must not send an empty
  // list.
  run(state->commit());
  EXPECT_TRUE(sent.empty());
}

TEST_F(ImportProductsStateTest, AFileThatCannotBeReadShowsTheBannerAndStaysOnTheIntroduction) {
  struct Case {
    const char* what;
    // Empty and absent differ: empty bytes are a file without rows, while no value means the
    // contents could not be obtained and gives the general message.
    std::optional<QByteArray> bytes;
    const char* name;
    const char* banner;
  };
  // The file with ten columns has 31 bytes in a product row, so 700,000 rows are about 21.7 MB of
  // text. It is refused although that is well under 64 MB: the limit is about the cells, some 7
  // million here, and not just the length of the file.
  const std::vector<Case> cases = {
      {"no bytes", QByteArray(), "stock.csv", "We couldn't find any rows in that file."},
      {"a header only", QByteArray("Name,Cost,Price\n"), "stock.csv", "We couldn't find any rows in that file."},
      {"a corrupt workbook", QByteArray("PK\x03\x04 not a zip at all"), "stock.xlsx",
       "Something went wrong. Please try again."},
      {"contents the picker could not give", std::nullopt, "stock.csv", "Something went wrong. Please try again."},
      // 200,000 columns over 5,000 rows, which laid out would be a billion cells.
      {"a sheet too wide for its rows", "Name" + QByteArray(200'000, ',') + "\n" + QByteArray("x\n").repeated(5'000),
       "stock.csv", "This sheet has too many columns to read. Keep only the columns of your products and try again."},
      // 700,000 rows of ten cells: more than an import reads.
      {"a file larger than an import reads",
       QByteArray("Name,Cost,Price,Qty,Unit,Category,Barcode,Brand,Size,Colour\n") +
           QByteArray("Rice,1500,1800,40,bag,food,,,,\n").repeated(700'000),
       "stock.csv",
       "This file is larger than Qiro imports: at most 64 MB of cells, and 1,000,000 different texts in a "
       "workbook. Split it into smaller files and try again."},
      // Read by the .xls reader program, which cannot.
      {"an .xls file the reader cannot read",
       QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 not a workbook inside"), "stock.xls",
       "This file could not be read"},
  };
  // Set through a static function, ahead of the loop, because the .xls case needs the reader
  // program to be in place when its file is opened.
  SpreadsheetParser::setXlsReaderPath(QIRO_XLS_READER);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto state = make();
    run(state->openFile(c.bytes, c.name));
    EXPECT_EQ(state->currentStep(), Step::intro);
    // A failed read must also end the busy state; otherwise the user could not choose another
    // file.
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(state->errorText(), c.banner);
    // Choosing again clears the banner.
    QSignalSpy asked(state.get(), &ImportProductsState::chooseFileRequested);
    state->chooseFile();
    EXPECT_EQ(state->errorText(), "");
    EXPECT_EQ(asked.count(), 1);
  }
  auto state = make();
  // The path does not exist. The message is checked without running the event loop, so this
  // failure has to be reported within the call itself.
  state->fileChosen(QUrl::fromLocalFile(boxDir.path().string().c_str() + QStringLiteral("/missing.csv")));
  EXPECT_EQ(state->errorText(), "Something went wrong. Please try again.");
}

// The most memory the process has held so far, in KiB.
long peakResidentKiB() {
  // `ru_maxrss` is a high-water mark for the whole process and never goes down, so a single
  // reading says nothing about one step. Callers compare a reading before with one after. Linux
  // gives it in KiB.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A chosen file larger than the import reads is refused from its size: the
// banner shows at once, the screen never turns busy, and none of the file is
// read into memory (each file is a sparse 2 GiB of nothing).
TEST_F(ImportProductsStateTest, AFileLargerThanTheImportReadsIsRefusedBeforeAnyOfItIsRead) {
  // The last name has no extension: the size check must not depend on recognising the kind of
  // file.
  for (const char* name : {"stock.csv", "stock.xlsx", "stock"}) {
    SCOPED_TRACE(name);
    const QString path = boxDir.path().string().c_str() + QStringLiteral("/") + QString::fromLatin1(name);
    {
      // The inner block closes the file before the state looks at it.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // The cast comes before the shift because 2 << 30 is 2,147,483,648, one more than a 32-bit
      // int can hold.
      ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    auto state = make();
    // Taken after the state is made, so its own memory is not counted. The limit below, 512 << 10
    // KiB, is 512 MiB, a quarter of the file's size.
    const long peakBefore = peakResidentKiB();
    state->fileChosen(QUrl::fromLocalFile(path));
    // Checked before any events run, which shows that the refusal happens inside fileChosen(). The
    // events are drained afterwards so that a read queued by mistake would still show in the peak.
    EXPECT_FALSE(state->busy());
    EXPECT_EQ(state->currentStep(), Step::intro);
    EXPECT_EQ(state->errorText(),
              "This file is larger than Qiro imports: at most 64 MB of cells, and 1,000,000 different texts in a "
              "workbook. Split it into smaller files and try again.");
    drainEvents();
    // Reading it would have held its 2 GiB at once.
    EXPECT_LT(peakResidentKiB() - peakBefore, 512L << 10);
    QFile::remove(path);
  }
}

TEST_F(ImportProductsStateTest, ChooseFileAsksThePickerAndItsAnswerOpensTheMapping) {
  const QString path = QString::fromStdString(boxDir.path().string()) + "/catalogue.csv";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(templateBytes());
  // Closing writes out what is buffered, so the state later reads the complete file.
  file.close();
  auto state = make();
  QSignalSpy asked(state.get(), &ImportProductsState::chooseFileRequested);

  // chooseFile() just emits a request. The page shows the picker and returns its answer through
  // fileChosen(), so the step does not change yet.
  state->chooseFile();
  EXPECT_EQ(asked.count(), 1);
  EXPECT_EQ(state->currentStep(), Step::intro);

  state->fileChosen(QUrl());  // the picker was cancelled
  EXPECT_EQ(state->currentStep(), Step::intro);
  state->fileChosen(QUrl::fromLocalFile(path));
  // The result arrives through the event loop once the file has been read, so the test has to spin
  // instead of checking at once.
  EXPECT_TRUE(spinUntil([&] { return state->currentStep() == Step::mapping; }));
}

// The file is read and the review built off the UI thread; meanwhile the
// screen is busy and a click meant for the page (a second click on
// "Continue" landing where "Import" will be) does nothing.
TEST_F(ImportProductsStateTest, WhileBusyAClickOnALaterStepIsIgnored) {
  loadStore();
  auto state = make();
  // The task starts running when it is created, so the screen is already busy before run() waits
  // for it.
  Task<> reading = state->openFile(templateBytes(), "qiro_product_template.csv");
  EXPECT_TRUE(state->busy());
  state->buildPreview();
  state->importRows();
  run(std::move(reading));
  ASSERT_EQ(state->currentStep(), Step::mapping);
  EXPECT_FALSE(state->busy());

  state->buildPreview();
  EXPECT_TRUE(state->busy());
  EXPECT_EQ(state->currentStep(), Step::mapping) << "the review is not shown before it is built";
  state->importRows();
  // These changes arrive while the review is being built from the mapping and must not alter it.
  // The checks after the wait show that the mode and the name's column kept their values.
  state->setMode("update");
  state->setColumn(0, 0);  // the name "Not mapped"
  state->buildPreview();
  ASSERT_TRUE(spinUntil([&] { return state->currentStep() == Step::preview && !state->busy(); }));
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(state->mode(), "skip");
  // Here 0 is the first column, unlike in setColumn(), where choice 0 means "Not mapped".
  EXPECT_EQ(state->mapping()->column(ProductImportField::name), 0);
  EXPECT_EQ(state->totalCount(), 2);

  // A request running: the page's actions wait for it.
  state->importRows();
  ASSERT_TRUE(state->busy());
  state->importRows();
  state->setMode("update");
  state->done();
  EXPECT_EQ(sent.size(), 1);
  EXPECT_EQ(state->mode(), "skip");
  EXPECT_TRUE(navigator.calls().empty());
  importAnswer.set(left("Invalid data received from server"));  // the request ends with the test
}

TEST_F(ImportProductsStateTest, ImportSendsTheRowsWithTheModeToTheCurrentStoreAndShowsTheResult) {
  loadStore();
  auto state = onPreview();
  state->setMode("update");
  state->setMode("sideways");  // not a mode: ignored
  EXPECT_EQ(state->mode(), "update");

  // Starts the request and returns. The fake has recorded the call by then, so `sent` can be
  // checked before the answer is given.
  state->importRows();
  EXPECT_TRUE(state->busy());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].storeId, "s1");
  EXPECT_EQ(sent[0].storeName, "Boutique Akwa");
  EXPECT_EQ(sent[0].mode, "update");
  EXPECT_EQ(sent[0].rows.size(), 2);
  importAnswer.set(ImportResult{.batchId = "b1", .imported = 2, .updated = 0, .skipped = {}});
  // The waiting request continues through the event loop, so the result step is reached after
  // this.
  drainEvents();

  EXPECT_FALSE(state->busy());
  EXPECT_EQ(state->currentStep(), Step::result);
  EXPECT_EQ(state->importedText(), "2 products imported");
  EXPECT_EQ(state->updatedCount(), 0);
  EXPECT_EQ(state->skippedCount(), 0);
  EXPECT_TRUE(state->canUndo());
  EXPECT_EQ(recordedHaptics.events.back(), design::HapticKind::heavy);
}

TEST_F(ImportProductsStateTest, AFailedImportStaysOnTheReviewWithItsRowsAndMode) {
  loadStore();
  auto state = onPreview();
  state->setMode("update");
  QSignalSpy failed(state.get(), &ImportProductsState::failed);
  importAnswer.set(left("Invalid data received from server"));

  run(state->commit());

  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(failed[0][0]), "Invalid data received from server");
  EXPECT_EQ(state->currentStep(), Step::preview);
  EXPECT_FALSE(state->busy());
  // The rows and the mode are kept, so the user can press Import again without choosing the file a
  // second time.
  EXPECT_EQ(state->totalCount(), 2);
  EXPECT_EQ(state->mode(), "update");
}

TEST_F(ImportProductsStateTest, TheRowsGoToTheSavedStoreWhenTheStoreStateHasNoneAndNowhereWithoutOne) {
  {
    // No store was loaded and `savedStoreId` is empty, so both sources of a store id have nothing
    // to give.
    auto state = onPreview();
    QSignalSpy failed(state.get(), &ImportProductsState::failed);
    run(state->commit());
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(qiro::test::snackText(failed[0][0]), "No store selected");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(state->locked()) << "no store is not a refusal";
  }
  savedStoreId = "s-saved";
  auto state = onPreview();
  // The first attempt ended before it reached the fake, so this completion is still unused and
  // needs no reset.
  importAnswer.set(ImportResult{.batchId = "b1", .imported = 1});
  run(state->commit());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].storeId, "s-saved");
}

TEST_F(ImportProductsStateTest, AStoreThatRefusesTheRightLocksTheScreenAtOnceOrBeforeSending) {
  loadStore(Json{{"can_manage_inventory", false}});
  // The right is read when the state is made, so the screen is locked from the start.
  EXPECT_TRUE(make()->locked());

  loadStore(Json{{"can_manage_inventory", true}});
  auto state = onPreview();
  EXPECT_FALSE(state->locked());
  loadStore(Json{{"can_manage_inventory", false}});  // taken away while the screen is open
  // commit() checks the right again against the store as it is now. The state was made while the
  // right was granted, so the earlier check alone would let the rows through.
  run(state->commit());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(state->locked());

  loadStore(Json{{"can_manage_inventory", true}});
  // The right is granted again first because onResult() has to complete an import; it is then
  // removed so that undo() meets the refusal.
  auto shown = onResult(ImportResult{.batchId = "b1", .imported = 2});
  loadStore(Json{{"can_manage_inventory", false}});
  run(shown->undo());
  EXPECT_TRUE(undone.empty());
  EXPECT_TRUE(shown->locked());
}

TEST_F(ImportProductsStateTest, TheResultListsTheFirstFiftySkippedRowsAndOffersUndoOnlyAfterNewProducts) {
  loadStore();
  std::vector<Json> skipped;
  skipped.push_back({{"row", 1}, {"name", "Rice"}, {"reason", "DUPLICATE"}});
  skipped.push_back({{"row", 2}, {"reason", "MISSING_NAME"}});
  skipped.push_back({{"row", 3}, {"name", "Oil"}, {"reason", "PRICE_TOO_HIGH"}});
  skipped.push_back({{"row", 4}, {"name", "Salt"}});
  // Adds 116 rows to the four above, 120 in all. The total counts them all, while the list stops
  // at fifty, so its last entry is row 50.
  for (int i = 5; i <= 120; ++i) skipped.push_back({{"row", i}, {"name", "P"}, {"reason", "INVALID_COST"}});
  auto state = onResult(ImportResult{.batchId = "b1", .imported = 0, .updated = 3, .skipped = skipped});

  // There is a batch id, but it holds updates and no new products, so undo is not offered.
  EXPECT_FALSE(state->canUndo());
  EXPECT_EQ(state->importedText(), "0 products imported");
  EXPECT_EQ(state->updatedText(), "3 products updated");
  EXPECT_EQ(state->skippedText(), "120 rows skipped");
  const QStringList lines = state->skippedLines();
  ASSERT_EQ(lines.size(), ImportProductsState::kSkippedListed);
  EXPECT_EQ(lines[0], "#1 Rice: Already exists");
  EXPECT_EQ(lines[1], "#2 : Missing name");
  // A reason the screen has no text for is shown as its code, and a missing reason leaves the end
  // of the line empty.
  EXPECT_EQ(lines[2], "#3 Oil: PRICE_TOO_HIGH");
  EXPECT_EQ(lines[3], "#4 Salt: ");
  EXPECT_EQ(lines[49], "#50 P: Invalid cost");

  // Called past the hidden button: undo() must apply the same condition by itself.
  run(state->undo());
  EXPECT_TRUE(undone.empty());
}

TEST_F(ImportProductsStateTest, DoneAndASuccessfulUndoCloseWithTrueAFailedUndoStays) {
  loadStore();
  {
    auto state = onResult(ImportResult{.batchId = "b1", .imported = 2});
    state->done();
    ASSERT_EQ(navigator.calls().size(), 1);
    EXPECT_EQ(navigator.calls().back().value, QVariant(true));
  }
  // Forgets the close recorded above, so the checks that follow see just their own calls.
  navigator.clearCalls();
  {
    // The id contains characters that have a meaning in a web address. The state must hand it over
    // unchanged, without encoding it.
    auto state = onResult(ImportResult{.batchId = "a/b?c", .imported = 2});
    QSignalSpy failed(state.get(), &ImportProductsState::failed);
    undoAnswer.set(left("Import batch not found"));
    run(state->undo());
    ASSERT_EQ(undone.size(), 1);
    EXPECT_EQ(undone[0], (std::pair<std::string, std::string>{"s1", "a/b?c"}));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(qiro::test::snackText(failed[0][0]), "Import batch not found");
    EXPECT_EQ(state->currentStep(), Step::result);
    EXPECT_TRUE(navigator.calls().empty());
  }
  // Replaces the completion that already carries the failure, so that the next undo gets its own
  // answer.
  undoAnswer = {};
  {
    auto state = onResult(ImportResult{.batchId = "b2", .imported = 2});
    QSignalSpy succeeded(state.get(), &ImportProductsState::succeeded);
    undoAnswer.set(std::int64_t{2});
    run(state->undo());
    ASSERT_EQ(succeeded.count(), 1);
    EXPECT_EQ(qiro::test::snackText(succeeded[0][0]), "2 products removed");
    ASSERT_EQ(navigator.calls().size(), 1);
    EXPECT_EQ(navigator.calls().back().value, QVariant(true));
  }
  navigator.clearCalls();
  auto noBatch = onResult(ImportResult{.batchId = "", .imported = 2});
  run(noBatch->undo());
  // Still two: the failed undo and the successful one. The call without a batch id was never
  // passed on.
  EXPECT_EQ(undone.size(), 2) << "an answer without a batch id has nothing to undo";
  EXPECT_TRUE(navigator.calls().empty());
}

TEST_F(ImportProductsStateTest, AnAnswerAfterTheScreenClosedChangesNothing) {
  loadStore();
  auto state = onPreview();
  state->importRows();
  ASSERT_EQ(sent.size(), 1);
  // Destroys the state while its request is waiting. The answer given next must neither touch the
  // destroyed object nor close a page through the navigator, which is still alive.
  state.reset();
  importAnswer.set(ImportResult{.batchId = "b1", .imported = 2});
  drainEvents();
  EXPECT_TRUE(navigator.calls().empty());
}

TEST_F(ImportProductsStateTest, TheTemplateIsSavedByteForByteWhereTheUserChooses) {
  auto state = make();
  QSignalSpy asked(state.get(), &ImportProductsState::saveTemplateRequested);
  state->downloadTemplate();
  ASSERT_EQ(asked.count(), 1);
  // The signal carries the location of a local copy with the name to suggest; the place to save it
  // comes back through saveTemplateTo().
  const QUrl written = asked[0][0].toUrl();
  EXPECT_EQ(written.fileName(), "qiro_product_template.csv");
  EXPECT_NE(QFileInfo(written.toLocalFile()).absolutePath(), QDir::tempPath())
      << "never a fixed name in the shared temporary folder";

  const QString target = QString::fromStdString(boxDir.path().string()) + "/my template.csv";
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The target already has contents, so the comparison below holds only if saving replaces them
  // instead of adding to them.
  old.write("an older file, longer than the template's first line and more");
  old.close();
  EXPECT_TRUE(state->saveTemplateTo(QUrl::fromLocalFile(target)));
  QFile saved(target);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), templateBytes());

  // Attached after the successful save, so the single signal counted belongs to the save into a
  // folder that does not exist. That folder is not created: the call returns false and the user is
  // told.
  QSignalSpy failed(state.get(), &ImportProductsState::failed);
  EXPECT_FALSE(state->saveTemplateTo(QUrl::fromLocalFile(QString::fromStdString(boxDir.path().string()) +
                                                         "/no such folder/t.csv")));
  ASSERT_EQ(failed.count(), 1);
  EXPECT_EQ(qiro::test::snackText(failed[0][0]), "Something went wrong. Please try again.");
}

}  // namespace
}  // namespace qiro::test
