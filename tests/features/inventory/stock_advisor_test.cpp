// The stock advisor's availability figures and its answer text.
#include <gtest/gtest.h>

#include "features/inventory/domain/advisory/stock_advisor.h"

namespace qiro::test {
namespace {

// Builds availability models by hand and checks the figures they derive from their options, then
// the sentence that StockAdvisor::describe makes of them. describe takes its price formatter as an
// argument; this one prints the bare number in brackets, so the expected sentences do not depend
// on currency formatting.
std::string bracketed(std::int64_t amount) { return "[" + std::to_string(amount) + "]"; }

VariantAvailability variant(std::string key, std::string label, std::vector<StockOption> options) {
  return {std::move(key), std::move(label), std::move(options)};
}

TEST(StockAdvisorTest, FiguresOfAModelAndItsVariants) {
  // The dearer option comes first, so the lowest price has to be searched for and not taken from
  // the front. Each option counts as one unit.
  const ModelAvailability mixed{"Galaxy",
                                {variant("storage=128|color=Black", "128 GB · Black",
                                         {{250'000, "Mint", 0}, {230'000, "Scratched", 1}})}};
  EXPECT_EQ(mixed.variants[0].minPrice(), 230'000);
  EXPECT_EQ(mixed.variants[0].maxPrice(), 250'000);
  EXPECT_TRUE(mixed.variants[0].hasMultipleConditions());
  EXPECT_TRUE(mixed.hasPriceRange());
  EXPECT_EQ(mixed.totalUnits(), 2u);

  // Each variant of one severity, but not the same one.
  const ModelAvailability split{"Galaxy",
                                {variant("a", "A", {{100, "Mint", 0}}), variant("b", "B", {{100, "Cracked", 2}})}};
  EXPECT_FALSE(split.variants[0].hasMultipleConditions());
  EXPECT_FALSE(split.variants[1].hasMultipleConditions());
  // Severities are compared across the whole model: 0 in one variant and 2 in the other make
  // several conditions, though neither variant has several by itself.
  EXPECT_TRUE(split.hasMultipleConditions());
  EXPECT_FALSE(split.hasPriceRange());

  // The labels differ but both severities are 1, so this is one condition: the severity decides,
  // not the wording.
  const ModelAvailability alike{"Galaxy", {variant("a", "A", {{100, "Scratched", 1}, {90, "Worn", 1}})}};
  EXPECT_FALSE(alike.hasMultipleConditions());
}

// Options appear in the order given, not by price. No key means every variant; a key that matches
// none gives the out-of-stock text, even though the model has units.
TEST(StockAdvisorTest, TheAnswerListsEveryOptionOfTheVariantsConsidered) {
  const ModelAvailability model{
      "Samsung Galaxy A14",
      {variant("storage=128|color=Black", "128 GB · Black", {{250'000, "Mint", 0}, {230'000, "Scratched", 1}}),
       variant("storage=64|color=Silver", "64 GB · Silver", {{180'000, "Impeccable", 0}})}};
  const struct {
    const char* name;
    bool french;
    std::optional<std::string> key;
    std::string expected;
  } cases[] = {
      {"one variant", false, "storage=128|color=Black",
       "We have 128 GB · Black [250000] (Mint) or 128 GB · Black [230000] (Scratched)"},
      {"every variant", false, std::nullopt,
       "We have 128 GB · Black [250000] (Mint) or 128 GB · Black [230000] (Scratched) or 64 GB · Silver [180000] "
       "(Impeccable)"},
      {"in French", true, "storage=64|color=Silver", "Nous avons 64 GB · Silver [180000] (Impeccable)"},
      {"an unknown variant", false, "storage=256", "Out of stock"},
      {"an unknown variant in French", true, "storage=256", "Rupture de stock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StockAdvisor::describe(model, bracketed, c.french, c.key), c.expected);
  }
  // An empty variant key is valid. With the key argument left out the variant is still listed,
  // under its label.
  const ModelAvailability standard{"Plain", {variant("", "Standard", {{50'000, "Condition not stated", 0}})}};
  EXPECT_EQ(StockAdvisor::describe(standard, bracketed, false),
            "We have Standard [50000] (Condition not stated)");
}

}  // namespace
}  // namespace qiro::test
