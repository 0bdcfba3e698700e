// The CSV and XLSX writers and the file they end in: whole CSV bytes, the
// workbook read back, progress, the private folder and the failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "export_fixture.h"
#include "features/inventory/data/import/import_template.h"
#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro::settings::testing {
namespace {

// Builds export files through the service and checks what reaches the disk: the CSV byte for byte,
// and the workbook both as unzipped XML and read back by the import parser. A typical test takes
// the tables of one small answer, runs a build in a temporary folder under a fixed clock, then
// compares the file, the reported fractions or the folder's content. The rules for cells and sheet
// names are also called directly, one case per rule. PDF builds receive their producer from the
// test, which is how a failing or empty writer is brought about.
class ExportWritersTest : public ::testing::Test {
 protected:
  std::vector<ExportTable> tables(Language language = Language::english) const {
    return buildExportTables(smallExportAnswer(), language);
  }
  // The folder is passed as a function that captures the fixture, so a service made here must not
  // outlive the test that made it.
  DataExportService serviceInDir() const {
    return DataExportService(DataExportOptions{.folder = [this]() -> Result<std::filesystem::path> {
      return dir.path();
    }});
  }
  // Hidden entries and directories are listed too, so a half-written file under a dotted name
  // would show up, as would the directory that blocks the target in the failure test.
  QStringList filesInDir() const {
    return QDir(QString::fromStdString(dir.path().string())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                          QDir::Hidden);
  }

