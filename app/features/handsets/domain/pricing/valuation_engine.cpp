/*
 * Prices a used handset by multiplying a resale price by a chain of factors, each kept as a
 * bilingual line that explains it. priceUnit builds that chain from the answers held for the
 * device. valueTradeIn starts from its rounded amount and takes off the shop margin, so the two
 * roundings happen in sequence. checkStale stands apart: it works from a unit's age and selling
 * price and uses no factors. All three end in roundToVendorFigure.
 */
#include "features/handsets/domain/pricing/valuation_engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "core/utils/clock.h"
#include "core/utils/text.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/domain/models/product_unit.h"

namespace qiro {

namespace valuation_engine_detail {

// Nearest whole number, halves away from zero.
std::int64_t roundHalfAway(double x) { return static_cast<std::int64_t>(std::round(x)); }

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

// How strongly a defect in each weighed condition field counts.
std::optional<double> conditionWeight(std::string_view key) {
  // A weight scales the loss a severity causes: below 1 softens it and above 1 deepens it. A field
  // whose key isn't listed never affects the price through its severity.
  static constexpr std::pair<std::string_view, double> kWeights[] = {
      {"cond_screen", 1.0}, {"cond_back", 0.45},    {"cond_frame", 0.4},  {"cond_camera", 0.55},
      {"cond_buttons", 0.35}, {"cond_port", 0.6},   {"biometrics", 0.7},  {"network_lock", 0.8},
      {"activation_lock", 1.2},
  };
  for (const auto& [k, w] : kWeights) {
    if (k == key) return w;
  }
  return std::nullopt;
}

// The price multiplier of a severity before weighting; 1.0 for a severity
// without one (4, "do not accept", included).
double severityMultiplier(int severity) {
  switch (severity) {
    case 1: return 0.94;
    case 2: return 0.82;
    case 3: return 0.62;
    default: return 1.0;
  }
}

// The pointer refers into `values` and is valid only as long as that object is. A key held with
// null gives a pointer, not nullptr, which lets priceUnit tell "answered with nothing" from "not
// asked".
const Json* heldEntry(const Json& values, std::string_view key) {
  if (!values.is_object()) return nullptr;
  const auto it = values.find(key);
  return it == values.end() ? nullptr : &*it;
}

}  // namespace valuation_engine_detail

int ValuationFactor::percentDelta() const {
  return static_cast<int>(valuation_engine_detail::roundHalfAway((multiplier - 1.0) * 100.0));
}

std::int64_t ValuationEngine::roundToVendorFigure(std::int64_t amount) {
  using valuation_engine_detail::roundHalfAway;
  if (amount < 1) return 0;
  const double a = static_cast<double>(amount);
  // With steps of 500, amounts from 1 to 249 come out as 0, and 250 gives 500.
  if (amount < 10'000) return roundHalfAway(a / 500.0) * 500;
  if (amount > 99'999) return roundHalfAway(a / 5'000.0) * 5'000;
  return roundHalfAway(a / 1'000.0) * 1'000;
}

double ValuationEngine::confidence(std::int64_t comparableSales, std::int64_t factorCount) {
  // Sales reach their cap at 6, factors at 3. priceUnit passes 0 sales, so its confidence is 0.1
  // for one factor, 0.2 for two and 0.25 from three on.
  const double fromSales = std::clamp(static_cast<double>(comparableSales) / 8.0, 0.0, 0.75);
  const double fromFactors = std::clamp(static_cast<double>(factorCount) / 10.0, 0.0, 0.25);
  return std::clamp(fromSales + fromFactors, 0.0, 1.0);
}

std::optional<double> ValuationEngine::asNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (!value.is_string()) return std::nullopt;
  const std::string_view t = text::trimmedView(value.get_ref<const std::string&>());
  if (t.empty()) return std::nullopt;
  double out = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // The whole text must be consumed, so "87%" is refused. from_chars also accepts "inf" and "nan",
  // which is why priceUnit checks for a finite number.
  if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return out;
}

std::optional<std::string> ValuationEngine::heldText(const Json& value) {
  if (value.is_null()) return std::nullopt;
  // Text is taken directly because dumping it would add quotes, and it would then match no option
  // value.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  return json::dump(value);
}

Valuation ValuationEngine::priceUnit(const Json& values, double resalePrice, const CategoryTemplate& templ) const {
  using namespace valuation_engine_detail;
  Valuation v;
  v.base = roundHalfAway(resalePrice);
  double product = 1.0;
  // Multiplying and recording happen together, so the listed factors always account for the price.
  const auto apply = [&](ValuationFactor factor) {
    product *= factor.multiplier;
    v.factors.push_back(std::move(factor));
  };

  for (const CategoryField& field : templ.fields) {
    const std::optional<double> weight = conditionWeight(field.key);
    if (!weight) continue;
    const Json* held = heldEntry(values, field.key);
    if (!held) continue;
    const std::optional<std::string> text = heldText(*held);
    if (!text) continue;
    const CategoryFieldOption* option = field.option(*text);
    // Severity 0 leaves no line. Severity 4 does add one, with multiplier 1.0, and it counts
    // towards the confidence.
    if (!option || option->severity == 0) continue;
    const double m = severityMultiplier(option->severity);
    // Severity 2 on cond_back loses 0.18 x 0.45 = 0.081, giving 0.919. Severity 3 on
    // activation_lock loses 0.38 x 1.2 = 0.456, giving 0.544.
    apply(ValuationFactor{.labelEn = field.labelEn + ": " + option->labelEn,
                          .labelFr = labelOf(field, true) + ": " + labelOf(*option, true),
                          .multiplier = 1.0 - (1.0 - m) * *weight});
  }

  // A battery value that is not a finite number gives no factor.
  if (const Json* battery = heldEntry(values, "battery_health")) {
    const std::optional<double> h = asNumber(*battery);
    if (h && std::isfinite(*h) && *h < 90) {
      const std::string percent = std::to_string(roundHalfAway(*h)) + "%";
      // The factor runs in a straight line from 0.88 at 50 to 1.0 at 90: a health of 70 gives
      // 0.94. Below 50 it stays at 0.88.
      apply(ValuationFactor{.labelEn = "Battery health " + percent,
                            .labelFr = "Santé batterie " + percent,
                            .multiplier = std::clamp(0.88 + 0.12 * (*h - 50.0) / 40.0, 0.88, 1.0)});
    }
  }

  if (const Json* water = heldEntry(values, "water_damage");
      water && ((water->is_boolean() && water->get<bool>()) || (water->is_string() && *water == "true"))) {
    apply(ValuationFactor{.labelEn = "Water damage indicator tripped",
                          .labelFr = "Témoin de dégât des eaux déclenché",
                          .multiplier = 0.55});
  }

  // Only a null or an empty list counts as no accessories. A missing key means no answer and
  // leaves the price alone.
  if (const Json* accessories = heldEntry(values, "accessories");
      accessories && (accessories->is_null() || (accessories->is_array() && accessories->empty()))) {
    apply(ValuationFactor{.labelEn = "No box or accessories", .labelFr = "Sans boîte ni accessoires", .multiplier = 0.97});
  }

  // A base of 100,000 with factors 0.919 and 0.94 gives 86,386, which becomes 86,000.
  v.amount = roundToVendorFigure(roundHalfAway(static_cast<double>(v.base) * product));
  v.confidence = confidence(0, static_cast<std::int64_t>(v.factors.size()));
  v.comparableSales = 0;
  return v;
}

Valuation ValuationEngine::valueTradeIn(const Json& values, double resalePrice, const CategoryTemplate& templ) const {
  using valuation_engine_detail::roundHalfAway;
  const Valuation worth = priceUnit(values, resalePrice, templ);
  Valuation offer;
  // A worth of 86,000 gives 64,500, which rounds up to 65,000. The base is the worth after the
  // device factors, so multiplying it by the full factor list would count them twice.
  offer.amount = roundToVendorFigure(roundHalfAway(static_cast<double>(worth.amount) * kShopMarginMultiplier));
  offer.base = worth.amount;
  offer.factors = worth.factors;
  const std::string margin = std::to_string(roundHalfAway((1.0 - kShopMarginMultiplier) * 100.0)) + "%";
  offer.factors.push_back(ValuationFactor{.labelEn = "Shop margin " + margin,
                                          .labelFr = "Marge boutique " + margin,
                                          .multiplier = kShopMarginMultiplier});
  // The margin does not count as a factor for the confidence.
  offer.confidence = worth.confidence;
  offer.comparableSales = worth.comparableSales;
  return offer;
}

std::optional<StaleStockAdvice> ValuationEngine::checkStale(int thresholdDays, const ProductUnit& unit) const {
  using valuation_engine_detail::roundHalfAway;
  // Requiring a threshold of at least 1 also protects the division by it below.
  if (!unit.createdAt || unit.status != UnitStatus::InStock || thresholdDays < 1) return std::nullopt;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock().now() - *unit.createdAt);
  const std::int64_t days = elapsed.count() / valuation_engine_detail::kMicrosPerDay;
  if (days < thresholdDays) return std::nullopt;
  const std::int64_t periods = days / thresholdDays;
  // With a threshold of 30, 65 days make 2 full periods and a 10 % cut. The cap is reached at 6
  // periods.
  const double cut = std::clamp(static_cast<double>(periods) * 0.05, 0.05, 0.30);
  const std::int64_t s = roundToVendorFigure(roundHalfAway(static_cast<double>(unit.sellingPrice) * (1.0 - cut)));
  return StaleStockAdvice{.daysInStock = days,
                          .currentPrice = unit.sellingPrice,
                          .suggestedPrice = std::max(s, unit.costPrice)};
}

}  // namespace qiro
