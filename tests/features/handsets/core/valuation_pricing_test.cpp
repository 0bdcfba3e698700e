// The valuation engine pricing a phone from its condition answers on the
// built-in phones template, and the trade-in offer with the shop margin.
#include <gtest/gtest.h>

#include <limits>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/handsets/domain/pricing/valuation_engine.h"

namespace qiro::test {
namespace {

// Prices phones from their condition answers and checks the factors, the rounded amount and the
// confidence that come out. The answers go in as JSON together with a resale price and a category
// template, and priceUnit turns them into an ordered list of multipliers applied to that price.
// valueTradeIn builds on the same valuation and adds the shop margin. The tests share one phones
// template, copied into a static on first use because the lookup answers a temporary, so the
// reference handed out stays valid for the whole run.
const CategoryTemplate& phones() {
  static const CategoryTemplate t = *builtInCategoryById(kPhonesCategoryId);
  return t;
}

// Reduces the factors to label and rounded percentage, keeping their order, so one comparison
// covers which factors appear, their sequence and their displayed change.
std::vector<std::pair<std::string, int>> linesOf(const Valuation& v) {
  std::vector<std::pair<std::string, int>> out;
  for (const ValuationFactor& f : v.factors) out.emplace_back(f.labelEn, f.percentDelta());
  return out;
}

TEST(ValuationPricingTest, TheWorkedExampleAndItsTradeIn) {
  const ValuationEngine engine;
  const Json values = {{"cond_screen", "scratched"}, {"cond_back", "cracked"}, {"battery_health", "80"}};
  // The multipliers 0.94, 0.919 and 0.97 turn 200'000 into about 167'589, and the 5'000 step makes
  // that 170'000. Three factors would give a confidence of 0.3, but without sales it stops at
  // 0.25.
  const Valuation worth = engine.priceUnit(values, 200'000, phones());
  EXPECT_EQ(worth.base, 200'000);
  EXPECT_EQ(worth.amount, 170'000);
  EXPECT_DOUBLE_EQ(worth.confidence, 0.25);
  EXPECT_EQ(worth.comparableSales, 0);
  using Lines = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(linesOf(worth), (Lines{{"Screen: Scratched", -6}, {"Back: Cracked", -8}, {"Battery health 80%", -3}}));
  // The back counts for 0.45 of its damage: a crack worth 0.82 on its own loses 0.18 * 0.45 =
  // 0.081, which leaves 0.919. The screen's scratch keeps its full 6 percent.
  EXPECT_DOUBLE_EQ(worth.factors[1].multiplier, 1 - (1 - 0.82) * 0.45);
  EXPECT_EQ(worth.factors[0].labelFr, "Écran: Rayé");
  EXPECT_EQ(worth.factors[2].labelFr, "Santé batterie 80%");

  // The offer starts from the rounded worth, not from the resale price: 170'000 * 0.75 = 127'500,
  // which rounds up to 130'000. The margin is appended after the three condition factors.
  const Valuation offer = engine.valueTradeIn(values, 200'000, phones());
  EXPECT_EQ(offer.base, 170'000);
  EXPECT_EQ(offer.amount, 130'000);
  EXPECT_DOUBLE_EQ(offer.confidence, 0.25);
  // Asserted before back() is read, because back() on an empty vector is undefined.
  ASSERT_EQ(offer.factors.size(), 4u);
  EXPECT_EQ(offer.factors.back(), (ValuationFactor{"Shop margin 25%", "Marge boutique 25%", 0.75}));
}

// Battery health loses 0.3 percent per point below 90, so 87.5 gives 0.9925, and the loss stops at
// 12 percent, so 30 gives 0.88. Text and numbers are both read, but empty, infinite or
// not-a-number values add no factor. A locked phone is listed with multiplier 1.0: it carries the
// warning without lowering the price. An accessories entry that is null or an empty list counts as
// none supplied, while a missing entry means the question was not answered and adds nothing.
TEST(ValuationPricingTest, EachAnswerGivesItsFactorOrNone) {
  const ValuationEngine engine;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    Json values;
    std::vector<std::pair<std::string, double>> factors;  // English label, multiplier
  } cases[] = {
      {"lock: do not accept", {{"activation_lock", "locked"}},
       {{"iCloud / Google (FRP) lock: Locked, do not accept", 1.0}}},
      {"lock: not checked", {{"activation_lock", "not_checked"}}, {{"iCloud / Google (FRP) lock: Not checked", 0.784}}},
      {"spider-cracked screen", {{"cond_screen", "cracked_spider"}}, {{"Screen: Cracked, spider", 0.62}}},
      {"all severity 0", {{"cond_screen", "perfect"}, {"cond_back", "perfect"}, {"battery_health", "100"},
                          {"water_damage", false}}, {}},
      {"an answer matching no option", {{"cond_screen", "shattered"}}, {}},
      {"a field without a weight", {{"storage", "128"}}, {}},
      {"battery 89", {{"battery_health", "89"}}, {{"Battery health 89%", 0.997}}},
      {"battery 90", {{"battery_health", "90"}}, {}},
      {"battery 30", {{"battery_health", "30"}}, {{"Battery health 30%", 0.88}}},
      {"battery 87.5", {{"battery_health", "87.5"}}, {{"Battery health 88%", 0.9925}}},
      {"battery as a number", {{"battery_health", 70}}, {{"Battery health 70%", 0.94}}},
      {"battery empty", {{"battery_health", ""}}, {}},
      {"battery n/a", {{"battery_health", "n/a"}}, {}},
      {"battery infinite text", {{"battery_health", "-inf"}}, {}},
      {"battery infinite number", {{"battery_health", -inf}}, {}},
      {"battery not a number", {{"battery_health", nan}}, {}},
      {"water true", {{"water_damage", true}}, {{"Water damage indicator tripped", 0.55}}},
      {"water \"true\"", {{"water_damage", "true"}}, {{"Water damage indicator tripped", 0.55}}},
      {"water \"TRUE\"", {{"water_damage", "TRUE"}}, {}},
      {"water \"yes\"", {{"water_damage", "yes"}}, {}},
      {"accessories empty", {{"accessories", Json::array()}}, {{"No box or accessories", 0.97}}},
      {"accessories null", {{"accessories", nullptr}}, {{"No box or accessories", 0.97}}},
      {"accessories with a box", {{"accessories", {"box"}}}, {}},
      {"no accessories entry", Json::object(), {}},
      {"template order, then battery, water, accessories",
       {{"accessories", Json::array()}, {"water_damage", true}, {"battery_health", "80"}, {"cond_back", "scratched"},
        {"cond_screen", "scratched"}},
       {{"Screen: Scratched", 0.94}, {"Back: Scratched", 1 - 0.06 * 0.45}, {"Battery health 80%", 0.97},
        {"Water damage indicator tripped", 0.55}, {"No box or accessories", 0.97}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Valuation v = engine.priceUnit(c.values, 250'000, phones());
    // Stops this test on a length mismatch, since the loop below indexes both lists by the
    // expected length.
    ASSERT_EQ(v.factors.size(), c.factors.size());
    for (std::size_t i = 0; i < c.factors.size(); ++i) {
      EXPECT_EQ(v.factors[i].labelEn, c.factors[i].first);
      // The tolerance absorbs floating-point error in products such as 1 - 0.06 * 0.45, which need
      // not match bit for bit.
      EXPECT_NEAR(v.factors[i].multiplier, c.factors[i].second, 1e-12);
    }
    // 250'000 is already a multiple of 5'000, so with no factors the amount must equal it exactly.
    if (c.factors.empty()) {
      EXPECT_EQ(v.amount, 250'000);
      EXPECT_EQ(v.confidence, 0.0);
    }
  }
}

// The price is rounded to a whole number before the vendor step: 9'749.5 becomes 9'750 and then
// 10'000, while stepping it directly would give 9'500. A negative price keeps its base of -50 but
// yields an amount of 0.
TEST(ValuationPricingTest, WithoutFactorsTheAmountIsTheVendorFigureOfTheResalePrice) {
  const ValuationEngine engine;
  const struct {
    double resale;
    std::int64_t base, amount;
  } cases[] = {{250'000, 250'000, 250'000}, {123'400, 123'400, 125'000}, {0, 0, 0}, {-50, -50, 0}, {9'749.5, 9'750, 10'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resale);
    const Valuation v = engine.priceUnit(Json::object(), c.resale, phones());
    EXPECT_EQ(v.base, c.base);
    EXPECT_EQ(v.amount, c.amount);
  }
  // A template without the weighed fields still reads battery, water and accessories.
  const CategoryTemplate groceries = *builtInCategoryById(kGroceriesCategoryId);  // a copy: the lookup answers a temporary
  EXPECT_EQ(engine.priceUnit({{"cond_screen", "scratched"}}, 100'000, groceries).factors.size(), 0u);
  // 100'000 * 0.55 = 55'000, already a multiple of the 1'000 step used at that size.
  EXPECT_EQ(engine.priceUnit({{"water_damage", true}}, 100'000, groceries).amount, 55'000);
}

}  // namespace
}  // namespace qiro::test
