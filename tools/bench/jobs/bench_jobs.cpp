// The job book against raw SQLite, in the same run, on one database file.
//
// 1. From a deposit on one of 500 active jobs (8 lines, 2 payments each) to
//    the jobs list's next delivery, which reads every job again with its
//    lines and payments; against one raw join giving the same rows.
// 2. The checkout of a 20-line job (sale, lines, movements, queue entries and
//    the job's change in one transaction); against raw statements writing
//    the same rows in one transaction.
// 3. A store of 6,000 jobs (1,000 open, 5,000 completed; 8 lines and 2
//    payments each): the jobs list's first delivery, and its delivery after
//    one job's status changes; against the two raw reads of the open jobs'
//    lines and payments.
// Each is timed 40 times (the third 10 times); prints the median and p95 of
// each and the ratios ours / raw of the medians.
#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/utils/task.h"
#include "features/services/data/job_repository.h"

namespace {

using namespace qiro;
using services::JobItemModel;
using services::JobModel;
using services::JobRepository;
using Wall = std::chrono::steady_clock;

// The rounds lean on these sizes: a deposit goes to job r in round r, so kRounds must not exceed
// kJobs. The row check after the raw join is worked out from kJobs and kLines, plus the two
// payments that seedJobs writes as a plain number.
constexpr int kJobs = 500;
constexpr int kLines = 8;
constexpr int kRounds = 40;
constexpr int kCheckoutLines = 20;

struct Timing {
  double median = 0;
  double p95 = 0;
};

// Takes its own copy because sorting would disturb the caller's samples, and needs at least one
// sample. With 40 samples the median is index 20, the upper of the two middle values, and p95 is
// index 40 * 95 / 100 = 38, the second worst. With 10 samples p95 is index 9, which is simply the
// worst round.
Timing timingOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// Runs SQL text that the callers build by joining strings, so ids and names put into it must hold
// no single quote. Statements that repeat many times are prepared and bound instead, as in
// seedBigStore.
void exec(sqlite3* raw, const std::string& sql) { sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr); }

