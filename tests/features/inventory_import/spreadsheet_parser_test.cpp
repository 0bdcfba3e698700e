// Reading spreadsheets into a header row and data rows: the workbook files
// written by openpyxl and LibreOffice (XLSX and XLS), CSV files with every
// quoting and line-end oddity, the failures, and the column detection.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "features/inventory/data/import/column_mapping.h"
#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The reader program of this build reads the .xls files.
const bool kBuiltReader = (SpreadsheetParser::setXlsReaderPath(QIRO_XLS_READER), true);

std::string importFile(const std::string& name) {
  std::ifstream in(std::string(QIRO_IMPORT_FILES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string> kBookHeaders{"Name",     "Cost price", "Selling price", "Quantity",
                                            "Low stock alert", "Category", "Unit", "Min price",
                                            "IMEI",     "Notes",      "",              ""};

// The book's rows: what every writer stores alike, with the cells that
// differ between the files given per file below.
Rows bookRows(const std::string& realCost, const std::string& formula, const std::string& date,
              const std::string& yes, const std::string& no) {
  return {
      {"Rice 5kg", "3000", "3500", "20", "5", "Food", "bag", "3200", "", "", "", ""},
      {"Savon \xC3\xA0 l'huile", realCost, "2500", "", "", "", "", "", "", yes, "", ""},
      {"Samsung A14", "80000", "95000", "1", "", "Phones", "", "", "35-6938-0356-43809", date, "", ""},
      {"Sum", formula, "1e+21", "1.5e-7", "-3", "", "", "", "", no, "", ""},
      {"Sparse", "", "100", "", "", "", "", "", "", "", "", "far"},
  };
}

TEST(SpreadsheetParserTest, ReadsTheFirstSheetWithRowsOfEveryWorkbookWriter) {
  struct Case {
    const char* file;
    Rows rows;
  };
  const Case cases[] = {
      // Inline strings; 3000 stored as "3000.0"; a formula without a cached value.
      {"book_openpyxl.xlsx", bookRows("3000.0", "", "2024-03-15", "true", "false")},
      // Shared strings; cached formula values.
      {"book_libreoffice.xlsx", bookRows("3000", "6000", "2024-03-15", "true", "false")},
      // The XLS reader does not read the results of formulas, but for the
      // booleans, which this writer stores as TRUE() and FALSE().
      {"book_libreoffice.xls", bookRows("3000", "", "2024-03-15", "true", "false")},
      // Booleans as Excel stores them (BOOLERR records), which FreeXL reads as 1 and 0.
      {"book_boolerr.xls", bookRows("3000", "", "2024-03-15", "true", "false")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* name : {c.file, "renamed.bin"}) {
      const auto parsed = SpreadsheetParser::parse(importFile(c.file), name);
      ASSERT_TRUE(parsed.has_value()) << parsed.error().codeText();
      EXPECT_EQ(parsed->headers, kBookHeaders);
      EXPECT_EQ(parsed->rows, c.rows);
    }
  }
}

TEST(SpreadsheetParserTest, ReadsCsvFilesByTheirQuotingAndLineEnds) {
  struct Case {
    const char* file;
    std::vector<std::string> headers;
    Rows rows;
  };
  const Case cases[] = {
      {"bom_crlf.csv", {"Name", "Cost price", "Selling price"}, {{"Rice", "3000", "3500"}, {"Oil", "1000", "1200"}}},
      {"lone_cr.csv", {"Name", "Cost", "Price"}, {{"Rice", "3000", "3500"}, {"Oil", "1000", "1200"}}},
      {"quoting.csv",
       {"Name", "Cost", "Price", "Note"},
       {{"Rice, 5kg", "3000", "3500", "say \"hi\""},
        {"Two\nlines", "1", "2", "x"},
        {"Broken \"quote", "5", "6", "y"},
        {"Open endtail", "7", "8", "z"}}},
      // Short rows padded, long rows cut, blank rows dropped.
      {"ragged.csv", {"Name", "Cost", "Price"}, {{"Short", "1", ""}, {"Long", "1", "2"}, {"Last", "5", "6"}}},
      {"bad_utf8.csv", {"Name", "Cost", "Price"}, {{"Caf\xEF\xBF\xBD", "1", "2"}}},
      // Not a workbook: read as CSV after the workbook reading fails.
      {"stock.txt", {"Name", "Cost price", "Selling price"}, {{"Rice", "3000", "3500"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto parsed = SpreadsheetParser::parse(importFile(c.file), c.file);
    ASSERT_TRUE(parsed.has_value()) << parsed.error().codeText();
    EXPECT_EQ(parsed->headers, c.headers);
    EXPECT_EQ(parsed->rows, c.rows);
  }
}

// The separator is the header line's: a spreadsheet in a French locale
// writes ";", some tools a tab.
TEST(SpreadsheetParserTest, ReadsCsvByTheSeparatorOfItsHeaderLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> headers;
    Rows rows;
  };
  const Case cases[] = {
      {"semicolons", "Nom;Prix d'achat;Prix de vente\nRiz;3000;3500,50\n",
       {"Nom", "Prix d'achat", "Prix de vente"}, {{"Riz", "3000", "3500,50"}}},
      {"tabs", "Name\tCost\tPrice\nRice\t3000\t3500\n", {"Name", "Cost", "Price"}, {{"Rice", "3000", "3500"}}},
      {"commas with a quoted semicolon", "Name,\"Cost; TTC\",Price\nRice,3000,3500\n",
       {"Name", "Cost; TTC", "Price"}, {{"Rice", "3000", "3500"}}},
      {"one column", "Name\nRice\n", {"Name"}, {{"Rice"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = SpreadsheetParser::parse(c.bytes, "stock.csv");
    ASSERT_TRUE(parsed.has_value()) << parsed.error().codeText();
    EXPECT_EQ(parsed->headers, c.headers);
    EXPECT_EQ(parsed->rows, c.rows);
  }
}

TEST(SpreadsheetParserTest, FailsWithTheCodeOfWhatWentWrong) {
  struct Case {
    const char* file;
    const char* name;
    std::string_view code;
  };
  const Case cases[] = {
      {"empty.csv", "empty.csv", "EMPTY_FILE"},
      {"empty.csv", "empty.xlsx", "EMPTY_FILE"},
      {"header_only.csv", "header_only.csv", "NO_ROWS"},
      {"blank_lines.csv", "blank_lines.csv", "NO_ROWS"},
      {"corrupt.xlsx", "corrupt.xlsx", "PARSE_FAILED"},
      {"stock.txt", "stock.xlsx", "PARSE_FAILED"},  // CSV text under a workbook's name
      {"stock.txt", "stock.XLS", "PARSE_FAILED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = SpreadsheetParser::parse(importFile(c.file), c.name);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().codeText(), c.code);
  }
}

// Crafted files (files/hostile, made by files/make_hostile_files.py): each
// ends with its code and says what was wrong, without hanging and without
// expanding past the bounds.
TEST(SpreadsheetParserTest, RefusesHostileFilesWithTheirCode) {
  struct Case {
    const char* file;
    std::string_view code;
    std::string_view detail;  // part of the failure's detail
  };
  const Case cases[] = {
      {"broken_workbook.xlsx", "PARSE_FAILED", "xl/workbook.xml"},
      {"broken_rels.xlsx", "PARSE_FAILED", "xl/_rels/workbook.xml.rels"},
      {"broken_shared_strings.xlsx", "PARSE_FAILED", "xl/sharedStrings.xml"},
      {"broken_styles.xlsx", "PARSE_FAILED", "xl/styles.xml"},
      {"broken_sheet.xlsx", "PARSE_FAILED", "xl/worksheets/sheet1.xml"},
      {"huge_string.xlsx", "PARSE_FAILED", "longer than 32767 characters"},
      {"many_strings.xlsx", "PARSE_FAILED", "more than 1000000 shared strings"},
      {"wide_text.xlsx", "PARSE_FAILED", "more than 64 MiB"},
      {"column_xfe.xlsx", "PARSE_FAILED", "malformed cell"},
      {"column_zzz.xlsx", "PARSE_FAILED", "malformed cell"},
      {"column_abcd.xlsx", "PARSE_FAILED", "malformed cell"},
      {"huge_field.csv", "PARSE_FAILED", "longer than 32767 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto parsed = SpreadsheetParser::parse(importFile(std::string("hostile/") + c.file), c.file);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().codeText(), c.code);
    EXPECT_NE(parsed.error().detail.find(c.detail), std::string::npos) << parsed.error().detail;
  }
  // Too many cells for their text: 6,000,000 empty CSV fields on one line.
  const std::string manyFields = "Name,Cost price\n" + std::string(6'000'000, ',');
  const auto parsed = SpreadsheetParser::parse(manyFields, "many_fields.csv");
  ASSERT_FALSE(parsed.has_value());
  EXPECT_EQ(parsed.error().codeText(), "PARSE_FAILED");
  EXPECT_NE(parsed.error().detail.find("more than 64 MiB"), std::string::npos) << parsed.error().detail;
}

// A file refused for its size says so, whatever bound it passed; refusals
// for other reasons do not.
TEST(SpreadsheetParserTest, AFileRefusedForItsSizeSaysSo) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    bool tooLarge;
  };
  const Case cases[] = {
      {"a CSV of 700,000 rows", [] {
         std::string csv = "Name,Cost price,Selling price,Quantity,Unit,Category,Barcode,Brand,Size,Colour\n";
         for (int i = 0; i < 700'000; ++i) csv += "Rice " + std::to_string(i) + ",1500,1800,40,bag,food,,,,\n";
         return csv;
       }(),
       "stock.csv", true},
      {"a CSV of more than 64 MiB", std::string((std::size_t(64) << 20) + 1, 'x'), "stock.csv", true},
      {"a workbook of more than 1,000,000 shared strings", importFile("hostile/many_strings.xlsx"),
       "many_strings.xlsx", true},
      {"a workbook whose cells pass 64 MiB", importFile("hostile/wide_text.xlsx"), "wide_text.xlsx", true},
      {"a cell longer than the format allows", importFile("hostile/huge_field.csv"), "huge_field.csv", false},
      {"a broken workbook", importFile("hostile/broken_sheet.xlsx"), "broken_sheet.xlsx", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = SpreadsheetParser::parse(c.bytes, c.name);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().codeText(), "PARSE_FAILED");
    EXPECT_EQ(parsed.error().tooLarge, c.tooLarge) << parsed.error().detail;
  }
}

// A file's size alone refuses it once no parse of it reads that much: past
// 64 MiB for a CSV file, past 512 MiB for a workbook or a file of another
// name, whose parse may read it as a workbook.
TEST(SpreadsheetParserTest, AFileIsRefusedForItsSizeAlonePastWhatItsParseReads) {
  constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;
  struct Case {
    std::uint64_t size;
    const char* name;
    bool refused;
  };
  const Case cases[] = {
      {64 * kMiB, "stock.csv", false},      {64 * kMiB + 1, "stock.csv", true},  {64 * kMiB + 1, "STOCK.CSV", true},
      {64 * kMiB + 1, "stock.xlsx", false}, {512 * kMiB, "stock.xlsx", false},  {512 * kMiB + 1, "stock.xlsx", true},
      {512 * kMiB + 1, "stock.xls", true},  {512 * kMiB + 1, "stock", true},    {std::uint64_t(2) << 30, "stock", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.size) + " bytes");
    const auto refusal = SpreadsheetParser::refusedForSize(c.size, c.name);
    ASSERT_EQ(refusal.has_value(), c.refused);
    if (!refusal) continue;
    EXPECT_EQ(refusal->codeText(), "PARSE_FAILED");
    EXPECT_TRUE(refusal->tooLarge);
  }
}

// Sheets whose rows, each laid out as wide as the sheet, would expand far
// past what their cells hold: refused for their width before they are laid
// out, while a wide sheet of few rows still reads.
TEST(SpreadsheetParserTest, RefusesASheetTooWideForItsRows) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* name;
    bool tooWide;
    std::size_t columns;  // when read
  };
  const std::string header200k = "Name" + std::string(199'999, ',') + "\n";
  std::string xfdRows;
  for (const char* row : {"Name", "Rice"}) xfdRows += std::string(row) + std::string(16'383, ',') + "x\n";
  const Case cases[] = {
      {"a header of 200,000 columns over 5,000 rows", header200k + [] {
         std::string rows;
         for (int i = 0; i < 5'000; ++i) rows += "Rice,1,2\n";
         return rows;
       }(),
       "crafted.csv", true, 0},
      {"one cell in column XFD on each of 20,000 rows", importFile("hostile/xfd_every_row.xlsx"),
       "xfd_every_row.xlsx", true, 0},
      {"a header of 200,000 columns over 2 rows", header200k + "Rice,1,2\nOil,3,4\n", "wide.csv", false, 200'000},
      {"16,384 columns over 2 rows", xfdRows, "wide.csv", false, 16'384},
      {"a cell in column XFD of the header", importFile("hostile/column_xfd.xlsx"), "column_xfd.xlsx", false, 16'384},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = SpreadsheetParser::parse(c.bytes, c.name);
    if (c.tooWide) {
      ASSERT_FALSE(parsed.has_value());
      EXPECT_EQ(parsed.error().codeText(), "PARSE_FAILED");
      EXPECT_TRUE(parsed.error().tooWide) << parsed.error().detail;
      EXPECT_NE(parsed.error().detail.find("too wide"), std::string::npos) << parsed.error().detail;
    } else {
      ASSERT_TRUE(parsed.has_value()) << parsed.error().detail;
      EXPECT_EQ(parsed->headers.size(), c.columns);
      EXPECT_FALSE(parsed->rows.empty());
    }
  }
  // Random widths and heights: a sheet is read whole or refused for its
  // width, as its laid-out size (a 16-byte overhead a cell) stays within
  // 64 MiB or not.
  std::mt19937 random(51);
  for (int i = 0; i < 12; ++i) {
    const std::size_t width = std::uniform_int_distribution<std::size_t>(1, 300'000)(random);
    const std::size_t rows = std::uniform_int_distribution<std::size_t>(1, 6'000)(random);
    std::string csv = "Name" + std::string(width - 1, ',') + "\n";
    for (std::size_t r = 0; r < rows; ++r) csv += "Rice,1\n";
    SCOPED_TRACE(std::to_string(width) + " columns, " + std::to_string(rows) + " rows");
    const auto parsed = SpreadsheetParser::parse(csv, "fuzz.csv");
    const bool fits = width * (rows + 1) * 16 + (rows + 1) * 24 <= (std::size_t(64) << 20);
    ASSERT_EQ(parsed.has_value(), fits) << (parsed ? std::string() : parsed.error().detail);
    if (fits) {
      EXPECT_EQ(parsed->headers.size(), width);
      EXPECT_EQ(parsed->rows.size(), rows);
    } else {
      EXPECT_TRUE(parsed.error().tooWide);
    }
  }
}

// .xls files are read in a process of their own: a file it cannot read, or a
// reader that crashes, is an unreadable file and nothing worse.
TEST(SpreadsheetParserTest, AnXlsFileTheReaderFailsOnIsUnreadable) {
  ASSERT_TRUE(kBuiltReader);
  const auto garbage = SpreadsheetParser::parse(importFile("hostile/garbage.xls"), "garbage.xls");
  ASSERT_FALSE(garbage.has_value());
  EXPECT_EQ(garbage.error().codeText(), "PARSE_FAILED");
  EXPECT_TRUE(garbage.error().unreadable);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString crashing = dir.filePath(QStringLiteral("crashing_reader"));
  {
    QFile script(crashing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  struct Case {
    QString reader;
    bool unreadable;
  };
  for (const auto& c : {Case{crashing, true}, Case{dir.filePath(QStringLiteral("missing_reader")), false}}) {
    SCOPED_TRACE(c.reader.toStdString());
    SpreadsheetParser::setXlsReaderPath(c.reader.toStdString());
    const auto parsed = SpreadsheetParser::parse(importFile("book_libreoffice.xls"), "book.xls");
    SpreadsheetParser::setXlsReaderPath(QIRO_XLS_READER);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().codeText(), "PARSE_FAILED");
    EXPECT_EQ(parsed.error().unreadable, c.unreadable) << parsed.error().detail;
  }
}

// The reader's answer is read like any outside input: an answer that is not
// JSON, cut short, nested past the bound, of the wrong shape or larger than
// the bound on the reader's output fails the parse, and nothing worse.
TEST(SpreadsheetParserTest, AMalformedAnswerOfTheXlsReaderFailsTheParse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  struct Case {
    const char* name;
    std::string answer;      // written out by the fake reader
    const char* command;     // or the reader's command, when given
    bool unreadable;
  };
  const std::vector<Case> cases{
      {"not JSON", "this is not JSON", nullptr, true},
      {"cut short", R"({"rows": [[{"s": "Name"}, {"s": "Cost"}], [{"s": "Rice"}, {"i": 3)", nullptr, true},
      {"not an object", "[[1, 2], [3, 4]]", nullptr, true},
      {"nested too deep",
       R"({"rows": [[{"s": "Name"}, {"s": "Cost"}], [{"s": "Rice"}, )" + deep + R"(], [{"s": "Oil"}, {"i": 2}]]})",
       nullptr, true},
      {"a member of the wrong kind", R"({"noRows": "yes"})", nullptr, true},
      {"rows of the wrong kind", R"({"rows": {"0": []}})", nullptr, true},
      {"larger than the bound", {}, "head -c 140000000 /dev/zero | tr '\\0' '['", false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const QString answerPath = dir.filePath(QStringLiteral("answer_%1").arg(i));
    {
      QFile answer(answerPath);
      ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
      answer.write(c.answer.data(), static_cast<qint64>(c.answer.size()));
    }
    const QString readerPath = dir.filePath(QStringLiteral("reader_%1").arg(i));
    {
      QFile script(readerPath);
      ASSERT_TRUE(script.open(QIODevice::WriteOnly));
      const std::string command = c.command ? c.command : "cat '" + answerPath.toStdString() + "'";
      script.write(("#!/bin/sh\n" + command + "\n").c_str());
      script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    SpreadsheetParser::setXlsReaderPath(readerPath.toStdString());
    const auto parsed = SpreadsheetParser::parse(importFile("book_libreoffice.xls"), "book.xls");
    SpreadsheetParser::setXlsReaderPath(QIRO_XLS_READER);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().codeText(), "PARSE_FAILED");
    EXPECT_EQ(parsed.error().unreadable, c.unreadable) << parsed.error().detail;
  }
}

// The last column the format has, XFD, is still a column.
TEST(SpreadsheetParserTest, ReadsACellInTheLastColumn) {
  const auto parsed = SpreadsheetParser::parse(importFile("hostile/column_xfd.xlsx"), "column_xfd.xlsx");
  ASSERT_TRUE(parsed.has_value()) << parsed.error().detail;
  ASSERT_EQ(parsed->headers.size(), 16384u);
  EXPECT_EQ(parsed->headers.back(), "Cost price");
}

TEST(SpreadsheetParserTest, TrimsUnicodeWhiteSpaceAndTheByteOrderMark) {
  const std::pair<std::string, std::string> cases[] = {
      {"  a b  ", "a b"},
      {"\xEF\xBB\xBFName", "Name"},                        // U+FEFF
      {"\xC2\xA0x\xE2\x80\xAF", "x"},                      // U+00A0, U+202F
      {"\xE3\x80\x80\xE2\x80\x8A" "caf\xC3\xA9\t\r\n", "caf\xC3\xA9"},  // U+3000, U+200A
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},                  // U+200B is not white space
      {"\xC3", "\xC3"},                                    // a broken sequence stays
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(SpreadsheetParser::trim(in), out) << in;
}

TEST(SpreadsheetParserTest, WritesRealsInTheirShortestForm) {
  const std::pair<double, const char*> cases[] = {
      {3000.0, "3000.0"},   {0.1, "0.1"},         {-2.5, "-2.5"},         {1e21, "1e+21"},
      {1.5e-7, "1.5e-7"},   {1e-6, "0.000001"},   {9.99e20, "999000000000000000000.0"},
      {123.456, "123.456"}, {0.0, "0.0"},         {-1.25e22, "-1.25e+22"}, {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(SpreadsheetParser::formatReal(value), text) << text;
}

TEST(ColumnMappingTest, DetectsColumnsByKeywordFirstFreeColumnFirst) {
  using F = ProductImportField;
  struct Case {
    std::vector<std::string> headers;
    std::vector<std::pair<F, int>> mapped;  // every other field unmapped
  };
  const Case cases[] = {
      {{"Name", "Cost price", "Selling price", "Quantity", "Low stock alert", "Category", "Unit", "Min price", "IMEI"},
       {{F::name, 0},
        {F::costPrice, 1},
        {F::sellingPrice, 2},
        {F::quantity, 3},
        {F::lowStockThreshold, 4},
        {F::category, 5},
        {F::unit, 6},
        {F::minPrice, 7},
        {F::imei, 8}}},
      {{"Prix d'achat", "Prix de vente", "Prix minimum"}, {{F::costPrice, 0}, {F::sellingPrice, 1}, {F::minPrice, 2}}},
      // "stock" takes Stock alert for the quantity; nothing is left for the threshold.
      {{"Name", "Price", "Stock alert", "Qty"}, {{F::name, 0}, {F::sellingPrice, 1}, {F::quantity, 2}}},
      // The minimum price is detected before the selling price.
      {{"Article", "Prix", "Prix min"}, {{F::name, 0}, {F::minPrice, 2}, {F::sellingPrice, 1}}},
      // The first matching column wins, even a worse one.
      {{"Item cost", "Name"}, {{F::name, 0}}},
      // Full case mapping, then trimming; blank headers never match.
      {{"  D\xC3\x89SIGNATION ", "CAT\xC3\x89GORIE", "", "   ", "N\xC2\xB0 S\xC3\x89RIE"},
       {{F::name, 0}, {F::category, 1}, {F::imei, 4}}},
      // The category's words keep a category column off the IMEI.
      {{"Serial category"}, {{F::category, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers.front());
    const ColumnMapping mapping = ColumnMapping::autoDetect(c.headers);
    ColumnMapping expected;
    for (const auto& [field, column] : c.mapped) expected.set(field, column);
    for (const F field : kProductImportFields) {
      EXPECT_EQ(mapping.column(field), expected.column(field)) << ProductImportFieldX::id(field);
    }
  }
}

TEST(ColumnMappingTest, RequiresNameCostAndSellingPriceAnyColumnWillDo) {
  ColumnMapping mapping = ColumnMapping::autoDetect({"Article", "Prix", "Prix min"});
  EXPECT_FALSE(mapping.hasRequired());
  mapping.set(ProductImportField::costPrice, 1);  // shared with the selling price
  EXPECT_TRUE(mapping.hasRequired());
  mapping.set(ProductImportField::name, std::nullopt);
  EXPECT_FALSE(mapping.hasRequired());
}

}  // namespace
}  // namespace qiro::test
