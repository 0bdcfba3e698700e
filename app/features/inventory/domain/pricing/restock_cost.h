#pragma once
// The unit cost of a delivered batch and the product's cost after it, both
// rounded up to a whole currency unit (a cost is never understated).
//
//   restockUnitCost(3500, 3)              -> 1167
//   restockAverageCost(1000, 10, 3, 1167) -> 1039   (13501 / 13 = 1038.5...)
#include <cstdint>

namespace qiro {

// The batch's total price spread over its quantity, rounded up; 0 for a
// quantity below 1.
std::int64_t restockUnitCost(std::int64_t batchCost, std::int64_t quantity);

// The weighted average of the cost of the `stock` on hand and of the
// `quantity` delivered at `unitCost`, rounded up; the cost unchanged when
// quantity + stock is not above 0 (a negative count that the delivery does
// not lift above 0).
std::int64_t restockAverageCost(std::int64_t cost, std::int64_t stock, std::int64_t quantity,
                                std::int64_t unitCost);

}  // namespace qiro
