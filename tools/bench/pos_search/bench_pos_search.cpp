// The point of sale on a store of 20,000 products, 1,000 of them phones with
// 5 in-stock handsets each in two variants (5,000 handsets):
// - open: a new PosState bound to the store until its products and handset
//   counts are in, and on until the grid's rows in view are described,
//   against raw SQLite reading the products, the handset counts per product
//   and the newest 300 handsets;
// - each keystroke of a typed-then-erased query: ours, from the new search
//   text to the grid's rows in view (the first 24 tiles described, as the
//   grid asks for them); the former grid, which described every tile of the
//   list on each change; and a raw SQLite LIKE on the lower-cased name or
//   category, rows read into plain structs.
// Prints the medians, the 95th percentiles and the worst keystroke, in
// milliseconds, and the ratios.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/bloc/store_bloc.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/handsets/data/repositories/product_unit_repository.h"
#include "features/pos/data/cart_book.h"
#include "features/pos/presentation/pos/pos_state.h"

namespace {

using namespace qiro;
using bench::keystrokes;
using bench::percentile;

constexpr int kProducts = 20'000;
constexpr int kPhones = 1'000;
constexpr int kUnitsPerPhone = 5;
constexpr int kRounds = 6;
constexpr int kOpenRounds = 9;
constexpr int kRowsInView = 24;
// Products after the phones take their category by p % 7 and their name by p % 3, so the two vary
// independently: product 1001 is "Soap bar 1001" in Phones. The index relies on there being
// exactly seven entries.
const char* const kCategories[] = {"Phones", "Accessories", "Groceries", "Rice", "Drinks", "Fashion", "Tools"};

// Members are built in the order written and destroyed in reverse, and later ones hold on to
// earlier ones: the bloc to the secure storage and boxes, the units to the passports. Keep that
// order when adding one. The settings lambda captures this and services() hands out addresses of
// members, so a Fixture must not be copied or moved.
struct Fixture : bench::DatabasePair {
  BoxStore boxes{dir.path().toStdString()};
  ScopedBoxStore scopedBoxes{boxes};
  std::shared_ptr<MemorySecureStore> memory = std::make_shared<MemorySecureStore>();
  SecureStorageService secure{memory};
  StoreBloc bloc{&db->sync(), &secure,
                 SettingsSources{.openSettings = [this]() -> Result<Box*> { return boxes.open(cache::kSettingsBox); },
                                 .platformLanguage = {}}};
  DevicePassportRepository passports{*db};
  ProductUnitRepository units{*db, passports, [] {}};
  pos::CartBook carts;

  // Writes the rows straight through SQLite first and loads the store into the bloc last, waiting
  // for it. Once the constructor returns, a PosState can be bound at once. The store id 's1' has
  // to be the same in the rows and in the model.
  Fixture() {
    HiveCache::openBox();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* product = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                       "low_stock_threshold, category, is_active, updated_at) VALUES (?, 's1', ?, 800, 1000, ?, 5, ?, "
                       "1, ?)",
                       -1, &product, nullptr);
    for (int p = 0; p < kProducts; ++p) {
      const std::string id = "product-" + std::to_string(p);
      const std::string name =
          (p < kPhones ? "Phone model " : p % 3 == 0 ? "Rice bag " : p % 3 == 1 ? "Phone case " : "Soap bar ") +
          std::to_string(p);
      bench::bindText(product, 1, id);
      bench::bindText(product, 2, name);
      // A phone's quantity equals the five handsets inserted for it below; the others get 1 to 12,
      // for example 1 + 1000 % 12 = 5 for product 1000.
      sqlite3_bind_int64(product, 3, p < kPhones ? kUnitsPerPhone : 1 + p % 12);
      // SQLITE_STATIC tells SQLite not to copy the text, which holds here because string literals
      // live as long as the program.
      sqlite3_bind_text(product, 4, p < kPhones ? "Phones" : kCategories[p % 7], -1, SQLITE_STATIC);
      // The time falls as p grows, so sorting by updated_at, newest first, gives product-0 first
      // and puts all the phones ahead of the rest.
      sqlite3_bind_int64(product, 5, 1'700'000'000 - p);
      bench::stepOnce(product);
    }
    sqlite3_finalize(product);
    sqlite3_stmt* unit = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO product_units (id, product_id, store_id, imei, variant_key, variant_label, "
                       "cost_price, selling_price, status, created_at, updated_at) VALUES (?, ?, 's1', ?, ?, ?, "
                       "80000, 99000, 'in_stock', ?, ?)",
                       -1, &unit, nullptr);
    for (int u = 0; u < kPhones * kUnitsPerPhone; ++u) {
      // Odd and even units alternate between the variants. With five to a phone the split is
      // uneven: units 0 to 4 give product-0 three of 256GB and two of 128GB, units 5 to 9 give
      // product-1 two and three.
      const bool large = u % 2 == 0;
      bench::bindText(unit, 1, "unit-" + std::to_string(u));
      bench::bindText(unit, 2, "product-" + std::to_string(u / kUnitsPerPhone));
      bench::bindText(unit, 3, std::to_string(356938035000000LL + u));
      bench::bindText(unit, 4, large ? "storage=256" : "storage=128");
      bench::bindText(unit, 5, large ? "256GB" : "128GB");
      // Rises with u, so the newest 300 handsets that rawOpen reads are units 4700 to 4999, which
      // belong to products 940 to 999.
      sqlite3_bind_int64(unit, 6, 1'700'000'000'000LL + u);
      sqlite3_bind_int64(unit, 7, 1'700'000'000'000LL + u);
      bench::stepOnce(unit);
    }
    sqlite3_finalize(unit);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);

