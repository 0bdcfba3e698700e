// Checkout as the point of sale runs it: 2,000 carts of five lines (two
// stock-tracked products, one handset unit, one service, one untracked
// product), each recorded by the cart book in one transaction (sale, lines,
// queue entry, one movement per tracked product with its count update and
// queue entry, the unit marked sold with its queue entry), against raw
// SQLite prepared statements writing the same rows in the same run. Prints
// sales per second for both and the ratio ours / raw.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/clock.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/pos/data/cart_book.h"

namespace {

using namespace qiro;

// reset() seeds one handset unit per sale, so this number sets both the length of a run and the
// stock of units.
constexpr int kSales = 2'000;

// The base class opens the database before the members below are initialised from *db. `passports`
// has to stay declared ahead of `units`, which takes it in its constructor.
struct Fixture : bench::DatabasePair {
  DevicePassportRepository passports{*db};
  ProductUnitRepository units{*db, passports, [] {}};

  Fixture() {
    for (const char* id : {"tracked-a", "tracked-b", "phone"}) {
      const LocalProductsCompanion p{.id = std::string(id), .storeId = "store-1", .costPrice = 800,
                                     .sellingPrice = 1200, .quantity = 1'000'000, .tracksStock = true};
      QCoro::waitFor(db->products().insertProduct(p));
    }
    // Untracked, so its quantity of 0 does not matter to the raw writer, which records no movement
    // or count for it.
    const LocalProductsCompanion loose{.id = std::string("loose"), .storeId = "store-1", .costPrice = 100,
                                       .sellingPrice = 300, .quantity = 0, .tracksStock = false};
    QCoro::waitFor(db->products().insertProduct(loose));
  }

  // Empty sales, queue and ledger, full stock, every unit in stock again.
  void reset() {
    // Sale ids repeat from sale-0 in each run, so old rows must go: a leftover movement would make
    // the raw writer skip that product's stock update. The checkpoint comes after the deletes,
    // moving them into the database file and emptying the log, so that a run does not inherit the
    // log of the one before.
    sqlite3_exec(raw,
                 "DELETE FROM local_sales; DELETE FROM local_sale_items; DELETE FROM sync_queue; "
                 "DELETE FROM stock_movements; DELETE FROM product_units; "
                 "UPDATE local_products SET quantity = 1000000 WHERE tracks_stock = 1; "
                 "PRAGMA wal_checkpoint(TRUNCATE);",
                 nullptr, nullptr, nullptr);
    // One transaction around all 2,000 inserts saves a commit for each unit.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* unit = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO product_units (id, product_id, store_id, cost_price, selling_price, status, "
                       "created_at, updated_at) VALUES (?, 'phone', 'store-1', 60000, 90000, 'in_stock', 1, 1)",
                       -1, &unit, nullptr);
    for (int i = 0; i < kSales; ++i) {
      const std::string id = unitId(i);
      sqlite3_bind_text(unit, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      sqlite3_step(unit);
      sqlite3_reset(unit);
    }
    sqlite3_finalize(unit);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }

  // Shared by reset() and cartOf(), so that sale 7 finds unit-7 in stock.
  static std::string unitId(int i) { return "unit-" + std::to_string(i); }
};

// Built on the first call, which comes from a running benchmark and so after main has created the
// application object. Both benchmarks then share one database.
Fixture& fixture() {
  static Fixture f;
  return f;
}

pos::CartLine line(std::string product, std::int64_t price, std::int64_t quantity, bool tracks) {
  pos::CartLine l;
  l.productId = std::move(product);
  l.name = "Item " + l.productId;
  l.unitPrice = price;
  l.quantity = quantity;
  l.maxQuantity = 99;
  l.tracksStock = tracks;
  return l;
}

// The cart of sale `i`.
pos::Cart cartOf(int i) {
  pos::Cart cart;
  cart.lines.push_back(line("tracked-a", 1200, 2, true));
  // A tracked line that also names a unit, so the raw writer gives it a stock movement under
  // "phone" as well as a unit update. Its cost is the unit's 60,000, not the product's 800.
  pos::CartLine phone = line("phone", 90000, 1, true);
  phone.unitId = Fixture::unitId(i);
  phone.unitCostPrice = 60000;
  cart.lines.push_back(phone);
  pos::CartLine service;
  service.name = "Repair";
  service.unitPrice = 5000;
  service.itemType = pos::CartItemType::Service;
  service.tracksStock = false;
  service.storeServiceId = "svc-1";
  cart.lines.push_back(service);
  cart.lines.push_back(line("loose", 300, 3, false));
  cart.lines.push_back(line("tracked-b", 1200, 1, true));
  return cart;
}

// The phone has no entry in the costs because its cart line carries the unit's own cost.
// RawStatements::write() repeats the 800 and 100 by hand, so a change here is needed there too.
pos::CheckoutRequest request() {
  return pos::CheckoutRequest{.storeId = "store-1",
                              .storeName = "Store",
                              .methodId = "cash",
                              .note = std::nullopt,
                              .productCosts = {{"tracked-a", 800}, {"tracked-b", 800}, {"loose", 100}}};
}

// Sales run strictly one after another, each awaited before the next cart is filled. A failed
// checkout is reported on stderr and the loop goes on, so the printed rate only stands for 2,000
// sales when no such message appears.
Task<> checkoutAll(Fixture& f) {
  pos::CartBook book;
  for (int i = 0; i < kSales; ++i) {
    book.cartFor("store-1") = cartOf(i);
    const int n = i;
    // The id matches the one the raw writer builds for the same index, which keeps the keys of
    // both sides equal in length and order.
    pos::CheckoutServices services{.db = f.db.get(), .units = &f.units, .secure = nullptr, .requestSync = {},
                                   .newSaleId = [n] { return "sale-" + std::to_string(n); }};
    const auto done = co_await book.checkout(request(), std::move(services));
    if (!done) std::fprintf(stderr, "checkout %d failed: %s\n", i, done.error().message.c_str());
  }
}

void OurCheckout(benchmark::State& state) {
  auto& f = fixture();
  bench::timeAfterReset(state, [&] { f.reset(); }, [&] { QCoro::waitFor(checkoutAll(f)); });
}

// The same rows through plain prepared statements.
struct RawStatements {
  // Borrowed from the fixture, which closes it; the statements below are owned here and finalised
  // by the destructor.
  sqlite3* db;
  sqlite3_stmt *sale, *line, *queue, *findMovement, *movement, *count, *findUnit, *unit;

