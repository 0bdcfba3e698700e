/*
 * Checks that one sale held in several local rows is counted once in the metrics. Two rules are
 * covered: rows that point at the same server sale collapse into the best one, and a "sale_" row
 * not yet synced is dropped when a synced row close in time has the same salesperson and amounts.
 * Most tests pass whole rows to `dedupeSalesForMetrics` and compare the ids that come back, newest
 * first. The thirty-second test calls `dedupeSaleIndices` on `SaleMetricsView` directly, since it
 * needs fractions of a second.
 */
#include <gtest/gtest.h>

#include "core/utils/sale_deduplication.h"

namespace qiro {
namespace {

// The columns of a local sale row that the de-duplication reads, plus one
// it must carry through untouched.
struct SaleRow {
  // The tests name these fields in designated initializers, which C++ accepts only in declaration
  // order; moving a field breaks the tables below.
  std::string id;
  std::optional<std::string> salespersonId;
  // The amounts, status and time have defaults that make two rows agree, so a case spells out only
  // what sets its rows apart.
  std::int64_t subtotal = 1000;
  std::int64_t discountAmount = 0;
  std::int64_t grandTotal = 1000;
  // Can hold the `id` of another row: B with remote id "A" and the row A stand for the same sale.
  std::optional<std::string> remoteId;
  std::string syncStatus = "synced";
  std::int64_t recordedAt = 1'700'000'000;  // Unix seconds
  std::string customerName;
};

// Keeps the order of the rows, so comparing ids also checks the sorting.
std::vector<std::string> idsOf(const std::vector<SaleRow>& rows) {
  std::vector<std::string> ids;
  for (const SaleRow& r : rows) ids.push_back(r.id);
  return ids;
}

using Ids = std::vector<std::string>;

TEST(DedupeSalesTest, KeepsOneRowPerServerSale) {
  struct Case {
    const char* name;
    std::vector<SaleRow> sales;
    Ids kept;  // newest first
  };
  // The cases follow the order of preference. A row whose remote id names another row beats that
  // row even when it is 100 seconds older, and " A " matches "A" after trimming. Next, synced
  // beats pending, although x2 is 500 seconds later. Only then does the time decide, and on a full
  // tie the earlier position in the input.
  const Case cases[] = {
      {"a single legacy-looking sale is kept",
       {{.id = "sale_1", .remoteId = std::nullopt, .syncStatus = "pending_create"}},
       {"sale_1"}},
      {"the remapped row survives whatever the times",
       {{.id = "A", .recordedAt = 1'700'000'100}, {.id = "B", .remoteId = "A", .recordedAt = 1'700'000'000}},
       {"B"}},
      {"the remapped row survives in either order",
       {{.id = "B", .remoteId = " A ", .recordedAt = 1'700'000'000}, {.id = "A", .recordedAt = 1'700'000'100}},
       {"B"}},
      {"synced beats pending",
       {{.id = "x1", .remoteId = "R", .syncStatus = "synced", .recordedAt = 1'700'000'000},
        {.id = "x2", .remoteId = "R", .syncStatus = "pending_update", .recordedAt = 1'700'000'500}},
       {"x1"}},
      {"equal standing: the later one",
       {{.id = "x1", .remoteId = "R", .recordedAt = 1'700'000'000},
        {.id = "x2", .remoteId = "R", .recordedAt = 1'700'000'001}},
       {"x2"}},
      {"equal standing and time: the first one",
       {{.id = "x1", .remoteId = "R"}, {.id = "x2", .remoteId = "R"}},
       {"x1"}},
      {"unkeyed sales without a holder all survive",
       {{.id = "sale_1", .syncStatus = "pending_create", .recordedAt = 1'700'000'000},
        {.id = "sale_2", .syncStatus = "pending_create", .recordedAt = 1'700'000'001}},
       {"sale_2", "sale_1"}},
      {"a blank remote id is no key",
       {{.id = "u1", .remoteId = "  ", .syncStatus = "pending_create", .recordedAt = 1'700'000'000},
        {.id = "u2", .remoteId = "  ", .syncStatus = "pending_create", .recordedAt = 1'700'000'001}},
       {"u2", "u1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(idsOf(dedupeSalesForMetrics(c.sales)), c.kept);
  }
}

TEST(DedupeSalesTest, DropsLegacyMirrorsWithinThirtyWholeSeconds) {
  // Microseconds allow an offset such as 30.9 s, which the whole seconds of `SaleRow` cannot
  // express.
  const std::int64_t t0 = 1'700'000'000'000'000;  // micros
  struct Case {
    const char* name;
    std::int64_t offsetMicros;
    std::string mirrorId;
    std::optional<std::string> mirrorRemoteId;
    std::string mirrorStatus;
    std::optional<std::string> mirrorPerson;
    std::int64_t mirrorTotal;
    bool dropped;
  };
  // The distance counts in either direction and is cut to whole seconds: 30'900'000 micros become
  // 30 and still match, 31'000'000 become 31 and do not. An empty remote id keeps a row from being
  // a mirror, while a blank one gives no key in the grouping above.
  const Case cases[] = {
      {"20 s apart", 20'000'000, "sale_9", std::nullopt, "pending_create", "emp", 1000, true},
      {"20 s before", -20'000'000, "sale_9", std::nullopt, "pending_create", "emp", 1000, true},
      {"30.9 s apart", 30'900'000, "sale_9", std::nullopt, "pending_create", "emp", 1000, true},
      {"31 s apart", 31'000'000, "sale_9", std::nullopt, "pending_create", "emp", 1000, false},
      {"45 s apart", 45'000'000, "sale_9", std::nullopt, "pending_create", "emp", 1000, false},
      {"uuid id", 20'000'000, "5f0c9a1e-0000-4000-8000-000000000000", std::nullopt, "pending_create", "emp", 1000,
       false},
      {"empty remote id counts as present", 20'000'000, "sale_9", "", "pending_create", "emp", 1000, false},
      {"other salesperson", 20'000'000, "sale_9", std::nullopt, "pending_create", "other", 1000, false},
      {"other total", 20'000'000, "sale_9", std::nullopt, "pending_create", "emp", 999, false},
      {"failed upload", 20'000'000, "sale_9", std::nullopt, "sync_failed", "emp", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SaleMetricsView> sales = {
        {.id = "S", .salespersonId = "emp", .subtotal = 1000, .grandTotal = 1000, .syncStatus = "synced",
         .recordedAt = DateTime::fromMicrosSinceEpoch(t0)},
        {.id = c.mirrorId, .salespersonId = c.mirrorPerson, .subtotal = 1000, .grandTotal = c.mirrorTotal,
         .remoteId = c.mirrorRemoteId, .syncStatus = c.mirrorStatus,
         .recordedAt = DateTime::fromMicrosSinceEpoch(t0 + c.offsetMicros)},
    };
    // S has no reason to go in any case, so the count alone tells whether the mirror was dropped.
    EXPECT_EQ(dedupeSaleIndices(sales).size(), c.dropped ? 1u : 2u);
  }
}

TEST(DedupeSalesTest, NullSalespersonMatchesTheEmptyOneAndRowsStayWhole) {
  // sale_1 lies 10 seconds after S and differs from it only by a missing salesperson instead of an
  // empty one, so it is dropped as a mirror. The row "other" stays: it lacks the "sale_" prefix
  // and lies 50 seconds away.
  std::vector<SaleRow> sales = {
      {.id = "S", .salespersonId = "", .customerName = "Awa"},
      {.id = "sale_1", .salespersonId = std::nullopt, .syncStatus = "pending_create", .recordedAt = 1'700'000'010},
      {.id = "other", .syncStatus = "pending_create", .recordedAt = 1'700'000'050},
  };
  const std::vector<SaleRow> before = sales;
  const std::vector<SaleRow> kept = dedupeSalesForMetrics(sales);
  EXPECT_EQ(idsOf(kept), (Ids{"other", "S"}));
  EXPECT_EQ(kept[1].customerName, "Awa");
  EXPECT_EQ(idsOf(sales), idsOf(before));  // the input is not changed
}

}  // namespace
}  // namespace qiro