  test::TempDir dir;
  // The clock stands at 1700000000123 ms, and those digits come back in the expected file names.
  // The scoped clock is declared second because it takes this one; it is therefore also destroyed
  // first.
  FakeClock fakeClock{TimePoint{std::chrono::milliseconds{1'700'000'000'123}}};
  ScopedClock scopedClock{fakeClock};
};

// Two kinds of line end are expected in one file. A table's title ends in a bare line feed, CRLF
// stands between the header and the rows, and the last row is followed by two line feeds that
// leave a blank line before the next title.
TEST_F(ExportWritersTest, TheCsvFileHoldsEveryTableWithRowsInItsMixedLineEnds) {
  const auto run = runBuild(serviceInDir(), ExportFormat::csv, tables());
  ASSERT_TRUE(run.file) << run.file.error().message;
  EXPECT_EQ(run.file->filename(), "qiro-data-export-1700000000123.csv");
  // Odd input is kept visible instead of dropped. The profile's phone is text starting with +, so
  // it gets an apostrophe, while the customer's phone came as a number and gets none. A price of
  // cheap and a date of soon stay as they are, a boolean in the quantity column becomes yes, and
  // an object is written as JSON with its quotes doubled.
  const QByteArray expected =
      "\xEF\xBB\xBF"
      "# Profile (1)\n"
      "Name,Phone,Email,Since\r\n"
      "Awa Ngono,'+237670000001,,2024-01-02 08:00\n\n"
      "# Stores (1)\n"
      "Name,Category,City,Currency,Since\r\n"
      "Boutique Akwa,phones,Douala,XAF,2024-01-02 08:00\n\n"
      "# Products (2)\n"
      "Name,Category,Cost Price,Selling Price,Quantity,Unit\r\n"
      "Rice 5kg,food,3000,3500.5,20,bag\r\n"
      "Oil,,1500,cheap,yes,\"{\"\"a\"\":1}\"\n\n"
      "# Customers (1)\n"
      "Name,Phone,Outstanding debt,Since\r\n"
      "\"Fotso, \"\"Marie\"\"\",237699000000,6000,soon\n\n"
      "# Sales (1)\n"
      "Date,Subtotal,Discount,Total,Method\r\n"
      "2024-03-05 09:30,7000,0,7000,cash\n\n";
  EXPECT_EQ(fileBytes(*run.file), expected);
}

// Tables without rows leave no title and no header behind, so an empty answer gives a file of
// three bytes, and the build still counts as a success.
TEST_F(ExportWritersTest, AnExportWithoutRowsIsTheByteOrderMarkAlone) {
  const auto run = runBuild(serviceInDir(), ExportFormat::csv, buildExportTables(Json::object(), Language::french));
  ASSERT_TRUE(run.file);
  EXPECT_EQ(fileBytes(*run.file), QByteArray("\xEF\xBB\xBF"));
}

// Two steps are tested together. The value is first turned into text, with an apostrophe in front
// if a spreadsheet could take it for a formula, and then quoted for CSV. The order shows in the
// leading carriage return case, where the apostrophe ends up inside the quotes.
TEST_F(ExportWritersTest, CsvCellsAreQuotedAndGuardedAsNeeded) {
  using T = ExportFieldType;
  struct Case {
    const char* name;
    Json value;
    T type;
    QString expected;
  };
  // The guard depends on the value and the column together. The text -5 is guarded in a text
  // column, but the JSON number -5 is not, and the text -1500 passes unguarded in a money column
  // because it reads as a number there. A formula in a money, count or date column reads as none
  // of these and is guarded like text.
  const std::vector<Case> cases{
      {"comma", "a,b", T::text, "\"a,b\""},
      {"quote", "say \"hi\"", T::text, "\"say \"\"hi\"\"\""},
      {"line feed", "a\nb", T::text, "\"a\nb\""},
      {"carriage return inside", "a\rb", T::text, "\"a\rb\""},
      {"only spaces", "   ", T::text, "   "},
      {"boolean", false, T::number, "no"},
      {"formula", "=SUM(A1:A9)", T::text, "'=SUM(A1:A9)"},
      {"plus", "+1 555", T::text, "'+1 555"},
      {"minus text", "-5", T::text, "'-5"},
      {"at", "@cmd", T::text, "'@cmd"},
      {"tab", "\tx", T::text, "'\tx"},
      {"leading carriage return", "\rx", T::text, "\"'\rx\""},
      {"a negative number in a text column", -5, T::text, "-5"},
      {"a negative amount", -5, T::money, "-5"},
      {"a real kept as received", 1500.0, T::money, "1500.0"},
      {"a date that does not parse", "=later", T::date, "'=later"},
      {"a formula in an amount", "=1+1", T::money, "'=1+1"},
      {"a formula in a count", "=2*50", T::number, "'=2*50"},
      {"a link in a date", "=HYPERLINK(\"http://x\")", T::date, "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"an amount given as text is that number", "-1500", T::money, "-1500"},
      {"a count given as text is that number", "+3", T::number, "+3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataExportService::csvQuoted(DataExportService::csvValue(&c.value, c.type, exportDateFormatter())),
              c.expected)
        << c.name;
  }
}

TEST_F(ExportWritersTest, AFormulaIsWrittenAsTextInEveryColumnOfTheFile) {
  // One row per table with a formula in every column, whatever its kind.
  Json answer = Json::object();
  std::size_t columns = 0;
  // Rows are made from the section definitions themselves, so a column added there is covered
  // without a change here, and the expected count grows with it.
  for (const ExportSection& section : exportSections()) {
    Json row = Json::object();
    for (const ExportColumn& column : section.columns) row[std::string(column.key)] = "=1+1";
    answer[std::string(section.key)] = Json::array({row});
    columns += section.columns.size();
  }
  const auto run = runBuild(serviceInDir(), ExportFormat::csv, buildExportTables(answer, Language::english));
  ASSERT_TRUE(run.file);
  const QString text = QString::fromUtf8(fileBytes(*run.file));
  // The bare pattern is also found inside the guarded one, so the two counts agree only when no
  // cell lacks its apostrophe. With one of 20 cells bare, the first count would be 19 and the
  // second still 20.
  EXPECT_EQ(text.count(QStringLiteral("'=1+1")), static_cast<qsizetype>(columns));
  EXPECT_EQ(text.count(QStringLiteral("=1+1")), static_cast<qsizetype>(columns)) << "none written bare";
}

// Titles and headings follow the language, but the words for booleans do not: the French file
// still says yes.
TEST_F(ExportWritersTest, BooleansReadYesAndNoInEveryLanguage) {
  const auto run = runBuild(serviceInDir(), ExportFormat::csv, tables(Language::french));
  ASSERT_TRUE(run.file);
  const QString text = QString::fromUtf8(fileBytes(*run.file));
  EXPECT_TRUE(text.contains("# Produits (2)\nNom,Catégorie,Prix d'achat")) << text.toStdString();
  EXPECT_TRUE(text.contains("Oil,,1500,cheap,yes,")) << text.toStdString();
}

// Sheet `n` of the workbook, as its XML.
QString sheetXml(const std::filesystem::path& file, int n) {
  // Sheet files are numbered from 1 in the order of the tables, so Products, the third table with
  // rows, is sheet3.xml.
  return unzipMember(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n));
}

TEST_F(ExportWritersTest, TheWorkbookHasASheetPerTableWithRowsAndReadsBack) {
  // Reading a workbook first: the reader's zip library and the writer's are
  // one in this process.
  std::ifstream foreign(QIRO_IMPORT_BOOK, std::ios::binary);
  const std::string foreignBytes{std::istreambuf_iterator<char>(foreign), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(SpreadsheetParser::parse(foreignBytes, "book.xlsx").has_value());

  const auto run = runBuild(serviceInDir(), ExportFormat::excel, tables());
  ASSERT_TRUE(run.file) << run.file.error().message;
  EXPECT_EQ(run.file->filename(), "qiro-data-export-1700000000123.xlsx");

  const QString workbook = unzipMember(*run.file, "xl/workbook.xml");
  QStringList names;
  static const QRegularExpression sheetName(QStringLiteral("<sheet name=\"([^\"]*)\""));
  // Names are collected in document order, so the comparison below also fixes the order of the
  // sheets.
  for (auto it = sheetName.globalMatch(workbook); it.hasNext();) names << it.next().captured(1);
  EXPECT_EQ(names, (QStringList{"Profile", "Stores", "Products", "Customers", "Sales"}));

  // Products: numbers as number cells, the text 1500 under money too;
  // other texts (a boolean, an object) as shared strings; no formula.
  const QString products = sheetXml(*run.file, 3);
  // Row 1 holds the headings, so the first product is row 2; C, D and E are cost price, selling
  // price and quantity.
  EXPECT_TRUE(products.contains("<c r=\"C2\"><v>3000</v></c><c r=\"D2\"><v>3500.5</v></c><c r=\"E2\"><v>20</v></c>"))
      << products.toStdString();
  // Oil's selling price is the text cheap. It cannot be a number cell, so it becomes a reference
  // into the shared strings, marked by t="s".
  EXPECT_TRUE(products.contains("<c r=\"C3\"><v>1500</v></c><c r=\"D3\" t=\"s\">")) << products.toStdString();
  EXPECT_FALSE(products.contains("B3")) << "an empty cell is left out";
  EXPECT_FALSE(products.contains("<f>"));
  // Customers: a phone sent as a number is a number cell.
  EXPECT_TRUE(sheetXml(*run.file, 4).contains("<c r=\"B2\"><v>237699000000</v></c>"));

  const QByteArray bytes = fileBytes(*run.file);
  // The view points into the byte array, which therefore has to stay alive through the parse. The
  // parser's result is compared with the Profile table, the first sheet of the workbook.
  const auto read = SpreadsheetParser::parse(std::string_view(bytes.constData(), bytes.size()), "export.xlsx");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->headers, (std::vector<std::string>{"Name", "Phone", "Email", "Since"}));
  // The phone comes back without the apostrophe the CSV file puts before it: a string cell is not
  // evaluated as a formula, so the workbook needs no guard.
  EXPECT_EQ(read->rows, (std::vector<std::vector<std::string>>{{"Awa Ngono", "+237670000001", "", "2024-01-02 08:00"}}));
  const QString strings = unzipMember(*run.file, "xl/sharedStrings.xml");
  // Inside XML text a double quote may be escaped or left bare, and both mean the same, so either
  // spelling is accepted.
  for (const char* text : {"yes", "{&quot;a&quot;:1}", "cheap", "Fotso, &quot;Marie&quot;", "soon"}) {
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text)) || strings.contains(QString::fromUtf8(text).replace("&quot;", "\"")))
        << text;
  }
}

