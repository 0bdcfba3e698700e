#pragma once
// SwapEngine: puts a valued incoming phone beside the shop's outgoing unit.
// Pure and stateless; one constant instance serves every caller.
//
// A quote lists every reason the swap may not go ahead, in the order the
// checks run (a quote may carry several), the cash difference (outgoing
// price minus incoming value: positive when the customer pays, negative when
// the shop pays back) and its classification. A difference whose size does
// not exceed the tolerance is an even swap; the tolerance is the outgoing
// price / 50 (truncated), but never below 5,000, so it is 5,000 for every
// price up to 250,049 and price / 50 from 250,050 on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/handsets/domain/models/device_passport.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/handsets/domain/pricing/valuation.h"

namespace qiro {

// Stored by these words in `swap_type` and `direction`.
enum class SwapType { Upgrade, Downgrade, Even };
std::string_view toText(SwapType type);

enum class SwapBlockReason {
  IncomingBlocked,         // the incoming passport is blocked
  IncomingAlreadyMoved,    // the incoming passport is swapped or resold
  OutgoingNotAvailable,    // the outgoing unit is not in stock
  OutgoingNotSwapEligible, // the category does not allow swaps
  SameDevice,              // the incoming IMEI is the outgoing unit's
};

struct SwapQuote {
  SwapType type = SwapType::Even;
  std::int64_t incomingValue = 0;   // the valuation's amount
  std::int64_t outgoingPrice = 0;   // the outgoing unit's selling price
  std::int64_t cashDifference = 0;  // outgoingPrice - incomingValue
  Valuation valuation;
  std::vector<SwapBlockReason> blocks;
  std::optional<DevicePassport> incomingPassport;

  bool canCommit() const { return blocks.empty(); }
  std::int64_t absoluteDifference() const { return cashDifference < 0 ? -cashDifference : cashDifference; }
};

struct SwapResult {
  std::string swapId;
  SwapType type = SwapType::Even;
  ProductUnit incomingUnit;
  std::int64_t cashDifference = 0;
};

class SwapEngine {
 public:
  static constexpr std::int64_t kMinimumTolerance = 5000;

  // `incomingImei` as typed (an empty text never matches the outgoing unit).
  SwapQuote quote(std::string_view incomingImei, const std::optional<DevicePassport>& incomingPassport,
                  const Valuation& valuation, bool swapEligible, const ProductUnit& outgoing) const;

  static std::int64_t tolerance(std::int64_t outgoingPrice);
  static SwapType classify(std::int64_t cashDifference, std::int64_t outgoingPrice);
};

}  // namespace qiro