// 500 open jobs of 8 service lines of 10,000 and two payments of 1,000.
void seedJobs(sqlite3* raw) {
  // One transaction around all 5,500 rows (500 jobs with 8 lines and 2 payments each). Without it
  // SQLite would commit after each insert and the seeding would take far longer.
  exec(raw, "BEGIN");
  for (int j = 0; j < kJobs; ++j) {
    const std::string id = "job-" + std::to_string(j);
    // The amount_paid of 2000 is the sum of the two payments of 1,000 written below; change them
    // together. The created_at value grows with j, so job-499 is the newest.
    exec(raw, "INSERT INTO local_service_jobs (id, store_id, label, status, amount_paid, sync_status, created_at, "
              "updated_at) VALUES ('" + id + "', 'store-1', 'Job " + std::to_string(j) + "', 'open', 2000, 'synced', " +
              std::to_string(1'700'000'000 + j) + ", 1700000000)");
    for (int l = 0; l < kLines; ++l) {
      exec(raw, "INSERT INTO local_service_job_items (id, job_id, item_type, store_service_id, item_name, quantity, "
                "unit_price, total_price) VALUES ('" + id + "-l" + std::to_string(l) + "', '" + id +
                "', 'service', 'svc', 'Screen repair', 1, 10000, 10000)");
    }
    for (int p = 0; p < 2; ++p) {
      exec(raw, "INSERT INTO local_service_job_payments (id, job_id, amount, method, paid_at) VALUES ('" + id + "-p" +
                std::to_string(p) + "', '" + id + "', 1000, 'cash', 1700000000)");
    }
  }
  exec(raw, "COMMIT");
}

constexpr int kBigOpen = 1000;
constexpr int kBigCompleted = 5000;
constexpr int kBigRounds = 10;

// The 6,000 jobs of "store-big", 8 lines and 2 payments each.
void seedBigStore(sqlite3* raw) {
  // The big store is 6,000 * (1 + 8 + 2) = 66,000 inserts, so they share one transaction and three
  // statements prepared once, where seedJobs parses each insert anew.
  exec(raw, "BEGIN");
  sqlite3_stmt* job = nullptr;
  sqlite3_stmt* line = nullptr;
  sqlite3_stmt* payment = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO local_service_jobs (id, store_id, label, status, amount_paid, sync_status, "
                     "created_at, updated_at) VALUES (?, 'store-big', 'Job', ?, 2000, 'synced', ?, 1700000000)",
                     -1, &job, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO local_service_job_items (id, job_id, item_type, store_service_id, item_name, "
                     "quantity, unit_price, total_price) VALUES (?, ?, 'service', 'svc', 'Screen repair', 1, 10000, "
                     "10000)",
                     -1, &line, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO local_service_job_payments (id, job_id, amount, method, paid_at) VALUES (?, ?, "
                     "1000, 'cash', 1700000000)",
                     -1, &payment, nullptr);
  for (int j = 0; j < kBigOpen + kBigCompleted; ++j) {
    const std::string id = "big-" + std::to_string(j);
    bench::bindText(job, 1, id);
    // The first 1,000 ids, big-0 to big-999, are the open ones. The status changes timed in main
    // pick their jobs from the start of this range, so those jobs are in the list.
    bench::bindText(job, 2, j < kBigOpen ? "open" : "completed");
    sqlite3_bind_int64(job, 3, 1'600'000'000 + j);
    sqlite3_step(job);
    // A statement that has been stepped must be reset before new values can be bound to it;
    // otherwise SQLite refuses the binding in the next turn of the loop. The same holds for the
    // line and payment statements.
    sqlite3_reset(job);
    for (int l = 0; l < kLines; ++l) {
      bench::bindText(line, 1, id + "-l" + std::to_string(l));
      bench::bindText(line, 2, id);
      sqlite3_step(line);
      sqlite3_reset(line);
    }
    for (int p = 0; p < 2; ++p) {
      bench::bindText(payment, 1, id + "-p" + std::to_string(p));
      bench::bindText(payment, 2, id);
      sqlite3_step(payment);
      sqlite3_reset(payment);
    }
  }
  sqlite3_finalize(job);
  sqlite3_finalize(line);
  sqlite3_finalize(payment);
  exec(raw, "COMMIT");
}

// The two raw reads of what the list shows: the open jobs' lines, then their
// payments. Answers the number of rows read.
std::size_t rawBigReads(sqlite3* raw) {
  // Both reads reach the rows through the job, so the 5,000 completed jobs add nothing to the
  // result. What remains is 1,000 * 8 lines and 1,000 * 2 payments, 10,000 rows in all, the figure
  // main checks against.
  static const char* kReads[] = {
      "SELECT i.* FROM local_service_jobs j JOIN local_service_job_items i ON i.job_id = j.id "
      "WHERE j.store_id = 'store-big' AND j.status NOT IN ('completed', 'cancelled')",
      "SELECT p.* FROM local_service_jobs j JOIN local_service_job_payments p ON p.job_id = j.id "
      "WHERE j.store_id = 'store-big' AND j.status NOT IN ('completed', 'cancelled')"};
  std::size_t rows = 0;
  for (const char* sql : kReads) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      // Asking for each column makes SQLite fetch the value and turn numbers into text. Stepping
      // alone would leave much of that work undone and make the raw side look cheaper than a real
      // read.
      for (int c = 0; c < sqlite3_column_count(s); ++c) (void)sqlite3_column_text(s, c);
      ++rows;
    }
    sqlite3_finalize(s);
  }
  return rows;
}

// The same rows as the list's delivery: every active job of the store with
// its lines and payments, newest first.
std::size_t rawJoin(sqlite3* raw) {
  // The two halves of the UNION ALL must have the same 13 columns: 5 of the job, 6 of the line, 2
  // of the payment. A line row leaves the payment's amount and time NULL; a payment row puts its
  // id in the sixth place and leaves the other line columns NULL. A job with neither lines nor
  // payments would give no row.
  static const char* kSql =
      "SELECT j.id, j.label, j.status, j.discount_amount, j.amount_paid, i.id, i.item_name, i.quantity, "
      "i.unit_price, i.total_price, i.performed_by, NULL, NULL FROM local_service_jobs j "
      "JOIN local_service_job_items i ON i.job_id = j.id WHERE j.store_id = 'store-1' "
      "AND j.status NOT IN ('completed', 'cancelled') AND j.sync_status <> 'pending_delete' "
      "UNION ALL SELECT j.id, j.label, j.status, j.discount_amount, j.amount_paid, p.id, NULL, NULL, NULL, NULL, "
      "NULL, p.amount, p.paid_at FROM local_service_jobs j JOIN local_service_job_payments p ON p.job_id = j.id "
      "WHERE j.store_id = 'store-1' AND j.status NOT IN ('completed', 'cancelled') "
      "AND j.sync_status <> 'pending_delete'";
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, kSql, -1, &s, nullptr);
  std::size_t rows = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    // The 13 is the column count of kSql above and has to follow it if a column is added or
    // dropped.
    for (int c = 0; c < 13; ++c) (void)sqlite3_column_text(s, c);
    ++rows;
  }
  sqlite3_finalize(s);
  return rows;
}

// Uses the steady clock, which never jumps when the system time is set, and keeps fractions of a
// millisecond because the duration counts in double.
double msSince(Wall::time_point start) {
  return std::chrono::duration<double, std::milli>(Wall::now() - start).count();
}

// A paid 20-line job (10 services, 10 products), ready for its checkout.
std::string seedCheckoutJob(sqlite3* raw, int round) {
  // The id carries the round, so each call needs a number not used before. The amount paid is 20 *
  // 1000, equal to the total of the 20 lines, which leaves nothing owing on the job.
  const std::string id = "checkout-" + std::to_string(round);
  exec(raw, "BEGIN");
  exec(raw, "INSERT INTO local_service_jobs (id, store_id, label, status, amount_paid, sync_status, created_at, "
            "updated_at) VALUES ('" + id + "', 'store-1', 'Checkout', 'ready', " +
            std::to_string(kCheckoutLines * 1000) + ", 'synced', 1, 1)");
  for (int l = 0; l < kCheckoutLines; ++l) {
    const bool product = l % 2 == 1;
    exec(raw, "INSERT INTO local_service_job_items (id, job_id, item_type, store_service_id, product_id, item_name, "
              "quantity, unit_price, total_price) VALUES ('" + id + "-l" + std::to_string(l) + "', '" + id + "', '" +
              (product ? "product', NULL, 'prod-" + std::to_string(l % 4) : "service', 'svc', NULL") +
              (product ? "'" : "") + ", 'Line', 1, 1000, 1000)");
  }
  exec(raw, "COMMIT");
  return id;
}

// The rows a checkout writes, by plain statements in one transaction.
void rawCheckout(sqlite3* raw, const std::string& jobId, int round) {
  const std::string sale = "raw-sale-" + std::to_string(round);
  // The whole checkout is one transaction, so the time measured around this call holds a single
  // commit, as on the other side of the comparison.
  exec(raw, "BEGIN");
  exec(raw, "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, discount_amount, grand_total, "
            "sync_status, recorded_at) VALUES ('" + sale + "', 'store-1', 'emp', 20000, 0, 20000, 'pending_create', 1)");
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, "
                     "cost_price, total_price, store_service_id, item_type) VALUES (?, ?, ?, 'Line', 1, 1000, 0, 1000, "
                     "?, ?)",
                     -1, &line, nullptr);
  for (int l = 0; l < kCheckoutLines; ++l) {
    const bool product = l % 2 == 1;
    bench::bindText(line, 1, sale + "_" + jobId + "-l" + std::to_string(l));
    bench::bindText(line, 2, sale);
    bench::bindText(line, 3, product ? "prod-" + std::to_string(l % 4) : "");
    // Bindings survive sqlite3_reset, so the service id must be set to NULL explicitly. Left
    // alone, a product line would keep the 'svc' bound for the service line before it.
    if (product) sqlite3_bind_null(line, 4); else bench::bindText(line, 4, "svc");
    bench::bindText(line, 5, product ? "product" : "service");
    sqlite3_step(line);
    sqlite3_reset(line);
  }
  sqlite3_finalize(line);
  for (int p = 0; p < 4; ++p) {
    const std::string product = "prod-" + std::to_string(p);
    // The delta works out as 20 / 4 / 2 + 1 = 3 in whole numbers, the same 3 that the UPDATE below
    // takes off the product's quantity. That 3 is written out by hand, so a new kCheckoutLines
    // needs both looked at.
    exec(raw, "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, ref_id, created_at) VALUES ('sale_" +
              sale + "_" + product + "', 'store-1', '" + product + "', -" + std::to_string(kCheckoutLines / 4 / 2 + 1) +
              ", 'sale', '" + sale + "', 1)");
    exec(raw, "UPDATE local_products SET quantity = quantity - 3 WHERE id = '" + product + "'");
  }
  exec(raw, "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES ('sync_" + sale +
            "', 'sale', 'create', '" + sale + "', '{\"storeId\":\"store-1\"}')");
  exec(raw, "UPDATE local_service_jobs SET status = 'completed', sale_id = '" + sale +
            "', sync_status = 'pending_update', updated_at = 2, completed_at = 2 WHERE id = '" + jobId + "'");
  // The queue id is built from the job's id, so a job has one such entry at most. If one is
  // already there, the insert turns into an update that makes it pending again with the new
  // payload, where a plain insert would fail on the duplicate id.
  exec(raw, "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload) VALUES ('syncjob_" + jobId +
            "', 'job', 'upsert', '" + jobId + "', '{\"storeId\":\"store-1\"}') ON CONFLICT(id) DO UPDATE SET "
            "status = 'pending', payload = excluded.payload");
  exec(raw, "COMMIT");
}

}  // namespace

