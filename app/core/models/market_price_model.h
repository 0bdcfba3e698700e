#pragma once
// The market price figures the backend reports for a product.
#include <cstdint>

#include "core/utils/json.h"

namespace qiro {

struct MarketPriceModel {
  std::int64_t average = 0;
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::int64_t suggested = 0;
  std::int64_t sampleSize = 0;

  // Each value an integer or absent (0); 3.0 or a text throws TypeError.
  static MarketPriceModel fromJson(const Json& json);
  bool operator==(const MarketPriceModel&) const = default;
};

}  // namespace qiro
