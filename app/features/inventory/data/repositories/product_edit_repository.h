#pragma once
// The changes the product page makes to one product, offline first: each
// writes the product row and its upload entry in one transaction, then asks
// the upload worker for a pass (without waiting for it).
//
// Upload entries of these changes are never merged: each carries the time in
// microseconds in its id ("sync_product_" + operation + "_" + product id +
// "_" + micros), so two quick edits are two entries sent in order. Ids made
// within the same microsecond take the next free one.
//
//   change    columns written                                        entry
//   pricing   cost, selling, min (NULL when none), pending_update    update {storeId, costPrice,
//                                                                     sellingPrice[, minPrice when > 0]}
//   details   custom name, category, unit (NULL when none),          update {storeId, customName,
//             pending_update                                          category, unit} (null when none)
//   delete    deleted_at = now, pending_update                       delete {storeId}
//   restore   deleted_at = NULL, pending_update                      update {storeId, restore: true}
//
// Every change also sets updated_at = now. A restock (see `restock`) writes
// the cost (pending_update when it changes), a ledger movement, a change-log
// row and its own entries. A row with a change not uploaded yet keeps it
// through any pull that lands before the upload. The
// store id goes into the payloads as given. Database errors reach the caller
// with nothing written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/error/result.h"
#include "core/utils/clock.h"
#include "core/utils/task_fwd.h"

namespace qiro {

class AppDatabase;

struct PricingChange {
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  std::optional<std::int64_t> minPrice;  // none: the field was left empty
};

struct DetailsChange {
  std::string customName;
  std::optional<std::string> category;  // none: cleared
  std::optional<std::string> unit;      // none: cleared
};

struct RestockRequest {
  std::string storeId;
  std::string productId;
  std::int64_t quantity = 0;              // at least 1
  std::optional<std::int64_t> batchCost;  // the batch's total price, when the price changed
  std::optional<std::string> note;
};

// What a restock wrote: the product's count and cost after it.
struct RestockDone {
  std::string reference;  // "stock_" + product id + "_" + micros
  std::int64_t quantity = 0;
  std::int64_t costPrice = 0;
  TimePoint at;
};

class ProductEditRepository {
 public:
  ProductEditRepository(AppDatabase& db, std::function<void()> requestSync);

  static std::string productQueueId(std::string_view operation, std::string_view productId, std::int64_t micros);

  // Each returns the time of the change.
  Task<TimePoint> savePricing(std::string storeId, std::string productId, PricingChange change);
  Task<TimePoint> saveDetails(std::string storeId, std::string productId, DetailsChange change);
  Task<TimePoint> deleteProduct(std::string storeId, std::string productId);
  Task<TimePoint> restoreProduct(std::string storeId, std::string productId);

  // True when another product of the store, active and not deleted, has a
  // custom name equal to `name` (both trimmed) in any letter case.
  Task<bool> nameTaken(std::string storeId, std::string productId, std::string name);

  // Adds the delivered quantity. In one transaction: the cost (the average of
  // the row's cost over the row's count and the batch's unit cost, when a
  // batch cost above 0 is given), the "restock" movement "restock_" +
  // reference (which raises the count and queues itself), the change-log row
  // under the reference, the entry "sync_" + reference (entity "restock":
  // {storeId, productId, quantity[, note]}) and, when the cost changed, the
  // entry "sync_price_" + product id + "_" + micros (product update:
  // {storeId, costPrice}). Refused before anything is written: an empty
  // store id (InvalidInput), a product missing on the device (NotFound), a
  // quantity below 1 (InvalidInput).
  Task<Result<RestockDone>> restock(RestockRequest request);

 private:
  Task<TimePoint> writeDeletedFlag(std::string storeId, std::string productId, bool deleted);
  void afterCommit();

  AppDatabase& db_;
  std::function<void()> requestSync_;
};

}  // namespace qiro
