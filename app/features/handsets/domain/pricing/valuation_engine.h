#pragma once
// ValuationEngine: the pricing rules for second-hand handsets. Pure and
// stateless; one constant instance serves every caller. Every priced amount
// is rounded to a vendor figure (steps of 500, 1,000 or 5,000 whatever the
// currency), and every intermediate rounding is to the nearest whole
// number, halves away from zero, in the order the rules below give.
//
//   priceUnit     the device's worth: the resale price times one factor per
//                 answered condition field (by field weight and option
//                 severity), battery health below 90 %, a tripped water
//                 indicator and missing accessories.
//   valueTradeIn  what the shop pays: that worth less a 25 % shop margin,
//                 listed as one more factor (the confidence is kept).
//   checkStale    for an in-stock unit held at least `thresholdDays` whole
//                 days: 5 % off per full period, at most 30 %, never below
//                 the cost price. Reads the registry's clock.
#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json.h"
#include "features/handsets/domain/pricing/valuation.h"

namespace qiro {

struct ProductUnit;
struct CategoryTemplate;

class ValuationEngine {
 public:
  static constexpr double kShopMarginMultiplier = 0.75;

  // `values`: field key -> held value (text for a select or percent, a
  // boolean for a toggle, a list for a multi-select). `resalePrice`: what
  // the device would resell at in perfect condition. The valuation's base
  // is the resale price rounded.
  Valuation priceUnit(const Json& values, double resalePrice, const CategoryTemplate& templ) const;
  // The base is priceUnit's amount; the factors are priceUnit's followed by
  // the shop margin.
  Valuation valueTradeIn(const Json& values, double resalePrice, const CategoryTemplate& templ) const;

  std::optional<StaleStockAdvice> checkStale(int thresholdDays, const ProductUnit& unit) const;

  // 0 below 1; else the nearest multiple of 500 below 10,000, of 5,000 from
  // 100,000, of 1,000 between. The step is chosen before rounding, so 9,750
  // gives 10,000 and 102,500 gives 105,000.
  static std::int64_t roundToVendorFigure(std::int64_t amount);
  // clamp(sales / 8, 0, 0.75) + clamp(factors / 10, 0, 0.25), within 0..1.
  static double confidence(std::int64_t comparableSales, std::int64_t factorCount);
  // A JSON number, or a text that reads whole as a decimal number once
  // trimmed; nothing for anything else.
  static std::optional<double> asNumber(const Json& value);
  // The text a held value is compared with option values as: a text as it
  // is, a number as its digits (2 -> "2"), a boolean as "true" / "false";
  // nothing for an absent (null) value.
  static std::optional<std::string> heldText(const Json& value);
};

}  // namespace qiro
