// The repair-job pull: pages of 500 jobs (with the change cursor
// "service_jobs": the first page alone for a whole-collection answer, more
// while the answers to a cursor come full) into local_service_jobs, their
// lines and payments.
//
// Jobs only ever arrive: a job whose id is already a local row is skipped
// whole, whatever its state, so work in progress on this device is never
// undone. Each new job is written with its lines and payments in one
// transaction; a failure stops the pull there, keeps the jobs written before
// it (each complete) and leaves the cursor, so the next run asks again and
// skips what now exists.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/utils/json_read.h"
#include "core/utils/money_bound.h"

namespace qiro {
namespace {

LocalServiceJobsCompanion jobRow(const PullRecord& r, const std::string& storeId) {
  LocalServiceJobsCompanion row;
  row.id = r.serverId();
  row.storeId = storeId;
  row.customerId = r.strictText("customerId");
  row.customerName = r.strictText("customerName");
  row.customerPhone = r.strictText("customerPhone");
  row.label = r.strictText("label");
  row.status = r.strictText("status").value_or("open");
  row.discountAmount = r.amount("discountAmount");
  row.discountType = r.strictText("discountType");
  row.amountPaid = r.amount("amountPaid");
  row.saleId = r.strictText("saleId");
  row.remoteId = std::optional<std::string>(r.serverId());
  row.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  row.createdAt = r.requiredTime("createdAt");
  row.updatedAt = r.requiredTime("updatedAt");
  row.completedAt = r.optionalTime("completedAt");
  return row;
}

// Calls `visit` with each object entry of `list` whose `id` has a non-empty
// text form.
template <class Visit>
void forEachEntryWithId(const Json* list, Visit&& visit) {
  if (!list) return;
  for (const Json& entry : *list) {
    if (!entry.is_object()) continue;
    std::optional<std::string> id = JsonReader(entry)["id"].textForm();
    if (!id || id->empty()) continue;
    const PullRecord e(entry, std::move(*id));
    visit(e);
  }
}

std::vector<LocalServiceJobItemsCompanion> jobLineRows(const Json* items, const std::string& jobId) {
  std::vector<LocalServiceJobItemsCompanion> rows;
  forEachEntryWithId(items, [&](const PullRecord& e) {
    LocalServiceJobItemsCompanion row;
    row.id = e.serverId();
    row.jobId = jobId;
    row.itemType = e.strictText("itemType").value_or("service");
    row.storeServiceId = e.strictText("storeServiceId");
    row.productId = e.strictText(e.has("storeProductId") ? "storeProductId" : "productId");
    row.itemName = e.strictText("itemName").value_or("Item");
    row.quantity = e.wholeNumber("quantity", 1);
    row.unitPrice = e.amount("unitPrice");
    row.totalPrice = e.amount("totalPrice");
    row.performedBy = e.strictText("performedBy");
    rows.push_back(std::move(row));
  });
  return rows;
}

std::vector<LocalServiceJobPaymentsCompanion> paymentRows(const Json* payments, const std::string& jobId) {
  std::vector<LocalServiceJobPaymentsCompanion> rows;
  forEachEntryWithId(payments, [&](const PullRecord& e) {
    LocalServiceJobPaymentsCompanion row;
    row.id = e.serverId();
    row.jobId = jobId;
    row.amount = e.amount("amount");
    row.method = e.strictText("method").value_or("cash");
    row.note = e.strictText("note");
    row.paidAt = e.requiredTime("paidAt");
    rows.push_back(std::move(row));
  });
  return rows;
}

// Writes the jobs of one page that are new here; returns how many.
Task<int> writeNewJobs(PullContext& ctx, const Json& records) {
  ServiceJobStore& jobs = ctx.db.serviceJobs();
  int count = 0;
  for (const Json& entry : records) {
    std::optional<std::string> serverId = serverIdOf(entry);
    if (!serverId) continue;
    const PullRecord r(entry, std::move(*serverId));
    const std::optional<LocalServiceJob> existing = co_await jobs.getJob(r.serverId());
    if (existing) continue;  // known here: never refreshed by a pull

    LocalServiceJobsCompanion job;
    std::vector<LocalServiceJobItemsCompanion> lines;
    std::vector<LocalServiceJobPaymentsCompanion> payments;
    try {
      job = jobRow(r, ctx.storeId);
      lines = jobLineRows(r.strictList("items"), r.serverId());
      payments = paymentRows(r.strictList("payments"), r.serverId());
    } catch (const money::AmountOutOfBounds& e) {
      ctx.log("job " + r.serverId() + " skipped: " + e.what());
      continue;
    }
    // The job, its lines and its payments stand or fall together: a job left
    // without them would be skipped as known by every later pull.
    co_await ctx.db.transaction([&]() -> Task<> {
      co_await jobs.upsertJob(std::move(job));
      if (!lines.empty()) co_await jobs.replaceJobItems(r.serverId(), std::move(lines));
      // Plain inserts: a payment id that exists already fails the pull here.
      for (const auto& payment : payments) co_await jobs.insertJobPayment(payment);
    });
    ++count;
  }
  co_return count;
}

Task<> runServiceJobs(PullContext& ctx) {
  QueryParams query = co_await ctx.delta.query(ctx.storeId, "service_jobs");
  std::string path = apiPath({"stores", ctx.storeId, "jobs"});
  PagePlan plan = changesPlan(ctx, query);
  int count = 0;
  const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
    count += co_await writeNewJobs(ctx, records);
  };
  const Json cursorPart = co_await fetchPages(ctx, std::move(path), std::move(query), "jobs", std::move(plan), onPage);
  co_await ctx.delta.commit("service_jobs", cursorPart, ctx.storeId);
  ctx.log("Pulled " + std::to_string(count) + " service job(s)");
}

}  // namespace

Task<> pullServiceJobs(PullContext& ctx) {
  co_await logFailure(ctx, "service jobs", runServiceJobs(ctx));
}

}  // namespace qiro
