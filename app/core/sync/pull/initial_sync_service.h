#pragma once
// InitialSyncService: pulls the server's state of one store into the local
// database. The read half of the sync engine (the upload queue is the write
// half). Rows with unsent local changes are protected by each collection's
// own rules (pull_steps.h).
//
// A run of `runIfNeeded`:
//   1. unless forced: skipped (false) when a run of that store began less
//      than 300 s ago by qiro::clock() (a clock set back counts as "less");
//   2. stamps the store's start time (before any work: a failed run still
//      holds the next unforced one off);
//   3. reads whether the store has local products, sales and expenses;
//   4. starts the eight independent pulls together and logs
//      "[InitialSync] Refreshing cache for store <id>…", then waits for them
//      (on a store without products, its followers hear how many products
//      have been written while they come: onFirstProductPull);
//   5. points pulled credits at local customers and re-queues pending
//      invoices that lost their upload entry (each logged when it changed
//      something);
//   6. runs the dependent pulls one after another (units before passports
//      and swaps, all after the products);
//   7. repairs sale lines recorded with cost 0, logs "[InitialSync] Done.",
//      tells the run's followers (onRunDone) and resolves to true when step
//      3 found no product, no sale or no expense.
// A pull that fails logs, keeps its cursor and is held against its
// collection in the PullHealth given (the sync status shows it) until a
// later pull of it ends well; the run goes on. A failure of
// steps 3, 5 or 7 ends the run with that error (the stamp stays).
//
// Followers of `onPullUnderWay` hear when steps 3 and 4 of a run begin and
// end (whatever the outcome): while they run, the store's sales, products
// and refunds land page by page and figures made over them match neither
// the start nor the end of the pull.
//
// The start stamps live in memory for the life of the service. Runs of one
// store may overlap when forced; nothing locks across them. UI thread only.
#include "core/utils/task.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/storage/database/change_notifications.h"
#include "core/sync/pull/delta_sync.h"
#include "core/utils/life_token.h"
#include "core/utils/clock.h"

namespace qiro {

class ApiClient;
class AppDatabase;
class PullHealth;

class InitialSyncService {
 public:
  static constexpr std::chrono::seconds kMinInterval{300};

  // No input or output. A run outlived by the service (the application
  // closing during a pull) stops at its next request or answer and resolves
  // to false. Its pulls' failures are held in `health` when given. The
  // client, the database and `health` must outlive the service.
  InitialSyncService(ApiClient& api, AppDatabase& db, PullHealth* health = nullptr);

  // Pulls the store unless an unforced call comes within 300 s of the last
  // run's start. Resolves to whether the store lacked local products, sales
  // or expenses before this run; false when skipped.
  Task<bool> runIfNeeded(std::string storeId, bool force = false);

  // Calls `listener` with the store id after each run that reached its end,
  // until the subscription goes (it may outlive the service). What a pull
  // writes announces no table, so readers that are not watched queries (the
  // navigation's "sells phones" fact) read again when a run is done.
  using RunDone = std::function<void(const std::string& storeId)>;
  Subscription onRunDone(RunDone listener);
  // Calls `listener` while a run pulls the products of a store that had
  // none: with 0 when the pull starts, with the number written after each
  // page, and with nothing when the product pull has ended (whatever its
  // outcome). Screens show the count in place of an empty catalogue.
  using FirstProductPull = std::function<void(const std::string& storeId, std::optional<std::size_t> written)>;
  Subscription onFirstProductPull(FirstProductPull listener);
  // Calls `listener` with true when a store's records start to be pulled
  // (steps 3 and 4 of a run) and with false when no run pulls them any
  // more, whatever its outcome; overlapping runs of a store count as one.
  // At once, with true, for each store whose records are being pulled.
  using PullUnderWay = std::function<void(const std::string& storeId, bool underWay)>;
  Subscription onPullUnderWay(PullUnderWay listener);

 private:
  struct Followers {
    std::map<std::uint64_t, RunDone> listeners;
    std::map<std::uint64_t, FirstProductPull> productPulls;
    std::map<std::uint64_t, PullUnderWay> underWayListeners;
    std::map<std::string, int> underWay;  // runs pulling each store's records
    std::uint64_t next = 0;
    void tellUnderWay(const std::string& storeId, bool underWay);
  };
  // Marks a store's records as being pulled for its lifetime.
  class RecordsPull;
  void tellFirstProductPull(const std::string& storeId, std::optional<std::size_t> written);
  Task<> endOfFirstProductPull(Task<> pull, std::string storeId, bool first);

  ApiClient& api_;
  AppDatabase& db_;
  DeltaSync delta_;
  PullHealth* health_;
  std::map<std::string, TimePoint> lastStart_;
  std::shared_ptr<Followers> followers_ = std::make_shared<Followers>();
  LifeToken life_;  // last: ends first
};

// onRunDone of the service in force (built when needed); a subscription to
// nothing when there is none.
Subscription followStorePulls(InitialSyncService::RunDone listener);
// onFirstProductPull of the service in force, likewise.
Subscription followFirstProductPulls(InitialSyncService::FirstProductPull listener);
// onPullUnderWay of the service in force, likewise.
Subscription followPullsUnderWay(InitialSyncService::PullUnderWay listener);

}  // namespace qiro
