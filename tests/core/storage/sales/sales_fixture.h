#pragma once
// Shared set-up of the sales suites: the database fixture in fake time, row
// builders for sales, lines, products and expenses, and a plain connection to
// look at what the layer wrote.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/database_fixture.h"
#include "core/utils/clock.h"

namespace qiro::test {

// 2023-11-14 22:13:20 UTC, the fake clock's start.
inline constexpr std::int64_t kNowSeconds = 1'700'000'000;

inline TimePoint atSeconds(std::int64_t s) { return TimePoint{std::chrono::seconds{s}}; }

inline LocalSalesCompanion saleRow(const std::string& id, const std::string& storeId, std::int64_t recordedAt,
                                   std::int64_t grandTotal = 1000, const std::string& paymentMethod = "cash") {
  return LocalSalesCompanion{.id = id,
                             .storeId = storeId,
                             .subtotal = grandTotal,
                             .grandTotal = grandTotal,
                             .paymentMethod = paymentMethod,
                             .syncStatus = std::string("pending_create"),
                             .recordedAt = atSeconds(recordedAt)};
}

// A product line; `productId` "" makes a service line.
inline LocalSaleItemsCompanion lineRow(const std::string& saleId, const std::string& productId, std::int64_t quantity,
                                       std::int64_t unitPrice = 500, std::int64_t costPrice = 0,
                                       const std::string& key = "") {
  LocalSaleItemsCompanion line{.id = saleId + "_" + (key.empty() ? productId : key),
                               .saleId = saleId,
                               .productId = productId,
                               .productName = productId.empty() ? "Service" : "Product " + productId,
                               .quantity = quantity,
                               .unitPrice = unitPrice,
                               .costPrice = costPrice,
                               .totalPrice = unitPrice * quantity};
  if (productId.empty()) line.itemType = std::string("service");
  return line;
}

inline LocalProductsCompanion productRow(const std::string& id, const std::string& storeId, std::int64_t quantity,
                                         std::int64_t costPrice = 0) {
  return LocalProductsCompanion{.id = id,
                                .storeId = storeId,
                                .customName = "Product " + id,
                                .costPrice = costPrice,
                                .sellingPrice = costPrice + 500,
                                .quantity = quantity};
}

class SalesTest : public DatabaseTest {
 protected:
  SalesTest() : scoped_(fakeClock) {}

  // A plain connection on the same file (opened after the layer created it).
  RawDb& raw() {
    db();
    if (!raw_) raw_ = std::make_unique<RawDb>(file());
    return *raw_;
  }

  void addProduct(const std::string& id, const std::string& storeId, std::int64_t quantity,
                  std::int64_t costPrice = 0) {
    const auto row = productRow(id, storeId, quantity, costPrice);
    await(db().insert(row));
  }
  std::int64_t quantityOf(const std::string& productId) {
    const auto& products = AppDatabase::localProducts;
    const auto row = await(db().selectSingle(products, products.id.equals(productId)));
    return row ? row->quantity : -1;
  }
  std::vector<std::string> queueIds() { return raw().strings("SELECT id FROM sync_queue ORDER BY rowid"); }
  // The queue entry as "entity operation local-id status created-at payload"; "" when there is none.
  // The queue entry's columns by name (empty when there is none).
  std::map<std::string, std::string> queued(const std::string& id) {
    const auto& queue = AppDatabase::syncQueue;
    const auto e = await(db().selectSingle(queue, queue.id.equals(id)));
    if (!e) return {};
    return {{"entity_type", e->entityType}, {"operation", e->operation}, {"local_id", e->localId},
            {"status", e->status}, {"created_at", std::to_string(db::toUnixSeconds(e->createdAt))},
            {"payload", e->payload}};
  }
  void recordSale(const std::string& id, const std::string& storeId, std::int64_t recordedAt,
                  std::int64_t grandTotal = 1000, const std::string& method = "cash") {
    const auto sale = saleRow(id, storeId, recordedAt, grandTotal, method);
    await(db().sales().recordLocalSale(sale, {}));
  }

  FakeClock fakeClock{atSeconds(kNowSeconds)};

 private:
  ScopedClock scoped_;
  std::unique_ptr<RawDb> raw_;
};

}  // namespace qiro::test
