// The expense book against raw SQLite in the same run, in a store holding
// 20,000 expenses over the last 13 months, each measured 200 times and
// reported as median and 95th percentile:
//   add, edit, delete: the book's write (row and queue entry in one
//     transaction; a delete of an uploaded expense queues its delete) until
//     the watch has delivered the store's list again (20,000 rows read and
//     converted) and this month's total is summed from it;
//   raw: the same INSERT / UPDATE / DELETE and queue write in a transaction,
//     then the same ordered select stepped through every row and one SUM of
//     this month on the same file.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "features/expenses/data/expense_repository.h"
#include "features/expenses/domain/expense_rules.h"

namespace {

using namespace qiro;
using Clock = std::chrono::steady_clock;

// Times the same three writes twice over one database, first through ExpenseRepository and then
// through prepared SQLite statements, and prints both with their ratios. Each side starts from the
// rows fill() writes, warms up with twenty unmeasured listings, then adds, edits and deletes in
// that order, so the table has the same size at the same phase on both sides. On the book's side a
// write counts as finished when the watch's handler raises a shared delivery counter; on the raw
// side it is finished when relist() returns. The row ids are derived from the run index, so the
// phases depend on kRuns staying well below the seeded range.
constexpr int kRuns = 200;
constexpr int kExpenses = 20'000;
// Spread over 20,000 rows this is 34,128,000 / 20,000 = 1706.4 seconds between neighbours, so
// roughly one expense every 28 minutes.
constexpr std::int64_t kSpanSeconds = 395LL * 24 * 3600;

struct Figures {
  double median = 0;
  double p95 = 0;
};

// The body gets the run index, 0 to 199, so that it can touch a different row each time. The
// reserved vector keeps reallocation out of the gaps between runs.
Figures measure(const std::function<void(int)>& body) {
  std::vector<double> micros;
  micros.reserve(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    body(i);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(micros.begin(), micros.end());
  // With 200 sorted values these are indexes 100 and 190: the upper of the two middle values, and
  // a value that nine others follow.
  return {micros[kRuns / 2], micros[kRuns * 95 / 100]};
}

// A ratio above 1 means the book is slower. The p95 ratio divides one percentile by the other; it
// is not a percentile of paired runs.
void report(const char* what, const Figures& ours, const Figures& raw) {
  std::printf("%-7s ours   median %9.1f us  p95 %9.1f us\n", what, ours.median, ours.p95);
  std::printf("%-7s raw    median %9.1f us  p95 %9.1f us\n", what, raw.median, raw.p95);
  std::printf("%-7s ratio  median %.2f  p95 %.2f\n", what, ours.median / raw.median, ours.p95 / raw.p95);
}

void fill(sqlite3* raw) {
  // Both tables are emptied without a store filter, so this belongs only on a database made for
  // the benchmark.
  sqlite3_exec(raw, "DELETE FROM local_expenses; DELETE FROM sync_queue;", nullptr, nullptr, nullptr);
  const std::int64_t end = QDateTime::currentSecsSinceEpoch();
  // The recursive select counts c from 0 to 19,999, and a larger c gives an older expense.
  // Multiplying before dividing keeps the integer rounding below one second in total: row 3 lies
  // 5119 seconds back, where a rounded step of 1706 would give 5118.
  const std::string sql =
      "WITH RECURSIVE n(c) AS (SELECT 0 UNION ALL SELECT c + 1 FROM n WHERE c < " + std::to_string(kExpenses - 1) +
      ") INSERT INTO local_expenses (id, store_id, category, description, amount, expense_date, remote_id, "
      "sync_status) SELECT 'seed-' || c, 's1', 'rent', 'Expense ' || c, 100 + c, " + std::to_string(end) +
      " - (c * " + std::to_string(kSpanSeconds) + ") / " + std::to_string(kExpenses) +
      ", 'srv-' || c, 'synced' FROM n";
  sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::DatabasePair pair;
  sqlite3* raw = pair.raw;
  expenses::ExpenseRepository book(*pair.db);

  // ---- ours ----
  fill(raw);
  auto watch = book.watchExpensesForStore("s1");
  std::size_t deliveries = 0;
  std::size_t listed = 0;
  std::int64_t month = 0;
  watch.setOnData([&](const std::vector<LocalExpense>& list) {
    ++deliveries;
    listed = list.size();
    month = expenses::expensesOfMonth(list, qiro::clock().now()).amount;
  });
  // Runs a write and waits for the next delivery. The counter is read before the write, because
  // waitFor runs the event loop and the delivery may arrive before the write returns. The wait
  // polls without sleeping, so no timer delay enters the figure, but a write that causes no
  // delivery would keep it here for good.
  const auto redelivered = [&](auto write) {
    const std::size_t before = deliveries;
    write();
    while (deliveries == before) QCoreApplication::processEvents();
  };
  // Unmeasured deliveries first, so that no phase pays the allocator's first growth.
  for (int i = 0; i < 20; ++i) redelivered([&] { watch.refresh(); });
  // Taken from the counter instead of assuming 20, so any delivery from the start of the watch is
  // left out of the adds.
  const std::size_t warmUps = deliveries;
  std::vector<std::string> added;
  const Figures oursAdd = measure([&](int) {
    redelivered([&] {
      added.push_back(QCoro::waitFor(book.addExpense("s1", {.category = "transport", .description = "Taxi", .amount = 13})));
    });
  });
  // One delivery per add gives 200; a higher count shows that the list was read more often than
  // the adds waited for.
  const std::size_t afterAdds = deliveries - warmUps;
  const Figures oursEdit = measure([&](int i) {
    redelivered([&] {
      QCoro::waitFor(book.updateExpense("seed-" + std::to_string(i), {.category = "rent", .amount = 500 + i}));
    });
  });
  // Deletes take seeds 1000 to 1199 and edits seeds 0 to 199, so the two phases never meet on a
  // row.
  const Figures oursDelete = measure([&](int i) {
    redelivered([&] { QCoro::waitFor(book.deleteExpense("seed-" + std::to_string(1000 + i))); });
  });
  std::printf("ours: %zu rows delivered, this month %lld; %zu deliveries for %d adds\n", listed,
              static_cast<long long>(month), afterAdds, kRuns);

  // ---- raw ----
  fill(raw);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* entry = nullptr;
  sqlite3_stmt* list = nullptr;
  sqlite3_stmt* sum = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO local_expenses (id, store_id, category, description, amount, expense_date) "
                     "VALUES (?, 's1', 'transport', 'Taxi', 13, ?)",
                     -1, &insert, nullptr);
  sqlite3_prepare_v2(raw,
                     "UPDATE local_expenses SET category = 'rent', description = NULL, amount = ?, "
                     "sync_status = 'pending_update' WHERE id = ?",
                     -1, &update, nullptr);
  sqlite3_prepare_v2(raw, "DELETE FROM local_expenses WHERE id = ?", -1, &remove, nullptr);
  // The key joins operation and expense id, as in sync_create_raw-0. Each key comes up once after
  // the refill, so the REPLACE branch stays idle here.
  sqlite3_prepare_v2(raw,
                     "INSERT OR REPLACE INTO sync_queue (id, entity_type, operation, local_id, payload, status, "
                     "created_at) VALUES (?, 'expense', ?, ?, ?, 'pending', ?)",
                     -1, &entry, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT id, store_id, category, description, amount, expense_date, remote_id, sync_status, "
                     "created_at FROM local_expenses WHERE store_id = ? ORDER BY expense_date DESC",
                     -1, &list, nullptr);
  // SUM over no rows is NULL; COALESCE makes it 0, so an empty month still reads as a number.
  sqlite3_prepare_v2(raw,
                     "SELECT COALESCE(SUM(amount), 0) FROM local_expenses WHERE store_id = ? AND expense_date >= ? "
                     "AND expense_date < ?",
                     -1, &sum, nullptr);
  const QDate today = QDate::currentDate();
  // Starting from day 1 makes addMonths(1) land on the first of the next month. The range includes
  // monthStart and excludes monthEnd, both at local midnight.
  const QDate first(today.year(), today.month(), 1);
  const std::int64_t monthStart = first.startOfDay().toSecsSinceEpoch();
  const std::int64_t monthEnd = first.addMonths(1).startOfDay().toSecsSinceEpoch();
  std::size_t rawRows = 0;
  std::int64_t rawMonth = 0;
  // The list is built anew and freed within each call, so its allocations are part of the measured
  // time.
  const auto relist = [&] {
    bench::bindText(list, 1, "s1");
    std::vector<LocalExpense> out;
    while (sqlite3_step(list) == SQLITE_ROW) {
      LocalExpense e;
      e.id = bench::columnText(list, 0);
      e.storeId = bench::columnText(list, 1);
      e.category = bench::columnText(list, 2);
      // Edited rows have a NULL description; the check leaves the field unset for them instead of
      // storing an empty text.
      if (sqlite3_column_type(list, 3) != SQLITE_NULL) e.description = bench::columnText(list, 3);
      e.amount = sqlite3_column_int64(list, 4);
      e.expenseDate = TimePoint(std::chrono::seconds(sqlite3_column_int64(list, 5)));
      if (sqlite3_column_type(list, 6) != SQLITE_NULL) e.remoteId = bench::columnText(list, 6);
      e.syncStatus = bench::columnText(list, 7);
      out.push_back(std::move(e));
    }
    sqlite3_reset(list);
    rawRows = out.size();
    bench::bindText(sum, 1, "s1");
    sqlite3_bind_int64(sum, 2, monthStart);
    sqlite3_bind_int64(sum, 3, monthEnd);
    if (sqlite3_step(sum) == SQLITE_ROW) rawMonth = sqlite3_column_int64(sum, 0);
    // Only one row is stepped, so without the reset the statement would stay active, and the next
    // binds on it would be refused.
    sqlite3_reset(sum);
  };
  // Call it between BEGIN and COMMIT: only then do the expense and its queue entry land in one
  // transaction with a single commit.
  const auto queue = [&](const std::string& id, const char* operation, const std::string& payload) {
    bench::bindText(entry, 1, std::string("sync_") + operation + "_" + id);
    bench::bindText(entry, 2, operation);
    bench::bindText(entry, 3, id);
    bench::bindText(entry, 4, payload);
    sqlite3_bind_int64(entry, 5, QDateTime::currentSecsSinceEpoch());
    sqlite3_step(entry);
    sqlite3_reset(entry);
  };
  for (int i = 0; i < 20; ++i) relist();
  const Figures rawAdd = measure([&](int i) {
    const std::string id = "raw-" + std::to_string(i);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    bench::bindText(insert, 1, id);
    sqlite3_bind_int64(insert, 2, QDateTime::currentSecsSinceEpoch());
    sqlite3_step(insert);
    sqlite3_reset(insert);
    queue(id, "create", R"({"storeId":"s1","category":"transport","description":"Taxi","amount":13,"expenseDate":"2026-03-05T09:07:00.000Z"})");
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    // Listing after the COMMIT puts both the commit and the reread into the measured time.
    relist();
  });
  const Figures rawEdit = measure([&](int i) {
    const std::string id = "seed-" + std::to_string(i);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_int64(update, 1, 500 + i);
    bench::bindText(update, 2, id);
    sqlite3_step(update);
    sqlite3_reset(update);
    queue(id, "update", R"({"storeId":"s1","category":"rent","description":null,"amount":500})");
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    relist();
  });
  const Figures rawDelete = measure([&](int i) {
    const std::string id = "seed-" + std::to_string(1000 + i);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    bench::bindText(remove, 1, id);
    sqlite3_step(remove);
    sqlite3_reset(remove);
    queue(id, "delete", R"({"storeId":"s1","remoteId":"srv-1"})");
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    relist();
  });
  // 20,000 seeds plus 200 adds minus 200 deletes should again give 20,000 rows, the same as the
  // book's line above.
  std::printf("raw: %zu rows read, this month %lld\n", rawRows, static_cast<long long>(rawMonth));
  report("add", oursAdd, rawAdd);
  report("edit", oursEdit, rawEdit);
  report("delete", oursDelete, rawDelete);

  // Finalizing comes before the database pair goes out of scope. A statement that failed to
  // prepare is null, which sqlite3_finalize accepts.
  for (sqlite3_stmt* s : {insert, update, remove, entry, list, sum}) sqlite3_finalize(s);
  return 0;
}
