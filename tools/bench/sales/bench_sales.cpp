// Checkout throughput: 1,000 sales of 5 lines each, every sale one
// transaction that writes the sale, its lines, its queue entry and one stock
// movement (row, count update, queue entry) per product; against raw SQLite
// prepared statements running the same statements with the same values in the
// same run. Prints sales per second for both and the ratio ours / raw.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"

namespace {

using namespace qiro;

// Each commit waits for the disk (7 ms on the development machine), for
// both ways alike: 1,000 sales, three runs of each, take well under a
// minute there, where 10,000 in four runs would take ten.
constexpr int kSales = 1'000;
constexpr int kLines = 5;
constexpr int kProducts = 50;

struct Fixture : bench::DatabasePair {
  Fixture() {
    for (int p = 0; p < kProducts; ++p) {
      const LocalProductsCompanion product{.id = productId(p), .storeId = "store-1", .costPrice = 800,
                                           .sellingPrice = 1200, .quantity = 1'000'000};
      QCoro::waitFor(db->insert(product));
    }
  }

  static std::string productId(int p) { return "product-" + std::to_string(p); }

  // Empty sales, queue and ledger, full stock, and a short write-ahead log.
  void reset() {
    sqlite3_exec(raw,
                 "DELETE FROM local_sales; DELETE FROM local_sale_items; DELETE FROM sync_queue; "
                 "DELETE FROM stock_movements; UPDATE local_products SET quantity = 1000000; "
                 "PRAGMA wal_checkpoint(TRUNCATE);",
                 nullptr, nullptr, nullptr);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// What the point of sale hands over for sale `i`: five lines of five
// different products, their quantities, and the queue payload.
SaleCheckout checkout(int i) {
  const std::string saleId = "sale-" + std::to_string(i);
  const TimePoint at{std::chrono::seconds{1'700'000'000 + i}};
  SaleCheckout c{.sale = LocalSalesCompanion{.id = saleId, .storeId = "store-1", .salespersonId = std::optional<std::string>("emp-1"),
                                             .subtotal = 6000, .discountAmount = 0, .grandTotal = 6000,
                                             .paymentMethod = std::string("cash"),
                                             .syncStatus = std::string("pending_create"), .recordedAt = at}};
  for (int k = 0; k < kLines; ++k) {
    const std::string product = Fixture::productId((i * kLines + k) % kProducts);
    c.lines.push_back(LocalSaleItemsCompanion{.id = saleId + "_" + product, .saleId = saleId, .productId = product,
                                              .productName = "Product " + product, .quantity = 1 + k % 2,
                                              .unitPrice = 1200, .costPrice = 800, .totalPrice = 1200 * (1 + k % 2),
                                              .itemType = std::string("product")});
    c.stockQuantities.emplace_back(product, 1 + k % 2);
  }
  c.queuePayload["storeId"] = "store-1";
  c.queuePayload["salespersonId"] = "emp-1";
  c.queuePayload["discountAmount"] = 0;
  c.queuePayload["discountType"] = nullptr;
  c.queuePayload["belowMinAmount"] = 0;
  c.queuePayload["paymentMethod"] = "cash";
  return c;
}

Task<> checkoutAll(AppDatabase& db) {
  for (int i = 0; i < kSales; ++i) co_await db.sales().checkoutSale(checkout(i));
}

void OurCheckout(benchmark::State& state) {
  auto& f = fixture();
  const std::size_t checkpointsBefore = f.db->_waitForCheckpoints();
  bench::timeAfterReset(state, [&] { f.reset(); }, [&] { QCoro::waitFor(checkoutAll(*f.db)); });
  state.counters["checkpoints"] = static_cast<double>(f.db->_waitForCheckpoints() - checkpointsBefore);
  state.counters["log_MB"] = f.logMegabytes();
}

// The same statements through plain prepared statements.
struct RawStatements {
  sqlite3* db;
  sqlite3_stmt *sale, *line, *saleQueue, *findMovement, *movement, *count, *movementQueue;

  explicit RawStatements(sqlite3* handle) : db(handle) {
    prepare(sale,
            "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, discount_amount, grand_total, "
            "payment_method, sync_status, recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    prepare(line,
            "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
            "total_price, item_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    prepare(saleQueue,
            "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status) VALUES (?, ?, ?, ?, ?, ?) "
            "ON CONFLICT(id) DO UPDATE SET entity_type = excluded.entity_type, operation = excluded.operation, "
            "local_id = excluded.local_id, payload = excluded.payload, status = excluded.status");
    prepare(findMovement, "SELECT id FROM stock_movements WHERE id = ? LIMIT 1");
    prepare(movement,
            "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, "
            "created_by, sync_status) VALUES (?, ?, ?, NULL, ?, 'sale', ?, NULL, ?, NULL, 'pending_create')");
    prepare(count,
            "UPDATE local_products SET quantity = MAX(quantity + ?, 0), updated_at = ? WHERE id = ? AND store_id = ?");
    prepare(movementQueue,
            "INSERT OR IGNORE INTO sync_queue (id, entity_type, operation, local_id, payload, status, created_at) "
            "VALUES (?, 'stock_movement', 'create', ?, ?, 'pending', ?)");
  }
  ~RawStatements() {
    for (auto* s : {sale, line, saleQueue, findMovement, movement, count, movementQueue}) sqlite3_finalize(s);
  }
  void prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }

  static void text(sqlite3_stmt* s, int i, const std::string& v) { bench::bindText(s, i, v); }
  static void run(sqlite3_stmt* s) { bench::stepOnce(s); }

  void write(const SaleCheckout& c) {
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const auto& s = c.sale;
    const std::string& saleId = s.id.value();
    text(sale, 1, saleId);
    text(sale, 2, s.storeId.value());
    text(sale, 3, *s.salespersonId.value());
    sqlite3_bind_int64(sale, 4, s.subtotal.value());
    sqlite3_bind_int64(sale, 5, s.discountAmount.value());
    sqlite3_bind_int64(sale, 6, s.grandTotal.value());
    text(sale, 7, s.paymentMethod.value());
    text(sale, 8, s.syncStatus.value());
    sqlite3_bind_int64(sale, 9, db::toUnixSeconds(s.recordedAt.value()));
    run(sale);
    for (const auto& l : c.lines) {
      text(line, 1, l.id.value());
      text(line, 2, l.saleId.value());
      text(line, 3, l.productId.value());
      text(line, 4, l.productName.value());
      sqlite3_bind_int64(line, 5, l.quantity.value());
      sqlite3_bind_int64(line, 6, l.unitPrice.value());
      sqlite3_bind_int64(line, 7, l.costPrice.value());
      sqlite3_bind_int64(line, 8, l.totalPrice.value());
      text(line, 9, l.itemType.value());
      run(line);
    }
    text(saleQueue, 1, "sync_" + saleId);
    text(saleQueue, 2, "sale");
    text(saleQueue, 3, "create");
    text(saleQueue, 4, saleId);
    text(saleQueue, 5, json::dump(c.queuePayload));
    text(saleQueue, 6, "pending");
    run(saleQueue);
    const auto nowMillis = qiro::clock().nowMillis();
    for (const auto& [product, quantity] : c.stockQuantities) {
      const std::string id = "sale_" + saleId + "_" + product;
      text(findMovement, 1, id);
      const bool exists = sqlite3_step(findMovement) == SQLITE_ROW;
      sqlite3_reset(findMovement);
      if (exists) continue;
      text(movement, 1, id);
      text(movement, 2, s.storeId.value());
      text(movement, 3, product);
      sqlite3_bind_int64(movement, 4, -quantity);
      text(movement, 5, saleId);
      sqlite3_bind_int64(movement, 6, nowMillis);
      run(movement);
      sqlite3_bind_int64(count, 1, -quantity);
      sqlite3_bind_int64(count, 2, qiro::clock().nowSeconds());
      text(count, 3, product);
      text(count, 4, s.storeId.value());
      run(count);
      Json payload = Json::object();
      payload["storeId"] = s.storeId.value();
      text(movementQueue, 1, "stock_movement_" + id);
      text(movementQueue, 2, id);
      text(movementQueue, 3, json::dump(payload));
      sqlite3_bind_int64(movementQueue, 4, qiro::clock().nowSeconds());
      run(movementQueue);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

void RawCheckout(benchmark::State& state) {
  auto& f = fixture();
  RawStatements statements(f.raw);
  bench::timeAfterReset(state, [&] { f.reset(); }, [&] {
    for (int i = 0; i < kSales; ++i) statements.write(checkout(i));  // the same values, built the same way
  });
  state.counters["log_MB"] = f.logMegabytes();
}

// Commits wait for the disk, so wall-clock time is what counts. The runs of
// the two alternate in random order and the best run of each is compared, so
// that other work on the machine weighs on both alike.
BENCHMARK(RawCheckout)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(OurCheckout)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return qiro::bench::runCheckoutAgainstRaw(argc, argv, kSales); }
