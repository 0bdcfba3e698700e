/*
 * Holds the arithmetic behind price advice: rounding to price steps, a confidence score, lenient
 * number reading and a markdown for stock that has waited too long. checkStale ties rounding and
 * age together, reading the time from the injected clock and changing nothing on the unit.
 */
#include "features/inventory/domain/pricing/valuation_engine.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "core/utils/clock.h"
#include "core/utils/text.h"
#include "features/inventory/domain/models/product_unit.h"

namespace qiro {

namespace valuation_engine_detail {

// Nearest whole number, halves away from zero.
std::int64_t roundHalfAway(double x) { return static_cast<std::int64_t>(std::round(x)); }

constexpr std::int64_t kMicrosPerDay = 86'400'000'000;

}  // namespace valuation_engine_detail

int ValuationFactor::percentDelta() const {
  // Rounded rather than cut off, since 1.15 - 1.0 comes out just under 0.15 and a plain cast would
  // give 14.
  return static_cast<int>(valuation_engine_detail::roundHalfAway((multiplier - 1.0) * 100.0));
}

std::int64_t ValuationEngine::roundToVendorFigure(std::int64_t amount) {
  using valuation_engine_detail::roundHalfAway;
  // The step grows with the amount: 500 below 10000, 1000 up to 99999, then 5000. So 7300 becomes
  // 7500 and 123000 becomes 125000, while 200 rounds down to 0.
  if (amount < 1) return 0;
  const double a = static_cast<double>(amount);
  if (amount < 10'000) return roundHalfAway(a / 500.0) * 500;
  if (amount > 99'999) return roundHalfAway(a / 5'000.0) * 5'000;
  return roundHalfAway(a / 1'000.0) * 1'000;
}

double ValuationEngine::confidence(std::int64_t comparableSales, std::int64_t factorCount) {
  // Sales weigh up to 0.75, reached at 6, and factors up to 0.25, reached at 3. Four sales and one
  // factor give 0.5 + 0.1 = 0.6.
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
  // The whole text must be a number, so "12 kg" gives nothing rather than 12.
  if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
  return out;
}

std::optional<StaleStockAdvice> ValuationEngine::checkStale(int thresholdDays, const ProductUnit& unit) const {
  using valuation_engine_detail::roundHalfAway;
  if (!unit.createdAt || unit.status != UnitStatus::InStock || thresholdDays < 1) return std::nullopt;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock().now() - *unit.createdAt);
  const std::int64_t days = elapsed.count() / valuation_engine_detail::kMicrosPerDay;
  if (days < thresholdDays) return std::nullopt;
  const std::int64_t periods = days / thresholdDays;
  // Each full period takes off 5%, up to 30% from the sixth on. With a threshold of 30, 95 days
  // make 3 periods, so 20000 becomes 17000; the cost price is the floor of the suggestion.
  const double cut = std::clamp(static_cast<double>(periods) * 0.05, 0.05, 0.30);
  const std::int64_t s = roundToVendorFigure(roundHalfAway(static_cast<double>(unit.sellingPrice) * (1.0 - cut)));
  return StaleStockAdvice{.daysInStock = days,
                          .currentPrice = unit.sellingPrice,
                          .suggestedPrice = std::max(s, unit.costPrice)};
}

}  // namespace qiro
