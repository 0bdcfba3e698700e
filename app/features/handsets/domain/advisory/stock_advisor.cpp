/*
 * Rates handsets against their category template and words the outcome for a customer.
 * availabilityFor drives the work: it drops units that are not in stock, groups the rest by
 * variant and calls summariseCondition for each one. That method reads the attributes through
 * heldOption and asks functionallySound whether a serious defect still leaves a working device.
 * describe only joins the finished options, whose condition phrases were already worded in the
 * language given to availabilityFor, so both calls need the same French flag.
 */
#include "features/handsets/domain/advisory/stock_advisor.h"

#include <algorithm>

#include "features/categories/domain/models/category_template.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/handsets/domain/pricing/valuation_engine.h"

namespace qiro {

namespace stock_advisor_detail {

// The option of `field` that the attribute under its key holds, or null.
const CategoryFieldOption* heldOption(const CategoryField& field, const Json& attributes) {
  // Null stands for several cases alike: attributes that are no object, a missing key, a value
  // without a text form, or a text matching no option. Callers treat them all as nothing recorded.
  if (!attributes.is_object()) return nullptr;
  const auto it = attributes.find(field.key);
  if (it == attributes.end()) return nullptr;
  const std::optional<std::string> text = ValuationEngine::heldText(*it);
  return text ? field.option(*text) : nullptr;
}

}  // namespace stock_advisor_detail

// Looks for evidence against the device, so whatever is not recorded or not in the template counts
// as sound.
bool StockAdvisor::functionallySound(const CategoryTemplate& templ, const Json& attributes) {
  if (attributes.is_object()) {
    // The flag may be stored as a boolean or as the text "true"; other values, such as 1 or "yes",
    // do not trip it.
    const auto water = attributes.find("water_damage");
    if (water != attributes.end() &&
        ((water->is_boolean() && water->get<bool>()) || (water->is_string() && *water == "true"))) {
      return false;
    }
  }
  for (const std::string_view key : {"biometrics", "cond_port", "cond_buttons"}) {
    const CategoryField* field = templ.field(key);
    if (!field) continue;
    const CategoryFieldOption* option = stock_advisor_detail::heldOption(*field, attributes);
    if (option && option->severity > 1) return false;
  }
  return true;
}

ConditionSummary StockAdvisor::summariseCondition(const Json& attributes, bool french, const CategoryTemplate* templ) {
  if (!templ) return {0, french ? "État non précisé" : "Condition not stated"};
  struct Defect {
    int severity;
    std::string phrase;
  };
  std::vector<Defect> defects;
  for (const CategoryField& field : templ->fields) {
    if (field.options.empty()) continue;
    const CategoryFieldOption* option = stock_advisor_detail::heldOption(field, attributes);
    if (!option || option->severity == 0) continue;
    defects.push_back({option->severity, labelOf(*option, french)});
  }
  if (defects.empty()) return {0, french ? "Impeccable" : "Mint"};
  // The worst first; among equals the field that comes first in the template.
  std::stable_sort(defects.begin(), defects.end(),
                   [](const Defect& a, const Defect& b) { return a.severity > b.severity; });
  ConditionSummary summary{defects.front().severity, defects.front().phrase};
  // A severity 3 mark on the casing with buttons at 1 gets the suffix; buttons at 2 are themselves
  // a functional defect, so the phrase stays bare.
  if (summary.severity >= 2 && functionallySound(*templ, attributes)) {
    summary.phrase += french ? ", testé fonctionnel" : ", tested working";
  }
  return summary;
}

std::optional<ModelAvailability> StockAdvisor::availabilityFor(bool french, const std::string& name,
                                                               const CategoryTemplate* templ,
                                                               const std::vector<ProductUnit>& units) {
  // Filtering comes before grouping, so a variant whose units are all sold never shows up as an
  // empty entry.
  std::vector<ProductUnit> inStock;
  for (const ProductUnit& unit : units) {
    if (unit.status == UnitStatus::InStock) inStock.push_back(unit);
  }
  if (inStock.empty()) return std::nullopt;
  ModelAvailability model{.name = name, .variants = {}};
  for (const ProductVariantGroup& group : ProductVariantGroup::group(inStock)) {
    VariantAvailability variant{.key = group.key, .label = group.label, .options = {}};
    for (const ProductUnit& unit : group.units) {
      ConditionSummary condition = summariseCondition(unit.attributes, french, templ);
      variant.options.push_back(
          StockOption{.price = unit.sellingPrice, .conditionLabel = std::move(condition.phrase), .severity = condition.severity});
    }
    // Units at the same price keep the order they had in their group.
    std::stable_sort(variant.options.begin(), variant.options.end(),
                     [](const StockOption& a, const StockOption& b) { return a.price > b.price; });
    model.variants.push_back(std::move(variant));
  }
  return model;
}

std::string StockAdvisor::describe(const ModelAvailability& model, const MoneyFormatter& money, bool french,
                                   const std::optional<std::string>& variantKey) {
  std::string parts;
  const std::string separator = french ? " ou " : " or ";
  bool any = false;
  for (const VariantAvailability& variant : model.variants) {
    // An empty key is still a filter: it selects the variant of units without a key, while only an
    // absent key takes every variant.
    if (variantKey && variant.key != *variantKey) continue;
    for (const StockOption& option : variant.options) {
      if (any) parts += separator;
      parts += variant.label + " " + money(option.price) + " (" + option.conditionLabel + ")";
      any = true;
    }
  }
  // Tracks whether the key matched a variant, separately from the text built above; a model
  // without variants also ends as out of stock.
  bool considered = false;
  for (const VariantAvailability& variant : model.variants) {
    if (!variantKey || variant.key == *variantKey) considered = true;
  }
  if (!considered) return french ? "Rupture de stock" : "Out of stock";
  return std::string(french ? "Nous avons" : "We have") + " " + parts;
}

}  // namespace qiro
