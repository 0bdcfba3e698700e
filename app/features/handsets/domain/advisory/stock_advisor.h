#pragma once
// StockAdvisor: turns a product's in-stock handsets into what a customer
// asks about (per variant, per unit: price and a one-phrase condition) and
// writes the ready-made answer the stock advisory screen sends. Pure and
// stateless; one constant instance serves every caller. The French flag is
// the caller's (its locale's language is French).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/json.h"
#include "features/handsets/domain/advisory/stock_availability.h"

namespace qiro {

struct CategoryTemplate;
struct ProductUnit;

// The worst severity of a unit's recorded condition and its phrase.
struct ConditionSummary {
  int severity = 0;
  std::string phrase;

  bool operator==(const ConditionSummary&) const = default;
};

// A whole amount as the store's currency writes it.
using MoneyFormatter = std::function<std::string(std::int64_t amount)>;

class StockAdvisor {
 public:
  // The model's in-stock units by variant (sorted by label), each unit an
  // option (highest price first) with its condition; nothing when no unit
  // is in stock.
  static std::optional<ModelAvailability> availabilityFor(bool french, const std::string& name,
                                                          const CategoryTemplate* templ,
                                                          const std::vector<ProductUnit>& units);
  // The one worst defect among the template's select-like fields (options
  // of severity 0 never count; among equal severities the earlier field
  // wins), with ", tested working" when it is 2 or worse yet the device is
  // functionally sound. "Mint" with no defect, "Condition not stated"
  // without a template; both severity 0.
  static ConditionSummary summariseCondition(const Json& attributes, bool french, const CategoryTemplate* templ);
  // No tripped water indicator, and biometrics, charging port and buttons
  // each at severity 1 or better (where the template has the field).
  static bool functionallySound(const CategoryTemplate& templ, const Json& attributes);

  // "We have <label> <price> (<condition>) or ...", over every variant of the
  // model, or only those whose key is `variantKey`; the model's name is not
  // part of it. "Out of stock" when no variant is considered.
  static std::string describe(const ModelAvailability& model, const MoneyFormatter& money, bool french,
                              const std::optional<std::string>& variantKey = std::nullopt);
};

}  // namespace qiro