int main(int argc, char** argv) {
  // The application object has to exist before anything waits on a task or processes events, since
  // both run on its event loop.
  QCoreApplication app(argc, argv);
  // Seeding and raw timings go through pair.raw, the repository through pair.db. The repository
  // keeps to the database of the pair, so it is declared after it and destroyed first.
  bench::DatabasePair pair;
  JobRepository jobs(*pair.db);
  seedJobs(pair.raw);
  // The four products that the checkout lines and stock movements refer to. The raw side takes 3
  // from each in each of 40 rounds, 120 in all, so a stock of 1,000,000 stays far from running
  // out.
  for (int p = 0; p < 4; ++p) {
    exec(pair.raw, "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity) VALUES "
                   "('prod-" + std::to_string(p) + "', 'store-1', 'Part', 500, 1000, 1000000)");
  }

  // ---- a deposit to the list's next delivery ----
  std::size_t deliveries = 0;
  std::size_t shownJobs = 0;
  // The callback below writes to the two counters by reference. They are declared before the watch
  // so that they outlive it.
  Watch<std::vector<JobModel>> list = jobs.watchActiveJobs("store-1");
  list.setOnData([&](const std::vector<JobModel>& rows) {
    ++deliveries;
    shownJobs = rows.size();
  });
  QCoreApplication::processEvents();
  std::vector<double> ours, raw;
  for (int r = 0; r < kRounds; ++r) {
    // The count is taken before the deposit, because waitFor runs the event loop and the list may
    // be delivered inside it. Read afterwards, such a delivery would be missed and the loop below
    // would wait for another one.
    const std::size_t before = deliveries;
    const auto start = Wall::now();
    QCoro::waitFor(jobs.addPayment("job-" + std::to_string(r), "store-1", 1));
    while (deliveries == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    ours.push_back(msSince(start));
    const auto rawStart = Wall::now();
    const std::size_t rows = rawJoin(pair.raw);
    raw.push_back(msSince(rawStart));
    // Each round leaves one more payment behind, so the expected count grows: 500 * 10 + 1 = 5,001
    // rows in the first round and 5,040 in the last. A different count means the two sides did not
    // work on the same data.
    if (rows != static_cast<std::size_t>(kJobs * (kLines + 2)) + static_cast<std::size_t>(r + 1)) {
      std::fprintf(stderr, "raw join gave %zu rows\n", rows);
    }
  }
  const Timing depositOurs = timingOf(ours), depositRaw = timingOf(raw);
  std::printf("deposit to list (%zu jobs): ours median %.2f ms p95 %.2f ms; raw join median %.2f ms p95 %.2f ms; "
              "ratio %.1f\n",
              shownJobs, depositOurs.median, depositOurs.p95, depositRaw.median, depositRaw.p95,
              depositOurs.median / depositRaw.median);
  // The checkouts below write to the same store, so the watch ends first to keep list deliveries
  // out of their times.
  list.stop();

  // ---- the checkout of a 20-line job ----
  ours.clear();
  raw.clear();
  for (int r = 0; r < kRounds; ++r) {
    // Even numbers go to the repository and odd ones to the raw statements, so round 3 uses
    // checkout-6 and checkout-7 and no id repeats. Each side gets a fresh job of the same shape,
    // seeded before its clock starts.
    const std::string mine = seedCheckoutJob(pair.raw, 2 * r);
    const auto start = Wall::now();
    // The time ends when the task does; unlike the deposit above, no list delivery is waited for.
    QCoro::waitFor(jobs.completeJob(mine, "emp"));
    ours.push_back(msSince(start));
    const std::string theirs = seedCheckoutJob(pair.raw, 2 * r + 1);
    const auto rawStart = Wall::now();
    rawCheckout(pair.raw, theirs, r);
    raw.push_back(msSince(rawStart));
  }
  const Timing checkoutOurs = timingOf(ours), checkoutRaw = timingOf(raw);
  std::printf("checkout of %d lines: ours median %.2f ms p95 %.2f ms; raw median %.2f ms p95 %.2f ms; ratio %.1f\n",
              kCheckoutLines, checkoutOurs.median, checkoutOurs.p95, checkoutRaw.median, checkoutRaw.p95,
              checkoutOurs.median / checkoutRaw.median);

  // ---- the list of a store of 6,000 jobs ----
  seedBigStore(pair.raw);
  std::vector<double> opened, changed;
  raw.clear();
  for (int r = 0; r < kBigRounds; ++r) {
    std::size_t delivered = 0;
    std::size_t shown = 0;
    const auto start = Wall::now();
    // Each round opens a new watch, so each gives its own first delivery. The clock starts before
    // the call, so work done inside it counts as well.
    Watch<std::vector<JobModel>> big = jobs.watchActiveJobs("store-big");
    big.setOnData([&](const std::vector<JobModel>& rows) {
      ++delivered;
      shown = rows.size();
    });
    // A first list delivered within the call counts too.
    if (big.latest()) {
      ++delivered;
      shown = big.latest()->size();
    }
    while (delivered == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    opened.push_back(msSince(start));
    if (shown != static_cast<std::size_t>(kBigOpen)) std::fprintf(stderr, "the list showed %zu jobs\n", shown);
    const auto tap = Wall::now();
    // Both statuses are outside the two that the raw reads leave out, so the job stays in the list
    // and the expected 1,000 jobs and 10,000 rows hold in each round. The wait that follows is for
    // the second delivery, the first having been counted above.
    QCoro::waitFor(jobs.setStatus("big-" + std::to_string(r), "store-big", r % 2 ? "open" : "in_progress"));
    while (delivered == 1) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    changed.push_back(msSince(tap));
    // Stopped before the raw reads are timed, and before the next round opens a watch of its own.
    big.stop();
    const auto rawStart = Wall::now();
    const std::size_t rows = rawBigReads(pair.raw);
    raw.push_back(msSince(rawStart));
    if (rows != static_cast<std::size_t>(kBigOpen * (kLines + 2))) std::fprintf(stderr, "raw reads gave %zu rows\n", rows);
  }
  // The raw reads serve as the measure for both ratios, the first delivery and the one after a
  // change. With ten rounds, each p95 here is the slowest round.
  const Timing openOurs = timingOf(opened), changeOurs = timingOf(changed), bigRaw = timingOf(raw);
  std::printf("list of %d jobs (%d open): first delivery median %.2f ms p95 %.2f ms; after a status change median "
              "%.2f ms p95 %.2f ms; two raw reads median %.2f ms p95 %.2f ms; ratios %.1f and %.1f\n",
              kBigOpen + kBigCompleted, kBigOpen, openOurs.median, openOurs.p95, changeOurs.median, changeOurs.p95,
              bigRaw.median, bigRaw.p95, openOurs.median / bigRaw.median, changeOurs.median / bigRaw.median);
  return 0;
}
