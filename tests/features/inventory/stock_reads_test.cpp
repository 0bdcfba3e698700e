// The unit repository's stock reads on a real database: the stale list and
// the availability by model, both over the store's 300 newest in-stock units.
#include <gtest/gtest.h>

#include <chrono>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/handsets/core/inventory_fixture.h"

namespace qiro::test {
namespace {

// Writes units of chosen age, price, status and store into a real database, then reads them back
// through the unit repository's two stock reads. Ages are counted back from the fixture's clock,
// so days in stock and suggested prices are exact. Both reads are also tested with 301 units,
// where the oldest one must drop out.
class StockReadsTest : public InventoryTest {
 protected:
  // A unit of store s1 taken in `days` ago (less `minutes`, so the newest of
  // equal ages can be told apart).
  void unitRow(const std::string& id, std::int64_t days, std::int64_t price, std::int64_t cost,
               const std::string& status = "in_stock", const std::string& product = "p1", std::int64_t minutes = 0,
               const std::string& store = "s1") {
    // More minutes make a unit newer. The tests go up to 299 minutes, less than five hours, so a
    // unit of 61 days stays older than 60 days.
    const auto created = clock().now() - std::chrono::days(days) + std::chrono::minutes(minutes);
    RowMap row{{"id", id},
               {"product_id", product},
               {"store_id", store},
               {"selling_price", price},
               {"cost_price", cost},
               {"status", status},
               {"created_at", std::chrono::duration_cast<std::chrono::milliseconds>(created.time_since_epoch()).count()}};
    await(db().handsets().upsertUnit(std::move(row)));
  }
};

// At a limit of 60, "fresh" is too young. "floored" is priced at its cost and "above-cost-floor"
// below it, so neither leaves room for a cut, and the sold unit and the one in store s2 do not
// belong to the stock read.
TEST_F(StockReadsTest, StaleStockKeepsRealCutsMostDaysFirst) {
  unitRow("fresh", 10, 150'000, 90'000);
  unitRow("amber", 65, 150'000, 90'000);
  unitRow("red", 130, 150'000, 90'000);
  unitRow("floored", 400, 100'000, 100'000);
  unitRow("above-cost-floor", 400, 100'000, 120'000);
  unitRow("sold", 400, 150'000, 90'000, "sold");
  unitRow("other-store", 400, 150'000, 90'000, "in_stock", "p1", 0, "s2");

  const std::vector<StaleUnit> stale = await(units.staleStockForStore("s1", 60));
  std::vector<std::string> seen;
  // Id, days and price are joined into one string per unit, so a single comparison checks the
  // values and the order together.
  for (const StaleUnit& s : stale) {
    seen.push_back(s.unit.id + " " + std::to_string(s.advice.daysInStock) + " " +
                   std::to_string(s.advice.suggestedPrice));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"red 130 135000", "amber 65 145000"}));
  // A shorter limit keeps the same two units but cuts deeper: the unit of 130 days goes from
  // 135,000 to 120,000 and the one of 65 days from 145,000 to 135,000. Both stay above the cost of
  // 90,000.
  const std::vector<StaleUnit> at30 = await(units.staleStockForStore("s1", 30));
  ASSERT_EQ(at30.size(), 2u);
  EXPECT_EQ(at30[0].advice.suggestedPrice, 120'000);
  EXPECT_EQ(at30[1].advice.suggestedPrice, 135'000);
  // The oldest units are 400 days old, so a limit of 500 leaves nothing.
  EXPECT_TRUE(await(units.staleStockForStore("s1", 500)).empty());
}

TEST_F(StockReadsTest, StaleStockLooksOnlyAtTheNewestThreeHundredUnits) {
  // With 400 days this unit would head the list if the read took all the stock. It is the 301st by
  // age, so it must fall away before staleness is judged.
  unitRow("oldest", 400, 150'000, 90'000);
  for (int i = 0; i < 300; ++i) unitRow("n" + std::to_string(i), 61, 150'000, 90'000, "in_stock", "p1", i);
  const std::vector<StaleUnit> stale = await(units.staleStockForStore("s1", 60));
  EXPECT_EQ(stale.size(), 300u);
  for (const StaleUnit& s : stale) EXPECT_NE(s.unit.id, "oldest");
}

TEST_F(StockReadsTest, AvailabilityByModelMatchesNameLabelOrImeiInAnyCase) {
  // unitRow() does not set the variant, IMEI or attribute columns, so they are filled by an update
  // afterwards. All four units get the same screen grade, which lets the end of the test show what
  // the template changes.
  const auto unitOf = [&](const std::string& id, const std::string& product, const std::string& label,
                          const std::string& imei, std::int64_t price, int minutes) {
    unitRow(id, 1, price, 0, "in_stock", product, minutes);
    exec("UPDATE product_units SET variant_key = ?, variant_label = ?, imei = ?, attributes_json = ? WHERE id = ?",
         SqlArgs{label, label, imei, std::string(R"({"cond_screen":"scratched"})"), id});
  };
  unitOf("g1", "galaxy", "128 GB · Black", "356938035643809", 250'000, 5);
  unitOf("g2", "galaxy", "64 GB · Silver", "356938035643817", 180'000, 4);
  unitOf("t1", "tecno", "128 GB · Blue", "490154203237518", 90'000, 3);
  unitOf("x1", "unnamed", "Blue", "351756051523999", 50'000, 2);
  // A sold unit under a model of its own: if it were read, the empty query would return one more
  // entry.
  unitRow("sold", 1, 1, 0, "sold", "sold-model");
  // A local copy, because templateFor hands out a pointer to it; it has to outlive the queries
  // below.
  const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
  // Product "unnamed" is missing from the names, so its model comes back with an empty name. The
  // category "gone" has no template, so its lookup gives null.
  const auto ask = [&](std::string query) {
    AvailabilityQuery q{.categoryIds = {{"galaxy", std::string(kPhonesCategoryId)}, {"tecno", "gone"}},
                        .french = false,
                        .names = {{"galaxy", "Samsung Galaxy A14"}, {"tecno", "Tecno Spark 10"}},
                        .query = std::move(query),
                        .storeId = "s1",
                        .templateFor = [&](const std::string& id) {
                          return id == kPhonesCategoryId ? &phones : nullptr;
                        }};
    std::vector<std::string> names;
    for (const ModelAvailability& m : await(units.storeAvailability(std::move(q)))) names.push_back(m.name);
    return names;
  };
  const struct {
    const char* query;
    std::vector<std::string> names;
  } cases[] = {
      {"", {"", "Samsung Galaxy A14", "Tecno Spark 10"}},
      {" BLACK ", {"Samsung Galaxy A14"}},
      {"blue", {"", "Tecno Spark 10"}},
      {"tecno", {"Tecno Spark 10"}},
      {"2032375", {"Tecno Spark 10"}},  // part of an IMEI
      {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ask(c.query), c.names);
  }

  AvailabilityQuery q{.categoryIds = {{"galaxy", std::string(kPhonesCategoryId)}, {"tecno", "gone"}},
                      .french = false, .names = {}, .query = "", .storeId = "s1",
                      .templateFor = [&](const std::string& id) { return id == kPhonesCategoryId ? &phones : nullptr; }};
  // No names are passed this time, so the models are told apart by their unit count.
  for (const ModelAvailability& m : await(units.storeAvailability(std::move(q)))) {
    const std::string& phrase = m.variants.front().options.front().conditionLabel;
    // Only the galaxy model has two units and a known template, so its stored grade can be put
    // into words. The other two hold the same grade but have no template, and read as not stated.
    EXPECT_EQ(phrase, m.totalUnits() == 2 ? "Scratched" : "Condition not stated");
  }
}

// The limit applies to the units before they are grouped: the only unit of "old-model" is the
// 301st, so the whole model disappears instead of showing with no stock.
TEST_F(StockReadsTest, AvailabilityLooksOnlyAtTheNewestThreeHundredUnits) {
  unitRow("old", 10, 100'000, 0, "in_stock", "old-model");
  for (int i = 0; i < 300; ++i) unitRow("n" + std::to_string(i), 1, 100'000, 0, "in_stock", "new-model", i);
  // templateFor is an empty function here, and no product is given a category that would need a
  // lookup.
  AvailabilityQuery q{.categoryIds = {}, .french = false, .names = {{"old-model", "Old"}, {"new-model", "New"}},
                      .query = "", .storeId = "s1", .templateFor = {}};
  const std::vector<ModelAvailability> models = await(units.storeAvailability(std::move(q)));
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0].name, "New");
  EXPECT_EQ(models[0].totalUnits(), 300u);
  // Store s2 has no units, so the answer is an empty list even though s1 is full.
  AvailabilityQuery none{.categoryIds = {}, .french = false, .names = {}, .query = "", .storeId = "s2", .templateFor = {}};
  EXPECT_TRUE(await(units.storeAvailability(std::move(none))).empty());
}

}  // namespace
}  // namespace qiro::test
