// The change-IOU book against raw SQLite in the same run, each measured 200
// times and reported as median and 95th percentile:
//   issue:  one issue into a store holding 8,900 pending IOUs (its pending
//           codes read, a free code drawn, the row and its queue entry in one
//           transaction), then the new row removed again outside the timing;
//           raw: the same code read, draw and two prepared inserts in a
//           transaction.
//   relist: a settlement among 5,000 pending IOUs and the pending list
//           delivered again by the watch (5,000 rows read and converted);
//           raw: the same update and queue insert in a transaction, then the
//           same ordered select stepped through every row.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/utils/code_generator.h"
#include "features/change_iou/data/change_iou_repository.h"

namespace {

using namespace qiro;
using Clock = std::chrono::steady_clock;

// The relist part settles one row per run, so it seeds this many rows beyond its 5,000.
constexpr int kRuns = 200;

struct Figures {
  double median = 0;
  double p95 = 0;
};

// Only `body` lies between the two clock readings; `between` runs after the second, so clean-up
// stays out of the figures. The first run counts like the others. With 200 runs the sorted times
// are read at index 100 for the median and 190 for the 95th percentile, without averaging
// neighbours.
Figures measure(const std::function<void()>& body, const std::function<void()>& between = {}) {
  std::vector<double> micros;
  micros.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    body();
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (between) between();
  }
  std::sort(micros.begin(), micros.end());
  return {micros[kRuns / 2], micros[kRuns * 95 / 100]};
}

// Each ratio divides one summary figure by the other, not run by run. Above 1 ours is slower: 300
// us against 200 us prints 1.50.
void report(const char* what, const Figures& ours, const Figures& raw) {
  std::printf("%-8s ours   median %9.1f us  p95 %9.1f us\n", what, ours.median, ours.p95);
  std::printf("%-8s raw    median %9.1f us  p95 %9.1f us\n", what, raw.median, raw.p95);
  std::printf("%-8s ratio  median %.2f  p95 %.2f\n", what, ours.median / raw.median, ours.p95 / raw.p95);
}