TEST_F(ExportWritersTest, SheetNamesAreCleanedCutAndNeverEmpty) {
  struct Case {
    QString title;
    QString name;
  };
  // Excel allows 31 characters in a sheet name, so the title of 40 is cut after "charac".
  // Forbidden characters are removed, not replaced: 2024/03 turns into 202403. Outer spaces go as
  // well, and a title with nothing left falls back to Sheet.
  const std::vector<Case> cases{
      {QStringLiteral("A title of exactly forty characters long"), QStringLiteral("A title of exactly forty charac")},
      {QStringLiteral(" [:*?/\\] "), QStringLiteral("Sheet")},
      {QStringLiteral(" Sales: 2024/03 "), QStringLiteral("Sales 202403")},
  };
  std::vector<ExportTable> custom;
  for (const auto& c : cases) {
    EXPECT_EQ(DataExportService::sheetName(c.title), c.name);
    custom.push_back(ExportTable{c.title, {{"n", "N", ExportFieldType::number}}, {Json{{"n", 1}}}});
  }
  const auto run = runBuild(serviceInDir(), ExportFormat::excel, custom);
  ASSERT_TRUE(run.file);
  const QString workbook = unzipMember(*run.file, "xl/workbook.xml");
  for (const auto& c : cases) EXPECT_TRUE(workbook.contains("name=\"" + c.name + "\"")) << c.name.toStdString();
}

