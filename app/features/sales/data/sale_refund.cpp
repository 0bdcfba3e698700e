/*
 * Records the refund of a whole sale, at its grand total, together with what follows from it.
 * `refundSale` writes the refund, reverses the customer credits and, if asked, puts sold units
 * back, all in one database transaction. The refund comes first because its refusal means the sale
 * was already refunded and ends the work.
 */
#include "features/sales/data/sale_refund.h"

#include <chrono>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/customer_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro::sales {

// Drops the first six characters of the sale id: "sale_12345" ends the refund id with "2345", and
// an id of six or fewer leaves nothing after the last underscore.
std::string refundIdFor(TimePoint startedAt, const std::string& saleId) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(startedAt.time_since_epoch()).count();
  return "refund_" + std::to_string(micros) + "_" + (saleId.size() <= 6 ? std::string() : saleId.substr(6));
}

Task<RefundOutcome> refundSale(AppDatabase& db, ProductUnitRepository* units, RefundRequest request,
                               TimePoint* refundedAtOut) {
  const std::string id = refundIdFor(clock().now(), request.sale.id);
  const TimePoint refundedAt = clock().now();
  // Set before the transaction, so the caller gets a time even when the outcome is
  // AlreadyRefunded.
  if (refundedAtOut) *refundedAtOut = refundedAt;
  std::optional<std::string> reason;
  if (request.reason) {
    std::string trimmed = text::trimmed(*request.reason);
    if (!trimmed.empty()) reason = std::move(trimmed);
  }
  SaleRefund refund{.amount = request.sale.grandTotal,
                    .id = id,
                    .reason = reason,
                    .refundedAt = refundedAt,
                    .restock = request.restock,
                    .saleId = request.sale.id,
                    .storeId = request.storeId};
  bool unitsBack = false;
  const bool recorded = co_await db.transaction([&]() -> Task<bool> {
    if (!co_await db.sales().refundSale(refund)) co_return false;
    co_await db.customers().reverseCreditsForSale(refund.saleId);
    if (request.restock && units) {
      const std::vector<std::string> restored =
          co_await units->putSoldUnitsBack(refundedAt, request.sale.id, request.storeId, request.storeName);
      co_await db.sales().noteRestoredUnits(refund.id, restored);
      unitsBack = !restored.empty();
    }
    co_return true;
  });
  if (!recorded) co_return RefundOutcome::AlreadyRefunded;
  // Requested after the transaction, so the sync finds the restored units already stored.
  if (unitsBack) units->requestSync();
  co_return RefundOutcome::Refunded;
}

}  // namespace qiro::sales