    StoreModel::Fields store;
    store.id = "s1";
    store.name = "Store s1";
    store.businessType = "retail";
    store.role = "owner";
    QCoro::waitFor(bloc.handle(LoadStores{{StoreModel(std::move(store))}}));
  }

  // The pointers lead into this fixture, so it must outlive each PosState made from them. The
  // payment callbacks remember nothing, so no round passes a choice on to the next.
  pos::PosServices services() {
    pos::PosServices s;
    s.db = db.get();
    s.units = &units;
    s.stores = &bloc;
    s.carts = &carts;
    s.showPriceOptions = [] { return false; };
    s.rememberedPayment = [](const std::string&) { return std::optional<std::string>(); };
    s.rememberPayment = [](const std::string&, const std::string&) {};
    s.language = [] { return Language::english; };
    return s;
  }
};

// Until the state is bound with its products and every phone's handset count.
void settle(pos::PosState& state) {
  // Both conditions are needed, as the products and the handset counts may arrive at different
  // times. There is no time limit: with fewer than 1,000 phones that have handsets, this would
  // never end.
  while (state.loading() || state.unitCounts().size() < std::size_t(kPhones)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
}

// Until the grid holds its tiles, then the tiles in view described as the
// grid asks for them.
void describeRowsInView(pos::PosState& state) {
  auto* model = qobject_cast<QAbstractItemModel*>(state.tileModel());
  while (model->rowCount() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  // A list shorter than 24 tiles is described in full. DoNotOptimize below keeps the compiler from
  // dropping results that nobody uses.
  const int shown = std::min(kRowsInView, model->rowCount());
  for (int r = 0; r < shown; ++r) {
    benchmark::DoNotOptimize(model->data(model->index(r, 0), pos::PosTileModel::TileDataRole));
  }
}

// The total adds up the bytes of all text values plus one for each row, so it is not a row count.
// It serves to make the reads have a result.
std::size_t rawOpen(sqlite3* db) {
  std::size_t n = 0;
  for (const char* sql :
       {"SELECT * FROM local_products WHERE store_id = 's1' AND is_active = 1 ORDER BY updated_at DESC",
        "SELECT product_id, COUNT(*) FROM product_units WHERE store_id = 's1' AND status = 'in_stock' GROUP BY "
        "product_id",
        "SELECT * FROM product_units WHERE store_id = 's1' AND status = 'in_stock' ORDER BY created_at DESC LIMIT "
        "300"}) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(s); ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_TEXT) n += bench::columnText(s, c).size();
      }
      ++n;
    }
    sqlite3_finalize(s);
  }
  return n;
}

struct RawProduct {
  std::string id, name, category;
  std::int64_t quantity = 0, sellingPrice = 0;
};

// Expects a statement with two text parameters, name and category, and binds the same pattern to
// both. Typing "rice" gives "%rice%", which finds "Rice bag 1002" by its name and other products
// by the category Rice. An empty query gives "%%" and matches them all.
std::size_t rawSearch(sqlite3_stmt* s, const std::string& query) {
  const std::string pattern = "%" + query + "%";
  bench::bindText(s, 1, pattern);
  bench::bindText(s, 2, pattern);
  std::vector<RawProduct> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    // Copies each row into strings and numbers of its own, as a caller that shows the results
    // would have to, so the time covers more than stepping through matches.
    rows.push_back(RawProduct{bench::columnText(s, 0), bench::columnText(s, 1), bench::columnText(s, 2),
                              sqlite3_column_int64(s, 3), sqlite3_column_int64(s, 4)});
  }
  // Leaves the statement ready for the next keystroke, so parsing the SQL is not part of the
  // times.
  sqlite3_reset(s);
  return rows.size();
}