// A workbook needs at least one sheet to open in Excel, so the writer adds an empty one even when
// there is no table to show.
TEST_F(ExportWritersTest, AWorkbookWithoutRowsKeepsOneEmptySheet) {
  const auto run = runBuild(serviceInDir(), ExportFormat::excel, buildExportTables(Json::object(), Language::english));
  ASSERT_TRUE(run.file);
  const QString workbook = unzipMember(*run.file, "xl/workbook.xml");
  EXPECT_EQ(workbook.count("<sheet "), 1);
  EXPECT_TRUE(workbook.contains("<sheet name=\"Sheet\""));
  EXPECT_TRUE(sheetXml(*run.file, 1).contains("<sheetData/>"));
  const QByteArray bytes = fileBytes(*run.file);
  const auto read = SpreadsheetParser::parse(std::string_view(bytes.constData(), bytes.size()), "export.xlsx");
  ASSERT_FALSE(read.has_value());
  // NoRows, as opposed to a code for an unreadable file, shows that the empty workbook still
  // parses as a workbook.
  EXPECT_EQ(read.error().code, SpreadsheetParseCode::NoRows);
}

TEST_F(ExportWritersTest, ProgressClimbsByTableThenWritingAndDone) {
  std::vector<double> tableSteps{0.1};
  // The table steps share the span from 0.1 to 0.85: 0.175 after the first, 0.25 after the second
  // and so on. There are ten of them although the small answer puts just five tables into the
  // file.
  for (int i = 0; i < 10; ++i) tableSteps.push_back((i + 1) * 0.75 / 10 + 0.1);
  tableSteps.push_back(0.92);
  tableSteps.push_back(1.0);
  auto pdf = []() -> Task<Result<ExportBytes>> { co_return ExportBytes{QByteArray("%PDF-1.4 stand-in")}; };
  struct Case {
    ExportFormat format;
    std::vector<double> fractions;
  };
  const std::vector<Case> cases{{ExportFormat::csv, tableSteps},
                                {ExportFormat::excel, tableSteps},
                                {ExportFormat::pdf, {0.1, 0.35, 0.9, 0.92, 1.0}}};
  for (const auto& c : cases) {
    const auto run = runBuild(serviceInDir(), c.format, tables(), pdf);
    ASSERT_TRUE(run.file);
    const auto got = run.fractions();
    ASSERT_EQ(got.size(), c.fractions.size()) << extensionOf(c.format);
    // Compared with a tolerance, because the service may add and divide in another order than this
    // test and differ in the last bits.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.fractions[i], 1e-9) << extensionOf(c.format);
    EXPECT_EQ(run.progress.front().stage, ExportStage::building);
    EXPECT_EQ(run.progress[run.progress.size() - 2].stage, ExportStage::writing);
    EXPECT_EQ(run.progress.back().stage, ExportStage::done);
  }
}

