// The stock advisor's availability figures and its answer text.
#include <gtest/gtest.h>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/handsets/domain/advisory/stock_advisor.h"
#include "features/handsets/domain/models/product_unit.h"

namespace qiro::test {
namespace {

// Follows stock from units to a sentence for the customer. A unit's attributes are summarised into
// a severity and a label, in-stock units are gathered into variants with priced options, and the
// model is then described in English or French. The figures and the sentence are tested on models
// built by hand, the summary and the gathering on attributes and units. This formatter is passed
// to describe, so 250000 shows up as [250000] and the expected texts do not depend on a currency
// format.
std::string bracketed(std::int64_t amount) { return "[" + std::to_string(amount) + "]"; }

VariantAvailability variant(std::string key, std::string label, std::vector<StockOption> options) {
  return {std::move(key), std::move(label), std::move(options)};
}

TEST(StockAdvisorTest, FiguresOfAModelAndItsVariants) {
  // The options hold price, label and severity in that order. The dearer one comes first, so the
  // minimum of 230'000 cannot be had by taking the first option.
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
  // Severities are compared across the whole model: A has only 0 and B only 2, so neither variant
  // is mixed but the model is.
  EXPECT_TRUE(split.hasMultipleConditions());
  EXPECT_FALSE(split.hasPriceRange());

  // "Scratched" and "Worn" are different labels of the same severity 1, and it is the severity
  // that decides whether conditions differ.
  const ModelAvailability alike{"Galaxy", {variant("a", "A", {{100, "Scratched", 1}, {90, "Worn", 1}})}};
  EXPECT_FALSE(alike.hasMultipleConditions());
}

TEST(StockAdvisorTest, TheAnswerListsEveryOptionOfTheVariantsConsidered) {
  const ModelAvailability model{
      "Samsung Galaxy A14",
      {variant("storage=128|color=Black", "128 GB · Black", {{250'000, "Mint", 0}, {230'000, "Scratched", 1}}),
       variant("storage=64|color=Silver", "64 GB · Silver", {{180'000, "Impeccable", 0}})}};
  // Without a key every variant is listed, and each option repeats its variant's label. A key that
  // matches no variant gives the out-of-stock text, not the full list. Labels and conditions are
  // printed as stored, so the French flag changes just the advisor's own words.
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
  // The variant key argument is left out here, so the Standard variant is described even though
  // its own key is empty.
  const ModelAvailability standard{"Plain", {variant("", "Standard", {{50'000, "Condition not stated", 0}})}};
  EXPECT_EQ(StockAdvisor::describe(standard, bracketed, false),
            "We have Standard [50000] (Condition not stated)");
}

}  // namespace
}  // namespace qiro::test

namespace qiro::test {
namespace {

// The template is copied once, on the first call, and lives until the program ends, so the tests
// can pass its address around. The id must exist among the built-in categories, because the result
// is dereferenced unchecked.
const CategoryTemplate& phoneTemplate() {
  static const CategoryTemplate t = *builtInCategoryById(kPhonesCategoryId);
  return t;
}

TEST(StockAdvisorConditionTest, TheWorstDefectNamesTheCondition) {
  const Json spider = {{"cond_screen", "cracked_spider"}, {"cond_back", "scratched"}, {"cond_buttons", "all_working"},
                       {"cond_port", "working"},          {"biometrics", "working"}};
  // Differs from spider in the port alone. That is enough to lose "tested working", while the
  // severity stays 3 and the screen still supplies the name.
  Json faultyPort = spider;
  faultyPort["cond_port"] = "faulty";
  const struct {
    const char* name;
    Json attributes;
    bool french;
    ConditionSummary expected;
  } cases[] = {
      {"spider crack, tested", spider, false, {3, "Cracked, spider, tested working"}},
      {"spider crack, tested, in French", spider, true, {3, "Fissuré, toile, testé fonctionnel"}},
      {"the screen before an equal port", faultyPort, false, {3, "Cracked, spider"}},
      {"scratched only", {{"cond_screen", "scratched"}}, false, {1, "Scratched"}},
      {"water damage", {{"water_damage", true}, {"cond_screen", "cracked_corner"}}, false, {2, "Cracked, corner"}},
      {"water damage as text", {{"water_damage", "true"}, {"cond_screen", "cracked_corner"}}, false,
       {2, "Cracked, corner"}},
      {"locked", {{"activation_lock", "locked"}, {"cond_port", "loose"}}, false,
       {4, "Locked, do not accept, tested working"}},
      {"nothing wrong", {{"cond_screen", "perfect"}, {"storage", "128"}}, false, {0, "Mint"}},
      {"empty, in French", Json::object(), true, {0, "Impeccable"}},
      {"answers matching no option", {{"cond_screen", "shattered"}}, false, {0, "Mint"}},
  };
  // An answer that matches no option, such as "shattered", counts as no defect, so the result is
  // the same 0 and "Mint" as for a clean screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StockAdvisor::summariseCondition(c.attributes, c.french, &phoneTemplate()), c.expected);
  }
  // Without a template the answers cannot be judged, so even a cracked screen gives severity 0.
  // The label is what separates this from "Mint", and callers should not read the 0 alone as good
  // condition.
  EXPECT_EQ(StockAdvisor::summariseCondition(spider, false, nullptr), (ConditionSummary{0, "Condition not stated"}));
  EXPECT_EQ(StockAdvisor::summariseCondition(spider, true, nullptr), (ConditionSummary{0, "État non précisé"}));
}

// Key and label are absent by default, which places a unit in the Standard variant, and the status
// defaults to InStock.
ProductUnit stockUnit(std::string id, std::int64_t price, Json attributes, std::optional<std::string> key = {},
                      std::optional<std::string> label = {}, UnitStatus status = UnitStatus::InStock) {
  ProductUnit u;
  u.id = std::move(id);
  u.productId = "p1";
  u.storeId = "s1";
  u.sellingPrice = price;
  u.attributes = std::move(attributes);
  u.variantKey = std::move(key);
  u.variantLabel = std::move(label);
  u.status = status;
  return u;
}

TEST(StockAdvisorConditionTest, AvailabilityGroupsInStockUnitsByVariantHighestPriceFirst) {
  // The cheaper unit a comes before b, so the expected options show sorting by price, highest
  // first. Unit d is sold and priced at 999'000: if it were counted, it would head its variant and
  // raise the total from 3 to 4.
  const std::vector<ProductUnit> units = {
      stockUnit("a", 230'000, {{"cond_screen", "scratched"}}, "k128", "128 GB · Black"),
      stockUnit("b", 250'000, {{"cond_screen", "perfect"}}, "k128", "128 GB · Black"),
      stockUnit("c", 90'000, Json::object()),
      stockUnit("d", 999'000, Json::object(), "k128", "128 GB · Black", UnitStatus::Sold),
  };
  const std::optional<ModelAvailability> model = StockAdvisor::availabilityFor(false, "Galaxy", &phoneTemplate(), units);
  // The result is optional, so the test must stop here when it is absent, before it is
  // dereferenced.
  ASSERT_TRUE(model);
  ASSERT_EQ(model->variants.size(), 2u);
  EXPECT_EQ(model->variants[0].label, "128 GB · Black");
  EXPECT_EQ(model->variants[0].options,
            (std::vector<StockOption>{{250'000, "Mint", 0}, {230'000, "Scratched", 1}}));
  EXPECT_EQ(model->variants[1].label, "Standard");
  EXPECT_EQ(model->totalUnits(), 3u);
  EXPECT_TRUE(model->hasPriceRange());

  // When no unit is in stock the result is absent altogether, not a model with an empty list of
  // variants.
  std::vector<ProductUnit> gone = units;
  for (ProductUnit& u : gone) u.status = UnitStatus::Written0ff;
  EXPECT_EQ(StockAdvisor::availabilityFor(false, "Galaxy", &phoneTemplate(), gone), std::nullopt);
  // A missing template does not hide the stock: the units are still grouped and priced, and just
  // the condition label changes.
  EXPECT_EQ(StockAdvisor::availabilityFor(false, "Galaxy", nullptr, units)->variants[0].options[0].conditionLabel,
            "Condition not stated");
}

}  // namespace
}  // namespace qiro::test
