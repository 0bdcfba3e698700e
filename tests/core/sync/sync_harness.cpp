/*
 * Runs a sync worker in hand-moved time. Timers sit in TestClock until advance reaches them, and
 * pass and advance both end in settle, which lets the worker work until it is idle. Set-up methods
 * write rows straight into the tables and the reading methods query those tables, so a test checks
 * what was stored rather than what the worker reports. The constructor builds the database, the
 * client and the worker in that order, and the destructor ends the worker before the rest.
 */
#include "sync_harness.h"

namespace qiro::test {

// ---- TestClock ------------------------------------------------------------------------

TimerId TestClock::startTimer(Millis interval, bool repeat, std::function<void()> callback) {
  const TimerId id = nextId_++;
  // A repeating timer gets a step of at least 1 ms: with a step of 0 its due time would never pass
  // the target and advance would loop forever. A one-shot timer may have 0 and is then due at
  // once.
  const Millis step = std::max<Millis>(interval, Millis{repeat ? 1 : 0});
  timers_.emplace(id, Entry{now_ + step, step, repeat, std::move(callback)});
  return id;
}

std::optional<TimePoint> TestClock::nextDue() const {
  std::optional<TimePoint> next;
  for (const auto& [id, e] : timers_) {
    // The map is ordered by id, not by due time, so every entry has to be looked at.
    if (!next || e.due < *next) next = e.due;
  }
  return next;
}

bool TestClock::hasTimerWithin(Millis span) const {
  const auto next = nextDue();
  return next && *next <= now_ + span;
}

// Looks for the earliest due timer afresh in each round, because a callback may start or cancel
// timers. One started by a callback still fires in this call if it falls due by the target.
void TestClock::advance(Millis by) {
  const TimePoint target = now_ + by;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // The strict comparison keeps the first of several timers due at the same moment, which is
      // the one with the lowest id and so the one started first.
      if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
    }
    if (next == timers_.end()) break;
    now_ = std::max(now_, next->second.due);
    // The callback is copied out and the entry rescheduled or erased before the call, since the
    // callback may cancel this very timer or move time itself. Neither the iterator nor the entry
    // is used after the call.
    std::function<void()> callback = next->second.callback;
    if (next->second.repeat) {
      next->second.due += next->second.interval;
    } else {
      timers_.erase(next);
    }
    callback();
  }
  // A callback that called advance itself may have taken time past this target, and time must not
  // run backwards.
  now_ = std::max(now_, target);
}

// ---- failures -------------------------------------------------------------------------

HttpFailure httpFailure(int status, std::string path, std::string body) {
  // A body that is not JSON is kept as a JSON string holding the raw text, so the failure carries
  // it either way.
  HttpResponse response{status, json::tryParse(body).value_or(Json(body))};
  return HttpFailure(HttpFailureKind::badResponse, std::move(path), std::move(response),
                     "The server answered with status " + std::to_string(status));
}

HttpFailure networkFailure(HttpFailureKind kind, std::string path) {
  return HttpFailure(kind, std::move(path), std::nullopt, "The connection failed");
}

// ---- SyncHarness ----------------------------------------------------------------------

SyncHarness::SyncHarness(Start start) {
  AppDatabaseOptions options;
  options.ladderFlag = &ladder;
  db_ = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
  // A first statement runs to its end here, before the client and the worker are built.
  run(db_->customSelect("SELECT 1"));
  api_ = std::make_unique<ApiClient>(storage, server.baseUrl());
  SyncWorkerServices services{*db_, *api_, storage};
  services.connectivity = connectivity;
  services.lifecycle = lifecycle;
  // The lambda reads the harness's counters through `this`, so a test can change photosUploaded
  // between passes.
  services.drainPhotoUploads = [this]() -> Task<int> {
    ++photoDrains;
    co_return photosUploaded;
  };
  services.clock = &clock;
  worker_ = std::make_unique<SyncWorker>(std::move(services));
  // With Start::None neither call is made, and the test may initialise the worker itself after
  // changing the fakes.
  if (start == Start::Background) worker_->initializeForBackground();
  if (start == Start::Full) worker_->initialize();
}

SyncHarness::~SyncHarness() {
  // A worker left busy fails the test, but is still run to rest so that its pass ends while the
  // database and the server exist. After dropWorker there is no worker to check.
  if (worker_ && !worker_->isIdle()) {
    ADD_FAILURE() << "the worker was still busy at the end of the test";
    settle();
  }
  worker_.reset();
}

