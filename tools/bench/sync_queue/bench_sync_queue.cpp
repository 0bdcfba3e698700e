// The drain's read of due work: getPendingSyncItems on a queue of 100,000
// rows of which 500 are due, against the same two statements (stale-start
// release, due selection) on raw SQLite prepared statements mapping the same
// records, in the same run. getPendingSyncItems also keeps to the oldest
// entry of each record, which the plain statements do not. Prints the ratio
// and the query plans, which must show the (status, next_retry_at) drain
// index and, for the oldest entry of a record, the record index.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"

namespace {

using namespace qiro;

constexpr int kRows = 100'000;
constexpr int kDueEvery = 200;  // 500 due rows
constexpr std::size_t kDueRows = kRows / kDueEvery;

constexpr const char* kRelease =
    "UPDATE sync_queue SET status = 'pending' "
    "WHERE status = 'in_progress' AND COALESCE(started_at, created_at) <= ?";
constexpr const char* kColumns =
    "SELECT id, entity_type, operation, local_id, payload, status, attempts, max_attempts, created_at, "
    "next_retry_at FROM sync_queue WHERE ";
// The selection as getPendingSyncItems writes it: two index ranges.
constexpr const char* kDueSelection =
    "(status IN ('pending', 'failed') AND next_retry_at IS NULL "
    "OR status IN ('pending', 'failed') AND next_retry_at <= ?) AND attempts < max_attempts "
    "ORDER BY created_at ASC, rowid ASC";
// The same selection in its plain form, which reads every pending and failed row.
// The oldest entry of a record, as getPendingSyncItems asks it of every due row.
constexpr const char* kFirstOfRecord =
    "SELECT o.rowid FROM sync_queue AS o WHERE o.entity_type = 'sale' AND o.local_id = 'sale-0' "
    "ORDER BY o.created_at, o.rowid LIMIT 1";
constexpr const char* kDuePlain =
    "status IN ('pending', 'failed') AND attempts < max_attempts "
    "AND (next_retry_at IS NULL OR next_retry_at <= ?) ORDER BY created_at ASC, rowid ASC";

struct Fixture : bench::DatabasePair {
  Fixture() { fill(); }

  // Every 200th row is due; of the others one is being uploaded, a tenth are
  // exhausted and the rest wait for their retry time.
  void fill() {
    const std::int64_t now = qiro::clock().nowSeconds();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, "
                       "created_at, next_retry_at, started_at) VALUES (?, 'sale', 'create', ?, ?, ?, ?, ?, ?, ?)",
                       -1, &s, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string local = "sale-" + std::to_string(i);
      const std::string id = "sync_" + local;
      const std::string payload = R"({"storeId":"store-1","saleId":")" + local + R"("})";
      const char* status = "pending";
      std::int64_t attempts = 0;
      std::optional<std::int64_t> retry, started;
      if (i % kDueEvery == 0) {
        if (i % 2) retry = now - 30;
      } else if (i % 100 == 1) {
        status = "failed";
        attempts = 5;
        retry = now - 60;
      } else if (i == 2) {
        status = "in_progress";
        started = now;
      } else {
        retry = now + 240 + i % 3600;
      }
      sqlite3_reset(s);
      sqlite3_bind_text(s, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, local.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 3, payload.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 4, status, -1, SQLITE_STATIC);
      sqlite3_bind_int64(s, 5, attempts);
      sqlite3_bind_int64(s, 6, now - kRows + i);
      retry ? sqlite3_bind_int64(s, 7, *retry) : sqlite3_bind_null(s, 7);
      started ? sqlite3_bind_int64(s, 8, *started) : sqlite3_bind_null(s, 8);
      sqlite3_step(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void TypedGetPending(benchmark::State& state) {
  auto& f = fixture();
  std::size_t delivered = 0;
  for (auto _ : state) {
    auto rows = QCoro::waitFor(f.db->sync().getPendingSyncItems());
    delivered = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  if (delivered != kDueRows) state.SkipWithError("wrong row count");
}

SyncQueueData rawRow(sqlite3_stmt* s) {
  auto text = [&](int i) { return bench::columnText(s, i); };
  SyncQueueData d;
  d.id = text(0);
  d.entityType = text(1);
  d.operation = text(2);
  d.localId = text(3);
  d.payload = text(4);
  d.status = text(5);
  d.attempts = sqlite3_column_int64(s, 6);
  d.maxAttempts = sqlite3_column_int64(s, 7);
  d.createdAt = TimePoint{std::chrono::seconds{sqlite3_column_int64(s, 8)}};
  if (sqlite3_column_type(s, 9) != SQLITE_NULL) d.nextRetryAt = TimePoint{std::chrono::seconds{sqlite3_column_int64(s, 9)}};
  return d;
}

// The same two statements on raw SQLite, with `selection` as the due selection.
void rawGetPending(benchmark::State& state, const std::string& selection) {
  auto& f = fixture();
  sqlite3_stmt* release = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(f.raw, kRelease, -1, &release, nullptr);
  sqlite3_prepare_v2(f.raw, selection.c_str(), -1, &select, nullptr);
  std::size_t delivered = 0;
  for (auto _ : state) {
    const std::int64_t now = qiro::clock().nowSeconds();
    sqlite3_reset(release);
    sqlite3_bind_int64(release, 1, now - 300);
    sqlite3_step(release);
    sqlite3_reset(select);
    sqlite3_bind_int64(select, 1, now);
    std::vector<SyncQueueData> rows;
    while (sqlite3_step(select) == SQLITE_ROW) rows.push_back(rawRow(select));
    delivered = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(release);
  sqlite3_finalize(select);
  if (delivered != kDueRows) state.SkipWithError("wrong row count");
}

void RawGetPending(benchmark::State& state) { rawGetPending(state, std::string(kColumns) + kDueSelection); }
void RawPlainSelection(benchmark::State& state) { rawGetPending(state, std::string(kColumns) + kDuePlain); }

BENCHMARK(RawGetPending)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedGetPending)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawPlainSelection)->Unit(benchmark::kMicrosecond);

// The plan lines of a statement; true when one of them names `index`.
bool printPlan(sqlite3* db, const char* sql, const char* index) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &s, nullptr);
  bool uses = false;
  std::printf("plan of: %s\n", sql);
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    std::printf("  %s\n", detail.c_str());
    uses = uses || detail.find(index) != std::string::npos;
  }
  sqlite3_finalize(s);
  return uses;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  times.printRatio("TypedGetPending", "RawGetPending");
  times.printRatio("RawPlainSelection", "RawGetPending");
  auto* raw = fixture().raw;
  const bool releaseUses = printPlan(raw, kRelease, "idx_sync_queue_drain");
  const bool selectUses = printPlan(raw, (std::string(kColumns) + kDueSelection).c_str(), "idx_sync_queue_drain");
  printPlan(raw, (std::string(kColumns) + kDuePlain).c_str(), "idx_sync_queue_drain");
  const bool recordUses = printPlan(raw, kFirstOfRecord, "idx_sync_queue_record");
  std::printf("drain index used: release %s, due selection %s; record index used: %s\n", releaseUses ? "yes" : "NO",
              selectUses ? "yes" : "NO", recordUses ? "yes" : "NO");
  return releaseUses && selectUses && recordUses ? 0 : 1;
}
