#pragma once
// Products, services and the product queries.
// Members of AppDatabase (it derives from this class).
#include "core/utils/task.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/change_notifications.h"
#include "core/storage/database/tables.h"

namespace qiro {

class AppDatabase;

class ProductQueries {
 public:
  // Inserts the product in insert-or-replace mode (absent columns take their
  // defaults, not the old row's values), then, when the companion carries
  // id, store and quantity, brings the product's ledger to that count.
  Task<> insertProduct(LocalProductsCompanion product);

  Task<std::optional<LocalProduct>> getProduct(std::string productId);

  // The store's active products (soft-deleted ones included), most recently
  // updated first.
  Task<std::vector<LocalProduct>> getProductsForStore(std::string storeId);
  // The same list, delivered now and again after every change of local_products.
  WatchedQuery<std::vector<LocalProduct>> watchProductsForStore(
      std::string storeId, std::function<void(const std::vector<LocalProduct>&)> onData,
      std::function<void(std::exception_ptr)> onError = {});

  // Writes exactly the companion's present columns on the product with this
  // id; returns the number of rows changed (0 or 1).
  Task<int> updateProductFields(std::string productId, LocalProductsCompanion changes);

  // Every product row of the store: active, inactive and deleted.
  Task<std::int64_t> countProductsForStore(std::string storeId);

  // Writes pulled products (insert-or-replace, one transaction), then brings
  // each product's ledger to its pulled count, in list order.
  Task<> syncProducts(std::vector<LocalProduct> products);

  // Points everything that refers to the old product id at the new one, in
  // one transaction (joining the caller's): the rows of every table that
  // holds product ids, the stock history, and the queued and parked sync
  // entries (local id and payload text). A table whose rows cannot move (a
  // key of the new id already taken) stays as it was; the rest still move.
  // The product row itself is the caller's to re-key. Equal ids do nothing.
  Task<> remapProductId(std::string oldId, std::string newId);

 private:
  AppDatabase& db();
};

}  // namespace qiro
