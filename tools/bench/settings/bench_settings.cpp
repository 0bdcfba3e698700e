// What the settings screens read from a large queue: the hub's sync health
// (its rejected-items row), the sync sheet's diagnostics with their lines,
// and the rejected list of one store with its lines, on a queue of 100,000
// rows and 10,000 dead letters, against the same statements on raw SQLite
// mapping the same values, in the same run. Prints the ratios.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "features/settings/domain/settings_rules.h"

namespace {

using namespace qiro;

// Each queue row is built from its index alone, so the counts the benchmarks check can be worked
// out by hand: every tenth row is failed, which makes 10,000 failed and 90,000 pending.
constexpr int kQueueRows = 100'000;
constexpr int kDeadLetters = 10'000;
// With 10,000 dead letters over ten stores, one store holds 1,000, well above the 100 that the
// rejected list returns, so the limit really cuts.
constexpr int kStores = 10;  // dead letters spread over ten stores

// One scan gives three counts. Both parameters take the same current time, and the tests <= and >
// split on it, so a row is never both pending and deferred. Deferred does not look at attempts, so
// a pending row that has used up its attempts and still has a retry time ahead counts as deferred
// and as failed.
constexpr const char* kRawHealth =
    "SELECT SUM(CASE WHEN status IN ('pending', 'in_progress') AND (next_retry_at IS NULL OR next_retry_at <= ?) "
    "AND attempts < max_attempts THEN 1 ELSE 0 END) AS pending, SUM(CASE WHEN status = 'pending' AND "
    "next_retry_at > ? THEN 1 ELSE 0 END) AS deferred, SUM(CASE WHEN attempts >= max_attempts THEN 1 ELSE 0 END) "
    "AS failed FROM sync_queue";
constexpr const char* kRawDeadCount = "SELECT COUNT(*) AS n FROM sync_dead_letter";
// The rowid breaks ties between rows created in the same second, so that the 50 oldest come in a
// fixed order.
constexpr const char* kRawDiagnostics =
    "SELECT entity_type, operation, status, attempts, last_error, last_status_code FROM sync_queue "
    "ORDER BY created_at ASC, rowid ASC LIMIT 50";
// RawRejectedList reads this result by column position, so a change to the column order of
// sync_dead_letter changes what it reads.
constexpr const char* kRawDeadLetters =
    "SELECT * FROM sync_dead_letter WHERE store_id = ? ORDER BY failed_at DESC LIMIT 100";

struct Fixture : bench::DatabasePair {
  Fixture() { fill(); }

