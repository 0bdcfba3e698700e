#pragma once
// What is in stock of one model, as a customer would hear it: per variant,
// one option per in-stock unit with its price and a one-phrase condition.
// Conditions are told apart by severity only (0 = nothing wrong).
#include <cstdint>
#include <string>
#include <vector>

namespace qiro {

struct StockOption {
  std::int64_t price = 0;      // the unit's selling price
  std::string conditionLabel;  // the worst defect's phrase, "Mint", ...
  int severity = 0;

  bool operator==(const StockOption&) const = default;
};

struct VariantAvailability {
  std::string key;    // the variant key ("" for units without one)
  std::string label;  // the group's label ("Standard" for no key)
  std::vector<StockOption> options;  // at least one; highest price first

  std::int64_t minPrice() const;
  std::int64_t maxPrice() const;
  // More than one distinct severity among the options.
  bool hasMultipleConditions() const;

  bool operator==(const VariantAvailability&) const = default;
};

struct ModelAvailability {
  std::string name;  // as the caller passed it; "" when the product has none
  std::vector<VariantAvailability> variants;  // sorted by label

  std::size_t totalUnits() const;
  std::int64_t minPrice() const;
  std::int64_t maxPrice() const;
  bool hasPriceRange() const { return minPrice() != maxPrice(); }
  // Some variant has several conditions, or the variants together carry
  // more than one distinct severity.
  bool hasMultipleConditions() const;

  bool operator==(const ModelAvailability&) const = default;
};

}  // namespace qiro
