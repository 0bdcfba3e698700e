#pragma once
// The store's repair and service jobs, kept in the local database. Every
// change is one transaction: the change itself, the job row marked
// "pending_update" with its new time, and the job's one sync-queue entry
// ("syncjob_" + job id, {"storeId"} only), which the sync worker turns into
// an upload of the whole job as it is when sent. A change names a job that
// exists; otherwise it fails and writes nothing.
//
// Checkout (`completeJob`) records an ordinary local sale of the job's lines
// paid in cash, with its stock movements and queue entry, and closes the job,
// all in one transaction; it refuses a closed job, one without lines and one
// with money still owed.
//
// Refusals raise JobRefused; database errors reach the caller as they are.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/storage/database/watch.h"
#include "core/utils/task_fwd.h"
#include "features/services/domain/job_model.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::services {

class JobRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A checkout refused because a product line asks for more than the stock
// on hand (the point of sale refuses the same).
class JobOutOfStock : public JobRefused {
 public:
  JobOutOfStock(std::string productName, std::int64_t left)
      : JobRefused("not enough stock of " + productName), productName(std::move(productName)), left(left) {}
  std::string productName;
  std::int64_t left = 0;
};

class JobRepository {
 public:
  // `triggerSync` asks the sync worker for a pass without waiting for it.
  explicit JobRepository(AppDatabase& db, std::function<void()> triggerSync = {});

  // The store's jobs that are neither completed nor cancelled, newest first,
  // each with its lines and payments; delivered again after every change of
  // a job (every change below touches the job row).
  Watch<std::vector<JobModel>> watchActiveJobs(std::string storeId);
  // The store's completed and cancelled jobs, the latest changed first (at
  // most kClosedJobsShown), in the same form.
  static constexpr std::int64_t kClosedJobsShown = 500;
  Watch<std::vector<JobModel>> watchClosedJobs(std::string storeId);
  Task<std::optional<JobModel>> getJob(std::string jobId);
  // A new "open" job; absent (or empty) texts stay empty.
  Task<JobModel> createJob(std::optional<std::string> customerName, std::optional<std::string> customerPhone,
                           std::optional<std::string> label, std::string storeId);
  // "open", "in_progress", "ready" or "cancelled"; a completed job keeps its status.
  Task<> setStatus(std::string jobId, std::string storeId, std::string status);
  Task<> cancelJob(std::string jobId, std::string storeId);
  // Sets the discount type "fixed" and, when given, the discount, kept
  // between 0 and the job's items total.
  Task<> updateMeta(std::string jobId, std::string storeId, std::optional<std::int64_t> discount);
  // One cash payment of 1 up to the job's balance.
  Task<> addPayment(std::string jobId, std::string storeId, std::int64_t amount);
  // The job's lines become exactly `items`; each needs a quantity of at
  // least 1 and a price not below 0.
  Task<> saveItems(std::string jobId, std::string storeId, std::vector<JobItemModel> items);
  // The store's active services, then its active products.
  Task<std::vector<JobCatalogOption>> catalogOptions(std::string storeId);
  // The job read back after its checkout; none for an unknown job.
  Task<std::optional<JobModel>> completeJob(std::string jobId, std::string salespersonId);

 private:
  Task<std::optional<JobModel>> hydrateJob(std::string jobId);
  Task<JobModel> requireJob(const std::string& jobId);
  Task<> touch(const std::string& jobId, const std::string& storeId);
  void kickSync() const;

  AppDatabase& db_;
  std::function<void()> triggerSync_;
};

}  // namespace qiro::services
