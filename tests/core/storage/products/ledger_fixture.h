#pragma once
// A database with fake time and a few helpers to write products and read the
// stock ledger back through a plain connection.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/storage/database/database_fixture.h"
#include "core/utils/clock.h"

namespace qiro::test {

class LedgerTest : public DatabaseTest {
 protected:
  static constexpr std::int64_t kStartMillis = 1'700'000'000'123;
  static constexpr std::int64_t kStartSeconds = kStartMillis / 1000;

  FakeClock fakeClock{TimePoint{std::chrono::milliseconds{kStartMillis}}};
  ScopedClock scopedClock{fakeClock};

  // A plain connection on the (opened) database file.
  RawDb raw() {
    db();
    return RawDb(file());
  }

  // A product row written directly, without any ledger movement.
  void putProduct(const std::string& id, std::int64_t quantity, const std::string& store = "s1") {
    const LocalProductsCompanion row{.id = id, .storeId = store, .costPrice = 100, .sellingPrice = 150,
                                     .quantity = quantity, .updatedAt = TimePoint{std::chrono::seconds{1}}};
    await(db().insert(row));
  }
  // A ledger row written directly (synced, so never queued).
  void putMovement(const std::string& id, const std::string& productId, std::int64_t delta,
                   const std::string& reason = "sale") {
    await(db().customStatement(
        "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at, sync_status) "
        "VALUES (?, 's1', ?, ?, ?, 1, 'synced')",
        {id, productId, static_cast<long long>(delta), reason}));
  }

  std::int64_t quantityOf(const std::string& productId) {
    return raw().scalar("SELECT quantity FROM local_products WHERE id = '" + productId + "'");
  }
  std::int64_t balanceOf(const std::string& productId) { return await(db().products().ledgerBalance(productId)); }
  // "id:delta:reason:sync_status" of the product's movements, by id.
  std::vector<std::string> movementsOf(const std::string& productId) {
    return raw().strings("SELECT id || ':' || delta || ':' || reason || ':' || sync_status FROM stock_movements "
                         "WHERE product_id = '" + productId + "' ORDER BY id");
  }
  std::vector<std::string> queueIds() { return raw().strings("SELECT id FROM sync_queue ORDER BY rowid"); }
};

}  // namespace qiro::test
