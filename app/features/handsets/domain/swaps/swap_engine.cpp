/*
 * Builds a swap quote from a valued incoming phone, its passport if there is one, and the outgoing
 * unit. The blocking reasons are gathered first, then the cash difference is computed and passed
 * to `classify`, which measures it against `tolerance`. No check returns early, so a blocked quote
 * still carries its amounts and type.
 */
#include "features/handsets/domain/swaps/swap_engine.h"

#include <algorithm>

namespace qiro {

std::string_view toText(SwapType type) {
  switch (type) {
    case SwapType::Upgrade: return "upgrade";
    case SwapType::Downgrade: return "downgrade";
    case SwapType::Even: return "even";
  }
  return "even";
}

std::int64_t SwapEngine::tolerance(std::int64_t outgoingPrice) {
  return std::max<std::int64_t>(outgoingPrice / 50, kMinimumTolerance);
}

SwapType SwapEngine::classify(std::int64_t cashDifference, std::int64_t outgoingPrice) {
  const std::int64_t size = cashDifference < 0 ? -cashDifference : cashDifference;
  // At a price of 300,000 the tolerance is 6,000: a difference of 6,000 is even, 6,001 an upgrade
  // and -6,001 a downgrade. Zero cannot exceed the tolerance, so `< 1` here means negative.
  if (size > tolerance(outgoingPrice)) return cashDifference < 1 ? SwapType::Downgrade : SwapType::Upgrade;
  return SwapType::Even;
}

SwapQuote SwapEngine::quote(std::string_view incomingImei, const std::optional<DevicePassport>& incomingPassport,
                            const Valuation& valuation, bool swapEligible, const ProductUnit& outgoing) const {
  SwapQuote q;
  if (incomingPassport) {
    const PassportStatus status = incomingPassport->status;
    if (status == PassportStatus::Blocked) {
      // The two passport reasons exclude each other; without a passport neither is added.
      q.blocks.push_back(SwapBlockReason::IncomingBlocked);
    } else if (status != PassportStatus::Active && status != PassportStatus::InStock) {
      q.blocks.push_back(SwapBlockReason::IncomingAlreadyMoved);
    }
  }
  if (outgoing.status != UnitStatus::InStock) q.blocks.push_back(SwapBlockReason::OutgoingNotAvailable);
  if (!swapEligible) q.blocks.push_back(SwapBlockReason::OutgoingNotSwapEligible);
  if (!incomingImei.empty() && outgoing.imei && *outgoing.imei == incomingImei) {
    q.blocks.push_back(SwapBlockReason::SameDevice);
  }
  q.incomingValue = valuation.amount;
  q.outgoingPrice = outgoing.sellingPrice;
  q.cashDifference = q.outgoingPrice - q.incomingValue;
  q.type = classify(q.cashDifference, q.outgoingPrice);
  q.valuation = valuation;
  q.incomingPassport = incomingPassport;
  return q;
}

}  // namespace qiro
