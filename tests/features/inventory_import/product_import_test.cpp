// Turning mapped spreadsheet rows into checked product rows and their wire
// form: the issues in their order, money and quantity reading, IMEIs seen
// across the file, and the keys the server receives.
#include <gtest/gtest.h>

#include "features/inventory/data/import/product_import.h"

namespace qiro::test {
namespace {

using Issues = std::vector<ImportIssue>;
using I = ImportIssue;

// The last digit of an IMEI is a Luhn check digit. The Luhn sum here is 70, a multiple of 10, so
// the number is valid, and kOtherImei passes with 60. Changing a digit in either would turn the
// rows that use it into invalid ones.
constexpr const char* kImei = "356938035643809";
constexpr const char* kOtherImei = "490154203237518";

// Columns: name, cost, selling, quantity, low stock, category, unit, min, IMEI.
SpreadsheetData tableOf(std::vector<std::vector<std::string>> rows) {
  SpreadsheetData data;
  data.headers = {"Name", "Cost price", "Selling price", "Quantity", "Low stock alert",
                  "Category", "Unit", "Min price", "IMEI"};
  for (auto& r : rows) {
    // The cases leave out trailing cells they do not care about. Padding to nine cells gives each
    // row the width of the headers, so an omitted cell is tested as an empty one.
    r.resize(data.headers.size());
    data.rows.push_back(std::move(r));
  }
  return data;
}

// Detection on the fixed headers supplies the mapping, so a change to the header keywords can also
// break the tests built on this helper.
std::vector<ParsedProductRow> buildRows(std::vector<std::vector<std::string>> rows) {
  const SpreadsheetData data = tableOf(std::move(rows));
  return ProductImportBuilder::build(data, ColumnMapping::autoDetect(data.headers));
}

TEST(ProductImportBuilderTest, FindsIssuesInOrderAndReadsEveryCell) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;
    Issues issues;
    // These follow the order of the columns, not of the issues. An empty optional means the row
    // must hold no value, whether the cell was blank or refused.
    std::optional<std::int64_t> cost, selling, quantity, threshold, minPrice;
  };
  // Three digits after a separator make a group, so "12.500" is 12500 and "1,000" is 1000, while
  // "2,50" is a fraction. Prices and counts differ: the minimum price "1,5" rounds to 2, but a
  // fractional quantity is refused. A negative cost is reported and still kept as -200, where a
  // negative quantity is dropped. An empty quantity is fine, but an empty selling price is an
  // issue. In the first case 3000 is below the cost of 3500, hence its only issue.
  const Case cases[] = {
      {"clean", {"Rice", "3 500 FCFA", "3000.0", "3.0", "-3", "Food", "bag", "1,5"}, {I::sellingBelowCost},
       3500, 3000, 3, -3, 2},
      // A count is whole: a fraction is refused on its row, not rounded.
      {"a fraction of an item", {"Rice", "1", "2", "2.5"}, {I::invalidQuantity}, 1, 2, std::nullopt, std::nullopt,
       std::nullopt},
      {"a French fraction", {"Rice", "1", "2", "2,50"}, {I::invalidQuantity}, 1, 2, std::nullopt, std::nullopt,
       std::nullopt},
      {"a thousand, grouped", {"Rice", "1", "2", "1,000"}, {}, 1, 2, 1000, std::nullopt, std::nullopt},
      {"empty quantity: untracked", {"Rice", "1", "2", ""}, {}, 1, 2, std::nullopt, std::nullopt, std::nullopt},
      {"unreadable quantity", {"Rice", "1", "2", "abc"}, {I::invalidQuantity}, 1, 2, std::nullopt, std::nullopt,
       std::nullopt},
      {"negative quantity", {"Rice", "1", "2", "-1"}, {I::invalidQuantity}, 1, 2, std::nullopt, std::nullopt,
       std::nullopt},
      {"negative cost", {"Rice", "-200", "2"}, {I::invalidCost}, -200, 2, std::nullopt, std::nullopt, std::nullopt},
      {"everything wrong", {"  ", "x", "", "-", "", "", "", "", "12"},
       {I::missingName, I::invalidCost, I::invalidSellingPrice, I::invalidQuantity, I::invalidImei},
       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"12.500 is twelve thousand five hundred", {"Rice", "12.500", "12.500"}, {}, 12500, 12500, std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = buildRows({c.cells});
    ASSERT_EQ(rows.size(), 1u);
    const ParsedProductRow& r = rows.front();
    // Rows are numbered from 1 and the header is not counted.
    EXPECT_EQ(r.row, 1);
    EXPECT_EQ(r.issues, c.issues);
    EXPECT_EQ(r.costPrice, c.cost);
    EXPECT_EQ(r.sellingPrice, c.selling);
    EXPECT_EQ(r.quantity, c.quantity);
    EXPECT_EQ(r.lowStockThreshold, c.threshold);
    EXPECT_EQ(r.minPrice, c.minPrice);
    // The expected answer is worked out from the case's own issues, so a blocking kind and a mere
    // warning such as sellingBelowCost need no extra column in the table.
    EXPECT_EQ(r.hasBlockingIssue(), std::ranges::any_of(c.issues, ImportIssueX::blocks));
  }
}

// Spreadsheets write large numbers in scientific notation: a cell is read as
// the number it writes, or its row is refused with the cell's issue; it is
// never read as other digits ("1.5E+06" once became 1506).
TEST(ProductImportBuilderTest, ACellIsTheNumberItWritesOrItsRowIsRefused) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;
    Issues issues;
    std::optional<std::int64_t> cost, selling, quantity, threshold, minPrice;
  };
  // The exponent is applied before the number is judged whole: "15000E-2" is 150 and passes, while
  // "1.5E-01" is 0.15 and is refused. A comma may be the decimal mark, so "1,2E+03" is 1200. The
  // money bound is inclusive: 1E+12 is read, and 1.000000000001E+12, just one more, is not. The
  // largest 64-bit integer is refused as well, so fitting the type is not enough.
  const Case cases[] = {
      {"E notation", {"Rice", "1.5E+06", "2e6", "1,2E+03", "5E0", "", "", "1.5e+06"}, {}, 1'500'000, 2'000'000,
       1200, 5, 1'500'000},
      {"a negative exponent that stays whole", {"Rice", "15000E-2", "2.50E+02"}, {}, 150, 250, std::nullopt,
       std::nullopt, std::nullopt},
      {"a real an XLSX reader wrote out", {"Rice", "1500000.0", "1e+21"}, {I::invalidSellingPrice}, 1'500'000,
       std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a fraction in E notation", {"Rice", "1.5E-01", "2", "2.5E+00"}, {I::invalidCost, I::invalidQuantity},
       std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt},
      {"a negative cost in E notation", {"Rice", "-1.5E+03", "2"}, {I::invalidCost}, -1500, 2, std::nullopt,
       std::nullopt, std::nullopt},
      {"the bound itself", {"Rice", "1E+12", "1,000,000,000,000"}, {}, 1'000'000'000'000, 1'000'000'000'000,
       std::nullopt, std::nullopt, std::nullopt},
      {"past the money bound", {"Rice", "1.000000000001E+12", "9223372036854775807", "", "", "", "",
                                "1E+13"},
       {I::invalidCost, I::invalidSellingPrice, I::invalidMinPrice}, std::nullopt, std::nullopt, std::nullopt,
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = buildRows({c.cells});
    ASSERT_EQ(rows.size(), 1u);
    const ParsedProductRow& r = rows.front();
    EXPECT_EQ(r.issues, c.issues);
    EXPECT_EQ(r.costPrice, c.cost);
    EXPECT_EQ(r.sellingPrice, c.selling);
    EXPECT_EQ(r.quantity, c.quantity);
    EXPECT_EQ(r.lowStockThreshold, c.threshold);
    EXPECT_EQ(r.minPrice, c.minPrice);
  }
}

