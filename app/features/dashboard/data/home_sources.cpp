#include "features/dashboard/data/home_sources.h"

#include <cmath>
#include <exception>
#include <utility>

#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/table_names.h"
#include "core/storage/database/watch.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/sync_worker.h"
#include "core/utils/task.h"

namespace qiro::dashboard {

namespace home_sources_detail {

template <class T>
T* serviceOrNull() {
  try {
    return locate<T>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

class WatchedTotal final : public LiveTotal {
 public:
  explicit WatchedTotal(Watch<money::Total> watch) : watch_(std::move(watch)) {}

 private:
  Watch<money::Total> watch_;
};

// `sql` sums with TOTAL(), which gives a real and never fails (SUM() fails
// past 64 bits); the real is exact within the money bound, and past it the
// total is marked as exceeded.
std::unique_ptr<LiveTotal> watchSum(AppDatabase& database, std::string sql, std::string_view table,
                                    const std::string& storeId, LiveTotalSink sink) {
  auto first = [](const std::vector<QueryRow>& rows) -> money::Total {
    if (rows.empty()) return {};
    const double total = rows.front().values().at(0).toReal().value_or(0.0);
    if (std::isnan(total)) return {};
    if (total > double(money::kMaxAmount)) return money::Total{money::kMaxAmount, true};
    if (total < -double(money::kMaxAmount)) return money::Total{-money::kMaxAmount, true};
    return money::Total{static_cast<std::int64_t>(std::llround(total)), false};
  };
  auto watch = database.watchCustomSelectMapped(std::move(sql), SqlArgs{storeId}, TableSet{std::string(table)},
                                                std::move(first), [sink](const money::Total& v) { sink(v); });
  return std::make_unique<WatchedTotal>(std::move(watch));
}

Task<> pullQuietly(InitialSyncService& service, std::string storeId) {
  try {
    co_await service.runIfNeeded(std::move(storeId));
  } catch (const std::exception&) {
    // The dashboards keep showing local data.
  }
}

Task<bool> noPhones(std::string) { co_return false; }
Task<std::optional<std::string>> noEmployee() { co_return std::nullopt; }

Task<std::optional<std::string>> readEmployeeId(SecureStorageService& storage) {
  try {
    co_return co_await storage.read("employee_id");
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
}

}  // namespace home_sources_detail

std::unique_ptr<LiveTotal> watchCreditTotal(AppDatabase& database, const std::string& storeId, LiveTotalSink sink) {
  return home_sources_detail::watchSum(
      database,
      "SELECT TOTAL(total_debt) FROM customers_table WHERE store_id = ? AND total_debt > 0",
      db::table::kCustomers, storeId, std::move(sink));
}

std::unique_ptr<LiveTotal> watchChangeTotal(AppDatabase& database, const std::string& storeId, LiveTotalSink sink) {
  return home_sources_detail::watchSum(
      database, "SELECT TOTAL(amount) FROM change_ious_table WHERE store_id = ? AND status = 'pending'",
      db::table::kChangeIous, storeId, std::move(sink));
}

HomeSources applicationHomeSources() {
  using namespace home_sources_detail;
  HomeSources sources;
  sources.pull = [](const std::string& storeId) {
    if (auto* service = serviceOrNull<InitialSyncService>()) detach(pullQuietly(*service, storeId));
  };
  sources.repullEvery = SyncWorker::kForegroundInterval;
  sources.sellsPhones = [](std::string storeId) -> Task<bool> {
    if (auto* database = serviceOrNull<AppDatabase>()) return database->handsets().sellsPhones(std::move(storeId));
    return noPhones(std::move(storeId));
  };
  sources.followPulls = followStorePulls;
  sources.followPullsUnderWay = followPullsUnderWay;
  sources.employeeId = []() -> Task<std::optional<std::string>> {
    if (auto* storage = serviceOrNull<SecureStorageService>()) return readEmployeeId(*storage);
    return noEmployee();
  };
  sources.creditTotal = [](const std::string& storeId, LiveTotalSink sink) -> std::unique_ptr<LiveTotal> {
    if (auto* database = serviceOrNull<AppDatabase>()) return watchCreditTotal(*database, storeId, std::move(sink));
    return nullptr;
  };
  sources.changeTotal = [](const std::string& storeId, LiveTotalSink sink) -> std::unique_ptr<LiveTotal> {
    if (auto* database = serviceOrNull<AppDatabase>()) return watchChangeTotal(*database, storeId, std::move(sink));
    return nullptr;
  };
  return sources;
}

}  // namespace qiro::dashboard
