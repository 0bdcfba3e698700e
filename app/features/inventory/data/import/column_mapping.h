#pragma once
// Which spreadsheet column holds which product field. `autoDetect` proposes a
// mapping from the header texts by keyword (English and French); the import
// screen lets the user change any entry before the rows are built.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qiro {

// In the order the mapping rows are shown.
enum class ProductImportField {
  name,
  costPrice,
  sellingPrice,
  quantity,
  lowStockThreshold,
  category,
  unit,
  minPrice,
  imei,
};

inline constexpr std::size_t kProductImportFieldCount = 9;

// Every field in declaration order.
inline constexpr std::array<ProductImportField, kProductImportFieldCount> kProductImportFields{
    ProductImportField::name,     ProductImportField::costPrice,         ProductImportField::sellingPrice,
    ProductImportField::quantity, ProductImportField::lowStockThreshold, ProductImportField::category,
    ProductImportField::unit,     ProductImportField::minPrice,          ProductImportField::imei,
};

struct ProductImportFieldX {
  // Lower-case words matched as substrings of a lower-cased, trimmed header.
  static std::span<const std::string_view> keywords(ProductImportField field);
  static std::span<const std::string_view> excludeKeywords(ProductImportField field);
  // name, costPrice and sellingPrice.
  static bool required(ProductImportField field);
  // The key of the field's label in the import texts ("importFieldName", ...).
  static std::string_view labelKey(ProductImportField field);
  // "name", "costPrice", ...
  static std::string_view id(ProductImportField field);
};

class ColumnMapping {
 public:
  // Every field unmapped.
  ColumnMapping() = default;

  // Fields in the order name, costPrice, minPrice, sellingPrice, quantity,
  // lowStockThreshold, category, unit, imei each take the first column not
  // yet taken whose header (lower-cased, trimmed, not empty) holds one of
  // their keywords and none of their excluded words.
  static ColumnMapping autoDetect(const std::vector<std::string>& headers);

  std::optional<int> column(ProductImportField field) const { return columns_[static_cast<std::size_t>(field)]; }
  // nullopt unmaps the field; two fields may share a column.
  void set(ProductImportField field, std::optional<int> column) { columns_[static_cast<std::size_t>(field)] = column; }

  bool hasRequired() const;

  bool operator==(const ColumnMapping&) const = default;

 private:
  std::array<std::optional<int>, kProductImportFieldCount> columns_{};
};

}  // namespace qiro