// A workbook that stored the IMEI as a number hands it over as a whole real.
TEST(ProductImportBuilderTest, AnImeiReadAsAWholeRealIsItsDigits) {
  // Only a fraction of zero is dropped: ".0" leaves the fifteen digits, while ".5" makes the cell
  // invalid even though the digits before it form a valid IMEI.
  const auto rows = buildRows({
      {"Phone", "1", "2", "", "", "", "", "", std::string(kImei) + ".0"},
      {"Phone", "1", "2", "", "", "", "", "", std::string(kOtherImei) + ".5"},  // not whole: no IMEI
  });
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].issues.empty());
  EXPECT_EQ(rows[0].imei, kImei);
  EXPECT_EQ(rows[1].issues, (Issues{I::invalidImei}));
}

TEST(ProductImportBuilderTest, AnImeiCountsAsSeenEvenInABlockedRow) {
  // The order of these rows matters, since the first one to hold an IMEI claims it and a later one
  // is the duplicate. Separators are removed before the comparison, so the second row matches the
  // first.
  const auto rows = buildRows({
      {"", "1", "2", "", "", "", "", "", kImei},                        // blocked: no name
      {"Phone", "1", "2", "", "", "", "", "", "35-693803-564380-9"},    // same IMEI, other separators
      {"Phone", "1", "2", "", "", "", "", "", "356938035643808"},       // bad check digit
      {"Phone", "1", "2", "5", "", "", "", "", kOtherImei},
  });
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].issues, (Issues{I::missingName}));
  EXPECT_EQ(rows[0].imei, kImei);
  EXPECT_EQ(rows[1].issues, (Issues{I::duplicateImei}));
  // The duplicate loses its IMEI, so two rows never carry the same one.
  EXPECT_EQ(rows[1].imei, std::nullopt);
  // Only the last digit differs from kImei, 8 instead of 9, which brings the Luhn sum to 69.
  EXPECT_EQ(rows[2].issues, (Issues{I::invalidImei}));
  EXPECT_FALSE(rows[2].isIdentifiedUnit());
  EXPECT_TRUE(rows[3].issues.empty());
  EXPECT_TRUE(rows[3].isIdentifiedUnit());
  // Blocked rows keep their place in the numbering, so the fourth row is still 4 although the
  // three before it have issues.
  EXPECT_EQ(rows[3].row, 4);
}

