#pragma once
// What the home screens ask of the rest of the application, as callables a
// test can replace: the store pull, the phones flag of a store, the signed-in
// user's employee id, and the two debt totals of a store that follow the
// local database live.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/utils/money_bound.h"
#include "core/storage/database/change_notifications.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::dashboard {

// A live total; delivers now and after every change, until it goes away.
class LiveTotal {
 public:
  virtual ~LiveTotal() = default;
};
// A sum of stored amounts, marked as exceeded once it passes the money bound.
using LiveTotalSink = std::function<void(money::Total)>;

struct HomeSources {
  // Starts the store's pull without waiting; failures are ignored.
  std::function<void(const std::string& storeId)> pull;
  // How often the salesperson home asks for the pull again while it is open
  // (the upload worker's cadence; the pull keeps its own minimum interval),
  // so that what the owner changed (a salesperson's permissions come back
  // with the profile after each pull) arrives without a restart. 0: never.
  std::chrono::milliseconds repullEvery{0};
  // Whether the store has products in the built-in phones category; throws on failure.
  std::function<Task<bool>(std::string storeId)> sellsPhones;
  // Calls back with the store id after each finished pull of a store.
  std::function<Subscription(std::function<void(const std::string& storeId)>)> followPulls;
  // Calls back with true when a pull starts writing a store's records and
  // with false when it has ended (at once with true for those under way).
  std::function<Subscription(std::function<void(const std::string& storeId, bool underWay)>)> followPullsUnderWay;
  // The secure store's `employee_id`, nothing when absent or unreadable.
  std::function<Task<std::optional<std::string>>()> employeeId;
  // Sum of the store's customers' debts above 0 / of its pending change IOUs.
  std::function<std::unique_ptr<LiveTotal>(const std::string& storeId, LiveTotalSink sink)> creditTotal;
  std::function<std::unique_ptr<LiveTotal>(const std::string& storeId, LiveTotalSink sink)> changeTotal;
};

// The application's services in force; a source whose service is missing
// does nothing (no pull, false, nothing, no totals).
HomeSources applicationHomeSources();

// The debt totals over `database` (which must outlive them).
std::unique_ptr<LiveTotal> watchCreditTotal(AppDatabase& database, const std::string& storeId, LiveTotalSink sink);
std::unique_ptr<LiveTotal> watchChangeTotal(AppDatabase& database, const std::string& storeId, LiveTotalSink sink);

}  // namespace qiro::dashboard
