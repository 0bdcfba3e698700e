#pragma once
// Services and service jobs with their items and payments.
#include "core/utils/task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"

namespace qiro {

class AppDatabase;

class ServiceJobStore {
 public:
  explicit ServiceJobStore(AppDatabase& db);

  // ---- the service catalogue (a cache of the server's list) ----

  // The store's active services, in table order.
  Task<std::vector<LocalService>> getServicesForStore(std::string storeId);
  // Inserts every service in one batch; an existing id is updated with the
  // columns its companion carries. Nothing happens for an empty list.
  Task<> upsertServices(std::vector<LocalServicesCompanion> services);
  // In one transaction: deletes every service of the store, then inserts the
  // list (plain inserts, in order). A failing insert keeps the old rows.
  // Services with a change still queued are the device's: a row whose create
  // or update is queued stays as it is (the list's copy is skipped), and a
  // service whose delete is queued is not inserted. The services of
  // `keptAsTheyAre` (listed by the server, but not readable) stay as they are too.
  Task<> replaceServicesForStore(std::string storeId, std::vector<LocalServicesCompanion> services,
                                 std::vector<std::string> keptAsTheyAre = {});
  Task<> deleteServiceLocally(std::string serviceId);

  // ---- jobs, their lines and payments ----

  // Inserts the job; an existing id is updated with the columns it carries.
  Task<> upsertJob(LocalServiceJobsCompanion job);
  Task<std::optional<LocalServiceJob>> getJob(std::string jobId);
  Task<std::vector<LocalServiceJobItem>> getJobItems(std::string jobId);
  Task<std::vector<LocalServiceJobPayment>> getJobPayments(std::string jobId);
  // In one transaction: deletes every line of the job, then inserts the list
  // (plain inserts, in order). A failing insert keeps the old lines.
  Task<> replaceJobItems(std::string jobId, std::vector<LocalServiceJobItemsCompanion> items);
  // Plain insert of one payment; returns its row id.
  Task<std::int64_t> insertJobPayment(LocalServiceJobPaymentsCompanion payment);
  // Sets the job's amount_paid to the sum of its payments and returns the
  // sum; updated_at and sync_status stay as they are.
  Task<std::int64_t> recomputeJobAmountPaid(std::string jobId);
  // Sets the job's sync_status to "synced"; returns the rows changed.
  Task<int> markJobSynced(std::string jobId);

  // The store's jobs that are neither completed nor cancelled nor marked
  // "pending_delete", newest created first. Delivers at once and after every
  // write to local_service_jobs (item and payment writes alone do not).
  Watch<std::vector<LocalServiceJob>> watchActiveJobsForStore(
      std::string storeId, Watch<std::vector<LocalServiceJob>>::OnData onData = {},
      Watch<std::vector<LocalServiceJob>>::OnError onError = {});
  // The store's completed and cancelled jobs, the latest changed first, at
  // most `limit` of them.
  Watch<std::vector<LocalServiceJob>> watchClosedJobsForStore(
      std::string storeId, std::int64_t limit, Watch<std::vector<LocalServiceJob>>::OnData onData = {},
      Watch<std::vector<LocalServiceJob>>::OnError onError = {});

 private:
  AppDatabase& db_;
};

}  // namespace qiro
