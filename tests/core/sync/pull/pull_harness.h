#pragma once
// The store pull over a real database in a temporary folder, a signed-in API
// client and an in-process fake backend, in manual time. Tests serve the
// backend's answers per path, lay local rows with SQL, run a pull (or a whole
// run) to its end and read back rows, cursors and log lines.
//
//   PullHarness h;
//   h.serve("/stores/store-1/invoices", R"({"data":{"invoices":[...]}})");
//   h.run(pullInvoices(h.ctx()));
//   EXPECT_EQ(h.cursor("invoices"), "c1");
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/di/ladder_flag.h"
#include "core/network/api_client.h"
#include "core/network/fake_http_server.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull/delta_sync.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/sync/pull_health.h"
#include "core/utils/clock.h"
#include "support/test_support.h"

namespace qiro::test {

class PullHarness {
 public:
  static constexpr const char* kStore = "store-1";

  PullHarness();
  ~PullHarness();
  PullHarness(const PullHarness&) = delete;
  PullHarness& operator=(const PullHarness&) = delete;

  AppDatabase& db() { return *db_; }
  ApiClient& api() { return *api_; }
  DeltaSync& delta() { return *delta_; }
  // A context for store-1 (or another store); firstSalePull as given.
  PullContext& ctx(bool firstSalePull = false);
  PullContext makeContext(std::string storeId, bool firstSalePull = false);
  InitialSyncService& service() { return *service_; }

  // ---- the backend ----
  // Answers GET <api base> + path with `status` and `body` (JSON text).
  void serve(const std::string& path, std::string body, int status = 200);
  // Answers GET <api base> + path by `page` (the request's "page" parameter,
  // 0 when absent) with the body the function gives.
  void servePages(const std::string& path, std::function<std::string(int page)> body);
  // The GET requests that reached <api base> + path, in order.
  std::vector<SeenRequest> requests(const std::string& path) const;

  // ---- local state ----
  void exec(const std::string& sql, SqlArgs args = {});
  std::vector<QueryRow> query(const std::string& sql, SqlArgs args = {});
  std::optional<QueryRow> rowById(const std::string& table, const std::string& id);
  std::int64_t count(const std::string& table, const std::string& where = "1", SqlArgs args = {});
  std::optional<std::string> cursor(const std::string& collection, const std::string& storeId = kStore);
  void setCursor(const std::string& collection, std::optional<std::string> value,
                 const std::string& storeId = kStore);

  // Runs a task to its end on the event loop.
  template <class T>
  T run(Task<T>&& task) {
    return test::run(std::move(task));
  }
  void run(Task<>&& task) { test::run(std::move(task)); }

  FakeClock clock;
  ScopedClock scopedClock{clock};
  TempDir dir;
  LadderFlag ladder;
  std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
  SecureStorageService storage{store};
  FakeHttpServer server;
  LogCapture logs;
  // The failures the pulls of the harness hold (its contexts and service).
  PullHealth health;

 private:
  std::unique_ptr<AppDatabase> db_;
  std::unique_ptr<ApiClient> api_;
  std::unique_ptr<DeltaSync> delta_;
  std::unique_ptr<InitialSyncService> service_;
  std::unique_ptr<PullContext> ctx_;
};

// A JSON array text of `n` records made by `record(i)` (i from `first`).
std::string jsonList(int first, int n, const std::function<std::string(int i)>& record);

}  // namespace qiro::test