  // Writes through the raw handle inside one transaction, since otherwise each of the 110,000
  // inserts would be a commit of its own. The checkpoint comes after COMMIT because SQLite cannot
  // run one inside an open write transaction; it moves the log into the database file and empties
  // it before any reading is timed.
  void fill() {
    const std::int64_t now = qiro::clock().nowSeconds();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, "
                       "created_at, next_retry_at, last_error, last_status_code) "
                       "VALUES (?, 'sale', 'create', ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &q, nullptr);
    for (int i = 0; i < kQueueRows; ++i) {
      const std::string local = "sale-" + std::to_string(i);
      const std::string id = "sync_" + local;
      const std::string payload = R"({"storeId":"store-1","grandTotal":15000})";
      const bool failed = i % 10 == 0;
      // A statement that has been stepped must be reset before it takes new values. Reset keeps
      // the old bindings, which is why the nullable columns below bind NULL explicitly: without it
      // a row would inherit the value of the row before.
      sqlite3_reset(q);
      sqlite3_bind_text(q, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(q, 2, local.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(q, 3, payload.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(q, 4, failed ? "failed" : "pending", -1, SQLITE_STATIC);
      sqlite3_bind_int64(q, 5, failed ? 5 : i % 3);
      // Creation times rise by one second per row, from now - 100,000 for row 0 to now - 1 for the
      // last, so the 50 oldest rows are rows 0 to 49, five of them failed.
      sqlite3_bind_int64(q, 6, now - kQueueRows + i);
      // Two rows in three get a retry time one minute after the fill began. Row 1 is pending and
      // waits for its retry, row 3 is pending with no retry time, and row 10 is failed with one.
      i % 3 ? sqlite3_bind_int64(q, 7, now + 60) : sqlite3_bind_null(q, 7);
      failed ? sqlite3_bind_text(q, 8, " HTTP 422: refused ", -1, SQLITE_STATIC) : sqlite3_bind_null(q, 8);
      failed ? sqlite3_bind_int64(q, 9, 422) : sqlite3_bind_null(q, 9);
      sqlite3_step(q);
    }
    sqlite3_finalize(q);
    sqlite3_stmt* d = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO sync_dead_letter (id, entity_type, operation, local_id, store_id, payload, error, "
                       "status_code, failed_at) VALUES (?, 'sale', 'create', ?, ?, ?, 'refused', ?, ?)",
                       -1, &d, nullptr);
    for (int i = 0; i < kDeadLetters; ++i) {
      const std::string local = "dead-" + std::to_string(i);
      const std::string store = "store-" + std::to_string(i % kStores);
      const std::string payload = R"({"storeId":")" + store + R"(","grandTotal":)" + std::to_string(1000 + i) + "}";
      sqlite3_reset(d);
      // The joined string is a temporary that dies at the end of this statement, before the step,
      // so SQLite has to take its own copy.
      sqlite3_bind_text(d, 1, ("sync_" + local).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(d, 2, local.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(d, 3, store.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(d, 4, payload.c_str(), -1, SQLITE_TRANSIENT);
      // Odd rows carry a status code and even rows none. Every row of store-3 has an odd index (3,
      // 13, 23, ...), so the list read below has a code on each line.
      i % 2 ? sqlite3_bind_int64(d, 5, 400) : sqlite3_bind_null(d, 5);
      // Milliseconds here, where the queue's times are in seconds. A higher index is older, so the
      // newest 100 of store-3 are rows 3, 13, ... 993.
      sqlite3_bind_int64(d, 6, now * 1000 - i);
      sqlite3_step(d);
    }
    sqlite3_finalize(d);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }
};

// Filled on the first call, which comes before the timed loop of whichever benchmark runs first,
// and then shared by all of them; they only read it.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// ---- the hub: sync health ----

void TypedSyncHealth(benchmark::State& state) {
  auto& f = fixture();
  std::int64_t dead = 0;
  for (auto _ : state) {
    // The coroutine is driven to its end here, so the time includes starting and resuming it as
    // well as the queries.
    const SyncHealth health = QCoro::waitFor(f.db->sync().syncHealth());
    dead = health.dead;
    benchmark::DoNotOptimize(health);
  }
  if (dead != kDeadLetters) state.SkipWithError("wrong dead count");
}

// Both statements are prepared once outside the loop, so the timing covers binding, stepping and
// reading but no SQL parsing.
void RawSyncHealth(benchmark::State& state) {
  auto& f = fixture();
  sqlite3_stmt* health = nullptr;
  sqlite3_stmt* dead = nullptr;
  sqlite3_prepare_v2(f.raw, kRawHealth, -1, &health, nullptr);
  sqlite3_prepare_v2(f.raw, kRawDeadCount, -1, &dead, nullptr);
  std::int64_t deadCount = 0;
  for (auto _ : state) {
    const std::int64_t now = qiro::clock().nowSeconds();
    sqlite3_reset(health);
    sqlite3_bind_int64(health, 1, now);
    sqlite3_bind_int64(health, 2, now);
    SyncHealth h;
    // An aggregate without GROUP BY yields one row even for an empty table; its sums would then be
    // NULL, which sqlite3_column_int64 reads as 0.
    if (sqlite3_step(health) == SQLITE_ROW) {
      h.pending = sqlite3_column_int64(health, 0);
      h.deferred = sqlite3_column_int64(health, 1);
      h.failed = sqlite3_column_int64(health, 2);
    }
    sqlite3_reset(dead);
    if (sqlite3_step(dead) == SQLITE_ROW) h.dead = sqlite3_column_int64(dead, 0);
    deadCount = h.dead;
    benchmark::DoNotOptimize(h);
  }
  sqlite3_finalize(health);
  sqlite3_finalize(dead);
  if (deadCount != kDeadLetters) state.SkipWithError("wrong dead count");
}

// ---- the sheet: diagnostics and their lines ----

void TypedDiagnostics(benchmark::State& state) {
  auto& f = fixture();
  std::size_t shown = 0;
  for (auto _ : state) {
    const auto rows = QCoro::waitFor(f.db->sync().getSyncQueueDiagnostics());
    std::vector<settings::QueueRowLines> lines;
    // Turning rows into display lines is part of the timed work, as it is in RawDiagnostics.
    for (const auto& row : rows) lines.push_back(settings::queueRowLines(row, Language::english));
    shown = lines.size();
    benchmark::DoNotOptimize(lines);
  }
  if (shown != 50) state.SkipWithError("wrong row count");
}

void RawDiagnostics(benchmark::State& state) {
  auto& f = fixture();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.raw, kRawDiagnostics, -1, &s, nullptr);
  std::size_t shown = 0;
  for (auto _ : state) {
    sqlite3_reset(s);
    std::vector<settings::QueueRowLines> lines;
    while (sqlite3_step(s) == SQLITE_ROW) {
      settings::QueueRowLines l;
      l.title = bench::columnText(s, 0) + " • " + bench::columnText(s, 1);
      // The stored number counts attempts already made and the line shows the next one: row 0 has
      // 5 stored and reads "failed • Attempt 6".
      l.detail = bench::columnText(s, 2) + " • Attempt " + std::to_string(sqlite3_column_int64(s, 3) + 1);
      // The type is tested first because sqlite3_column_int64 gives 0 for NULL, which would show
      // as a status code of 0. The fill sets code and error text together, so a line has both or
      // neither.
      if (sqlite3_column_type(s, 5) != SQLITE_NULL) l.error = "HTTP " + std::to_string(sqlite3_column_int64(s, 5));
      if (sqlite3_column_type(s, 4) != SQLITE_NULL) l.error += " - " + bench::columnText(s, 4);
      lines.push_back(std::move(l));
    }
    shown = lines.size();
    benchmark::DoNotOptimize(lines);
  }
  sqlite3_finalize(s);
  if (shown != 50) state.SkipWithError("wrong row count");
}

// ---- the rejected list of one store and its lines ----

struct RejectedLine {
  // Both sides build this from the same three settings functions, so the ratio reflects how the
  // rows are fetched and read, not how the text is made.
  std::string title, reason;
  std::optional<std::string> amount;
};

void TypedRejectedList(benchmark::State& state) {
  auto& f = fixture();
  std::size_t shown = 0;
  for (auto _ : state) {
    const auto rows = QCoro::waitFor(f.db->sync().loadDeadLetters(std::string("store-3")));
    std::vector<RejectedLine> lines;
    for (const auto& row : rows) {
      lines.push_back({settings::rejectedTitle(row.readText("entity_type"), Language::english),
                       settings::rejectedReason(row.readOptionalInt("status_code"), row.readOptionalText("error"),
                                                Language::english),
                       settings::rejectedAmount(row.readOptionalText("payload").value_or(""))});
    }
    shown = lines.size();
    benchmark::DoNotOptimize(lines);
  }
  if (shown != 100) state.SkipWithError("wrong row count");
}

void RawRejectedList(benchmark::State& state) {
  auto& f = fixture();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.raw, kRawDeadLetters, -1, &s, nullptr);
  std::size_t shown = 0;
  for (auto _ : state) {
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, "store-3", -1, SQLITE_STATIC);
    std::vector<RejectedLine> lines;
    while (sqlite3_step(s) == SQLITE_ROW) {
      std::optional<std::int64_t> status;
      if (sqlite3_column_type(s, 7) != SQLITE_NULL) status = sqlite3_column_int64(s, 7);
      // Positions in the SELECT * result: 1 is the entity type, 5 the payload, 6 the error and 7
      // the status code.
      lines.push_back({settings::rejectedTitle(bench::columnText(s, 1), Language::english),
                       settings::rejectedReason(status, bench::columnText(s, 6), Language::english),
                       settings::rejectedAmount(bench::columnText(s, 5))});
    }
    shown = lines.size();
    benchmark::DoNotOptimize(lines);
  }
  sqlite3_finalize(s);
  if (shown != 100) state.SkipWithError("wrong row count");
}

BENCHMARK(RawSyncHealth)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedSyncHealth)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawDiagnostics)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedDiagnostics)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawRejectedList)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedRejectedList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Created before the fixture and the benchmarks, because waiting for a coroutine runs a Qt event
  // loop, which needs an application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  // The ratios need the finished times of both sides, so they come after the run, and the names
  // must match the registered functions exactly.
  times.printRatio("TypedSyncHealth", "RawSyncHealth");
  times.printRatio("TypedDiagnostics", "RawDiagnostics");
  times.printRatio("TypedRejectedList", "RawRejectedList");
  return 0;
}
