#pragma once
// Rows of a product import: every data row of a parsed spreadsheet checked
// against the column mapping and turned into the row the server receives.
// Pure and synchronous; sending, the local refresh and the handset intake
// live with the import screen's state.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json.h"
#include "features/inventory/data/import/column_mapping.h"
#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro {

// Every issue but sellingBelowCost blocks its row (the row is not sent).
enum class ImportIssue {
  missingName,
  invalidCost,
  invalidSellingPrice,
  invalidQuantity,
  invalidImei,
  duplicateImei,
  sellingBelowCost,
  invalidMinPrice,  // a number the row may not take: beyond the money bound, a fraction in E notation
};

struct ImportIssueX {
  static bool blocks(ImportIssue issue) { return issue != ImportIssue::sellingBelowCost; }
  // The key of the issue's label in the import texts ("importIssueMissingName", ...).
  static std::string_view labelKey(ImportIssue issue);
};

struct ParsedProductRow {
  int row = 0;  // 1-based among the data rows
  std::optional<std::string> customName;
  std::optional<std::int64_t> costPrice;
  std::optional<std::int64_t> sellingPrice;
  std::optional<std::int64_t> quantity;  // none: empty, unreadable or negative
  std::optional<std::int64_t> lowStockThreshold;
  std::optional<std::string> category;
  std::optional<std::string> unit;
  std::optional<std::int64_t> minPrice;
  std::vector<ImportIssue> issues;  // in the order they were found
  std::optional<std::string> imei;  // digits of a valid IMEI not seen in an earlier row

  bool hasBlockingIssue() const;
  bool isIdentifiedUnit() const { return imei && !imei->empty(); }

  // The wire row: "_row", "customName", "costPrice", "sellingPrice", then
  // "quantity" (0 for a handset row; absent when none), "imei",
  // "lowStockThreshold", "category", "unit", "minPrice" when present.
  Json toJson() const;

  bool operator==(const ParsedProductRow&) const = default;
};

struct ProductImportBuilder {
  // One row per data row, in file order. An IMEI counts as seen as soon as a
  // row with a valid one is examined, even when that row is blocked.
  static std::vector<ParsedProductRow> build(const SpreadsheetData& data, const ColumnMapping& mapping);
};

}  // namespace qiro
