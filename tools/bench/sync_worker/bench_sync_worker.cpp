// The upload worker's cost per entry: one pass over 10,000 due sale entries
// (one product line each, the product on the server) against an in-process
// backend that answers every POST /sales at once, beside the same 10,000
// requests with the same bodies sent one after another in a plain loop
// through the same API client, in the same run. Prints rows per second of
// both, the worker's overhead per row and the ratio worker / plain loop.
// The worker marks each batch started in one commit and finishes each entry
// in one (the sale's server id together with the removal of its entry),
// each synced to disk as the database is configured, beside the reads of
// the queue, the sale lines and the product. Target: at most twice the time
// of the plain loop.
//
// --before=<earlier build of this program> compares the two in turns.
//
// Time stands still for the worker (so the 8 s budget never cuts the pass
// short) while its timers still fire in real time (the one 12 ms pause
// after the batch).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "core/network/api_client.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_worker.h"

namespace {

using namespace qiro;

constexpr int kRows = 10'000;
constexpr const char* kProductServerId = "3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c";

// Wall-clock time frozen at one instant; timers run on real time.
class FrozenClock final : public Clock {
 public:
  TimePoint now() const override { return now_; }
  TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override {
    return timers_.startTimer(interval, repeat, std::move(callback));
  }
  void cancelTimer(TimerId id) override { timers_.cancelTimer(id); }

 private:
  TimePoint now_ = std::chrono::system_clock::now();
  SystemClock timers_;
};

// The backend: every sale is accepted at once.
class Backend {
 public:
  Backend() {
    server_.set_tcp_nodelay(true);  // no small-packet delay on the answers
    server_.Post("/api/v1/sales", [](const httplib::Request&, httplib::Response& res) {
      res.status = 201;
      res.set_content(R"({"data":{"id":"9d1c0f5e-2b7a-4c3e-8f6d-5a4b3c2d1e0f"}})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Backend() {
    server_.stop();
    thread_.join();
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/v1"; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

struct Fixture : bench::DatabasePair {
  FrozenClock frozen;
  ScopedClock scoped{frozen};
  Backend backend;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  std::unique_ptr<ApiClient> api;
  std::unique_ptr<SyncWorker> worker;
  int round = 0;

  Fixture() {
    QCoro::waitFor(storage.write("access_token", "bench-token"));
    api = std::make_unique<ApiClient>(storage, backend.baseUrl());
    SyncWorkerServices services{*db, *api, storage};
    services.clock = &frozen;
    worker = std::make_unique<SyncWorker>(std::move(services));
    worker->initializeForBackground();
    sqlite3_exec(raw,
                 "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
                 "sync_status, remote_id) VALUES ('p1', 'store-1', 'Cable', 600, 1000, 5, 'synced', "
                 "'3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c')",
                 nullptr, nullptr, nullptr);
  }

  // 10,000 new due sales of one line each, with their queue entries.
  void seed() {
    ++round;
    const std::int64_t now = frozen.nowSeconds();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* sale = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* entry = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, grand_total) "
                       "VALUES (?, 'store-1', 'emp-1', 2000, 2000)",
                       -1, &sale, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, "
                       "cost_price, total_price) VALUES (?, ?, 'p1', 'Cable', 2, 1000, 600, 2000)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(raw,
                       "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, created_at) "
                       "VALUES (?, 'sale', 'create', ?, ?, ?)",
                       -1, &entry, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string id = "sale-" + std::to_string(round) + "-" + std::to_string(i);
      const std::string queueId = "sync_" + id;
      const std::string lineId = id + "-1";
      const std::string payload = R"({"storeId":"store-1","salespersonId":"emp-1","paymentMethod":"cash"})";
      sqlite3_reset(sale);
      sqlite3_bind_text(sale, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(sale);
      sqlite3_reset(line);
      sqlite3_bind_text(line, 1, lineId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(line, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(line);
      sqlite3_reset(entry);
      sqlite3_bind_text(entry, 1, queueId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(entry, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(entry, 3, payload.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(entry, 4, now - kRows + i);
      sqlite3_step(entry);
    }
    sqlite3_finalize(sale);
    sqlite3_finalize(line);
    sqlite3_finalize(entry);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  }

  std::int64_t queued() {
    return QCoro::waitFor(db->customSelect("SELECT COUNT(*) AS n FROM sync_queue")).front().readInt("n");
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The body the worker sends for sale `i`.
Json saleBody(int i) {
  Json item = Json::object();
  item["storeProductId"] = kProductServerId;
  item["itemName"] = "Cable";
  item["quantity"] = 2;
  item["unitPrice"] = 1000;
  item["costPrice"] = 600;
  Json body = Json::object();
  body["storeId"] = "store-1";
  body["salespersonId"] = "emp-1";
  body["items"] = Json::array({item});
  body["discountAmount"] = 0;
  body["discountType"] = nullptr;
  body["customerName"] = nullptr;
  body["paymentMethod"] = "cash";
  body["paymentNote"] = nullptr;
  body["belowMinAmount"] = 0;
  body["localId"] = "sale-" + std::to_string(i);
  return body;
}

Task<int> plainLoop(ApiClient& api, std::vector<Json> bodies) {
  int ok = 0;
  for (Json& body : bodies) {
    HttpResult result = co_await api.http().post("/sales", std::move(body));
    if (result) ++ok;
  }
  co_return ok;
}

void WorkerPass(benchmark::State& state) {
  auto& f = fixture();
  std::size_t checkpoints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.seed();
    const std::size_t before = f.db->_waitForCheckpoints();
    state.ResumeTiming();
    benchmark::DoNotOptimize(QCoro::waitFor(f.worker->drainForBackground()));
    state.PauseTiming();
    checkpoints += f.db->_waitForCheckpoints() - before;
    state.ResumeTiming();
  }
  if (f.queued() != 0) state.SkipWithError("entries left in the queue");
  state.counters["rows"] = kRows;
  state.counters["checkpoints"] = static_cast<double>(checkpoints);
  state.counters["log_MB"] = f.logMegabytes();
}

void PlainHttpLoop(benchmark::State& state) {
  auto& f = fixture();
  int ok = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Json> bodies;
    bodies.reserve(kRows);
    for (int i = 0; i < kRows; ++i) bodies.push_back(saleBody(i));
    state.ResumeTiming();
    ok = QCoro::waitFor(plainLoop(*f.api, std::move(bodies)));
  }
  if (ok != kRows) state.SkipWithError("requests failed");
  state.counters["rows"] = kRows;
}

BENCHMARK(PlainHttpLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(WorkerPass)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (const auto compared = bench::runAgainstEarlierBuild(argc, argv, {"WorkerPass / PlainHttpLoop = "})) {
    return *compared;
  }
  benchmark::Initialize(&argc, argv);
  bench::TimeReporter times;
  benchmark::RunSpecifiedBenchmarks(&times);
  const double worker = times.best("WorkerPass");
  const double plain = times.best("PlainHttpLoop");
  if (worker > 0 && plain > 0) {
    std::printf("worker: %.0f rows/s, plain loop: %.0f rows/s (best of the runs)\n", kRows / (worker / 1e3),
                kRows / (plain / 1e3));
    std::printf("worker overhead per row: %.1f us\n", (worker - plain) * 1e3 / kRows);
  }
  times.printRatio("WorkerPass", "PlainHttpLoop");
  return 0;
}
