/*
 * Copies five integer figures from backend JSON into a plain record, each key read on its own and
 * an absent one giving 0.
 */
#include "core/models/market_price_model.h"

#include "core/utils/json_read.h"

namespace qiro {

MarketPriceModel MarketPriceModel::fromJson(const Json& json) {
  const JsonReader r(json);
  auto read = [&](const char* key) { return r[key].optionalInt().value_or(0); };
  return {.average = read("average"),
          .min = read("min"),
          .max = read("max"),
          .suggested = read("suggested"),
          .sampleSize = read("sampleSize")};
}

}  // namespace qiro
