// Analytics figures over 100,000 sales of 3 lines spread over the last 13
// months (mirrored rows none), 60 products and 2,000 expenses. Ours: the
// local fall-back's rows and figures for today, this month and this year
// (with last year for the growth), the cross-check totals of today, the
// month and the year, and the money card's day. Raw: the same figures as
// SQLite aggregates on the same file (GROUP BY hour, day and month, cost
// through a join, the top five, payment methods). Figures are compared.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <unordered_set>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/utils/date_time.h"
#include "core/utils/sale_deduplication.h"
#include "features/reports/data/report_local_source.h"
#include "features/reports/domain/local_reports.h"

namespace {

using namespace qiro;

// Fills one database with generated sales, lines, products and expenses, then computes the same
// figures twice, through the application's report code and through SQL on the raw connection. The
// benchmarks time both ways on a shared fixture that is built at its first use and keeps one fixed
// moment as now, so both sides work on the same windows. A second group times the duplicate check
// on rows held in memory against hashing their ids. At the end main prints the time ratios and
// compares the two sets of figures, which decides the exit code.
constexpr int kSales = 100'000;
constexpr int kLines = 3;
constexpr int kProducts = 60;
constexpr int kExpenses = 2'000;
// Comes to 34,128,000 s, so 100,000 sales lie about 341 s apart and 2,000 expenses 17,064 s apart.
constexpr std::int64_t kSpanSeconds = 395LL * 24 * 3600;  // about 13 months
const char* const kMethods[] = {"cash", "momo_mtn", "momo_orange", "bank"};

// What both sides must agree on. The order of the fields matters, since ours() fills them by
// position, and the defaulted comparison also takes in the length and order of the lists.
struct Figures {
  std::int64_t dayRevenue = 0, dayProfit = 0, dayCount = 0, monthRevenue = 0, monthProfit = 0, yearRevenue = 0,
               yearProfit = 0, monthExpenses = 0;
  std::vector<std::int64_t> byHour, byDay, byMonth, topDay;
  std::vector<std::int64_t> methods;
  bool operator==(const Figures&) const = default;
};

// The base is built before the members, so the database already exists when the source binds to
// it. The moment in now is taken once, as reading the clock again could move a window between the
// two computations.
struct Fixture : bench::DatabasePair {
  DateTime now = DateTime::now();
  reports::ReportLocalSource source{*db};

  Fixture() {
    // One transaction holds all 402,060 inserts; without it each would be committed on its own and
    // the filling would take far longer.
    exec("BEGIN");
    for (int p = 0; p < kProducts; ++p) {
      exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) VALUES ('p" +
           std::to_string(p) + "', 's1', 'Product " + std::to_string(p) + "', " + std::to_string(300 + p) +
           ", 1000, 500)");
    }
    const std::int64_t end = now.secondsSinceEpoch();
    for (int i = 0; i < kSales; ++i) {
      const std::string id = "sale-" + std::to_string(i);
      // Goes back in time from now: sale 0 is recorded at the end, sale 1 is 341 s earlier, and
      // the last one falls just inside the span.
      const std::int64_t at = end - (kSpanSeconds * i) / kSales;
      std::int64_t total = 0;
      for (int k = 0; k < kLines; ++k) {
        // Sale 0 takes products 0, 1 and 2, sale 1 takes 3, 4 and 5, and sale 20 starts again at
        // product 0. With quantities 1, 2 and 3 at a price of 1000, each sale totals 6000.
        const int p = (i * kLines + k) % kProducts;
        const int quantity = 1 + k;
        total += 1000 * quantity;
        // The zero makes the cost computation fall back on the product, so the benchmark covers
        // both sources of a cost.
        const int cost = k == 2 ? 0 : 250;  // every third line takes its product's cost
        exec("INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
             "total_price) VALUES ('" + id + "_" + std::to_string(k) + "', '" + id + "', 'p" + std::to_string(p) +
             "', 'Product " + std::to_string(p) + "', " + std::to_string(quantity) + ", 1000, " +
             std::to_string(cost) + ", " + std::to_string(1000 * quantity) + ")");
      }
      exec("INSERT INTO local_sales (id, store_id, subtotal, grand_total, payment_method, sync_status, recorded_at) "
           "VALUES ('" + id + "', 's1', " + std::to_string(total) + ", " + std::to_string(total) + ", '" +
           kMethods[i % 4] + "', 'synced', " + std::to_string(at) + ")");
    }
    // Amounts run from 100 to 2,099, spread over the same span as the sales.
    for (int e = 0; e < kExpenses; ++e) {
      exec("INSERT INTO local_expenses (id, store_id, category, amount, expense_date) VALUES ('e" + std::to_string(e) +
           "', 's1', 'rent', " + std::to_string(100 + e) + ", " + std::to_string(end - (kSpanSeconds * e) / kExpenses) +
           ")");
    }
    exec("COMMIT");
  }

