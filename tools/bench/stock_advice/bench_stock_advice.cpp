// The stock advice reads on a store of 20,000 active products (each with a
// category id) and 20,000 in-stock units: `staleStockForStore` (the 300
// newest units, each checked against the threshold) and one advisory reload
// as a keystroke starts it (product names, category ids, then the
// availability by model over the 300 newest units); against raw SQLite
// prepared statements reading the same rows into plain structs in the same
// run. Prints ms per call and the ratios ours / raw.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace {

using namespace qiro;

constexpr int kProducts = 20'000;
// As many units as products, so u % kProducts gives each product exactly one unit.
constexpr int kUnits = 20'000;
// The 64-bit type matters once this is multiplied: 199 days are 17,193,600,000 ms, more than 32
// bits hold.
constexpr std::int64_t kDayMillis = 24LL * 60 * 60 * 1000;

// Members are built in the order they are declared, after the base class: the database first, then
// passports, then units, which is handed both. Swapping the two members would pass units a
// repository that does not exist yet.
struct Fixture : bench::DatabasePair {
  DevicePassportRepository passports{*db};
  ProductUnitRepository units{*db, passports, [] {}};

  Fixture() {
    // A single transaction covers all 60,000 inserts, so the fill pays for one commit instead of
    // one per row.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* product = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                       "is_active) VALUES (?, 'store-1', ?, 80000, 99000, 1, 1)",
                       -1, &product, nullptr);
    sqlite3_stmt* attributes = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO product_attributes (product_id, store_id, category_id, attributes_json, updated_at) "
                       "VALUES (?, 'store-1', 'qiro.builtin.phones', '{}', 0)",
                       -1, &attributes, nullptr);
    for (int p = 0; p < kProducts; ++p) {
      const std::string id = "product-" + std::to_string(p);
      const std::string name = "Phone model " + std::to_string(p);
      sqlite3_bind_text(product, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(product, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(product);
      // Reset makes the statement ready for the next product. The old bindings stay, but each pass
      // overwrites every parameter.
      sqlite3_reset(product);
      sqlite3_bind_text(attributes, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(attributes);
      sqlite3_reset(attributes);
    }
    sqlite3_finalize(product);
    sqlite3_finalize(attributes);
    sqlite3_stmt* unit = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO product_units (id, product_id, store_id, imei, variant_key, variant_label, "
                       "cost_price, selling_price, attributes_json, status, acquired_from, created_at, updated_at, "
                       "sync_status) VALUES (?, ?, 'store-1', ?, ?, ?, 80000, ?, ?, 'in_stock', 'new', ?, ?, 'synced')",
                       -1, &unit, nullptr);
    // Read once, so that units of the same age share exactly the same creation time.
    const std::int64_t now = qiro::clock().nowMillis();
    for (int u = 0; u < kUnits; ++u) {
      const std::string id = "unit-" + std::to_string(u);
      const std::string productId = "product-" + std::to_string(u % kProducts);
      const std::string imei = std::to_string(356938035000000LL + u);
      // Key, label and attributes must describe the same variant, so all three hang on this one
      // flag. Even units are black with 128 GB, odd ones silver with 64 GB.
      const bool black = u % 2 == 0;
      const std::string key = black ? "storage=128|color=Black" : "storage=64|color=Silver";
      const std::string label = black ? "128 GB \u00B7 Black" : "64 GB \u00B7 Silver";
      const std::string attrs = black ? R"({"storage":"128","color":"Black","cond_screen":"scratched"})"
                                      : R"({"storage":"64","color":"Silver","cond_screen":"perfect"})";
      // Ages run from 0 to 199 days with 100 units at each. The 300 newest are therefore exactly
      // the units aged 0, 1 and 2 days: the limit falls between two ages, so ties in the creation
      // time cannot change which units are read. Ages 0 and 2 are even units, so 200 of the 300
      // are black.
      const std::int64_t created = now - (u % 200) * kDayMillis;
      sqlite3_bind_text(unit, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(unit, 2, productId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(unit, 3, imei.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(unit, 4, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(unit, 5, label.c_str(), -1, SQLITE_TRANSIENT);
      // Ten prices in turn, from 90000 to 99000; unit 13 gets 93000.
      sqlite3_bind_int64(unit, 6, 90000 + (u % 10) * 1000);
      sqlite3_bind_text(unit, 7, attrs.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(unit, 8, created);
      sqlite3_bind_int64(unit, 9, created);
      sqlite3_step(unit);
      sqlite3_reset(unit);
    }
    sqlite3_finalize(unit);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
};

// One database for both sides, so they read the same rows. The first call builds it and has to
// come after the application object exists.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The raw side's rows.
struct RawUnit {
  // Filled by position in readUnits, so the order of the fields there is that of the SELECT list.
  // Two text fields swapped in only one of the places would still compile and mix up their values.
  std::string id, productId, imei, variantKey, variantLabel, attributes, status;
  std::int64_t costPrice = 0, sellingPrice = 0, createdAt = 0;
};

// Owns its three statements from construction to destruction. A copy would finalize them a second
// time, so each benchmark keeps one local object and passes it nowhere. The database handle is
// borrowed from the fixture, which outlives it.
struct RawReads {
  sqlite3* db;
  sqlite3_stmt *units = nullptr, *names = nullptr, *categories = nullptr;

  explicit RawReads(sqlite3* handle) : db(handle) {
    sqlite3_prepare_v2(db,
                       "SELECT id, product_id, imei, variant_key, variant_label, attributes_json, status, cost_price, "
                       "selling_price, created_at FROM product_units WHERE store_id = ? AND status = 'in_stock' "
                       "ORDER BY created_at DESC LIMIT 300",
                       -1, &units, nullptr);
    // readPairs puts these rows in a map keyed by id, so the sort adds to the work but does not
    // show in the result.
    sqlite3_prepare_v2(db,
                       "SELECT id, custom_name FROM local_products WHERE store_id = ? AND is_active = 1 "
                       "ORDER BY updated_at DESC",
                       -1, &names, nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT product_id, category_id FROM product_attributes WHERE store_id = ? AND category_id "
                       "IS NOT NULL",
                       -1, &categories, nullptr);
  }
  ~RawReads() {
    // Finalizing a null pointer does nothing, so a statement that was never prepared needs no
    // check.
    for (auto* s : {units, names, categories}) sqlite3_finalize(s);
  }

  static std::string text(sqlite3_stmt* s, int i) {
    // SQLite returns a null pointer for a NULL column, which becomes an empty string here; a
    // std::string must not be built from a null pointer.
    const auto* p = sqlite3_column_text(s, i);
    return p ? bench::columnText(s, i) : std::string();
  }

  std::vector<RawUnit> readUnits() {
    std::vector<RawUnit> out;
    sqlite3_bind_text(units, 1, "store-1", -1, SQLITE_STATIC);
    while (sqlite3_step(units) == SQLITE_ROW) {
      out.push_back(RawUnit{text(units, 0), text(units, 1), text(units, 2), text(units, 3), text(units, 4),
                            text(units, 5), text(units, 6), sqlite3_column_int64(units, 7),
                            sqlite3_column_int64(units, 8), sqlite3_column_int64(units, 9)});
    }
    // Ends the read and rewinds the statement. Without it the next call could not bind its store
    // id.
    sqlite3_reset(units);
    return out;
  }

  // Serves both the names and the categories, as each takes the store id as its only parameter and
  // returns an id and a text. If an id came twice, the later row would win.
  std::map<std::string, std::string> readPairs(sqlite3_stmt* s) {
    std::map<std::string, std::string> out;
    sqlite3_bind_text(s, 1, "store-1", -1, SQLITE_STATIC);
    while (sqlite3_step(s) == SQLITE_ROW) out[text(s, 0)] = text(s, 1);
    sqlite3_reset(s);
    return out;
  }
};

void OurStaleStock(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(QCoro::waitFor(f.units.staleStockForStore("store-1", 60)));
}

void RawStaleStock(benchmark::State& state) {
  auto& f = fixture();
  RawReads reads(f.raw);
  // Only the read of the 300 rows is timed here; the raw side does no age check on them.
  for (auto _ : state) benchmark::DoNotOptimize(reads.readUnits());
}

// One advisory reload as a keystroke starts it: names, category ids, then
// the availability of the models whose name, labels or IMEIs hold "black".
Task<std::size_t> advisoryReload(Fixture& f) {
  // The name and category maps start empty and are filled by the two reads below, which run one
  // after the other, the second starting once the first has finished.
  AvailabilityQuery ask{.categoryIds = {}, .french = false, .names = {}, .query = "black", .storeId = "store-1",
                        .templateFor = {}};
  ask.names = co_await f.db->products().productNamesForStore("store-1");
  ask.categoryIds = co_await f.db->catalogue().loadCategoryIdsForStore("store-1");
  // Static, so it is looked up on the first reload only and stays at a fixed address. The lambda
  // below can then return a pointer into it without capturing anything, and that pointer stays
  // valid after this coroutine ends.
  static const std::optional<CategoryTemplate> phones = builtInCategoryById(kPhonesCategoryId);
  ask.templateFor = [](const std::string& id) { return id == kPhonesCategoryId ? &*phones : nullptr; };
  // The query is moved because it carries both maps, 20,000 products' worth, and is not used
  // again. Only the number of results goes back to the caller.
  co_return (co_await f.units.storeAvailability(std::move(ask))).size();
}

void OurAdvisoryReload(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(QCoro::waitFor(advisoryReload(f)));
}

void RawAdvisoryReload(benchmark::State& state) {
  auto& f = fixture();
  RawReads reads(f.raw);
  for (auto _ : state) {
    // The same three reads in the same order as advisoryReload, without matching "black" or
    // grouping by model.
    benchmark::DoNotOptimize(reads.readPairs(reads.names));
    benchmark::DoNotOptimize(reads.readPairs(reads.categories));
    benchmark::DoNotOptimize(reads.readUnits());
  }
}

// Measured by wall clock, so time spent waiting counts as well as CPU time. Each benchmark is
// repeated three times, and main prints the best value for each side.
BENCHMARK(RawAdvisoryReload)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(OurAdvisoryReload)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(RawStaleStock)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK(OurStaleStock)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::initializeInterleaved(argc, argv);
  // Without this call the first benchmark to run would fill the database itself, before its own
  // loop.
  fixture();  // built before any timing
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names are looked up as text, so a renamed benchmark function has to be renamed here and in
  // the printRatio calls too.
  std::printf("ms per call: stale stock ours %.2f, raw %.2f\n", reporter.best("OurStaleStock"),
              reporter.best("RawStaleStock"));
  reporter.printRatio("OurStaleStock", "RawStaleStock");
  std::printf("ms per call: advisory reload ours %.2f, raw %.2f\n", reporter.best("OurAdvisoryReload"),
              reporter.best("RawAdvisoryReload"));
  reporter.printRatio("OurAdvisoryReload", "RawAdvisoryReload");
  return 0;
}
