#pragma once
// An upload worker over a real database that talks to the development
// backend, started in-process on loopback and signed in as the demo owner.
// Local records are written through the storage operations and queued as the
// features queue them; a pass uploads them, and the test reads the records
// back from the backend.
//
// Device and backend share one timeline: both clocks start at the same
// instant and `advance` moves them together, so that the server's change
// stamps and the device's edit times compare as they would on a live system.
// The backend keeps its state in a temporary folder (`backendDir_`).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/sync_harness.h"
#include "core/sync/sync_worker.h"
#include "dev_backend.h"
#include "support/test_support.h"

namespace qiro::test {

class BackendSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backendClock_->set(std::chrono::duration_cast<Millis>(clock_.now().time_since_epoch()).count());
    devbackend::Options options;
    options.dataDir = backendDir_.path().string();
    options.clock = backendClock_;
    options.log = [](const std::string&) {};
    backend_ = std::make_unique<devbackend::DevBackend>(options);
    ASSERT_TRUE(backend_->start().has_value());

    db_ = openDatabase(dir_, ladder_);
    api_ = std::make_unique<ApiClient>(storage_, backend_->baseUrl());
    worker_ = makeWorker(*db_, *api_, storage_);
    storeId = signInAsOwner(*api_, storage_);
    ASSERT_FALSE(storeId.empty());
  }

  // A database in `dir`, opened.
  static std::unique_ptr<AppDatabase> openDatabase(TempDir& dir, LadderFlag& ladder) {
    AppDatabaseOptions dbOptions;
    dbOptions.ladderFlag = &ladder;
    auto db = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}),
                                            std::move(dbOptions));
    run(db->customSelect("SELECT 1"));
    return db;
  }
  std::unique_ptr<SyncWorker> makeWorker(AppDatabase& db, ApiClient& api, SecureStorageService& storage) {
    SyncWorkerServices services{db, api, storage};
    services.clock = &clock_;
    auto worker = std::make_unique<SyncWorker>(std::move(services));
    worker->initializeForBackground();
    return worker;
  }
  // Signs the client in as the demo owner and keeps the session as the app
  // does; the id of the owner's first store (empty, with a failure, when refused).
  static std::string signInAsOwner(ApiClient& api, SecureStorageService& storage) {
    Json credentials = Json::object();
    credentials["phone"] = devbackend::demo::kOwnerPhone;
    credentials["pin"] = devbackend::demo::kOwnerPin;
    RequestBody body = credentials;
    const HttpResult signedIn = run(api.http().post("/auth/login", std::move(body)));
    if (!signedIn.has_value()) {
      ADD_FAILURE() << "the demo owner could not sign in";
      return {};
    }
    const Json& data = signedIn->data["data"];
    run(storage.write("access_token", data["accessToken"].get<std::string>()));
    run(storage.write("refresh_token", data["refreshToken"].get<std::string>()));
    std::string store = data["stores"][0]["id"].get<std::string>();
    run(storage.write("current_store_id", store));
    return store;
  }

  void TearDown() override {
    if (worker_ && !worker_->isIdle()) settle();
    worker_.reset();
    api_.reset();
    if (backend_) backend_->stop();
  }

  AppDatabase& db() { return *db_; }
  ApiClient& api() { return *api_; }

  // Queues an upload as the features do: a fresh due entry.
  void enqueue(sync::EntityType type, sync::Operation operation, const std::string& localId, Json payload,
               std::string queueId = {}) {
    SyncQueueCompanion entry;
    entry.id = queueId.empty() ? sync::entityQueueId(type, localId) : std::move(queueId);
    entry.entityType = sync::textOf(type);
    entry.operation = sync::textOf(operation);
    entry.localId = localId;
    entry.payload = json::dump(payload);
    run(db().sync().enqueueSync(std::move(entry)));
  }

  // One forced pass, run to its end (the 12 ms pauses between batches pass).
  void pass() { pass(*worker_); }
  void pass(SyncWorker& worker) {
    detach(worker.triggerSync({.force = true}));
    settle(worker);
  }
  // Moves device and backend time forward together, timer by timer, letting
  // every pass that a timer starts run to its end.
  void advance(Millis by) {
    const TimePoint target = clock_.now() + by;
    for (auto next = clock_.nextDue(); next && *next <= target; next = clock_.nextDue()) {
      step(std::max(Millis{0}, std::chrono::duration_cast<Millis>(*next - clock_.now())));
      settle();
    }
    step(std::max(Millis{0}, std::chrono::duration_cast<Millis>(target - clock_.now())));
    settle();
  }

  // The `data` of a GET as the signed-in owner; null (and a failure) when refused.
  Json get(const std::string& path) {
    const HttpResult answer = run(api_->http().get(path));
    if (!answer) {
      ADD_FAILURE() << "GET " << path << " failed: " << answer.error().what();
      return Json();
    }
    return answer->data["data"];
  }
  std::int64_t queueSize() {
    return run(db().customSelect("SELECT COUNT(*) AS n FROM sync_queue")).front().readInt("n");
  }

  std::string storeId;

  void step(Millis by) {
    backendClock_->advance(by);
    clock_.advance(by);
  }

  void settle() { settle(*worker_); }
  void settle(SyncWorker& worker) {
    for (int round = 0; round < 100'000; ++round) {
      const bool resting = spinUntil(
          [&] {
            return worker.isIdle() || (worker.isSyncing() && clock_.hasTimerWithin(SyncWorker::kBatchPause));
          },
          10s);
      if (!resting) {
        ADD_FAILURE() << "the worker did not come to rest";
        return;
      }
      if (worker.isIdle()) {
        drainEvents();
        if (worker.isIdle()) return;
        continue;
      }
      step(SyncWorker::kBatchPause);
    }
  }

  TestClock clock_;
  ScopedClock scopedClock_{clock_};
  std::shared_ptr<devbackend::ManualClock> backendClock_ = std::make_shared<devbackend::ManualClock>();
  LogCapture logs_;
  TempDir dir_;
  TempDir backendDir_;
  LadderFlag ladder_;
  std::shared_ptr<MemorySecureStore> store_ = std::make_shared<MemorySecureStore>();
  SecureStorageService storage_{store_};
  std::unique_ptr<devbackend::DevBackend> backend_;
  std::unique_ptr<AppDatabase> db_;
  std::unique_ptr<ApiClient> api_;
  std::unique_ptr<SyncWorker> worker_;
};

}  // namespace qiro::test