TEST(ProductImportBuilderTest, UnmappedFieldsAndColumnsOutsideTheRowReadAsEmpty) {
  SpreadsheetData data = tableOf({{"Rice", "1", "2", "4"}});
  ColumnMapping mapping;
  mapping.set(ProductImportField::name, 0);
  mapping.set(ProductImportField::costPrice, 1);
  mapping.set(ProductImportField::sellingPrice, 1);  // two fields on one column
  // The row has nine cells, so column 40 lies far outside it and must read as an empty cell,
  // giving an untracked quantity and no issue.
  mapping.set(ProductImportField::quantity, 40);
  const auto rows = ProductImportBuilder::build(data, mapping);
  ASSERT_EQ(rows.size(), 1u);
  // Both prices come from the cell "1". A selling price equal to the cost is not below it, so
  // sharing a column raises no issue here.
  EXPECT_EQ(rows[0].sellingPrice, 1);
  EXPECT_EQ(rows[0].quantity, std::nullopt);
  EXPECT_TRUE(rows[0].issues.empty());
}

TEST(ParsedProductRowTest, WireRowsCarryTheirKeysInOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> cells;
    const char* json;
  };
  // Name, cost and selling price are written even without a value, as null, while the other keys
  // are left out when empty. An IMEI forces the quantity to 0, though the cell says 7, and its key
  // sits between the quantity and the threshold.
  const Case cases[] = {
      {"every key", {"Rice 5kg", "3000", "3500", "20", "5", "Food", "bag", "3200"},
       R"({"_row":1,"customName":"Rice 5kg","costPrice":3000,"sellingPrice":3500,"quantity":20,)"
       R"("lowStockThreshold":5,"category":"Food","unit":"bag","minPrice":3200})"},
      {"untracked: no quantity", {"Haircut", "0", "2000", "", "", "", "Service"},
       R"({"_row":1,"customName":"Haircut","costPrice":0,"sellingPrice":2000,"unit":"Service"})"},
      {"a handset: quantity 0 whatever the cell", {"Phone", "1", "2", "7", "-3", "", "", "", kImei},
       R"({"_row":1,"customName":"Phone","costPrice":1,"sellingPrice":2,"quantity":0,"imei":"356938035643809",)"
       R"("lowStockThreshold":-3})"},
      {"blocked rows are never sent, but still have a form", {"", "", ""},
       R"({"_row":1,"customName":null,"costPrice":null,"sellingPrice":null})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing the dumped text rather than parsed values makes the order of the keys part of the
    // check. Each case builds a table of one row, hence "_row":1 throughout.
    EXPECT_EQ(json::dump(buildRows({c.cells}).front().toJson()), c.json);
  }
}

}  // namespace
}  // namespace qiro::test
