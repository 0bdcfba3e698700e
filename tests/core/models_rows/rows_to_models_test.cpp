// The models and metrics read the database's own row records.
#include <gtest/gtest.h>

#include "core/models/change_iou_model.h"
#include "core/models/customer_model.h"
#include "core/storage/database/tables.h"
#include "core/utils/date_time.h"
#include "core/utils/sale_deduplication.h"

using namespace std::chrono_literals;

namespace qiro {
namespace {

// Amounts, store and payment are the same for each row, so the rows differ only in id, remoteId
// and time, and deduplication has nothing else to go by.
LocalSale saleRow(std::string id, std::optional<std::string> remoteId, TimePoint at) {
  return LocalSale{.id = std::move(id), .storeId = "s1", .salespersonId = std::nullopt, .subtotal = 5000,
                   .discountAmount = 0, .discountType = std::nullopt, .grandTotal = 5000,
                   .customerName = std::nullopt, .paymentMethod = "cash", .paymentNote = std::nullopt,
                   .belowMinAmount = 0, .remoteId = std::move(remoteId), .syncStatus = "synced",
                   .recordedAt = at};
}

TEST(RowsToModelsTest, DeduplicatesStoredSaleRows) {
  const TimePoint t{1'700'000'000s};
  // A pulled server row beside the local row that was mapped onto it.
  const std::vector<LocalSale> rows = {saleRow("A", std::nullopt, t + 100s), saleRow("B", "A", t),
                                       saleRow("C", std::nullopt, t + 5s)};
  // B names A as its remoteId, so both stand for one sale. B is kept although A is 100 seconds
  // later, and C, with no counterpart, stays. The result is not in input order: C at t + 5 s comes
  // before B at t.
  const auto kept = dedupeSalesForMetrics(rows);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "C");
  EXPECT_EQ(kept[1].id, "B");
  EXPECT_EQ(kept[1], rows[1]);  // whole rows come back untouched
}

TEST(RowsToModelsTest, CustomerAndChangeIouRowsMapToModels) {
  const CustomersTableData customer{.id = "c1", .storeId = "s1", .name = "Awa", .phone = "+237690000000",
                                    .totalDebt = 2500, .trustLevel = "unknown", .notes = std::nullopt,
                                    .email = "awa@example.com", .address = std::nullopt, .birthday = std::nullopt,
                                    .remoteId = "srv-1", .syncStatus = "synced",
                                    .createdAt = TimePoint{1'700'000'000s}, .updatedAt = TimePoint{1'700'000'000s}};
  // The local id and the server's id are separate fields and have to stay apart: id is "c1" while
  // remoteId is "srv-1".
  const CustomerModel m = CustomerModel::fromDrift(customer);
  EXPECT_EQ(m.id, "c1");
  EXPECT_EQ(m.totalDebt, 2500);
  EXPECT_EQ(m.email, std::optional<std::string>("awa@example.com"));
  // An empty column stays an empty optional and does not turn into empty text.
  EXPECT_EQ(m.notes, std::nullopt);
  EXPECT_EQ(m.remoteId, std::optional<std::string>("srv-1"));

  // This change IOU has a customer name but no customerId, and it is neither settled nor known to
  // the server, so the mapping has to cope with several empty columns at once.
  const ChangeIousTableData iou{.id = "i1", .storeId = "s1", .customerId = std::nullopt, .customerName = "Awa",
                                .code = "4821", .amount = 150, .issuedByEmployeeId = std::nullopt,
                                .settledByEmployeeId = std::nullopt, .status = "pending", .saleId = "sale-9",
                                .remoteId = std::nullopt, .syncStatus = "pending_create",
                                .issuedAt = TimePoint{1'700'000'000s}, .settledAt = std::nullopt};
  const ChangeIouModel c = ChangeIouModel::fromDrift(iou);
  // The code is text, not a number, unlike the amount beside it.
  EXPECT_EQ(c.code, "4821");
  EXPECT_EQ(c.amount, 150);
  EXPECT_EQ(c.saleId, std::optional<std::string>("sale-9"));
}

}  // namespace
}  // namespace qiro
