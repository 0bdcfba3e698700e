/*
 * Drives one store's pull as a single coroutine: eight pulls overlap in a first group, then
 * fix-ups of local rows and a table of dependent pulls run one at a time. The group and the table
 * share one PullContext in the run's frame, so its tasks must end before the frame does. Progress
 * reaches listeners through Followers, held by shared pointer so that a run can still report the
 * end of its first group after the service has gone. Members are used after a wait only once the
 * life token has been checked.
 */
#include "core/sync/pull/initial_sync_service.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/di/service_locator.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/customer_store.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {
namespace {

// Whether the generated table holds at least one row of the store.
template <class T>
Task<bool> storeHasRows(AppDatabase& db, const T& table, const std::string& storeId) {
  SelectSpec spec{.where = table.storeId.equals(storeId), .limit = 1};
  const auto rows = co_await db.select(table, std::move(spec));
  co_return !rows.empty();
}

}  // namespace

// Counts the runs per store so that overlapping ones are told as one: two runs take the count 1,
// 2, 1, 0, and listeners hear true at the first 1 and false at 0. It owns a share of Followers, so
// its destructor works without the service.
class InitialSyncService::RecordsPull {
 public:
  RecordsPull(std::shared_ptr<Followers> followers, std::string storeId)
      : followers_(std::move(followers)), storeId_(std::move(storeId)) {
    if (++followers_->underWay[storeId_] == 1) followers_->tellUnderWay(storeId_, true);
  }
  // A copy would count down twice for one count up and announce the end too early.
  RecordsPull(const RecordsPull&) = delete;
  RecordsPull& operator=(const RecordsPull&) = delete;
  ~RecordsPull() {
    const auto it = followers_->underWay.find(storeId_);
    if (it == followers_->underWay.end() || --it->second > 0) return;
    // Erased before telling, so a listener that subscribes during the call is not first told that
    // this store is still being pulled.
    followers_->underWay.erase(it);
    followers_->tellUnderWay(storeId_, false);
  }

 private:
  std::shared_ptr<Followers> followers_;
  std::string storeId_;
};

void InitialSyncService::Followers::tellUnderWay(const std::string& storeId, bool pulling) {
  // Copied: a follower may end its own or another's subscription.
  const auto listeners = underWayListeners;
  for (const auto& [id, listener] : listeners) {
    // A listener removed by an earlier one in this round is skipped, though the copy still holds
    // it.
    if (underWayListeners.contains(id)) listener(storeId, pulling);
  }
}

InitialSyncService::InitialSyncService(ApiClient& api, AppDatabase& db, PullHealth* health)
    : api_(api), db_(db), delta_(db.sync()), health_(health) {}

Task<bool> InitialSyncService::runIfNeeded(std::string storeId, bool force) {
  const TimePoint now = clock().now();
  if (!force) {
    // With a start at second 1000, a call at 1299 is skipped and one at 1300 runs.
    if (const auto it = lastStart_.find(storeId); it != lastStart_.end() && now - it->second < kMinInterval) {
      co_return false;
    }
  }
  // Set before the first wait, so a second unforced call arriving while this run is suspended
  // finds the stamp and is skipped.
  lastStart_[storeId] = now;

  // Optional so that it can end before the function does; if a read below throws, leaving the
  // scope ends it instead.
  auto recordsPull = std::make_optional<RecordsPull>(followers_, storeId);
  const std::int64_t productCount = co_await db_.products().countProductsForStore(storeId);
  const bool hasSales = co_await storeHasRows(db_, AppDatabase::localSales, storeId);
  const bool hasExpenses = co_await storeHasRows(db_, AppDatabase::localExpenses, storeId);
  // Settled before any pull starts, since the pulls fill these very tables. One empty table is
  // enough: 40 products and 3 sales but no expense still gives true.
  const bool wasEmpty = productCount == 0 || !hasSales || !hasExpenses;

  const auto alive = life_.watch();
  PullContext ctx{
      .db = db_, .api = api_, .storeId = storeId, .delta = delta_, .firstSalePull = !hasSales, .owner = alive,
                  .health = health_};
  const bool firstProductPull = productCount == 0;
  if (firstProductPull) {
    // The callback holds a bare `this`, so it tests the token before touching the service.
    ctx.onFirstProductsWritten = [this, alive, storeId](std::size_t written) {
      if (alive) tellFirstProductPull(storeId, written);
    };
    // Told before the group is built: tasks start running as they are created, and a page count
    // must not come ahead of the 0.
    tellFirstProductPull(storeId, 0);
  }

  // Started now (tasks run eagerly to their first wait), awaited below.
  std::array<Task<>, 8> group{
      endOfFirstProductPull(logFailure(ctx, "products", pullProducts(ctx)), storeId, firstProductPull),
      logFailure(ctx, "services", pullServices(ctx)),
      logFailure(ctx, "service jobs", pullServiceJobs(ctx)), logFailure(ctx, "sales", pullSales(ctx)),
      logFailure(ctx, "expenses", pullExpenses(ctx)),    logFailure(ctx, "customers", pullCustomers(ctx)),
      logFailure(ctx, "credits", pullCredits(ctx)),      logFailure(ctx, "change IOUs", pullChangeIous(ctx)),
  };
  ctx.log("Refreshing cache for store " + storeId + "\u2026");
  for (Task<>& pull : group) co_await std::move(pull);
  // Ended ahead of the life check, so followers hear false even when the service went during the
  // pulls.
  recordsPull.reset();
  // From here on every step first checks that the service still lives: the
  // run's own references to the database go with it.
  if (!alive) co_return false;

  // Needs both the customers and the credits in place, and those two pulls finish in no fixed
  // order; hence after the whole group.
  const int relinked = co_await db_.customers().relinkCreditsToLocalCustomers(storeId);
  if (relinked > 0) ctx.log("Re-linked " + std::to_string(relinked) + " credits to local customers");
  if (!alive) co_return false;
  const int requeued = co_await db_.invoices().requeueStrandedInvoices(storeId);
  if (requeued > 0) ctx.log("Re-queued " + std::to_string(requeued) + " stranded invoice(s)");

  struct Step {
    std::string_view name;
    Task<> (*pull)(PullContext&);
  };
  // Holds function pointers, not tasks: a task would start on creation, and these pulls must run
  // in the order listed.
  static constexpr std::array<Step, 7> kTail{{{"units", pullUnits},
                                              {"passports", pullPassports},
                                              {"swaps", pullSwaps},
                                              {"product attributes", pullProductAttributes},
                                              {"invoices", pullInvoices},
                                              {"members", pullStoreMembers},
                                              {"categories", pullCategoryTemplates}}};
  for (const Step& step : kTail) {
    if (!alive) co_return false;
    co_await logFailure(ctx, step.name, step.pull(ctx));
  }

  if (!alive) co_return false;
  co_await db_.sales().repairSaleItemCostPrices(storeId);
  ctx.log("Done.");
  if (!alive) co_return wasEmpty;  // its followers went with it
  // Copied: a follower may end its own or another's subscription.
  const std::map<std::uint64_t, RunDone> listeners = followers_->listeners;
  for (const auto& [id, listener] : listeners) {
    if (followers_->listeners.contains(id)) listener(storeId);
  }
  co_return wasEmpty;
}

