#include "features/inventory/data/import/product_import.h"

#include <algorithm>
#include <unordered_set>

#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"
#include "core/utils/text.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace product_import_detail {

// A cell read as a number: its value, nothing (blank or no number in it),
// or refused (a number that is not the one the row may take).
struct CellNumber {
  std::optional<std::int64_t> value;
  bool refusedCell = false;
  static CellNumber refused() { return CellNumber{std::nullopt, true}; }
};

// A cell in scientific notation ("1.5E+06", "2e3", "-1,5e2"), as spreadsheets
// write large numbers: the whole number it writes, refused when it has a
// fraction or passes 13 digits; nothing when the cell is not in that form.
std::optional<CellNumber> scientificCell(std::string_view cell);

// An amount or a count of a cell: scientific notation as above, any other
// text as parseMoneyInput reads it; refused beyond the money bound, and,
// when `whole` (a count), for a fraction the money reading would round.
CellNumber importNumber(const std::optional<std::string>& cell, bool whole = false);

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

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<CellNumber> scientificCell(std::string_view cell) {
  std::string_view s = text::trimmedView(cell);
  const bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  const std::size_t e = s.find_first_of("eE");
  if (e == std::string_view::npos || e == 0) return std::nullopt;
  // The mantissa: digits with at most one decimal point ("1.5", "1,5").
  std::string digits;
  std::size_t fractionDigits = 0;
  bool point = false;
  for (const char c : s.substr(0, e)) {
    if (isDigit(c)) {
      digits += c;
      if (point) ++fractionDigits;
    } else if ((c == '.' || c == ',') && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  std::string_view exponentText = s.substr(e + 1);
  const bool exponentNegative = !exponentText.empty() && exponentText.front() == '-';
  if (!exponentText.empty() && (exponentText.front() == '-' || exponentText.front() == '+')) {
    exponentText.remove_prefix(1);
  }
  if (digits.empty() || exponentText.empty() || exponentText.size() > 4 ||
      !std::ranges::all_of(exponentText, isDigit)) {
    return std::nullopt;
  }
  // digits × 10^(exponent − fractionDigits), exactly.
  const long shift = (exponentNegative ? -1 : 1) * std::stol(std::string(exponentText)) - long(fractionDigits);
  if (shift < 0) {
    // What the shift moves behind the point must be zeros: a number with a
    // fraction is no amount and no count.
    const std::size_t cut = std::size_t(-shift);
    const std::string_view behind =
        cut >= digits.size() ? std::string_view(digits) : std::string_view(digits).substr(digits.size() - cut);
    if (!std::ranges::all_of(behind, [](char c) { return c == '0'; })) return CellNumber::refused();
    digits.resize(cut >= digits.size() ? 0 : digits.size() - cut);
  } else {
    digits.append(std::size_t(shift), '0');
  }
  const std::size_t significant = digits.find_first_not_of('0');
  if (significant == std::string::npos) return CellNumber{0};
  // More than 13 digits is past the money bound, and past any count.
  if (digits.size() - significant > 13) return CellNumber::refused();
  const std::int64_t value = std::stoll(digits.substr(significant));
  return CellNumber{negative ? -value : value};
}

CellNumber importNumber(const std::optional<std::string>& cell, bool whole) {
  if (!cell) return CellNumber{};
  const std::string trimmed = text::trimmed(*cell);
  std::optional<std::int64_t> value;
  if (const auto scientific = scientificCell(trimmed)) {
    if (scientific->refusedCell) return *scientific;
    value = scientific->value;
  } else {
    // A count is whole: a fraction ("2.5", "2,50") is refused where the money
    // reading would round it.
    const std::size_t mark = trimmed.find_last_of(".,");
    if (whole && mark != std::string::npos) {
      const std::string_view tail = std::string_view(trimmed).substr(mark + 1);
      const bool decimals = !tail.empty() && tail.size() <= 2 && std::ranges::all_of(tail, isDigit);
      if (decimals && std::ranges::any_of(tail, [](char c) { return c != '0'; })) return CellNumber::refused();
    }
    value = parseMoneyInput(std::string_view(trimmed));
  }
  if (value && !money::inBounds(*value)) return CellNumber::refused();
  return CellNumber{value};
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
    case ImportIssue::invalidMinPrice: return "importIssueInvalidMinPrice";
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
    const d::CellNumber cost = d::importNumber(d::importCell(cells, mapping, ProductImportField::costPrice));
    const d::CellNumber selling = d::importNumber(d::importCell(cells, mapping, ProductImportField::sellingPrice));
    const d::CellNumber counted = d::importNumber(quantityCell, true);
    const d::CellNumber minimum = d::importNumber(d::importCell(cells, mapping, ProductImportField::minPrice));
    row.costPrice = cost.value;
    row.sellingPrice = selling.value;
    const std::optional<std::int64_t> quantity = counted.value;
    // The alert level has no issue of its own: one that cannot be taken is
    // left unset, never read as another number.
    row.lowStockThreshold = d::importNumber(d::importCell(cells, mapping, ProductImportField::lowStockThreshold)).value;
    row.minPrice = minimum.value;
    row.category = d::importCell(cells, mapping, ProductImportField::category);
    row.unit = d::importCell(cells, mapping, ProductImportField::unit);

    if (!row.customName) row.issues.push_back(ImportIssue::missingName);
    if (!row.costPrice || *row.costPrice < 0) row.issues.push_back(ImportIssue::invalidCost);
    if (!row.sellingPrice || *row.sellingPrice < 0) row.issues.push_back(ImportIssue::invalidSellingPrice);
    if (minimum.refusedCell) row.issues.push_back(ImportIssue::invalidMinPrice);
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
