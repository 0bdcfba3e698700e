/*
 * Holds the queries behind the service catalogue and the service jobs. A store's services are
 * swapped for the server's list, except where sync_queue still holds a change to send; a job is
 * written by upsert and its lines are swapped as a set. Inserting a payment leaves the job's total
 * alone, so recomputeJobAmountPaid has to follow it. The two watches split a store's jobs by the
 * same pair of closed statuses, and both hide rows marked for deletion.
 */
#include "core/storage/database/stores/service_job_store.h"

#include <set>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sync_vocabulary.h"

namespace qiro {

namespace {

// In one transaction: deletes the rows that `owned` selects, then inserts the
// new ones in order (plain inserts). Any failure undoes both.
template <class T, class C>
Task<> replaceRows(AppDatabase& db, const T& table, Expr owned, const std::vector<C>& rows) {
  // The lambda and this coroutine borrow `db`, `table` and `rows` by reference, so the caller has
  // to await the task while they are still alive.
  co_await db.transaction([&]() -> Task<> {
    // Moves the condition out of the coroutine's frame, so the body is good for a single run.
    std::optional<Expr> where = std::move(owned);
    co_await db.deleteWhere(table, std::move(where));
    for (const auto& row : rows) co_await db.insert(row);
  });
}

}  // namespace

ServiceJobStore::ServiceJobStore(AppDatabase& db) : db_(db) {}

// ---- services ------------------------------------------------------------------

Task<std::vector<LocalService>> ServiceJobStore::getServicesForStore(std::string storeId) {
  const auto& services = AppDatabase::localServices;
  // A service that is not active is left out here, but its row stays in the table and
  // replaceServicesForStore still treats it as the store's.
  SelectSpec spec{.where = services.storeId.equals(storeId) && services.isActive.equals(true)};
  co_return co_await db_.select(services, std::move(spec));
}

Task<> ServiceJobStore::upsertServices(std::vector<LocalServicesCompanion> services) {
  if (services.empty()) co_return;
  co_await db_.transaction([&]() -> Task<> {
    for (const auto& service : services) co_await db_.insertOnConflictUpdate(service);
  });
}

Task<> ServiceJobStore::replaceServicesForStore(std::string storeId, std::vector<LocalServicesCompanion> services,
                                                std::vector<std::string> keptAsTheyAre) {
  const auto& table = AppDatabase::localServices;
  co_await db_.transaction([&]() -> Task<> {
    // What the device still has to send wins over the server's list: a
    // service whose create or update is queued keeps its row, one whose
    // delete is queued is not brought back.
    const SqlArgs args{std::string(sync::textOf(sync::EntityType::Service))};
    // The query names no store, so ids queued for other stores can land in the sets too; the
    // delete below is still bound to `storeId`.
    const auto queued =
        co_await db_.customSelect("SELECT local_id, operation FROM sync_queue WHERE entity_type = ?", args);
    std::set<std::string> kept(keptAsTheyAre.begin(), keptAsTheyAre.end());
    std::set<std::string> deleted;
    for (const QueryRow& q : queued) {
      const std::string id = q.readOptionalText("local_id").value_or("");
      if (q.readOptionalText("operation").value_or("") == sync::textOf(sync::Operation::Delete)) {
        deleted.insert(id);
      } else {
        // An id with both an update and a delete queued lands in both sets: its row survives the
        // delete below, and the list's copy is skipped.
        kept.insert(id);
      }
    }
    std::vector<std::string> keptIds(kept.begin(), kept.end());
    // Ids in `deleted` are not spared. With rows A, B and C, an update queued for A, a delete
    // queued for B and a list of A, B and D, this removes B and C, and the loop then inserts only
    // D, which leaves A and D.
    std::optional<Expr> where = table.storeId.equals(storeId) && table.id.isNotIn(keptIds);
    co_await db_.deleteWhere(table, std::move(where));
    for (const auto& row : services) {
      // The id is read without a check, so each companion has to carry one.
      const std::string& id = row.id.value();
      if (kept.contains(id) || deleted.contains(id)) continue;
      co_await db_.insert(row);
    }
  });
}

// Removes the local row and queues nothing. Unless a delete is queued as well, the next
// replaceServicesForStore brings the service back if the server still lists it.
Task<> ServiceJobStore::deleteServiceLocally(std::string serviceId) {
  const auto& services = AppDatabase::localServices;
  std::optional<Expr> where = services.id.equals(serviceId);
  co_await db_.deleteWhere(services, std::move(where));
}

// ---- jobs ------------------------------------------------------------------------

Task<> ServiceJobStore::upsertJob(LocalServiceJobsCompanion job) {
  co_await db_.insertOnConflictUpdate(job);
}

Task<std::optional<LocalServiceJob>> ServiceJobStore::getJob(std::string jobId) {
  const auto& jobs = AppDatabase::localServiceJobs;
  co_return co_await db_.selectSingle(jobs, jobs.id.equals(jobId));
}

Task<std::vector<LocalServiceJobItem>> ServiceJobStore::getJobItems(std::string jobId) {
  const auto& items = AppDatabase::localServiceJobItems;
  // No order is asked for, so callers should not rely on the order of the lines.
  SelectSpec spec{.where = items.jobId.equals(jobId)};
  co_return co_await db_.select(items, std::move(spec));
}

Task<std::vector<LocalServiceJobPayment>> ServiceJobStore::getJobPayments(std::string jobId) {
  const auto& payments = AppDatabase::localServiceJobPayments;
  SelectSpec spec{.where = payments.jobId.equals(jobId)};
  co_return co_await db_.select(payments, std::move(spec));
}

Task<> ServiceJobStore::replaceJobItems(std::string jobId, std::vector<LocalServiceJobItemsCompanion> items) {
  const auto& table = AppDatabase::localServiceJobItems;
  // An empty list clears the job's lines. The items are not compared with `jobId`, so the caller
  // must have set the same job on each of them.
  co_await replaceRows(db_, table, table.jobId.equals(jobId), items);
}

Task<std::int64_t> ServiceJobStore::insertJobPayment(LocalServiceJobPaymentsCompanion payment) {
  co_return co_await db_.insert(payment);
}

// Adds up all payments afresh instead of adding the newest, so running it twice gives the same
// total: 500 and 250 give 750, no payments give 0. It opens no transaction of its own. If the
// job's row is gone, the update matches nothing and the sum is still returned.
Task<std::int64_t> ServiceJobStore::recomputeJobAmountPaid(std::string jobId) {
  const auto payments = co_await getJobPayments(jobId);
  std::int64_t sum = 0;
  for (const auto& p : payments) sum += p.amount;
  // Only the total moves: the caller marks the job changed itself.
  const LocalServiceJobsCompanion paid{.amountPaid = sum};
  std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
  co_await db_.update(paid, std::move(where));
  co_return sum;
}

Task<int> ServiceJobStore::markJobSynced(std::string jobId) {
  // Only the status is set, so updated_at stays and the job keeps its place in the list of closed
  // jobs.
  const LocalServiceJobsCompanion synced{.syncStatus = sync::textOf(sync::RowSyncStatus::Synced)};
  std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
  co_return co_await db_.update(synced, std::move(where));
}

Watch<std::vector<LocalServiceJob>> ServiceJobStore::watchActiveJobsForStore(
    std::string storeId, Watch<std::vector<LocalServiceJob>>::OnData onData,
    Watch<std::vector<LocalServiceJob>>::OnError onError) {
  const auto& jobs = AppDatabase::localServiceJobs;
  // Active means not closed: a status outside this pair, even a new one, shows up here. The pair
  // has to stay the same as in watchClosedJobsForStore, or a job could appear in both lists or in
  // neither.
  const std::vector<std::string> closed{"completed", "cancelled"};
  SelectSpec spec{.where = jobs.storeId.equals(storeId) && jobs.status.isNotIn(closed) &&
                           jobs.syncStatus.isNot(sync::textOf(sync::RowSyncStatus::PendingDelete)),
                  .orderBy = {jobs.createdAt.desc()}};
  return db_.watch(jobs, std::move(spec), std::move(onData), std::move(onError));
}

Watch<std::vector<LocalServiceJob>> ServiceJobStore::watchClosedJobsForStore(
    std::string storeId, std::int64_t limit, Watch<std::vector<LocalServiceJob>>::OnData onData,
    Watch<std::vector<LocalServiceJob>>::OnError onError) {
  const auto& jobs = AppDatabase::localServiceJobs;
  const std::vector<std::string> closed{"completed", "cancelled"};
  SelectSpec spec{.where = jobs.storeId.equals(storeId) && jobs.status.isIn(closed) &&
                           jobs.syncStatus.isNot(sync::textOf(sync::RowSyncStatus::PendingDelete)),
                  .orderBy = {jobs.updatedAt.desc(), jobs.createdAt.desc()},
                  .limit = limit};
  return db_.watch(jobs, std::move(spec), std::move(onData), std::move(onError));
}

}  // namespace qiro
