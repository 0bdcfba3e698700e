/*
 * Computes counts, price bounds and condition spread afresh from the option lists on each call,
 * the model's figures being built from those of its variants, so nothing needs updating when a
 * list changes.
 */
#include "features/handsets/domain/advisory/stock_availability.h"

#include <algorithm>
#include <set>

namespace qiro {

std::int64_t VariantAvailability::minPrice() const {
  // std::ranges::min must not be given an empty range.
  if (options.empty()) return 0;
  return std::ranges::min(options, {}, &StockOption::price).price;
}

std::int64_t VariantAvailability::maxPrice() const {
  if (options.empty()) return 0;
  return std::ranges::max(options, {}, &StockOption::price).price;
}

bool VariantAvailability::hasMultipleConditions() const {
  std::set<int> severities;
  for (const StockOption& o : options) severities.insert(o.severity);
  return severities.size() > 1;
}

std::size_t ModelAvailability::totalUnits() const {
  std::size_t n = 0;
  for (const VariantAvailability& v : variants) n += v.options.size();
  return n;
}

std::int64_t ModelAvailability::minPrice() const {
  if (variants.empty()) return 0;
  // Starts from a real variant, because a start of 0 would beat any positive price.
  std::int64_t lowest = variants.front().minPrice();
  for (const VariantAvailability& v : variants) lowest = std::min(lowest, v.minPrice());
  return lowest;
}

std::int64_t ModelAvailability::maxPrice() const {
  if (variants.empty()) return 0;
  std::int64_t highest = variants.front().maxPrice();
  for (const VariantAvailability& v : variants) highest = std::max(highest, v.maxPrice());
  return highest;
}

bool ModelAvailability::hasMultipleConditions() const {
  std::set<int> severities;
  // Catches spread between variants too: one holding only severity 0 and another only severity 2
  // give two distinct values, though neither is mixed itself.
  for (const VariantAvailability& v : variants) {
    if (v.hasMultipleConditions()) return true;
    for (const StockOption& o : v.options) severities.insert(o.severity);
  }
  return severities.size() > 1;
}

}  // namespace qiro