Subscription InitialSyncService::onRunDone(RunDone listener) {
  const std::uint64_t id = ++followers_->next;
  followers_->listeners.emplace(id, std::move(listener));
  // The weak pointer lets a subscription outlive the service; ending it then does nothing. Ids
  // come from one counter shared by the three listener maps and start at 1, so listeners of a kind
  // are called in the order they subscribed.
  return Subscription([followers = std::weak_ptr<Followers>(followers_), id] {
    if (const auto alive = followers.lock()) alive->listeners.erase(id);
  });
}

Subscription InitialSyncService::onFirstProductPull(FirstProductPull listener) {
  const std::uint64_t id = ++followers_->next;
  followers_->productPulls.emplace(id, std::move(listener));
  return Subscription([followers = std::weak_ptr<Followers>(followers_), id] {
    if (const auto alive = followers.lock()) alive->productPulls.erase(id);
  });
}

Subscription InitialSyncService::onPullUnderWay(PullUnderWay listener) {
  const std::uint64_t id = ++followers_->next;
  // Copied, not moved, because the next line still calls it. Those calls happen before the caller
  // holds its subscription.
  followers_->underWayListeners.emplace(id, listener);
  for (const auto& [storeId, runs] : followers_->underWay) listener(storeId, true);
  return Subscription([followers = std::weak_ptr<Followers>(followers_), id] {
    if (const auto alive = followers.lock()) alive->underWayListeners.erase(id);
  });
}

void InitialSyncService::tellFirstProductPull(const std::string& storeId, std::optional<std::size_t> written) {
  // Copied: a follower may end its own or another's subscription.
  const auto listeners = followers_->productPulls;
  for (const auto& [id, listener] : listeners) {
    if (followers_->productPulls.contains(id)) listener(storeId, written);
  }
}

// Wraps the product pull alone, so followers hear its end as soon as it comes and not when the
// slowest pull of the group is done. The store id is taken by value because the coroutine keeps it
// across the wait.
Task<> InitialSyncService::endOfFirstProductPull(Task<> pull, std::string storeId, bool first) {
  const auto alive = life_.watch();
  co_await std::move(pull);
  if (first && alive) tellFirstProductPull(storeId, std::nullopt);
}

Subscription followFirstProductPulls(InitialSyncService::FirstProductPull listener) {
  InitialSyncService* service = serviceInForce<InitialSyncService>();
  // Without a service the listener is dropped and never called, even if a service comes into force
  // later; the two functions below do the same.
  return service ? service->onFirstProductPull(std::move(listener)) : Subscription();
}

Subscription followPullsUnderWay(InitialSyncService::PullUnderWay listener) {
  InitialSyncService* service = serviceInForce<InitialSyncService>();
  return service ? service->onPullUnderWay(std::move(listener)) : Subscription();
}

Subscription followStorePulls(InitialSyncService::RunDone listener) {
  InitialSyncService* service = serviceInForce<InitialSyncService>();
  return service ? service->onRunDone(std::move(listener)) : Subscription();
}

}  // namespace qiro