double msSince(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Needs at least one value, because the worst is read through the iterator that max_element
// returns.
void report(const char* what, const std::vector<double>& v) {
  std::printf("%s: median %.2f, p95 %.2f, worst %.2f ms\n", what, percentile(v, 0.5), percentile(v, 0.95),
              *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  Fixture f;

  // Opening, ours and raw alternating: the state bound, then the grid's
  // rows in view described.
  std::vector<double> openOurs, openShown, openRaw;
  QElapsedTimer timer;
  for (int round = 0; round < kOpenRounds; ++round) {
    // The timer runs on through both readings, so openShown includes openOurs: it is the whole
    // time from creating the state to the rows in view. The inner block destroys the state before
    // the timer restarts, which keeps its teardown out of the raw time.
    timer.start();
    {
      pos::PosState state(f.services());
      settle(state);
      openOurs.push_back(msSince(timer));
      describeRowsInView(state);
      openShown.push_back(msSince(timer));
    }
    timer.start();
    rawOpen(f.raw);
    openRaw.push_back(msSince(timer));
  }

  // One state serves all the keystrokes, so they are timed on a screen that is already loaded,
  // with none of the opening cost.
  pos::PosState state(f.services());
  settle(state);
  QCoreApplication::processEvents();
  auto* model = qobject_cast<QAbstractItemModel*>(state.tileModel());
  std::printf("products %zu, handset counts %zu, tiles %d\n", state.products().size(), state.unitCounts().size(),
              model->rowCount());

  sqlite3_stmt* like = nullptr;
  sqlite3_prepare_v2(f.raw,
                     "SELECT id, custom_name, category, quantity, selling_price FROM local_products WHERE store_id = "
                     "'s1' AND is_active = 1 AND (lower(custom_name) LIKE ? OR lower(category) LIKE ?) ORDER BY "
                     "updated_at DESC",
                     -1, &like, nullptr);
  std::vector<double> ours, former, raw;
  // Six rounds alternate between the two queries, three each. The first mostly narrows down to
  // phones, the second matches both names and a category.
  for (int round = 0; round < kRounds; ++round) {
    for (const std::string& typed : keystrokes(round % 2 == 0 ? "phone model 1" : "rice")) {
      timer.start();
      state.setSearchText(QString::fromStdString(typed));
      QCoreApplication::processEvents();  // the grid's rows follow on the next turn
      // Reads the empty state as part of the timed work; volatile keeps the compiler from dropping
      // the value.
      volatile bool empty = state.emptyKind().isEmpty();
      (void)empty;
      // The row count is asked for again after each keystroke because the filter changes it. With
      // no match it is 0 and no tile is described.
      const int shown = std::min(kRowsInView, model->rowCount());
      for (int r = 0; r < shown; ++r) {
        benchmark::DoNotOptimize(model->data(model->index(r, 0), pos::PosTileModel::TileDataRole));
      }
      ours.push_back(msSince(timer));

      timer.start();
      benchmark::DoNotOptimize(state.tiles());
      // Describing all tiles is timed alone, then the time just stored in ours is added, since the
      // former grid had the same search to do first: 2 ms and 30 ms would give 32 ms. This must
      // stay after the push to ours, or it would add the previous keystroke's time.
      former.push_back(msSince(timer) + ours.back());

      timer.start();
      rawSearch(like, typed);
      raw.push_back(msSince(timer));
    }
  }
  // Finalized while the fixture still holds the connection, as SQLite cannot fully close one that
  // has open statements.
  sqlite3_finalize(like);

  report("open, ours (state bound)", openOurs);
  report("open, ours (to the rows in view)", openShown);
  report("open, raw SQLite", openRaw);
  std::printf("open: ours / raw = %.2f bound, %.2f to the rows in view (medians)\n",
              percentile(openOurs, 0.5) / percentile(openRaw, 0.5),
              percentile(openShown, 0.5) / percentile(openRaw, 0.5));
  std::printf("keystrokes: %zu\n", ours.size());
  report("keystroke to the rows in view, ours", ours);
  report("keystroke, former grid (every tile described)", former);
  report("keystroke, raw LIKE", raw);
  // The p95 figure divides one side's p95 by the other's. The two may come from different
  // keystrokes, so it is not the p95 of the ratios.
  std::printf("ours / raw: median %.2f, p95 %.2f\n", percentile(ours, 0.5) / percentile(raw, 0.5),
              percentile(ours, 0.95) / percentile(raw, 0.95));
  std::printf("former / raw: median %.2f, p95 %.2f\n", percentile(former, 0.5) / percentile(raw, 0.5),
              percentile(former, 0.95) / percentile(raw, 0.95));
  return 0;
}
