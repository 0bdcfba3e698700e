#include "features/inventory/data/import/product_import.h"

#include <algorithm>
#include <unordered_set>

#include "core/utils/money_input.h"
#include "core/utils/text.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace product_import_detail {

// The trimmed cell of the field's column; none when the field is not mapped,
// the column lies outside the row or the cell is blank.
std::optional<std::string> importCell(const std::vector<std::string>& row, const ColumnMapping& mapping,
                                      ProductImportField field) {
  const auto column = mapping.column(field);
  if (!column || *column < 0 || static_cast<std::size_t>(*column) >= row.size()) return std::nullopt;
  const std::string_view cell = SpreadsheetParser::trim(row[static_cast<std::size_t>(*column)]);
  if (cell.empty()) return std::nullopt;
  return std::string(cell);
}

std::optional<std::int64_t> importMoney(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return parseMoneyInput(std::string_view(*text));
}

// A count of items: a whole number as the money reading takes it ("1,000",
// "12 000", "3.0"); a fraction ("2.5", "2,50") is no count, where the money
// reading would round it.
std::optional<std::int64_t> importWholeCount(const std::optional<std::string>& cell) {
  if (!cell) return std::nullopt;
  const std::string trimmed = text::trimmed(*cell);
  const std::size_t mark = trimmed.find_last_of(".,");
  if (mark != std::string::npos) {
    const std::string_view tail = std::string_view(trimmed).substr(mark + 1);
    const bool decimals = !tail.empty() && tail.size() <= 2 &&
                          std::ranges::all_of(tail, [](char c) { return c >= '0' && c <= '9'; });
    if (decimals && std::ranges::any_of(tail, [](char c) { return c != '0'; })) return std::nullopt;
  }
  return parseMoneyInput(std::string_view(trimmed));
}

// An identifier a workbook stored as a number reads as a whole real
// ("352099001761481.0"): its digits are the identifier.
std::optional<std::string> wholeRealDigits(std::optional<std::string> cell) {
  if (!cell) return cell;
  const std::string_view value = *cell;
  const std::size_t point = value.find('.');
  if (point == std::string_view::npos || point == 0) return cell;
  const std::string_view digits = value.substr(0, point);
  const std::string_view fraction = value.substr(point + 1);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (fraction.empty() || !std::ranges::all_of(digits, isDigit) ||
      !std::ranges::all_of(fraction, [](char c) { return c == '0'; })) {
    return cell;
  }
  return std::string(digits);
}

}  // namespace product_import_detail

std::string_view ImportIssueX::labelKey(ImportIssue issue) {
  switch (issue) {
    case ImportIssue::missingName: return "importIssueMissingName";
    case ImportIssue::invalidCost: return "importIssueInvalidCost";
    case ImportIssue::invalidSellingPrice: return "importIssueInvalidSellingPrice";
    case ImportIssue::invalidQuantity: return "importIssueInvalidQuantity";
    case ImportIssue::invalidImei: return "importIssueInvalidImei";
    case ImportIssue::duplicateImei: return "importIssueDuplicateImei";
    case ImportIssue::sellingBelowCost: return "importIssueSellingBelowCost";
  }
  return {};
}

bool ParsedProductRow::hasBlockingIssue() const { return std::ranges::any_of(issues, ImportIssueX::blocks); }

Json ParsedProductRow::toJson() const {
  Json j = Json::object();
  j["_row"] = row;
  j["customName"] = customName ? Json(*customName) : Json(nullptr);
  j["costPrice"] = costPrice ? Json(*costPrice) : Json(nullptr);
  j["sellingPrice"] = sellingPrice ? Json(*sellingPrice) : Json(nullptr);
  if (isIdentifiedUnit()) {
    j["quantity"] = 0;
    j["imei"] = *imei;
  } else if (quantity) {
    j["quantity"] = *quantity;
  }
  if (lowStockThreshold) j["lowStockThreshold"] = *lowStockThreshold;
  if (category && !category->empty()) j["category"] = *category;
  if (unit && !unit->empty()) j["unit"] = *unit;
  if (minPrice) j["minPrice"] = *minPrice;
  return j;
}

std::vector<ParsedProductRow> ProductImportBuilder::build(const SpreadsheetData& data, const ColumnMapping& mapping) {
  namespace d = product_import_detail;
  std::vector<ParsedProductRow> out;
  out.reserve(data.rows.size());
  std::unordered_set<std::string> seenImeis;
  int number = 0;
  for (const auto& cells : data.rows) {
    ParsedProductRow row;
    row.row = ++number;
    row.customName = d::importCell(cells, mapping, ProductImportField::name);
    const auto quantityCell = d::importCell(cells, mapping, ProductImportField::quantity);
    const auto imeiCell = d::wholeRealDigits(d::importCell(cells, mapping, ProductImportField::imei));
    row.costPrice = d::importMoney(d::importCell(cells, mapping, ProductImportField::costPrice));
    row.sellingPrice = d::importMoney(d::importCell(cells, mapping, ProductImportField::sellingPrice));
    const auto quantity = d::importWholeCount(quantityCell);
    row.lowStockThreshold = d::importMoney(d::importCell(cells, mapping, ProductImportField::lowStockThreshold));
    row.minPrice = d::importMoney(d::importCell(cells, mapping, ProductImportField::minPrice));
    row.category = d::importCell(cells, mapping, ProductImportField::category);
    row.unit = d::importCell(cells, mapping, ProductImportField::unit);

    if (!row.customName) row.issues.push_back(ImportIssue::missingName);
    if (!row.costPrice || *row.costPrice < 0) row.issues.push_back(ImportIssue::invalidCost);
    if (!row.sellingPrice || *row.sellingPrice < 0) row.issues.push_back(ImportIssue::invalidSellingPrice);
    if (quantityCell && (!quantity || *quantity < 0)) row.issues.push_back(ImportIssue::invalidQuantity);
    if (imeiCell) {
      ImeiResult checked = Imei::check(*imeiCell);
      if (!checked.valid()) {
        row.issues.push_back(ImportIssue::invalidImei);
      } else if (!seenImeis.insert(checked.imei).second) {
        row.issues.push_back(ImportIssue::duplicateImei);
      } else {
        row.imei = std::move(checked.imei);
      }
    }
    if (row.costPrice && row.sellingPrice && *row.costPrice >= 0 && *row.sellingPrice >= 0 &&
        *row.sellingPrice < *row.costPrice) {
      row.issues.push_back(ImportIssue::sellingBelowCost);
    }
    if (quantityCell && quantity && *quantity >= 0) row.quantity = quantity;
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace qiro
