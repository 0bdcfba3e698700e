#pragma once
// What the stock ledger records, as the stores of sales and products hand it over.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/clock.h"

namespace qiro {

// One movement to record. The id is the idempotence key chosen by the writer:
//   "sale_" + sale id + "_" + product id       reason "sale",      ref = sale id
//   "refund_" + sale id + "_" + product id     reason "refund",    ref = sale id
//   "intake_" + unit id                        reason "intake",    ref = unit id, unit set
//   "writeoff_" + unit id                      reason "write_off", ref = unit id, unit set
//   "swapout_" + unit id                       reason "swap_out",  ref = swap id, unit set
//   "restock_" + restock id                    reason "restock",   ref = restock id
struct NewStockMovement {
  std::string id;
  std::string storeId;
  std::string productId;
  std::int64_t delta = 0;  // signed change of the count
  std::string reason;
  std::optional<std::string> refId;
  std::optional<std::string> unitId;
  std::optional<std::string> note;
  std::optional<TimePoint> at;  // the movement's time; now when absent
};

// Product id -> quantity, in the caller's order. An id listed twice counts
// with the sum of its quantities.
using ProductQuantities = std::vector<std::pair<std::string, std::int64_t>>;

}  // namespace qiro
