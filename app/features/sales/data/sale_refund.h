#pragma once
// The full refund of a sale, recorded on the device first. One transaction
// holds the refund row, with restock one "refund" movement per product of the
// sale (quantities summed; service lines left out) and the sale's handset
// units back in stock (noted on the refund row), the settlement of the sale's
// open credits and the refund's queue entry: all of it is stored or none.
//
// Refund id: "refund_" + the start time in microseconds since the epoch + "_"
// + the sale id from its seventh character on (empty for six or fewer).
#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/database/tables.h"
#include "core/utils/clock.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
class ProductUnitRepository;
}  // namespace qiro

namespace qiro::sales {

std::string refundIdFor(TimePoint startedAt, const std::string& saleId);

struct RefundRequest {
  LocalSale sale;
  std::string storeId;
  std::string storeName;
  std::optional<std::string> reason;  // trimmed; blank counts as none
  bool restock = true;
};

enum class RefundOutcome {
  Refunded,         // everything was written
  AlreadyRefunded,  // the sale had a full refund: nothing written
};

// Database failures are thrown.
Task<RefundOutcome> refundSale(AppDatabase& db, ProductUnitRepository* units, RefundRequest request,
                               TimePoint* refundedAtOut = nullptr);

}  // namespace qiro::sales
