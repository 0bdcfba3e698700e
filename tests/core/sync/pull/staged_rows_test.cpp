// Rows staged in the temporary database between the pages of a pull read
// back exactly as they were put in: every kind of field, absent and null
// values, a row replaced in place, rows still in memory and rows staged; a
// dropped stage leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/sync/pull/staged_rows.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

LocalProduct product(int i) {
  LocalProduct p;
  p.id = "p" + std::to_string(i);
  p.storeId = "store-1";
  p.customName = i % 2 ? std::optional<std::string>(std::string(300, 'n')) : std::nullopt;  // a long length
  p.minPrice = i % 3 ? std::optional<std::int64_t>(-i * 1'000'000'007LL) : std::nullopt;
  p.costPrice = INT64_MIN + i;
  p.sellingPrice = INT64_MAX - i;
  p.quantity = 0;
  p.tracksStock = i % 2 == 0;
  p.category = std::string();  // present and empty
  p.imageUrl = "https://images.example.com/\xC3\xA9/" + std::to_string(i) + std::string(1, '\0') + "x";
  p.isActive = false;
  p.deletedAt = i % 2 ? std::optional<TimePoint>(TimePoint(std::chrono::nanoseconds(-123'456'789))) : std::nullopt;
  p.createdAt = TimePoint(std::chrono::nanoseconds(1'700'000'000'123'456'789LL));
  p.updatedAt = TimePoint{};
  return p;
}

Task<std::vector<LocalProduct>> readAll(StagedRows<LocalProduct>& rows) {
  std::vector<LocalProduct> out;
  for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(co_await rows.at(i));
  co_return out;
}

TEST(StagedRows, RowsReadBackAsTheyWerePutAndADroppedStageLeavesNothing) {
  PullHarness h;
  StagedRows<LocalProduct> rows(h.db());
  std::vector<LocalProduct> expected;
  for (int i = 0; i < 5'000; ++i) {  // several blocks
    expected.push_back(product(i));
    EXPECT_EQ(rows.push(expected.back()), static_cast<std::size_t>(i));
    if (i % 1'000 == 999) h.run(rows.spill());
  }
  expected[7] = product(10'007);  // a staged row replaced
  rows.replace(7, expected[7]);
  expected[4'999] = product(10'999);  // one still in memory
  rows.replace(4'999, expected[4'999]);
  h.run(rows.spill());
  EXPECT_GT(h.query("SELECT COUNT(*) AS n FROM temp.pull_stage").front().readInt("n"), 2);

  const std::vector<LocalProduct> back = h.run(readAll(rows));
  ASSERT_EQ(back.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(back[i], expected[i]) << i;

  h.run(rows.drop());
  EXPECT_EQ(h.query("SELECT COUNT(*) AS n FROM temp.pull_stage").front().readInt("n"), 0);
  EXPECT_TRUE(rows.empty());
}

TEST(StagedRows, CompanionsKeepAbsentAndNullFieldsApart) {
  PullHarness h;
  LocalSalesCompanion sale;
  sale.id = "s1";
  sale.salespersonId = std::optional<std::string>();
  sale.customerName = std::optional<std::string>("Awa");
  sale.subtotal = 0;
  sale.recordedAt = TimePoint(std::chrono::seconds(1'714'557'600));
  StagedRows<LocalSalesCompanion> sales(h.db());
  sales.push(sale);
  sales.push(LocalSalesCompanion{});
  const LocalSalesCompanion first = h.run(sales.at(0));
  EXPECT_EQ(first, sale);
  EXPECT_FALSE(first.storeId.present());
  EXPECT_TRUE(first.salespersonId.present());
  EXPECT_FALSE(first.salespersonId.value().has_value());
  EXPECT_EQ(h.run(sales.at(1)), LocalSalesCompanion{});
  h.run(sales.drop());
}

}  // namespace
}  // namespace qiro::test
