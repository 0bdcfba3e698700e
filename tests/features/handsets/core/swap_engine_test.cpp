// The swap quote: its classification around the tolerance, and the block
// reasons, each found on its own and several in the order of the checks.
#include <gtest/gtest.h>

#include "features/handsets/domain/swaps/swap_engine.h"

namespace qiro::test {
namespace {

ProductUnit outgoingUnit(std::int64_t price, UnitStatus status = UnitStatus::InStock,
                         std::optional<std::string> imei = "356938035643809") {
  ProductUnit unit;
  unit.id = "out1";
  unit.productId = "p1";
  unit.storeId = "s1";
  unit.imei = std::move(imei);
  unit.sellingPrice = price;
  unit.status = status;
  return unit;
}

Valuation worth(std::int64_t amount) {
  Valuation v;
  v.amount = amount;
  v.base = amount;
  return v;
}

TEST(SwapEngineTest, ClassifiesTheDifferenceAgainstTheTolerance) {
  struct Case {
    std::int64_t outgoingPrice;
    std::int64_t incomingValue;
    std::int64_t difference;
    SwapType type;
  };
  const Case cases[] = {
      {150'000, 146'000, 4'000, SwapType::Even},
      {150'000, 144'000, 6'000, SwapType::Upgrade},
      {150'000, 156'000, -6'000, SwapType::Downgrade},
      {150'000, 145'000, 5'000, SwapType::Even},       // exactly the tolerance
      {150'000, 155'000, -5'000, SwapType::Even},
      {1'000'000, 980'000, 20'000, SwapType::Even},    // tolerance 20,000
      {1'000'000, 979'999, 20'001, SwapType::Upgrade},
      {1'000'000, 1'020'001, -20'001, SwapType::Downgrade},
      {250'049, 245'048, 5'001, SwapType::Upgrade},    // tolerance still 5,000
      {250'050, 245'049, 5'001, SwapType::Even},       // tolerance 5,001
      {0, 0, 0, SwapType::Even},
  };
  const SwapEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.outgoingPrice) + " against " + std::to_string(c.incomingValue));
    const SwapQuote q = engine.quote("", std::nullopt, worth(c.incomingValue), true, outgoingUnit(c.outgoingPrice));
    EXPECT_EQ(q.cashDifference, c.difference);
    EXPECT_EQ(q.absoluteDifference(), c.difference < 0 ? -c.difference : c.difference);
    EXPECT_EQ(q.type, c.type);
    EXPECT_EQ(q.incomingValue, c.incomingValue);
    EXPECT_EQ(q.outgoingPrice, c.outgoingPrice);
    EXPECT_TRUE(q.canCommit());
  }
  EXPECT_EQ(SwapEngine::tolerance(250'049), 5'000);
  EXPECT_EQ(SwapEngine::tolerance(250'050), 5'001);
}

TEST(SwapEngineTest, ListsEveryReasonInTheOrderOfTheChecks) {
  using R = SwapBlockReason;
  const auto passport = [](PassportStatus status) {
    DevicePassport p;
    p.imei = "490154203237518";
    p.status = status;
    return std::optional<DevicePassport>(p);
  };
  struct Case {
    const char* name;
    std::string incomingImei;
    std::optional<DevicePassport> passport;
    bool eligible;
    ProductUnit outgoing;
    std::vector<R> blocks;
  };
  const Case cases[] = {
      {"nothing against it", "490154203237518", passport(PassportStatus::Active), true, outgoingUnit(100'000), {}},
      {"an in-stock passport", "490154203237518", passport(PassportStatus::InStock), true, outgoingUnit(100'000), {}},
      {"no passport", "490154203237518", std::nullopt, true, outgoingUnit(100'000), {}},
      {"blocked", "490154203237518", passport(PassportStatus::Blocked), true, outgoingUnit(100'000),
       {R::IncomingBlocked}},
      {"swapped before", "490154203237518", passport(PassportStatus::Swapped), true, outgoingUnit(100'000),
       {R::IncomingAlreadyMoved}},
      {"resold, and the outgoing unit sold", "490154203237518", passport(PassportStatus::Resold), true,
       outgoingUnit(100'000, UnitStatus::Sold), {R::IncomingAlreadyMoved, R::OutgoingNotAvailable}},
      {"a category without swaps", "490154203237518", std::nullopt, false, outgoingUnit(100'000),
       {R::OutgoingNotSwapEligible}},
      {"the same handset", "356938035643809", std::nullopt, true, outgoingUnit(100'000), {R::SameDevice}},
      {"an empty IMEI against a unit without one", "", std::nullopt, true,
       outgoingUnit(100'000, UnitStatus::InStock, std::nullopt), {}},
      {"an empty IMEI against an empty one", "", std::nullopt, true,
       outgoingUnit(100'000, UnitStatus::InStock, std::string()), {}},
      {"everything at once", "356938035643809", passport(PassportStatus::Blocked), false,
       outgoingUnit(100'000, UnitStatus::SwappedOut),
       {R::IncomingBlocked, R::OutgoingNotAvailable, R::OutgoingNotSwapEligible, R::SameDevice}},
  };
  const SwapEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SwapQuote q = engine.quote(c.incomingImei, c.passport, worth(90'000), c.eligible, c.outgoing);
    EXPECT_EQ(q.blocks, c.blocks);
    EXPECT_EQ(q.canCommit(), c.blocks.empty());
    EXPECT_EQ(q.incomingPassport.has_value(), c.passport.has_value());
  }
}

}  // namespace
}  // namespace qiro::test
