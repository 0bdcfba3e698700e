// The inventory list's search on a store of 20,000 products: each keystroke
// of a typed-then-erased query, timed from the new search text to the five
// tabs' list models holding their new rows; against a raw SQLite query per
// keystroke (LIKE on the lower-cased name or category, rows read into plain
// structs) over the same table in the same run. Prints the median and the
// 95th percentile of both, in milliseconds, and the ratios ours / raw.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "features/inventory/presentation/list/inventory_list_state.h"

namespace {

using namespace qiro;
using bench::keystrokes;
using bench::percentile;

constexpr int kProducts = 20'000;
constexpr int kRounds = 15;
const char* const kCategories[] = {"Phones", "Accessories", "Groceries", "Rice", "Drinks", "Fashion", "Tools"};

// Fills the table through the raw handle with values derived from the row number, so the data is
// the same on each run apart from the clock. Names repeat every 3 rows and categories every 7; as
// 3 and 7 share no factor, all 21 pairings occur.
struct Fixture : bench::DatabasePair {
  Fixture() {
    // One transaction around all 20,000 inserts spares a commit, and its disk work, for each row.
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* product = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                       "low_stock_threshold, category, deleted_at, is_active, updated_at) "
                       "VALUES (?, 'store-1', ?, 800, 1000, ?, 5, ?, ?, 1, ?)",
                       -1, &product, nullptr);
    // Milliseconds cut to whole seconds, the unit in which the day offset of 86'400 and the
    // one-second steps of updated_at are added up below.
    const std::int64_t now = qiro::clock().nowMillis() / 1000;
    for (int p = 0; p < kProducts; ++p) {
      const std::string id = "product-" + std::to_string(p);
      const std::string name = (p % 3 == 0 ? "Rice bag " : p % 3 == 1 ? "Phone case " : "Soap bar ") + std::to_string(p);
      // Bindings outlive a reset, while id and name die at the end of each pass, so SQLite takes
      // its own copies. The category points at a constant array and needs none.
      sqlite3_bind_text(product, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(product, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(product, 3, p % 12);
      sqlite3_bind_text(product, 4, kCategories[p % 7], -1, SQLITE_STATIC);
      if (p % 50 == 0) {
        // Every 50th row, 400 in all, carries a deletion time. Multiples of 50 leave 0, 10, 20,
        // 30, 40 or 50 when divided by 60, so the ages run from 0 to 50 days: p = 100 gives 40
        // days.
        sqlite3_bind_int64(product, 5, now - (p % 60) * 86'400);
      } else {
        // The null must be bound explicitly: sqlite3_reset keeps the old bindings, so row 1 would
        // otherwise inherit row 0's deletion time.
        sqlite3_bind_null(product, 5);
      }
      // Each row is one second older than the one before, which gives ORDER BY updated_at DESC a
      // fixed order without ties.
      sqlite3_bind_int64(product, 6, now - p);
      sqlite3_step(product);
      sqlite3_reset(product);
    }
    sqlite3_finalize(product);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }
};

struct RawProduct {
  std::string id, name, category;
  std::int64_t quantity = 0, sellingPrice = 0, costPrice = 0;
};

// The baseline: one LIKE query per keystroke, rows read into plain structs.
std::size_t rawSearch(sqlite3* db, sqlite3_stmt* s, const std::string& query) {
  // Matches the text anywhere in the column: "rice" becomes "%rice%", and an empty query becomes
  // "%%", which any non-null text matches.
  const std::string pattern = "%" + query + "%";
  sqlite3_bind_text(s, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, pattern.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<RawProduct> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const auto* name = sqlite3_column_text(s, 1);
    const auto* category = sqlite3_column_text(s, 2);
    // The fields are filled by position, so the SELECT list in main, the column numbers here and
    // the member order of RawProduct have to change together.
    rows.push_back(RawProduct{bench::columnText(s, 0), name ? bench::columnText(s, 1) : std::string(),
                              category ? bench::columnText(s, 2) : std::string(), sqlite3_column_int64(s, 3),
                              sqlite3_column_int64(s, 4), sqlite3_column_int64(s, 5)});
  }
  // The statement is shared by all keystrokes, and SQLite refuses new bindings on one that has
  // been stepped and not reset.
  sqlite3_reset(s);
  (void)db;
  return rows.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Fixture f;
  inventory::InventoryListServices services;
  services.watchProducts = [&f](std::string storeId) {
    return f.db->products().watchSharedProductsForStore(std::move(storeId));
  };
  services.language = [] { return Language::english; };
  services.currentStoreId = [] { return std::string("store-1"); };
  inventory::InventoryListState state(services, nullptr);
  while (state.waiting()) QCoreApplication::processEvents();
  std::printf("products: %lld; low %lld, out %lld\n", static_cast<long long>(state.counts().products),
              static_cast<long long>(state.counts().low), static_cast<long long>(state.counts().out));

  sqlite3_stmt* like = nullptr;
  // Prepared once, outside the timed part, so the raw figures hold binding, stepping and copying
  // but not the parsing of the SQL.
  sqlite3_prepare_v2(f.raw,
                     "SELECT id, custom_name, category, quantity, selling_price, cost_price FROM local_products "
                     "WHERE store_id = 'store-1' AND is_active = 1 AND (lower(custom_name) LIKE ? OR "
                     "lower(category) LIKE ?) ORDER BY updated_at DESC",
                     -1, &like, nullptr);

  std::vector<double> ours;
  std::vector<double> raw;
  QElapsedTimer timer;
  for (int round = 0; round < kRounds; ++round) {
    // Even rounds type a product name, odd rounds a category: 8 and 7 of the 15. The full word
    // "accessories" matches the 2,857 rows with p % 7 == 1.
    for (const std::string& typed : keystrokes(round % 2 == 0 ? "rice bag 1" : "accessories")) {
      timer.start();
      state.setSearch(QString::fromStdString(typed));
      // The clock is read as soon as setSearch returns, with no turn of the event loop between, so
      // only work done inside the call is counted.
      ours.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      timer.start();
      rawSearch(f.raw, like, typed);
      raw.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
  }
  sqlite3_finalize(like);

  const double oursMedian = percentile(ours, 0.5), oursP95 = percentile(ours, 0.95);
  const double rawMedian = percentile(raw, 0.5), rawP95 = percentile(raw, 0.95);
  std::printf("keystrokes: %zu\n", ours.size());
  std::printf("ms per keystroke: ours median %.2f, p95 %.2f\n", oursMedian, oursP95);
  std::printf("ms per keystroke: raw LIKE median %.2f, p95 %.2f\n", rawMedian, rawP95);
  std::printf("ours / raw: median %.2f, p95 %.2f\n", oursMedian / rawMedian, oursP95 / rawP95);
  return 0;
}
