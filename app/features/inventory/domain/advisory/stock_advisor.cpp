/*
 * Builds the answer to a stock question by walking the model's variants and their options, joining
 * one phrase per option into a single French or English sentence.
 */
#include "features/inventory/domain/advisory/stock_advisor.h"

namespace qiro {

std::string StockAdvisor::describe(const ModelAvailability& model, const MoneyFormatter& money, bool french,
                                   const std::optional<std::string>& variantKey) {
  std::string parts;
  const std::string separator = french ? " ou " : " or ";
  // Shared across variants, so the separator also falls between two of them: "We have 64GB 300
  // (Good) or 128GB 400 (Fair)".
  bool any = false;
  for (const VariantAvailability& variant : model.variants) {
    if (variantKey && variant.key != *variantKey) continue;
    for (const StockOption& option : variant.options) {
      if (any) parts += separator;
      parts += variant.label + " " + money(option.price) + " (" + option.conditionLabel + ")";
      any = true;
    }
  }
  bool considered = false;
  for (const VariantAvailability& variant : model.variants) {
    if (!variantKey || variant.key == *variantKey) considered = true;
  }
  if (!considered) return french ? "Rupture de stock" : "Out of stock";
  return std::string(french ? "Nous avons" : "We have") + " " + parts;
}

}  // namespace qiro
