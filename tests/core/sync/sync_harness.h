#pragma once
// A sync worker over a real database in a temporary folder, a memory secure
// store and an API client that talks to an in-process fake backend, all in
// manual time. The harness can lay queue rows and local rows exactly as a
// test needs them and read back what the worker left.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_worker.h"
#include "support/held_secure_store.h"
#include "support/test_support.h"

namespace qiro::test {

using namespace std::chrono_literals;

// Manual time that, unlike FakeClock, tells when its next timer falls due,
// so that a test can let the worker's short pauses pass and nothing else.
class TestClock final : public Clock {
 public:
  TimePoint now() const override { return now_; }
  TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override;
  void cancelTimer(TimerId id) override { timers_.erase(id); }

  // Moves time forward, firing every timer that falls due, in due order.
  void advance(Millis by);
  // True when a timer falls due within `span` from now.
  bool hasTimerWithin(Millis span) const;
  std::optional<TimePoint> nextDue() const;
  std::int64_t nowSeconds() const { return Clock::nowSeconds(); }

 private:
  struct Entry {
    TimePoint due;
    Millis interval;
    bool repeat;
    std::function<void()> callback;
  };
  TimePoint now_{std::chrono::seconds{1'700'000'000}};
  TimerId nextId_ = 1;
  std::map<TimerId, Entry> timers_;
};

// A queue row as a test lays it; `retryIn` is seconds from now.
struct QueueRow {
  std::string id;
  std::string entityType = "sale";
  std::string operation = "create";
  std::string localId = "local";
  std::string payload = R"({"storeId":"store-1"})";
  std::string status = "pending";
  std::int64_t attempts = 0;
  std::int64_t createdAgo = 0;
  std::optional<std::int64_t> retryIn;
};

// A sale line as a test lays it.
struct SaleLine {
  std::string productId;
  std::string productName = "Cable";
  std::int64_t quantity = 1;
  std::int64_t unitPrice = 1000;
  std::int64_t costPrice = 600;
  std::string itemType = "product";
  std::optional<std::string> storeServiceId;
  std::optional<std::string> performedBy;
};

// A 2xx answer for a stub handler to hand back, or a failure to throw.
HttpFailure httpFailure(int status, std::string path = "/sales", std::string body = R"({"error":{"message":"x"}})");
HttpFailure networkFailure(HttpFailureKind kind, std::string path = "/sales");

// The application state, as the test sets it.
class FakeLifecycle : public AppLifecycleSource {
 public:
  std::optional<bool> resumed = true;
  std::function<void(bool)> listener;
  std::optional<bool> isResumed() override { return resumed; }
  void setListener(std::function<void(bool)> l) override { listener = std::move(l); }
  void change(bool isResumed) {
    resumed = isResumed;
    if (listener) listener(isResumed);
  }
};

// The connectivity monitor, as the test sets it.
class FakeConnectivity : public ConnectivitySource {
 public:
  ConnectionKinds now{ConnectionKind::wifi};
  std::function<void(const ConnectionKinds&)> listener;
  ConnectionKinds current() override { return now; }
  void setListener(std::function<void(const ConnectionKinds&)> l) override { listener = std::move(l); }
  void change(ConnectionKinds kinds) {
    now = kinds;
    if (listener) listener(kinds);
  }
};

class SyncHarness {
 public:
  // How far the worker is started: not at all, for a background run (no
  // timers or listeners), or fully.
  enum class Start { None, Background, Full };

  explicit SyncHarness(Start start = Start::Background);
  ~SyncHarness();
  SyncHarness(const SyncHarness&) = delete;
  SyncHarness& operator=(const SyncHarness&) = delete;

  SyncWorker& worker() { return *worker_; }
  // The worker goes, as it goes with the application's services; the
  // database, the secure store and the server stay.
  void dropWorker() { worker_.reset(); }
  AppDatabase& db() { return *db_; }

  // ---- set-up ----
  void signIn(std::string token = "access-1") { run(storage.write("access_token", std::move(token))); }
  void signOut() { run(storage.deleteKey("access_token")); }
  void setCurrentStore(std::string id) { run(storage.write("current_store_id", std::move(id))); }
  void put(const QueueRow& row);
  // An entity's handler replaced by `handler` (the real ones stay for the rest).
  void stub(sync::EntityType type, SyncHandler handler) { worker().handlers().set(type, std::move(handler)); }
  // The backend answers every recovery copy with 200.
  void acceptRecovery() { server.answer("POST", "/api/v1/sync/recovery", 200, R"({"data":{}})"); }

  void insertProduct(const std::string& id, const std::string& syncStatus, std::optional<std::string> remoteId = {});
  void insertSale(const std::string& id, const std::vector<SaleLine>& lines, std::string syncStatus = "pending_create");
  void insertExpense(const std::string& id, std::optional<std::string> remoteId = {},
                     std::string syncStatus = "pending_create");

  // ---- driving ----
  // Starts a pass (not awaited) and runs it to its end, letting the 12 ms
  // pauses between batches pass and nothing else.
  void pass(SyncRequest request = {.force = true});
  // Runs the worker until it is idle, moving time only by the 12 ms pauses.
  void settle();
  // Moves time forward timer by timer, letting what each one starts run to
  // its end before time moves on.
  void advance(Millis by);

  // ---- reading back ----
  std::optional<QueryRow> row(const std::string& id);
  std::int64_t queueSize();
  std::vector<QueryRow> deadLetters();
  std::optional<QueryRow> deadLetter(const std::string& id);
  std::string syncStatusOf(std::string_view table, const std::string& id);
  std::optional<std::string> remoteIdOf(std::string_view table, const std::string& id);
  // Seconds between the row's next_retry_at and now.
  std::optional<std::int64_t> retryIn(const std::string& id);
  std::vector<Json> bodies(const std::string& method, const std::string& path) const;
  std::size_t requestCount() const { return server.requests().size(); }

  TestClock clock;
  ScopedClock scopedClock{clock};
  TempDir dir;
  LadderFlag ladder;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  // Reads wait for the test while `held->holding` is set.
  std::shared_ptr<HeldSecureStore> held = std::make_shared<HeldSecureStore>(store);
  SecureStorageService storage{held};
  FakeHttpServer server;
  LogCapture logs;
  std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
  std::shared_ptr<FakeConnectivity> connectivity = std::make_shared<FakeConnectivity>();
  // The photo-upload drain after each pass: how often it ran, what it reports.
  int photoDrains = 0;
  int photosUploaded = 0;

 private:
  std::unique_ptr<AppDatabase> db_;
  std::unique_ptr<ApiClient> api_;
  std::unique_ptr<SyncWorker> worker_;
};

}  // namespace qiro::test
