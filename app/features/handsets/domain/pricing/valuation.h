#pragma once
// What the valuation engine answers: a valuation with the lines that explain
// it, and the advice for a unit that has sat in stock too long. Amounts are
// whole units of the store's currency; a multiplier of 1.0 changes nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace qiro {

// One line of the explanation of a price.
struct ValuationFactor {
  std::string labelEn;  // "Screen: Scratched"
  std::string labelFr;  // "Écran: Rayé"
  double multiplier = 1.0;

  // (multiplier - 1) x 100, rounded half away from zero: 0.94 -> -6,
  // 0.997 -> 0, 0.75 -> -25.
  int percentDelta() const;

  bool operator==(const ValuationFactor&) const = default;
};

struct Valuation {
  std::int64_t amount = 0;  // already a vendor figure
  std::int64_t base = 0;    // the figure the valuation started from
  std::vector<ValuationFactor> factors;  // in the order applied
  double confidence = 0.0;               // 0 to 1
  std::int64_t comparableSales = 0;      // no source of such sales yet: always 0

  bool operator==(const Valuation&) const = default;
};

struct StaleStockAdvice {
  std::int64_t daysInStock = 0;  // whole days since intake
  std::int64_t currentPrice = 0;
  std::int64_t suggestedPrice = 0;  // never below the unit's cost price

  bool operator==(const StaleStockAdvice&) const = default;
};

}  // namespace qiro