  explicit RawStatements(sqlite3* handle) : db(handle) {
    // Only the question marks are numbered, not the columns: the literals between them are
    // skipped, so the grand total is parameter 4 and the time parameter 5.
    prepare(sale,
            "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, discount_amount, discount_type, "
            "grand_total, customer_name, payment_method, payment_note, below_min_amount, sync_status, recorded_at) "
            "VALUES (?, ?, NULL, ?, 0, 'percent', ?, NULL, 'cash', NULL, 0, 'pending_create', ?)");
    prepare(line,
            "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
            "total_price, store_service_id, item_type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // On a repeated id the entry is overwritten but keeps its attempts and created_at. Within a
    // run all ids differ, so after a reset this path is not taken.
    prepare(queue,
            "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, created_at) "
            "VALUES (?, ?, ?, ?, ?, 'pending', 0, ?) ON CONFLICT(id) DO UPDATE SET entity_type = excluded.entity_type, "
            "operation = excluded.operation, local_id = excluded.local_id, payload = excluded.payload, "
            "status = excluded.status");
    prepare(findMovement, "SELECT id FROM stock_movements WHERE id = ? LIMIT 1");
    prepare(movement,
            "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, "
            "created_by, sync_status) VALUES (?, ?, ?, NULL, ?, 'sale', ?, NULL, ?, NULL, 'pending_create')");
    // The change is added and the result held at zero or above: 1,000,000 with -2 gives 999,998. A
    // run takes at most 4,000 from one product, so the floor is not reached.
    prepare(count,
            "UPDATE local_products SET quantity = MAX(quantity + ?, 0), updated_at = ? WHERE id = ? AND store_id = ?");
    prepare(findUnit, "SELECT * FROM product_units WHERE id = ?");
    prepare(unit,
            "UPDATE product_units SET status = 'sold', sold_sale_id = ?, sync_status = 'pending_update', "
            "updated_at = ? WHERE id = ?");
  }
  ~RawStatements() {
    for (auto* s : {sale, line, queue, findMovement, movement, count, findUnit, unit}) sqlite3_finalize(s);
  }
  void prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  static void text(sqlite3_stmt* s, int i, const std::string& v) { bench::bindText(s, i, v); }
  static void step(sqlite3_stmt* s) { bench::stepOnce(s); }
  // `entity` and `operation` are bound without a copy, and a reset keeps bindings, so both
  // pointers must stay valid until the next call. The callers pass string literals. The other
  // texts are copied.
  void enqueue(const std::string& id, const char* entity, const char* operation, const std::string& local,
               const std::string& payload) {
    text(queue, 1, id);
    sqlite3_bind_text(queue, 2, entity, -1, SQLITE_STATIC);
    sqlite3_bind_text(queue, 3, operation, -1, SQLITE_STATIC);
    text(queue, 4, local);
    text(queue, 5, payload);
    sqlite3_bind_int64(queue, 6, qiro::clock().nowSeconds());
    step(queue);
  }

  // Writes one sale in one transaction and expects the state reset() leaves. Each cart yields 1
  // sale, 5 lines, 3 movements (tracked-a, phone, tracked-b) and 5 queue entries (sale, three
  // movements, unit), plus 3 count updates and 1 unit update.
  void write(int i) {
    const pos::Cart cart = cartOf(i);  // built the same way as ours
    const std::string saleId = "sale-" + std::to_string(i);
    const std::string store = "store-1";
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    text(sale, 1, saleId);
    text(sale, 2, store);
    sqlite3_bind_int64(sale, 3, cart.subtotal());
    sqlite3_bind_int64(sale, 4, cart.grandTotal());
    sqlite3_bind_int64(sale, 5, qiro::clock().nowSeconds());
    step(sale);
    for (const auto& l : cart.lines) {
      const bool service = l.itemType == pos::CartItemType::Service;
      // The unit id wins over the service id, and that over the product id. Sale 7 gets
      // sale-7_tracked-a, sale-7_unit-7, sale-7_svc-1, sale-7_loose and sale-7_tracked-b; two
      // lines with the same key would collide.
      const std::string key = l.unitId ? *l.unitId : service ? l.storeServiceId.value_or("") : l.productId;
      text(line, 1, saleId + "_" + key);
      text(line, 2, saleId);
      text(line, 3, service ? std::string() : l.productId);
      text(line, 4, l.name);
      sqlite3_bind_int64(line, 5, l.quantity);
      sqlite3_bind_int64(line, 6, l.unitPrice);
      // A service costs 0, the phone brings its unit's 60,000, "loose" costs 100 and the other
      // products 800.
      sqlite3_bind_int64(line, 7, service ? 0 : l.unitCostPrice.value_or(l.productId == "loose" ? 100 : 800));
      sqlite3_bind_int64(line, 8, l.lineTotal());
      if (service) {
        text(line, 9, *l.storeServiceId);
      } else {
        // Bindings survive a reset, so the null has to be set each time. Otherwise "loose", which
        // follows the repair in the cart, would be stored with svc-1.
        sqlite3_bind_null(line, 9);
      }
      sqlite3_bind_text(line, 10, service ? "service" : "product", -1, SQLITE_STATIC);
      step(line);
    }
    // The content hardly varies, yet it is built and dumped for each sale, so JSON work counts in
    // the raw time.
    Json payload = Json::object();
    payload["storeId"] = store;
    payload["salespersonId"] = "";
    payload["discountAmount"] = 0;
    payload["discountType"] = "percent";
    payload["belowMinAmount"] = 0;
    payload["paymentMethod"] = "cash";
    enqueue("sync_" + saleId, "sale", "create", saleId, json::dump(payload));
    for (const auto& l : cart.lines) {
      if (l.itemType == pos::CartItemType::Service || !l.tracksStock) continue;
      // Built from the product and not the unit, as in sale_sale-7_phone. If the id is already
      // stored, the whole step is skipped, so stock is not taken twice for one sale.
      const std::string id = "sale_" + saleId + "_" + l.productId;
      text(findMovement, 1, id);
      const bool exists = sqlite3_step(findMovement) == SQLITE_ROW;
      sqlite3_reset(findMovement);
      if (exists) continue;
      text(movement, 1, id);
      text(movement, 2, store);
      text(movement, 3, l.productId);
      sqlite3_bind_int64(movement, 4, -l.quantity);
      text(movement, 5, saleId);
      sqlite3_bind_int64(movement, 6, qiro::clock().nowMillis());
      step(movement);
      sqlite3_bind_int64(count, 1, -l.quantity);
      sqlite3_bind_int64(count, 2, qiro::clock().nowSeconds());
      text(count, 3, l.productId);
      text(count, 4, store);
      step(count);
      Json movementPayload = Json::object();
      movementPayload["storeId"] = store;
      enqueue("stock_movement_" + id, "stock_movement", "create", id, json::dump(movementPayload));
    }
    for (const auto& l : cart.lines) {
      if (!l.unitId) continue;
      text(findUnit, 1, *l.unitId);
      // Only whether a row exists matters; no column is read. A missing unit gets neither the
      // update nor a queue entry.
      const bool found = sqlite3_step(findUnit) == SQLITE_ROW;
      sqlite3_reset(findUnit);
      if (!found) continue;
      text(unit, 1, saleId);
      sqlite3_bind_int64(unit, 2, qiro::clock().nowMillis());
      text(unit, 3, *l.unitId);
      step(unit);
      Json unitPayload = Json::object();
      unitPayload["storeId"] = store;
      enqueue("product_unit_" + *l.unitId, "product_unit", "update", *l.unitId, json::dump(unitPayload));
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

void RawCheckout(benchmark::State& state) {
  auto& f = fixture();
  // Prepared before the timed loop starts, so parsing the SQL is not part of the result.
  RawStatements statements(f.raw);
  bench::timeAfterReset(state, [&] { f.reset(); }, [&] {
    for (int i = 0; i < kSales; ++i) statements.write(i);
  });
}

// Commits wait for the disk, so wall-clock time is what counts; the runs of
// the two alternate in random order and the best run of each is compared.
BENCHMARK(RawCheckout)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4)->UseRealTime();
// One iteration is a whole run of 2,000 sales, and four repetitions give the best time its choice.
// The reporter looks the results up by function name, so renaming either benchmark function would
// lose the ratio.
BENCHMARK(OurCheckout)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(4)->UseRealTime();

}  // namespace

// The count turns milliseconds per run into a rate: 4,000 ms for 2,000 sales prints 500 sales/s.
int main(int argc, char** argv) { return qiro::bench::runCheckoutAgainstRaw(argc, argv, kSales); }
