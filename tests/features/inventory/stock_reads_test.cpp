// The unit repository's stock reads on a real database: the stale list and
// the availability by model, both over the store's 300 newest in-stock units.
#include <gtest/gtest.h>

#include <chrono>

#include "features/inventory/inventory_fixture.h"

namespace qiro::test {
namespace {

class StockReadsTest : public InventoryTest {
 protected:
  // A unit of store s1 taken in `days` ago (less `minutes`, so the newest of
  // equal ages can be told apart).
  void unitRow(const std::string& id, std::int64_t days, std::int64_t price, std::int64_t cost,
               const std::string& status = "in_stock", const std::string& product = "p1", std::int64_t minutes = 0,
               const std::string& store = "s1") {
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
  for (const StaleUnit& s : stale) {
    seen.push_back(s.unit.id + " " + std::to_string(s.advice.daysInStock) + " " +
                   std::to_string(s.advice.suggestedPrice));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"red 130 135000", "amber 65 145000"}));
  const std::vector<StaleUnit> at30 = await(units.staleStockForStore("s1", 30));
  ASSERT_EQ(at30.size(), 2u);
  EXPECT_EQ(at30[0].advice.suggestedPrice, 120'000);
  EXPECT_EQ(at30[1].advice.suggestedPrice, 135'000);
  EXPECT_TRUE(await(units.staleStockForStore("s1", 500)).empty());
}

TEST_F(StockReadsTest, StaleStockLooksOnlyAtTheNewestThreeHundredUnits) {
  unitRow("oldest", 400, 150'000, 90'000);
  for (int i = 0; i < 300; ++i) unitRow("n" + std::to_string(i), 61, 150'000, 90'000, "in_stock", "p1", i);
  const std::vector<StaleUnit> stale = await(units.staleStockForStore("s1", 60));
  EXPECT_EQ(stale.size(), 300u);
  for (const StaleUnit& s : stale) EXPECT_NE(s.unit.id, "oldest");
}

}  // namespace
}  // namespace qiro::test