TEST_F(ExportWritersTest, ABigTableLetsTheEventLoopRunWhileItIsWritten) {
  ExportTable big{"Big", {{"n", "N", ExportFieldType::number}}, {}};
  // Three full turns' worth of rows, to match the three ticks expected at the end.
  for (int i = 0; i < DataExportService::kRowsPerTurn * 3; ++i) big.rows.push_back(Json{{"n", i}});
  for (const ExportFormat format : {ExportFormat::csv, ExportFormat::excel}) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    // A timer with interval 0 fires once per pass of the event loop, so the ticks count how often
    // the build gave up control.
    ticker.start(0);
    // Minus one means no report yet; the first report stores the tick count and later ones leave
    // it alone.
    int turnsBeforeFirstReport = -1;
    auto progress = [&](const ExportProgress&) {
      if (turnsBeforeFirstReport < 0) turnsBeforeFirstReport = ticks;
    };
    const auto file = test::run(serviceInDir().build({}, exportDateFormatter(), format, progress, {big}));
    ASSERT_TRUE(file);
    // The first report (0.1) comes before any turn; the table's rows then
    // let the loop run at least once per kRowsPerTurn rows.
    EXPECT_EQ(turnsBeforeFirstReport, 0);
    EXPECT_GE(ticks, 3) << extensionOf(format);
  }
}

TEST_F(ExportWritersTest, FilesGoIntoTheProcesssPrivateFolder) {
  const auto run = runBuild(DataExportService(), ExportFormat::csv, tables());
  ASSERT_TRUE(run.file) << run.file.error().message;
  const auto privateFolder = processPrivateFolder();
  ASSERT_TRUE(privateFolder);
  EXPECT_EQ(run.file->parent_path(), *privateFolder);
  EXPECT_NE(run.file->parent_path(), std::filesystem::path(QDir::tempPath().toStdString()));
  const auto permissions = QFileInfo(QString::fromStdString(privateFolder->string())).permissions();
  // The group may not read the folder, and others may not read, write or enter it.
  EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                              QFileDevice::ExeOther));
  // This file lies outside the fixture's temporary folder, so nothing else here would remove it.
  std::filesystem::remove(*run.file);
}

TEST_F(ExportWritersTest, AFailedWriterOrWriteLeavesNoFile) {
  struct Case {
    const char* name;
    ExportPdfProducer pdf;
    bool blockTarget;
    std::vector<double> fractions;
  };
  // The fractions tell where each build stopped. A failing producer ends it at 0.35. Empty bytes
  // get to 0.9 and are refused before writing starts, while the blocked target is noticed after
  // 0.92, when the write is tried.
  const std::vector<Case> cases{
      {"a writer that yields no bytes", []() -> Task<Result<ExportBytes>> { co_return ExportBytes{}; }, false,
       {0.1, 0.35, 0.9}},
      {"a failing writer", []() -> Task<Result<ExportBytes>> { co_return fail(ErrorKind::Permanent, "no fonts"); },
       false, {0.1, 0.35}},
      {"a target that cannot be written",
       []() -> Task<Result<ExportBytes>> { co_return ExportBytes{QByteArray("%PDF")}; }, true, {0.1, 0.35, 0.9, 0.92}},
  };
  for (const auto& c : cases) {
    const std::filesystem::path target = dir.file("qiro-data-export-1700000000123.pdf");
    // A directory that is not empty stands where the file should go, so the name can neither be
    // opened for writing nor replaced by a file.
    if (c.blockTarget) std::filesystem::create_directories(target / "held");
    const auto run = runBuild(serviceInDir(), ExportFormat::pdf, tables(), c.pdf);
    EXPECT_FALSE(run.file) << c.name;
    EXPECT_EQ(run.fractions(), c.fractions) << c.name;
    // In the blocked case the one entry left is the directory made above; a temporary file left
    // beside it would fail the comparison.
    EXPECT_EQ(filesInDir(), c.blockTarget ? QStringList{"qiro-data-export-1700000000123.pdf"} : QStringList{})
        << c.name;
    // Clears the blocking directory so that the next case starts from an empty folder. Where
    // nothing was created, this does nothing.
    std::filesystem::remove_all(target);
  }
}

}  // namespace
}  // namespace qiro::settings::testing
