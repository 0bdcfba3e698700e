#pragma once
// The category and attribute values of one product (table
// product_attributes, one row per product, not cached). A save writes the
// row, queues "product_attributes_" + product id (operation "update",
// payload {storeId}; a later save replaces a pending entry) and asks the
// sync worker for a pass. The worker sends the values once the product has
// its server id. Database errors reach the caller.
#include "core/utils/task.h"

#include <functional>
#include <optional>
#include <string>

#include "core/storage/database/records/local_rows.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class ProductAttributesRepository {
 public:
  ProductAttributesRepository(AppDatabase& db, std::function<void()> requestSync);

  // None when the product has no stored row; stored values that are not an
  // object read as an empty map.
  Task<std::optional<ProductAttributes>> forProduct(std::string productId);
  // Stores the values unchanged (callers pass the form's values, which leave
  // out empty entries) with the category, which may be absent.
  Task<> save(std::optional<std::string> categoryId, std::string productId, std::string storeId, Json values);
  // The row and its queue entry only, without asking for a sync pass: for a
  // caller that writes them inside its own transaction and asks after the
  // commit.
  Task<> write(std::optional<std::string> categoryId, std::string productId, std::string storeId, Json values);

 private:
  AppDatabase& db_;
  std::function<void()> requestSync_;
};

}  // namespace qiro
