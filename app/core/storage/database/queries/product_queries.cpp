/*
 * Stores and reads local product rows and keeps what hangs on them in step. Both insert paths
 * write the row first and then call seedOpeningBalance, so the stock ledger is brought to the
 * count that was just stored. The one-shot list and the watched list share one filter and order.
 * remapProductId walks two constant tables of names to move references from one product id to
 * another inside a single transaction.
 */
#include "core/storage/database/queries/product_queries.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"

namespace qiro {

namespace {

// Both names are pasted straight into the SQL text, since a table or column name cannot be a bound
// argument. Keep the entries compile-time constants. A new table that stores product ids needs its
// own entry here, or its rows keep the old id after a remap.
struct ProductReference {
  std::string_view table;
  std::string_view column;
};

// Every column that holds a local product id, besides the product row itself.
constexpr std::array kProductReferences{
    ProductReference{"product_attributes", "product_id"},
    ProductReference{"product_units", "product_id"},
    ProductReference{"device_passports", "product_id"},
    ProductReference{"stock_movements", "product_id"},
    ProductReference{"local_sale_items", "product_id"},
    ProductReference{"local_service_job_items", "product_id"},
    ProductReference{"pending_photo_uploads", "product_id"},
    ProductReference{"invoice_items", "product_id"},
    ProductReference{"voice_draft_lines", "matched_product_id"},
    ProductReference{"stock_history", "product_id"},
    // Queued and parked uploads name the product by local id.
    ProductReference{"sync_queue", "local_id"},
    ProductReference{"sync_dead_letter", "local_id"},
};

// Uploads whose JSON payload text may mention the product id.
constexpr std::array<std::string_view, 2> kPayloadTables{"sync_queue", "sync_dead_letter"};

// Used by getProductsForStore and watchProductsForStore, so a change of filter or order reaches
// both lists together.
SelectSpec storeProducts(const std::string& storeId) {
  const auto& t = AppDatabase::localProducts;
  return SelectSpec{.where = t.storeId.equals(storeId) && t.isActive.equals(true), .orderBy = {t.updatedAt.desc()}};
}

}  // namespace

// The unchecked downcast holds only while the object really is the base part of an AppDatabase; a
// ProductQueries created alone would make it undefined behaviour.
AppDatabase& ProductQueries::db() { return static_cast<AppDatabase&>(*this); }

Task<> ProductQueries::insertProduct(LocalProductsCompanion product) {
  auto& d = db();
  co_await d.insert(product, InsertMode::InsertOrReplace);
  // Seeding needs all three values, and value() is read only after present() says so. A companion
  // lacking one of them still writes its row but leaves the ledger alone.
  if (product.id.present() && product.storeId.present() && product.quantity.present()) {
    co_await d.seedOpeningBalance(product.id.value(), product.quantity.value(), product.storeId.value());
  }
}

Task<std::optional<LocalProduct>> ProductQueries::getProduct(std::string productId) {
  Expr where = AppDatabase::localProducts.id.equals(productId);
  co_return co_await db().selectSingle(AppDatabase::localProducts, std::move(where));
}

Task<std::vector<LocalProduct>> ProductQueries::getProductsForStore(std::string storeId) {
  SelectSpec spec = storeProducts(storeId);
  co_return co_await db().select(AppDatabase::localProducts, std::move(spec));
}

WatchedQuery<std::vector<LocalProduct>> ProductQueries::watchProductsForStore(
    std::string storeId, std::function<void(const std::vector<LocalProduct>&)> onData,
    std::function<void(std::exception_ptr)> onError) {
  return db().watch(AppDatabase::localProducts, storeProducts(storeId), std::move(onData), std::move(onError));
}

Task<int> ProductQueries::updateProductFields(std::string productId, LocalProductsCompanion changes) {
  Expr where = AppDatabase::localProducts.id.equals(productId);
  co_return co_await db().update(changes, std::move(where));
}

Task<std::int64_t> ProductQueries::countProductsForStore(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db().customSelect("SELECT COUNT(*) AS c FROM local_products WHERE store_id = ?", args);
  co_return rows.empty() ? 0 : rows.front().readOptionalInt("c").value_or(0);
}

Task<> ProductQueries::syncProducts(std::vector<LocalProduct> products) {
  // The lambda refers to this coroutine's own locals and parameter. They outlive it because the
  // transaction is awaited here, not started and left running.
  auto& d = db();
  std::function<Task<>()> batch = [&]() -> Task<> {
    for (const auto& product : products) co_await d.insert(product, InsertMode::InsertOrReplace);
  };
  co_await d.transaction(std::move(batch));
  // Reached only when the transaction succeeded; a failed insert throws past this loop. If an id
  // occurs twice, the later entry wins in the table and is also seeded last, so row and ledger
  // follow the same entry.
  for (const auto& product : products) {
    co_await d.seedOpeningBalance(product.id, product.quantity, product.storeId);
  }
}

Task<> ProductQueries::remapProductId(std::string oldId, std::string newId) {
  if (oldId == newId) co_return;
  auto& d = db();
  // Each statement on its own: a table that refuses the move (its key for the
  // new id already taken) stays as it was while the others still move.
  std::function<Task<>()> body = [&]() -> Task<> {
    // Bound in the order of the placeholders: SET takes the new id, WHERE the old one. Moving p1
    // to p9 gives "SET product_id = 'p9' WHERE product_id = 'p1'".
    const SqlArgs ids{newId, oldId};
    for (const auto& ref : kProductReferences) {
      std::string sql = "UPDATE " + std::string(ref.table) + " SET " + std::string(ref.column) + " = ? WHERE " +
                        std::string(ref.column) + " = ?";
      co_await d._safeSql2(std::move(sql), ids);
    }
    // REPLACE takes the old id and then the new one, the reverse of the list above; the third
    // value feeds instr, which yields 0 for a payload without the old id, so such rows are not
    // rewritten.
    const SqlArgs texts{oldId, newId, oldId};
    for (const auto table : kPayloadTables) {
      std::string sql =
          "UPDATE " + std::string(table) + " SET payload = REPLACE(payload, ?, ?) WHERE instr(payload, ?) > 0";
      co_await d._safeSql2(std::move(sql), texts);
    }
  };
  co_await d.transaction(std::move(body));
}

}  // namespace qiro
