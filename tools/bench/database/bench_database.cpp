// The typed layer against raw SQLite prepared statements doing the same work
// in the same run: inserting 10,000 products in one transaction, and re-running
// a watched select of those 10,000 products after a notifying write. Prints
// the ratio typed / raw for each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

#include "bench_support.h"
#include "core/storage/database/app_database.h"

namespace {

using namespace qiro;

// Both select benchmarks check their result against this count, so it is also the number of rows
// fill must leave.
constexpr int kRows = 10'000;

struct Fixture : bench::DatabasePair {
  // Goes through the raw connection, past the typed layer.
  void clear() { sqlite3_exec(raw, "DELETE FROM local_products", nullptr, nullptr, nullptr); }
};

// Built on first use, which is inside a benchmark and so after main has made the application
// object. All benchmarks share this one database.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The values depend on i alone, so the typed and raw inserts write identical rows. Product 123
// costs 1,123, sells at 1,623 and has quantity 123 % 50 = 23.
LocalProductsCompanion product(int i) {
  const TimePoint t{std::chrono::seconds{1'700'000'000 + i}};
  return LocalProductsCompanion{.id = "product-" + std::to_string(i), .storeId = "store-1",
                                .customName = "Product number " + std::to_string(i), .costPrice = 1000 + i,
                                .sellingPrice = 1500 + i, .quantity = i % 50, .category = "phones",
                                .syncStatus = "pending_create", .createdAt = t, .updatedAt = t};
}

// The typed layer's inserts of every product, in one transaction.
void insertTyped(Fixture& f) {
  // The lambda is a coroutine that reaches f through its captures. waitFor blocks within the same
  // expression, so the closure and f outlive it.
  QCoro::waitFor(f.db->transaction([&]() -> Task<> {
    for (int i = 0; i < kRows; ++i) {
      // A named local, so the row stays alive in the coroutine's frame until the awaited insert is
      // done.
      const auto row = product(i);
      co_await f.db->insert(row);
    }
  }));
}

// Times `insertAll` on an empty table at every iteration.
template <class F>
void timeOnEmptyTable(benchmark::State& state, F&& insertAll) {
  auto& f = fixture();
  for (auto _ : state) {
    // Each iteration inserts the same ids, so the previous rows have to go first. The delete is
    // kept off the clock.
    state.PauseTiming();
    f.clear();
    state.ResumeTiming();
    insertAll(f);
  }
}

// Same loop and same table state as RawInsert, so the two differ only in how the rows are written.
void TypedInsert(benchmark::State& state) { timeOnEmptyTable(state, insertTyped); }

// Begin, prepare, finalize and commit all fall inside the timed part, once per 10,000 rows.
void RawInsert(benchmark::State& state) {
  timeOnEmptyTable(state, [](Fixture& f) {
    sqlite3_stmt* s = nullptr;
    sqlite3_exec(f.raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(f.raw,
                       "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                       "category, sync_status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const auto p = product(i);  // the same values, built the same way
      // A statement that has been stepped takes no new bindings until it is reset. On the first
      // pass there is nothing to undo.
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, p.id.value().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, p.storeId.value().c_str(), -1, SQLITE_TRANSIENT);
      // The name and the category may be NULL in the table, so their value is itself an optional,
      // hence the arrow.
      sqlite3_bind_text(s, 3, p.customName.value()->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 4, p.costPrice.value());
      sqlite3_bind_int64(s, 5, p.sellingPrice.value());
      sqlite3_bind_int64(s, 6, p.quantity.value());
      sqlite3_bind_text(s, 7, p.category.value()->c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 8, p.syncStatus.value().c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(s, 9, db::toUnixSeconds(p.createdAt.value()));
      sqlite3_bind_int64(s, 10, db::toUnixSeconds(p.updatedAt.value()));
      sqlite3_step(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(f.raw, "COMMIT", nullptr, nullptr, nullptr);
  });
}

// Leaves exactly kRows products whatever earlier benchmarks left behind, so the select benchmarks
// do not depend on the order of running. The checkpoint comes last because the inserts are what
// fill the log.
void fill(Fixture& f) {
  f.clear();
  insertTyped(f);
  // Both runs read from the database file, not from a long write-ahead log.
  sqlite3_exec(f.raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void WatchedSelectRerun(benchmark::State& state) {
  auto& f = fixture();
  fill(f);
  const auto& products = AppDatabase::localProducts;
  // Declared before the watch, whose callback writes to them by reference, so they outlive it.
  std::size_t delivered = 0, runs = 0;
  auto watch = f.db->watch(products, {.where = products.storeId.equals("store-1"), .orderBy = {products.id.asc()}},
                           [&](const std::vector<LocalProduct>& rows) {
                             delivered = rows.size();
                             ++runs;
                           });
  for (auto _ : state) {
    // Read before the write, so a delivery that arrives during waitFor also ends the loop below.
    const auto before = runs;
    // A notifying write that changes nothing, then the re-run it causes.
    const LocalProductsCompanion touch{.quantity = 0};
    QCoro::waitFor(f.db->update(touch, products.id.equals("none")));
    while (runs == before) QCoreApplication::processEvents();
  }
  // Marks the benchmark as failed instead of letting a time for too few or too many rows be
  // reported.
  if (delivered != kRows) state.SkipWithError("wrong row count");
}

// Reads columns by position, 0 to 22, in the order of the SELECT in RawSelectRerun. A column added
// or moved there has to be changed here too.
LocalProduct rawRow(sqlite3_stmt* s) {
  auto text = [&](int i) { return bench::columnText(s, i); };
  auto optText = [&](int i) -> std::optional<std::string> {
    // Keeps NULL apart from an empty string. The type is asked before the text is read, as a
    // conversion could change the answer.
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    return text(i);
  };
  auto optInt = [&](int i) -> std::optional<std::int64_t> {
    // sqlite3_column_int64 gives 0 for NULL, so without this test a missing price would look like
    // a price of 0.
    if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(s, i);
  };
  auto time = [&](int i) { return TimePoint{std::chrono::seconds{sqlite3_column_int64(s, i)}}; };
  LocalProduct p;
  p.id = text(0);
  p.storeId = text(1);
  p.globalProductId = optText(2);
  p.customName = optText(3);
  p.minPrice = optInt(4);
  p.costPrice = sqlite3_column_int64(s, 5);
  p.sellingPrice = sqlite3_column_int64(s, 6);
  p.quantity = sqlite3_column_int64(s, 7);
  p.lowStockThreshold = sqlite3_column_int64(s, 8);
  p.tracksStock = sqlite3_column_int64(s, 9) != 0;
  p.category = optText(10);
  p.unit = optText(11);
  p.globalNameEn = optText(12);
  p.globalNameFr = optText(13);
  p.imageUrl = optText(14);
  p.imagePublicId = optText(15);
  p.expiryDate = optText(16);
  p.isActive = sqlite3_column_int64(s, 17) != 0;
  p.remoteId = optText(18);
  p.syncStatus = text(19);
  // Stays unset for a product that was not deleted, rather than becoming the time zero.
  if (auto d = optInt(20)) p.deletedAt = TimePoint{std::chrono::seconds{*d}};
  p.createdAt = time(21);
  p.updatedAt = time(22);
  return p;
}

// Does the work of WatchedSelectRerun by hand: a write that matches no row, then the full select
// turned into LocalProduct values.
void RawSelectRerun(benchmark::State& state) {
  auto& f = fixture();
  fill(f);
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(f.raw, "UPDATE local_products SET quantity = ? WHERE id = ?", -1, &update, nullptr);
  sqlite3_prepare_v2(f.raw,
                     "SELECT id, store_id, global_product_id, custom_name, min_price, cost_price, selling_price, "
                     "quantity, low_stock_threshold, tracks_stock, category, unit, global_name_en, global_name_fr, "
                     "image_url, image_public_id, expiry_date, is_active, remote_id, sync_status, deleted_at, "
                     "created_at, updated_at FROM local_products WHERE store_id = ? ORDER BY id ASC",
                     -1, &select, nullptr);
  std::size_t delivered = 0;
  for (auto _ : state) {
    sqlite3_reset(update);
    sqlite3_bind_int64(update, 1, 0);
    // The literal lives as long as the program, so SQLite can keep the pointer without copying the
    // text.
    sqlite3_bind_text(update, 2, "none", -1, SQLITE_STATIC);
    sqlite3_step(update);
    sqlite3_reset(select);
    sqlite3_bind_text(select, 1, "store-1", -1, SQLITE_STATIC);
    // A new vector every iteration, so the cost of building and freeing the rows is part of the
    // time.
    std::vector<LocalProduct> rows;
    rows.reserve(kRows);  // the baseline knows the count beforehand
    while (sqlite3_step(select) == SQLITE_ROW) rows.push_back(rawRow(select));
    delivered = rows.size();
    // Keeps the compiler from dropping rows that nothing else reads.
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(update);
  sqlite3_finalize(select);
  if (delivered != kRows) state.SkipWithError("wrong row count");
}

BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(TypedInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSelectRerun)->Unit(benchmark::kMillisecond);
BENCHMARK(WatchedSelectRerun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Made before any benchmark runs, since the typed ones wait by processing events.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names must match the functions registered with BENCHMARK, so renaming one means changing
  // it here. Typed comes first: 30 ms against 20 ms is a ratio of 1.50.
  reporter.printRatio("TypedInsert", "RawInsert", " (target: at most 1.50)");
  reporter.printRatio("WatchedSelectRerun", "RawSelectRerun", " (target: at most 1.50)");
  return 0;
}
