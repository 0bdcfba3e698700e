/*
 * Guesses which spreadsheet column feeds which product field by looking for known English and
 * French words in the headers. Each field has a list of words that qualify a header and, for some,
 * a list that rules it out. Detection walks the fields in a fixed order and gives each one the
 * first free column that fits, so both the word lists and the order decide the result. A field
 * without a fitting column is left unset, and a separate test tells whether the fields an import
 * cannot do without were found.
 */
#include "features/inventory/data/import/column_mapping.h"

#include <QString>

#include <algorithm>

#include "features/inventory/data/import/spreadsheet_parser.h"

namespace qiro {

namespace column_mapping_detail {

using namespace std::string_view_literals;

// Headers are lowercased before the comparison, so words in these lists must be lowercase. Accents
// are not stripped, which is why accented and plain spellings both appear.
constexpr std::array kNameWords{"name"sv,        "product"sv,     "item"sv,    "article"sv, "designation"sv,
                                "désignation"sv, "nom"sv,         "libelle"sv, "libellé"sv};
constexpr std::array kCostWords{"cost"sv, "buy"sv, "purchase"sv, "achat"sv, "cout"sv, "coût"sv};
constexpr std::array kCostExcluded{"sell"sv, "vente"sv, "sale"sv, "min"sv};
constexpr std::array kSellingWords{"selling"sv, "sell"sv, "sale"sv, "vente"sv, "price"sv, "prix"sv};
// "prix d'achat" contains the selling word "prix", but "achat" rules it out, so a purchase price
// is not taken for the selling price.
constexpr std::array kSellingExcluded{"cost"sv,    "achat"sv,    "buy"sv,   "min"sv,
                                      "minimum"sv, "plancher"sv, "floor"sv};
constexpr std::array kQuantityWords{"quantity"sv, "qty"sv, "qte"sv, "quantite"sv, "quantité"sv, "stock"sv};
constexpr std::array kThresholdWords{"low"sv, "threshold"sv, "alert"sv, "seuil"sv, "alerte"sv, "reorder"sv};
constexpr std::array kThresholdExcluded{"price"sv, "prix"sv};
constexpr std::array kCategoryWords{"category"sv, "categorie"sv, "catégorie"sv, "type"sv, "rayon"sv};
constexpr std::array kUnitWords{"unit"sv, "unite"sv, "unité"sv, "mesure"sv, "uom"sv};
constexpr std::array kMinPriceWords{"min"sv, "minimum"sv, "floor"sv, "plancher"sv};
constexpr std::array kImeiWords{"imei"sv,  "serial"sv, "serie"sv, "série"sv, "s/n"sv, "numero de serie"sv,
                                "numéro de série"sv};
constexpr std::array kImeiExcluded{"category"sv, "categorie"sv, "catégorie"sv};

// An earlier field claims its column first. "Unit price" fits both the selling price and the unit;
// the selling price comes earlier and takes it if no column further left suits it.
constexpr std::array kDetectionOrder{
    ProductImportField::name,     ProductImportField::costPrice,         ProductImportField::minPrice,
    ProductImportField::sellingPrice, ProductImportField::quantity, ProductImportField::lowStockThreshold,
    ProductImportField::category, ProductImportField::unit,              ProductImportField::imei,
};

// Matches anywhere inside the text, not whole words, so a short word also hits longer ones
// containing it. An empty word list gives false, so a field without exclusions rules nothing out.
bool containsAny(std::string_view text, std::span<const std::string_view> words) {
  return std::ranges::any_of(words, [&](std::string_view w) { return text.find(w) != std::string_view::npos; });
}

}  // namespace column_mapping_detail

// The spans point at constants that live as long as the program, so callers may keep them.
std::span<const std::string_view> ProductImportFieldX::keywords(ProductImportField field) {
  namespace d = column_mapping_detail;
  // Without a default case, compilers can warn when a new field is added to the enum but not here.
  switch (field) {
    case ProductImportField::name: return d::kNameWords;
    case ProductImportField::costPrice: return d::kCostWords;
    case ProductImportField::sellingPrice: return d::kSellingWords;
    case ProductImportField::quantity: return d::kQuantityWords;
    case ProductImportField::lowStockThreshold: return d::kThresholdWords;
    case ProductImportField::category: return d::kCategoryWords;
    case ProductImportField::unit: return d::kUnitWords;
    case ProductImportField::minPrice: return d::kMinPriceWords;
    case ProductImportField::imei: return d::kImeiWords;
  }
  return {};
}

std::span<const std::string_view> ProductImportFieldX::excludeKeywords(ProductImportField field) {
  namespace d = column_mapping_detail;
  switch (field) {
    case ProductImportField::costPrice: return d::kCostExcluded;
    case ProductImportField::sellingPrice: return d::kSellingExcluded;
    case ProductImportField::lowStockThreshold: return d::kThresholdExcluded;
    case ProductImportField::imei: return d::kImeiExcluded;
    // Fields without a list get an empty span, which excludes no header.
    default: return {};
  }
}

bool ProductImportFieldX::required(ProductImportField field) {
  return field == ProductImportField::name || field == ProductImportField::costPrice ||
         field == ProductImportField::sellingPrice;
}

std::string_view ProductImportFieldX::labelKey(ProductImportField field) {
  switch (field) {
    case ProductImportField::name: return "importFieldName";
    case ProductImportField::costPrice: return "importFieldCostPrice";
    case ProductImportField::sellingPrice: return "importFieldSellingPrice";
    case ProductImportField::quantity: return "importFieldQuantity";
    case ProductImportField::lowStockThreshold: return "importFieldLowStockThreshold";
    case ProductImportField::category: return "importFieldCategory";
    case ProductImportField::unit: return "importFieldUnit";
    case ProductImportField::minPrice: return "importFieldMinPrice";
    case ProductImportField::imei: return "importFieldImei";
  }
  return {};
}

// The ids are spelled out here, so reordering the enum does not change them.
std::string_view ProductImportFieldX::id(ProductImportField field) {
  switch (field) {
    case ProductImportField::name: return "name";
    case ProductImportField::costPrice: return "costPrice";
    case ProductImportField::sellingPrice: return "sellingPrice";
    case ProductImportField::quantity: return "quantity";
    case ProductImportField::lowStockThreshold: return "lowStockThreshold";
    case ProductImportField::category: return "category";
    case ProductImportField::unit: return "unit";
    case ProductImportField::minPrice: return "minPrice";
    case ProductImportField::imei: return "imei";
  }
  return {};
}

// With "Nom", "Prix d'achat" and "Prix de vente", the name takes column 0, the cost price column 1
// through "achat", and the selling price column 2, since column 1 is already used.
ColumnMapping ColumnMapping::autoDetect(const std::vector<std::string>& headers) {
  namespace d = column_mapping_detail;
  std::vector<std::string> normalised;
  normalised.reserve(headers.size());
  for (const auto& h : headers) {
    // Full case mapping first, then trimming.
    const std::string lower = QString::fromStdString(h).toLower().toStdString();
    normalised.emplace_back(SpreadsheetParser::trim(lower));
  }
  std::vector<bool> used(headers.size(), false);
  ColumnMapping mapping;
  for (const ProductImportField field : d::kDetectionOrder) {
    const auto words = ProductImportFieldX::keywords(field);
    const auto excluded = ProductImportFieldX::excludeKeywords(field);
    for (std::size_t i = 0; i < normalised.size(); ++i) {
      const std::string& header = normalised[i];
      // Blank headers are skipped but keep their place in the list, so the stored index still
      // matches the column's position in the sheet's headers.
      if (used[i] || header.empty()) continue;
      if (!d::containsAny(header, words) || d::containsAny(header, excluded)) continue;
      used[i] = true;
      mapping.set(field, static_cast<int>(i));
      // One column per field: with "Quantity" and "Stock alert", the quantity stops at column 0,
      // leaving column 1 for the low-stock threshold although "stock" is also a quantity word.
      break;
    }
  }
  return mapping;
}

// Names the same three fields as required(), so a change to one must be made in the other.
bool ColumnMapping::hasRequired() const {
  return column(ProductImportField::name) && column(ProductImportField::costPrice) &&
         column(ProductImportField::sellingPrice);
}

}  // namespace qiro