  void exec(const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); }
};

// Built at the first call and kept for the whole run. The benchmarks call it before their loops,
// so the filling stays out of the measured time.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// One range from the start of last year to the end of this one, so a single load serves today, the
// month, the year and the comparison with last year.
reports::Window loadSpan(const DateTime& now) {
  return {reports::previousYearWindowOf(now).start, reports::yearWindowOf(now).end};
}

// Loads the rows once and derives both the state and the period totals from them. The load belongs
// to the measured work, as the SQL side reads the file as well.
Figures ours(Fixture& f) {
  const reports::LocalRows rows = QCoro::waitFor(f.source.rows("s1", loadSpan(f.now)));
  const reports::AnalyticsState s = reports::localState(rows, f.now);
  const reports::PeriodTotals p = reports::periodTotals(rows, f.now);
  // Filled by position in the order of Figures; the two empty lists at the end are topDay and
  // methods, added below.
  Figures out{s.dailyRevenue, s.dailyProfit, s.dailyTransactions, s.monthlyRevenue, s.monthlyProfit,
              p.yearRevenue,  p.yearProfit,  s.monthlyExpenses,   s.salesByHour,    s.dailyRevenueBreakdown,
              s.monthlyRevenueBreakdown, {}, {}};
  for (const Json& t : s.dailyTopProducts) out.topDay.push_back(t["revenue"].get<std::int64_t>());
  for (const auto& m : QCoro::waitFor(f.source.moneyByMethod("s1", reports::dayWindowOf(f.now)))) {
    out.methods.push_back(m.total);
  }
  return out;
}

// Reads the first column of the first row and gives 0 when no row comes.
std::int64_t scalar(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  const std::int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  return v;
}

// Start included, end excluded, so a sale recorded exactly at midnight belongs to one day only.
// The text starts with a space because the queries end in WHERE, and the table must be aliased s,
// even for expenses.
std::string between(const reports::Window& w, const char* column = "s.recorded_at") {
  return std::string(" s.store_id = 's1' AND ") + column + " >= " + std::to_string(w.start.secondsSinceEpoch()) +
         " AND " + column + " < " + std::to_string(w.end.secondsSinceEpoch());
}

// Sums of (group, total) rows into a list of `size` slots.
std::vector<std::int64_t> grouped(sqlite3* db, const std::string& sql, std::size_t size, int firstSlot) {
  std::vector<std::int64_t> out(size, 0);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    // Turns the SQL group into an index: with firstSlot 1, month 12 goes to slot 11. Groups
    // without a row keep their 0, and a group outside the list is dropped.
    const int slot = sqlite3_column_int(s, 0) - firstSlot;
    if (slot >= 0 && std::size_t(slot) < size) out[std::size_t(slot)] = sqlite3_column_int64(s, 1);
  }
  sqlite3_finalize(s);
  return out;
}

constexpr const char* kCost =
    "SELECT COALESCE(SUM(i.quantity * CASE WHEN i.cost_price >= 1 THEN i.cost_price ELSE COALESCE(p.cost_price, 0) "
    "END), 0) FROM local_sales s JOIN local_sale_items i ON i.sale_id = s.id LEFT JOIN local_products p ON p.id = "
    "i.product_id AND p.store_id = 's1' AND p.is_active = 1 WHERE";