void SyncHarness::put(const QueueRow& r) {
  const std::int64_t now = clock.nowSeconds();
  // Times are stored as absolute seconds counted from the manual clock. At 1'700'000'000,
  // createdAgo = 3 gives created_at 1'699'999'997 and retryIn = 40 gives next_retry_at
  // 1'700'000'040; without retryIn the column is null.
  SqlArgs args{r.id,       r.entityType, r.operation,         r.localId,
               r.payload,  r.status,     r.attempts,          now - r.createdAgo,
               r.retryIn ? SqlValue(now + *r.retryIn) : SqlValue()};
  run(db().customStatement(
      "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, attempts, created_at, "
      "next_retry_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      std::move(args)));
}

void SyncHarness::insertProduct(const std::string& id, const std::string& syncStatus,
                                std::optional<std::string> remoteId) {
  SqlArgs args{id, syncStatus, SqlValue(remoteId)};
  run(db().customStatement(
      "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, sync_status, "
      "remote_id) VALUES (?, 'store-1', 'Cable', 600, 1000, 5, ?, ?)",
      std::move(args)));
}

void SyncHarness::insertSale(const std::string& id, const std::vector<SaleLine>& lines, std::string syncStatus) {
  SqlArgs sale{id, std::move(syncStatus)};
  run(db().customStatement(
      "INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status) VALUES (?, 'store-1', 0, 0, ?)",
      std::move(sale)));
  int n = 0;
  for (const SaleLine& l : lines) {
    // Line ids count up from 0 within the sale: "s1" gets "s1-line-0", "s1-line-1" and so on. The
    // line total is computed here, while the totals of the sale row itself stay 0.
    SqlArgs line{id + "-line-" + std::to_string(n++), id,          l.productId,          l.productName,
                 l.quantity,                          l.unitPrice, l.costPrice,          l.quantity * l.unitPrice,
                 SqlValue(l.storeServiceId),          l.itemType,  SqlValue(l.performedBy)};
    run(db().customStatement(
        "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
        "total_price, store_service_id, item_type, performed_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        std::move(line)));
  }
}

void SyncHarness::insertExpense(const std::string& id, std::optional<std::string> remoteId, std::string syncStatus) {
  SqlArgs args{id, SqlValue(remoteId), std::move(syncStatus)};
  run(db().customStatement(
      "INSERT INTO local_expenses (id, store_id, category, amount, remote_id, sync_status) "
      "VALUES (?, 'store-1', 'rent', 5000, ?, ?)",
      std::move(args)));
}

void SyncHarness::pass(SyncRequest request) {
  // The pass cannot simply be awaited: its pauses between batches end when the clock moves, and
  // settle is what moves it.
  detach(worker().triggerSync(request));
  settle();
}

void SyncHarness::settle() {
  for (int round = 0; round < 100'000; ++round) {
    // At rest means idle, or in a pass with a timer due within one batch pause. The 10 s limit is
    // real time, as answers of the fake backend do not depend on the manual clock.
    const bool resting = spinUntil(
        [&] { return worker().isIdle() || (worker().isSyncing() && clock.hasTimerWithin(SyncWorker::kBatchPause)); },
        10s);
    if (!resting) {
      ADD_FAILURE() << "the worker did not come to rest";
      return;
    }
    if (worker().isIdle()) {
      // Events still queued may start another pass, so the worker counts as finished only if it is
      // still idle after they have run.
      drainEvents();
      if (worker().isIdle()) return;
      continue;
    }
    clock.advance(SyncWorker::kBatchPause);
  }
  ADD_FAILURE() << "the worker kept working";
}

void SyncHarness::advance(Millis by) {
  // Timer by timer, letting what each one starts (answers of the fake
  // backend included) finish before time moves on.
  const TimePoint target = clock.now() + by;
  // The next due time is read again after each settle, which may have added timers, cancelled some
  // or moved the clock by batch pauses.
  for (auto next = clock.nextDue(); next && *next <= target; next = clock.nextDue()) {
    clock.advance(std::max(Millis{0}, std::chrono::duration_cast<Millis>(*next - clock.now())));
    settle();
  }
  // Those pauses may already have carried the clock past the target; the difference is then
  // negative and is cut to 0.
  clock.advance(std::max(Millis{0}, std::chrono::duration_cast<Millis>(target - clock.now())));
  settle();
}

std::optional<QueryRow> SyncHarness::row(const std::string& id) {
  SqlArgs args{id};
  // SQLite's `*` leaves out a table's implicit rowid, so it is named to be readable as well.
  auto rows = run(db().customSelect("SELECT rowid, * FROM sync_queue WHERE id = ?", std::move(args)));
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

std::int64_t SyncHarness::queueSize() {
  return run(db().customSelect("SELECT COUNT(*) AS n FROM sync_queue")).front().readInt("n");
}

std::vector<QueryRow> SyncHarness::deadLetters() {
  return run(db().customSelect("SELECT * FROM sync_dead_letter ORDER BY rowid"));
}

std::optional<QueryRow> SyncHarness::deadLetter(const std::string& id) {
  for (auto& d : deadLetters()) {
    if (d.readText("id") == id) return d;
  }
  return std::nullopt;
}

std::string SyncHarness::syncStatusOf(std::string_view table, const std::string& id) {
  SqlArgs args{id};
  // A table name cannot be bound as a parameter, so it becomes part of the statement; pass a fixed
  // name.
  const std::string sql = "SELECT sync_status FROM " + std::string(table) + " WHERE id = ?";
  auto rows = run(db().customSelect(sql, std::move(args)));
  return rows.empty() ? "<no row>" : rows.front().readText("sync_status");
}

std::optional<std::string> SyncHarness::remoteIdOf(std::string_view table, const std::string& id) {
  SqlArgs args{id};
  const std::string sql = "SELECT remote_id FROM " + std::string(table) + " WHERE id = ?";
  auto rows = run(db().customSelect(sql, std::move(args)));
  // A missing row and a row without a remote id both give nullopt.
  return rows.empty() ? std::nullopt : rows.front().readOptionalText("remote_id");
}

std::optional<std::int64_t> SyncHarness::retryIn(const std::string& id) {
  const auto r = row(id);
  if (!r) return std::nullopt;
  const auto at = r->readOptionalInt("next_retry_at");
  if (!at) return std::nullopt;
  // Negative once the retry time has passed; a missing row or a null next_retry_at gives nullopt
  // instead.
  return *at - clock.nowSeconds();
}

std::vector<Json> SyncHarness::bodies(const std::string& method, const std::string& path) const {
  std::vector<Json> out;
  for (const auto& r : server.requests(method, path)) out.push_back(json::tryParse(r.body).value_or(Json(r.body)));
  return out;
}

}  // namespace qiro::test
