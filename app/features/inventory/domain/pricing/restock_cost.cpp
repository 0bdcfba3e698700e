/*
 * Computes restock costs in integers and rounds both through one ceiling division, so no
 * floating-point error enters a price.
 */
#include "features/inventory/domain/pricing/restock_cost.h"

namespace qiro {

namespace restock_cost_detail {

// ceil(numerator / denominator) for a denominator above 0, exact.
std::int64_t ceilDivide(__int128 numerator, __int128 denominator) {
  __int128 quotient = numerator / denominator;
  // Division truncates towards zero, which is already the ceiling for a negative value: 7 / 2 goes
  // from 3 to 4, while -7 / 2 stays at -3.
  if (numerator % denominator != 0 && numerator > 0) ++quotient;
  return static_cast<std::int64_t>(quotient);
}

}  // namespace restock_cost_detail

std::int64_t restockUnitCost(std::int64_t batchCost, std::int64_t quantity) {
  if (quantity < 1) return 0;
  return restock_cost_detail::ceilDivide(batchCost, quantity);
}

std::int64_t restockAverageCost(std::int64_t cost, std::int64_t stock, std::int64_t quantity,
                                std::int64_t unitCost) {
  // 128 bits hold the sum and the products below without overflow.
  const __int128 units = static_cast<__int128>(quantity) + stock;
  if (units <= 0) return cost;
  const __int128 value = static_cast<__int128>(cost) * stock + static_cast<__int128>(quantity) * unitCost;
  return restock_cost_detail::ceilDivide(value, units);
}

}  // namespace qiro
