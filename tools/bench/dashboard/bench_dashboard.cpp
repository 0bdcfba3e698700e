// Dashboard figures: 50,000 sales of 3 lines each, 200 of them today, 60
// products (8 low on stock). Ours: a new DashboardCubit bound to the store
// until its figures are loaded, and the recompute after one more sale is
// recorded. Raw: the same figures as SQLite aggregates on the same file
// (today's revenue, profit and count; the week per local day; low stock;
// the top five of today). The figures of both are compared and printed.
// Since the recompute is timed from the sale's own commit, which waits for
// the disk, a second baseline records the same sale in raw SQLite (one
// commit) before the same aggregates.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/dashboard/domain/dashboard_cubit.h"

namespace {

using namespace qiro;

constexpr int kSales = 50'000;
constexpr int kToday = 200;
constexpr int kLines = 3;
constexpr int kProducts = 60;
constexpr int kLowStock = 8;

struct Figures {
  std::int64_t revenue = 0;
  std::int64_t profit = 0;
  std::int64_t count = 0;
  std::vector<double> week;
  std::size_t lowStock = 0;
  std::vector<std::int64_t> topRevenue;
  bool operator==(const Figures&) const = default;
};

struct Fixture : bench::DatabasePair {
  std::int64_t todayStart = 0;  // Unix seconds
  std::int64_t todayEnd = 0;
  std::int64_t monday = 0;
  int extra = 0;

  Fixture() {
    const dashboard::DayWindow day = dashboard::localDay(DateTime::now());
    todayStart = day.start.secondsSinceEpoch();
    todayEnd = day.end.secondsSinceEpoch();
    monday = dashboard::weekMonday(DateTime::now()).secondsSinceEpoch();
    exec("BEGIN");
    for (int p = 0; p < kProducts; ++p) {
      const bool low = p < kLowStock;
      exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
           "low_stock_threshold) VALUES ('p" + std::to_string(p) + "', 's1', 'Product " + std::to_string(p) +
           "', " + std::to_string(300 + p) + ", 1000, " + (low ? "2" : "500") + ", 5)");
    }
    for (int i = 0; i < kSales; ++i) {
      // The first kToday sales fall today; the others one per 5 minutes back from yesterday.
      const std::int64_t at = i < kToday ? todayStart + i * 60 : todayStart - 300 * (i - kToday + 1);
      addSale("sale-" + std::to_string(i), at, i);
    }
    exec("COMMIT");
  }

  void exec(const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); }

  void addSale(const std::string& id, std::int64_t at, int i) {
    std::int64_t total = 0;
    for (int k = 0; k < kLines; ++k) {
      const int p = (i * kLines + k) % kProducts;
      const int quantity = 1 + k;
      total += 1000 * quantity;
      // Every third line carries no cost of its own: the product's applies.
      const int cost = k == 2 ? 0 : 250;
      exec("INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
           "total_price) VALUES ('" + id + "_" + std::to_string(k) + "', '" + id + "', 'p" + std::to_string(p) +
           "', 'Product " + std::to_string(p) + "', " + std::to_string(quantity) + ", 1000, " + std::to_string(cost) +
           ", " + std::to_string(1000 * quantity) + ")");
    }
    exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) VALUES ('" + id +
         "', 's1', " + std::to_string(total) + ", " + std::to_string(total) + ", 'synced', " + std::to_string(at) + ")");
  }

  // One more sale of today in raw SQLite, in a commit of its own.
  void recordOneRaw() {
    const std::string id = "extra-" + std::to_string(++extra);
    exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) VALUES ('" + id +
         "', 's1', 1000, 1000, 'synced', " + std::to_string(todayStart + 1) + ")");
  }

  // One more sale of today, announced to the watches.
  void recordOne() {
    const std::string id = "extra-" + std::to_string(++extra);
    QCoro::waitFor(db->customInsert(
        "INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) VALUES (?, 's1', "
        "1000, 1000, 'synced', ?)",
        SqlArgs{id, todayStart + 1}, TableSet{"local_sales"}));
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

Figures ofState(const dashboard::DashboardState& s) {
  Figures f{s.todayRevenue, s.todayProfit, s.todaySalesCount, s.weeklyRevenue, s.lowStockProducts.size(), {}};
  for (const auto& t : s.topProducts) f.topRevenue.push_back(t.revenue);
  return f;
}

// The waits sleep in the event loop between events, as the application's
// loop does: a loop spinning meanwhile took a core from the threads doing
// the work.
void waitLoaded(dashboard::DashboardCubit& cubit, std::int64_t count) {
  const auto loaded = [&] { return !cubit.state().isLoading && cubit.state().todaySalesCount == count; };
  if (loaded()) return;
  QEventLoop loop;
  QObject::connect(&cubit, &dashboard::DashboardCubit::stateChanged, &loop, [&] {
    if (loaded()) loop.quit();
  });
  loop.exec();
}

void settleFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

void OurBindToLoaded(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    dashboard::DashboardCubit cubit(*f.db);
    cubit.bindStore("s1");
    waitLoaded(cubit, kToday + f.extra);
    benchmark::DoNotOptimize(cubit.state().todayRevenue);
    state.PauseTiming();
    cubit.close();
    state.ResumeTiming();
  }
}

