/*
 * Stores the services a shop offers and its service jobs with their items and payments. Lists
 * owned by a parent, such as a store's services or a job's items, are swapped whole by one shared
 * helper that deletes and inserts in a single transaction. Payments are added one by one, and the
 * job's paid total is a separate column that changes only when recomputeJobAmountPaid is called
 * after them.
 */
#include "core/storage/database/queries/service_job_queries.h"

#include <utility>

#include "core/storage/database/app_database.h"

namespace qiro {

namespace {

// In one transaction: deletes the rows that `owned` selects, then inserts the
// new ones in order (plain inserts). Any failure undoes both.
template <class T, class C>
Task<> replaceRows(AppDatabase& db, const T& table, Expr owned, const std::vector<C>& rows) {
  // The table and rows are held by reference across suspension, so callers must await this call
  // directly, as both do. The new rows should fall under the same condition that selects the old
  // ones; otherwise the next replacement will not remove them.
  co_await db.transaction([&]() -> Task<> {
    // Moving the condition out means that the body can run only once.
    std::optional<Expr> where = std::move(owned);
    co_await db.deleteWhere(table, std::move(where));
    for (const auto& row : rows) co_await db.insert(row);
  });
}

}  // namespace

AppDatabase& ServiceJobQueries::db() { return static_cast<AppDatabase&>(*this); }

// ---- services ------------------------------------------------------------------

Task<std::vector<LocalService>> ServiceJobQueries::getServicesForStore(std::string storeId) {
  const auto& services = AppDatabase::localServices;
  SelectSpec spec{.where = services.storeId.equals(storeId) && services.isActive.equals(true)};
  co_return co_await db().select(services, std::move(spec));
}

Task<> ServiceJobQueries::upsertServices(std::vector<LocalServicesCompanion> services) {
  // An empty list has nothing to write, so no transaction is opened.
  if (services.empty()) co_return;
  co_await db().transaction([&]() -> Task<> {
    for (const auto& service : services) co_await db().insertOnConflictUpdate(service);
  });
}

Task<> ServiceJobQueries::replaceServicesForStore(std::string storeId,
                                                         std::vector<LocalServicesCompanion> services) {
  const auto& table = AppDatabase::localServices;
  // Here an empty list is not ignored as in upsertServices: it deletes all services of the store.
  co_await replaceRows(db(), table, table.storeId.equals(storeId), services);
}

Task<> ServiceJobQueries::deleteServiceLocally(std::string serviceId) {
  const auto& services = AppDatabase::localServices;
  std::optional<Expr> where = services.id.equals(serviceId);
  co_await db().deleteWhere(services, std::move(where));
}

// ---- jobs ------------------------------------------------------------------------

Task<> ServiceJobQueries::upsertJob(LocalServiceJobsCompanion job) {
  co_await db().insertOnConflictUpdate(job);
}

Task<std::optional<LocalServiceJob>> ServiceJobQueries::getJob(std::string jobId) {
  const auto& jobs = AppDatabase::localServiceJobs;
  co_return co_await db().selectSingle(jobs, jobs.id.equals(jobId));
}

Task<std::vector<LocalServiceJobItem>> ServiceJobQueries::getJobItems(std::string jobId) {
  const auto& items = AppDatabase::localServiceJobItems;
  SelectSpec spec{.where = items.jobId.equals(jobId)};
  co_return co_await db().select(items, std::move(spec));
}

Task<std::vector<LocalServiceJobPayment>> ServiceJobQueries::getJobPayments(std::string jobId) {
  const auto& payments = AppDatabase::localServiceJobPayments;
  SelectSpec spec{.where = payments.jobId.equals(jobId)};
  co_return co_await db().select(payments, std::move(spec));
}

Task<> ServiceJobQueries::replaceJobItems(std::string jobId, std::vector<LocalServiceJobItemsCompanion> items) {
  const auto& table = AppDatabase::localServiceJobItems;
  // An empty list leaves the job without items.
  co_await replaceRows(db(), table, table.jobId.equals(jobId), items);
}

Task<std::int64_t> ServiceJobQueries::insertJobPayment(LocalServiceJobPaymentsCompanion payment) {
  co_return co_await db().insert(payment);
}

// Sums all stored payments afresh instead of adding the latest one, so calling it twice does no
// harm. Payments of 500 and 250 give 750, and a job without payments gets 0.
Task<std::int64_t> ServiceJobQueries::recomputeJobAmountPaid(std::string jobId) {
  const auto payments = co_await getJobPayments(jobId);
  std::int64_t sum = 0;
  for (const auto& p : payments) sum += p.amount;
  // Only the total moves: the caller marks the job changed itself.
  const LocalServiceJobsCompanion paid{.amountPaid = sum};
  std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
  // For an unknown job id this changes no row, yet the sum is still returned.
  co_await db().update(paid, std::move(where));
  co_return sum;
}

// The result is the number of rows changed, so 0 tells the caller that the job is no longer there.
Task<int> ServiceJobQueries::markJobSynced(std::string jobId) {
  const LocalServiceJobsCompanion synced{.syncStatus = std::string("synced")};
  std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
  co_return co_await db().update(synced, std::move(where));
}

WatchedQuery<std::vector<LocalServiceJob>> ServiceJobQueries::watchActiveJobsForStore(
    std::string storeId, std::function<void(const std::vector<LocalServiceJob>&)> onData,
    std::function<void(std::exception_ptr)> onError) {
  const auto& jobs = AppDatabase::localServiceJobs;
  const std::vector<std::string> closed{"completed", "cancelled"};
  // A job drops out of the list as soon as it is completed, cancelled or marked pending_delete, so
  // one waiting for its deletion to sync is already hidden.
  SelectSpec spec{.where = jobs.storeId.equals(storeId) && jobs.status.isNotIn(closed) &&
                           jobs.syncStatus.isNot("pending_delete"),
                  .orderBy = {jobs.createdAt.desc()}};
  return db().watch(jobs, std::move(spec), std::move(onData), std::move(onError));
}

}  // namespace qiro