// Computes revenue and cost in separate queries, because joining the lines to the sales would
// count each grand_total once per line, three times here.
Figures raw(Fixture& f) {
  const reports::Window day = reports::dayWindowOf(f.now), month = reports::monthWindowOf(f.now),
                        year = reports::yearWindowOf(f.now);
  Figures r;
  r.dayRevenue = scalar(f.raw, "SELECT COALESCE(SUM(grand_total), 0) FROM local_sales s WHERE" + between(day));
  r.dayCount = scalar(f.raw, "SELECT COUNT(*) FROM local_sales s WHERE" + between(day));
  r.dayProfit = r.dayRevenue - scalar(f.raw, kCost + between(day));
  r.monthRevenue = scalar(f.raw, "SELECT COALESCE(SUM(grand_total), 0) FROM local_sales s WHERE" + between(month));
  r.monthProfit = r.monthRevenue - scalar(f.raw, kCost + between(month));
  r.yearRevenue = scalar(f.raw, "SELECT COALESCE(SUM(grand_total), 0) FROM local_sales s WHERE" + between(year));
  r.yearProfit = r.yearRevenue - scalar(f.raw, kCost + between(year));
  r.monthExpenses =
      scalar(f.raw, "SELECT COALESCE(SUM(amount), 0) FROM local_expenses s WHERE" + between(month, "s.expense_date"));
  // Grouped by local hour, not UTC, so that the slots can match the report's hours of the day.
  r.byHour = grouped(f.raw,
                     "SELECT CAST(strftime('%H', recorded_at, 'unixepoch', 'localtime') AS INTEGER) AS h, "
                     "SUM(grand_total) FROM local_sales s WHERE" + between(day) + " GROUP BY h",
                     24, 0);
  // Days start at 1, so day 1 goes to slot 0 and the list is as long as the current month. A fixed
  // 31 would make the comparison fail in shorter months.
  r.byDay = grouped(f.raw,
                    "SELECT CAST(strftime('%d', recorded_at, 'unixepoch', 'localtime') AS INTEGER) AS d, "
                    "SUM(grand_total) FROM local_sales s WHERE" + between(month) + " GROUP BY d",
                    std::size_t(reports::daysInMonthOf(f.now)), 1);
  r.byMonth = grouped(f.raw,
                      "SELECT CAST(strftime('%m', recorded_at, 'unixepoch', 'localtime') AS INTEGER) AS m, "
                      "SUM(grand_total) FROM local_sales s WHERE" + between(year) + " GROUP BY m",
                      12, 1);
  sqlite3_stmt* s = nullptr;
  // Only the revenues are kept, not the products, so products with equal revenue may come in any
  // order without changing the result.
  sqlite3_prepare_v2(f.raw,
                     ("SELECT SUM(i.total_price) AS revenue FROM local_sales s JOIN local_sale_items i ON i.sale_id = "
                      "s.id WHERE" + between(day) + " GROUP BY i.product_id ORDER BY revenue DESC LIMIT 5").c_str(),
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) r.topDay.push_back(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  // Sorted by total, largest first, and compared by position with the list the source returns.
  sqlite3_prepare_v2(f.raw,
                     ("SELECT SUM(grand_total) AS total FROM local_sales s WHERE" + between(day) +
                      " GROUP BY payment_method ORDER BY total DESC").c_str(),
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) r.methods.push_back(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return r;
}

void RawAggregates(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(raw(f));
}

void OurLocalFigures(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(ours(f));
}

// Times alone a query that is also part of OurLocalFigures.
void OurMoneyByMethodDay(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    benchmark::DoNotOptimize(QCoro::waitFor(f.source.moneyByMethod("s1", reports::dayWindowOf(f.now))));
  }
}

// The duplicate check alone over 50,000 synced sales and `legacy` unsynced
// rows of the older "sale_" form, half of them copies of a synced sale
// recorded 10 s apart. Baseline: hashing the same rows' ids once.
constexpr int kDedupeSales = 50'000;

// Gives the synced sales first, then the legacy rows, each made from one of those sales. The start
// time is fixed, so the rows are the same on every run.
std::vector<SaleMetricsView> dedupeRows(int legacy) {
  std::vector<SaleMetricsView> rows;
  constexpr std::int64_t kStart = 1'760'000'000;
  for (int i = 0; i < kDedupeSales; ++i) {
    // Totals run from 1,000 to 97,000 and then repeat, so neighbouring sales always differ in
    // total.
    const std::int64_t total = 1000 * (1 + i % 97);
    rows.push_back({.id = "srv-" + std::to_string(i), .salespersonId = "sp" + std::to_string(i % 5), .subtotal = total,
                    .grandTotal = total, .syncStatus = "synced", .recordedAt = DateTime::fromSecondsSinceEpoch(kStart - 60LL * i)});
  }
  for (int j = 0; j < legacy; ++j) {
    // 7919 shares no factor with 50,000, so the copies are scattered over the sales and no sale is
    // copied twice: j = 1 takes sale 7,919 and j = 7 takes sale 5,433.
    const int i = (j * 7919) % kDedupeSales;
    // Refers into the vector that push_back below may reallocate, so it must not be used after
    // that call.
    const SaleMetricsView& twin = rows[static_cast<std::size_t>(i)];
    SaleMetricsView copy = twin;
    copy.id = "sale_" + std::to_string(j);
    copy.syncStatus = "pending";
    // Even rows come 10 s after their sale, odd ones 45 s after. Sales lie 60 s apart, so an odd
    // row falls 15 s before the next newer sale, which has another total.
    copy.recordedAt = DateTime::fromSecondsSinceEpoch(twin.recordedAt.secondsSinceEpoch() + (j % 2 == 0 ? 10 : 45));
    rows.push_back(std::move(copy));
  }
  return rows;
}

void DedupeSales(benchmark::State& state, int legacy) {
  const auto rows = dedupeRows(legacy);
  for (auto _ : state) benchmark::DoNotOptimize(dedupeSaleIndices(rows));
}

void HashSaleIds(benchmark::State& state, int legacy) {
  const auto rows = dedupeRows(legacy);
  for (auto _ : state) {
    // The views point into rows, which outlives the set. Reserving first keeps rehashing out of
    // the baseline.
    std::unordered_set<std::string_view> ids;
    ids.reserve(rows.size());
    for (const auto& r : rows) ids.insert(r.id);
    benchmark::DoNotOptimize(ids.size());
  }
}

// The capture name becomes part of the benchmark's name, and main looks the ratios up as
// "DedupeSales/legacy10" and so on, so the two must change together.
BENCHMARK_CAPTURE(DedupeSales, legacy10, 10)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(DedupeSales, legacy1000, 1'000)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(DedupeSales, legacy5000, 5'000)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(HashSaleIds, legacy10, 10)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(HashSaleIds, legacy1000, 1'000)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();
BENCHMARK_CAPTURE(HashSaleIds, legacy5000, 5'000)->Unit(benchmark::kMillisecond)->Repetitions(3)->UseRealTime();

// A fixed 3 iterations in 5 repetitions gives 15 measured runs, however long one takes.
BENCHMARK(RawAggregates)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();
BENCHMARK(OurLocalFigures)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime();
BENCHMARK(OurMoneyByMethodDay)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Comes before the first use of the fixture, as waitFor needs an application for its event loop.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("OurLocalFigures", "RawAggregates");
  for (const char* legacy : {"legacy10", "legacy1000", "legacy5000"}) {
    reporter.printRatio(std::string("DedupeSales/") + legacy, std::string("HashSaleIds/") + legacy);
  }
  // Computed once more outside the timing. If a filter left out the benchmarks that use the
  // fixture, it is built here.
  const Figures a = ours(fixture()), b = raw(fixture());
  std::printf("figures equal: %s (today %lld, month %lld, year %lld)\n", a == b ? "yes" : "NO",
              static_cast<long long>(a.dayRevenue), static_cast<long long>(a.monthRevenue),
              static_cast<long long>(a.yearRevenue));
  // Differing figures make the program fail, so a fast but wrong result does not pass.
  return a == b ? 0 : 1;
}