void OurRecomputeAfterSale(benchmark::State& state) {
  auto& f = fixture();
  dashboard::DashboardCubit cubit(*f.db);
  cubit.bindStore("s1");
  waitLoaded(cubit, kToday + f.extra);
  for (auto _ : state) {
    // Sales come seconds apart in a shop: a store's re-reads that come
    // faster than that (a pull writing its pages) are paced on purpose.
    state.PauseTiming();
    settleFor(std::chrono::seconds(1));
    state.ResumeTiming();
    f.recordOne();
    waitLoaded(cubit, kToday + f.extra);
  }
  cubit.close();
}

std::int64_t scalar(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  return v;
}

Figures rawFiguresOf(Fixture& f) {
  const std::string today = " s.store_id = 's1' AND s.recorded_at >= " + std::to_string(f.todayStart) +
                            " AND s.recorded_at < " + std::to_string(f.todayEnd);
  Figures r;
  r.revenue = scalar(f.raw, "SELECT COALESCE(SUM(grand_total), 0) FROM local_sales s WHERE" + today);
  r.count = scalar(f.raw, "SELECT COUNT(*) FROM local_sales s WHERE" + today);
  const std::int64_t cost = scalar(
      f.raw,
      "SELECT COALESCE(SUM(i.quantity * CASE WHEN i.cost_price >= 1 THEN i.cost_price ELSE COALESCE(p.cost_price, 0) "
      "END), 0) FROM local_sales s JOIN local_sale_items i ON i.sale_id = s.id LEFT JOIN local_products p ON "
      "p.id = i.product_id AND p.store_id = 's1' AND p.is_active = 1 WHERE" + today);
  r.profit = r.revenue - cost;
  r.week.assign(7, 0.0);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.raw,
                     ("SELECT CAST(julianday(recorded_at, 'unixepoch', 'localtime', 'start of day') - "
                      "julianday(" + std::to_string(f.monday) + ", 'unixepoch', 'localtime', 'start of day') AS "
                      "INTEGER) AS slot, SUM(grand_total) FROM local_sales WHERE store_id = 's1' AND recorded_at >= " +
                      std::to_string(f.monday) + " GROUP BY slot").c_str(),
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int slot = sqlite3_column_int(s, 0);
    if (slot >= 0 && slot < 7) r.week[std::size_t(slot)] = double(sqlite3_column_int64(s, 1));
  }
  sqlite3_finalize(s);
  r.lowStock = std::size_t(scalar(f.raw,
                                  "SELECT COUNT(*) FROM local_products WHERE store_id = 's1' AND is_active = 1 AND "
                                  "deleted_at IS NULL AND tracks_stock = 1 AND low_stock_threshold >= quantity"));
  sqlite3_prepare_v2(f.raw,
                     ("SELECT SUM(i.total_price) AS revenue FROM local_sales s JOIN local_sale_items i ON i.sale_id = "
                      "s.id WHERE" + today + " GROUP BY i.product_id ORDER BY revenue DESC LIMIT 5").c_str(),
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) r.topRevenue.push_back(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return r;
}

void RawAggregates(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(rawFiguresOf(f));
}

void RawSaleThenAggregates(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    // The same second between sales as ours: a sale right after the last
    // one finds the disk's and the file's caches as that one left them.
    state.PauseTiming();
    settleFor(std::chrono::seconds(1));
    state.ResumeTiming();
    f.recordOneRaw();
    benchmark::DoNotOptimize(rawFiguresOf(f));
  }
}

BENCHMARK(RawAggregates)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(RawSaleThenAggregates)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->UseRealTime();
BENCHMARK(OurBindToLoaded)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();
BENCHMARK(OurRecomputeAfterSale)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("OurBindToLoaded", "RawAggregates");
  reporter.printRatio("OurRecomputeAfterSale", "RawAggregates");
  reporter.printRatio("OurRecomputeAfterSale", "RawSaleThenAggregates");
  // Both read the same file after the same sales.
  auto& f = fixture();
  dashboard::DashboardCubit cubit(*f.db);
  cubit.bindStore("s1");
  waitLoaded(cubit, kToday + f.extra);
  const Figures ours = ofState(cubit.state());
  const Figures raw = rawFiguresOf(f);
  std::printf("figures %s: today %lld revenue, %lld profit, %lld sales; %zu low stock; top %zu\n",
              ours == raw ? "equal" : "DIFFER", static_cast<long long>(ours.revenue),
              static_cast<long long>(ours.profit), static_cast<long long>(ours.count), ours.lowStock,
              ours.topRevenue.size());
  return 0;
}