// Empties both tables, then seeds rows numbered from 1000: 8,900 pending gives c = 1000 to 9899,
// used as id suffix, code, amount and issued_at. Codes are therefore distinct and issue times
// strictly rising. The recursion emits its first row before testing the limit, so `pending` must
// be at least 1.
void fill(sqlite3* raw, const char* store, int pending) {
  sqlite3_exec(raw, "DELETE FROM change_ious_table; DELETE FROM sync_queue;", nullptr, nullptr, nullptr);
  const std::string sql =
      "WITH RECURSIVE n(c) AS (SELECT 1000 UNION ALL SELECT c + 1 FROM n WHERE c < " + std::to_string(999 + pending) +
      ") INSERT INTO change_ious_table (id, store_id, customer_name, code, amount, status, sync_status, issued_at) "
      "SELECT 'seed-' || c, '" + store + "', 'Customer ' || c, CAST(c AS TEXT), c, 'pending', 'synced', c FROM n";
  sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::DatabasePair pair;
  AppDatabase& db = *pair.db;
  sqlite3* raw = pair.raw;
  change_iou::ChangeIouRepository book(db);

  // ---- issue into 8,900 pending ----
  fill(raw, "s1", 8'900);
  std::string lastId;
  // Tells new rows from seeded ones by the id prefix alone, so it also removes the raw side's
  // raw-1, raw-2 and so on. Without it the set of taken codes would grow from run to run and later
  // issues would face more than 8,900.
  const auto removeNew = [&] {
    sqlite3_exec(raw, "DELETE FROM change_ious_table WHERE id NOT LIKE 'seed-%'; DELETE FROM sync_queue;", nullptr,
                 nullptr, nullptr);
  };
  const Figures oursIssue = measure(
      [&] {
        change_iou::IssueRequest r;
        r.amount = 500;
        r.customerName = "Awa Ngono";
        r.storeId = "s1";
        QCoro::waitFor(book.issueChangeIou(r));
      },
      removeNew);

  // Prepared once and outside the timing, so the raw runs pay for binding and stepping but not for
  // parsing SQL. `entry` is used again by the relist part and has to stay open until the end.
  sqlite3_stmt* codes = nullptr;
  sqlite3_stmt* row = nullptr;
  sqlite3_stmt* entry = nullptr;
  sqlite3_prepare_v2(raw, "SELECT code FROM change_ious_table WHERE store_id = ? AND status = 'pending'", -1, &codes,
                     nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO change_ious_table (id, store_id, customer_id, customer_name, code, amount, "
                     "issued_by_employee_id, status, sale_id, sync_status, issued_at) VALUES (?, ?, NULL, ?, ?, ?, "
                     "NULL, 'pending', NULL, 'pending_create', ?)",
                     -1, &row, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, created_at) "
                     "VALUES (?, 'change_iou', ?, ?, ?, 'pending', ?)",
                     -1, &entry, nullptr);
  std::mt19937 random(7);
  int serial = 0;
  const Figures rawIssue = measure(
      [&] {
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        std::unordered_set<std::string> held;
        bench::bindText(codes, 1, "s1");
        while (sqlite3_step(codes) == SQLITE_ROW) held.insert(bench::columnText(codes, 0));
        // A statement that has been stepped must be reset before it accepts new bindings, which
        // the next run makes.
        sqlite3_reset(codes);
        const auto code = CodeGenerator::drawFreeCode(held, [&](std::uint32_t bound) { return random() % bound; });
        const std::string id = "raw-" + std::to_string(++serial);
        bench::bindText(row, 1, id);
        bench::bindText(row, 2, "s1");
        bench::bindText(row, 3, "Awa Ngono");
        bench::bindText(row, 4, *code);
        sqlite3_bind_int64(row, 5, 500);
        sqlite3_bind_int64(row, 6, 1'750'000'000);
        sqlite3_step(row);
        sqlite3_reset(row);
        bench::bindText(entry, 1, "q-" + id);
        bench::bindText(entry, 2, "create");
        bench::bindText(entry, 3, id);
        // The literal before the code ends with an opening quote and the one after it starts with
        // the closing quote, so code 9900 gives "code":"9900". Everything else is constant, so the
        // raw side does no JSON encoding.
        bench::bindText(entry, 4, R"({"storeId":"s1","customerName":"Awa Ngono","customerId":null,"amount":500,"code":")" +
                                      *code + R"(","issuedByEmployeeId":null,"saleId":null,"issuedAt":"2025-06-15T16:06:40.000"})");
        sqlite3_bind_int64(entry, 5, 1'750'000'000);
        sqlite3_step(entry);
        sqlite3_reset(entry);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
      },
      removeNew);
  report("issue", oursIssue, rawIssue);

  // ---- the pending list again after a settlement, 5,000 pending ----
  fill(raw, "s1", 5'000 + kRuns);
  // 5,200 rows are seeded before the watch starts. The 200 runs settle one each, so the list
  // shrinks from 5,199 rows after the first settlement to 5,000 after the last.
  auto watch = book.watchPendingChangeIous("s1");
  std::size_t delivered = 0;
  watch.setOnData([&](const std::vector<ChangeIouModel>& list) { delivered = list.size(); });
  // The first number fill() seeds. The runs settle seed-1000 to seed-1199, a different pending row
  // each time.
  int next = 1000;
  const Figures oursRelist = measure([&] {
    QCoro::waitFor(book.settleChangeIou("seed-" + std::to_string(next++), std::nullopt));
    // The wait below ends when a list of another length arrives, so it depends on each settlement
    // changing the number of pending rows; a list of equal length would leave it waiting.
    // Processing events there gives the callback its chance to run.
    const std::size_t before = delivered;
    while (delivered == before) QCoreApplication::processEvents();
  });

  // Seeds afresh because seed-1000 to seed-1199 are settled by now, and the raw update only
  // touches pending rows.
  fill(raw, "s1", 5'000 + kRuns);
  sqlite3_stmt* list = nullptr;
  sqlite3_prepare_v2(raw,
                     "SELECT id, store_id, customer_id, customer_name, code, amount, issued_by_employee_id, "
                     "settled_by_employee_id, status, sale_id, remote_id, sync_status, issued_at, settled_at "
                     "FROM change_ious_table WHERE store_id = ? AND status = 'pending' "
                     "ORDER BY issued_at DESC, rowid DESC",
                     -1, &list, nullptr);
  sqlite3_stmt* settle = nullptr;
  sqlite3_prepare_v2(raw,
                     "UPDATE change_ious_table SET settled_by_employee_id = NULL, status = 'settled', "
                     "sync_status = 'pending_update', settled_at = ? WHERE id = ? AND status = 'pending'",
                     -1, &settle, nullptr);
  std::size_t rows = 0;
  int rawNext = 1000;
  const Figures rawRelist = measure([&] {
    const std::string id = "seed-" + std::to_string(rawNext++);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_int64(settle, 1, 1'750'000'000);
    bench::bindText(settle, 2, id);
    sqlite3_step(settle);
    sqlite3_reset(settle);
    bench::bindText(entry, 1, "q-" + id);
    bench::bindText(entry, 2, "update");
    bench::bindText(entry, 3, id);
    bench::bindText(entry, 4, R"({"settledByEmployeeId":null,"settledAt":"2025-06-15T16:06:40.000","storeId":"s1"})");
    sqlite3_bind_int64(entry, 5, 1'750'000'000);
    sqlite3_step(entry);
    sqlite3_reset(entry);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    bench::bindText(list, 1, "s1");
    // Growing the vector and copying the strings are part of the timing. Four of the fourteen
    // selected columns are converted, so the raw figure covers less conversion than a full model
    // would need.
    std::vector<ChangeIouModel> out;
    while (sqlite3_step(list) == SQLITE_ROW) {
      ChangeIouModel m;
      m.id = bench::columnText(list, 0);
      m.customerName = bench::columnText(list, 3);
      m.code = bench::columnText(list, 4);
      m.amount = sqlite3_column_int64(list, 5);
      out.push_back(std::move(m));
    }
    sqlite3_reset(list);
    rows = out.size();
  });
  // Both counts come from the last list read. On the raw side 5,200 seeded rows less 200 settled
  // leave 5,000, so a different number means the two sides did not read the same amount.
  std::printf("relist: %zu rows delivered (ours), %zu read (raw)\n", delivered, rows);
  report("relist", oursRelist, rawRelist);

  // Done before `pair` is destroyed, because its destructor closes the connection these statements
  // belong to.
  sqlite3_finalize(codes);
  sqlite3_finalize(row);
  sqlite3_finalize(entry);
  sqlite3_finalize(list);
  sqlite3_finalize(settle);
  return 0;
}
