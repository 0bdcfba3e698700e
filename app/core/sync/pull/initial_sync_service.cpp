#include "core/sync/pull/initial_sync_service.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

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

// A pull's own catch is its contract; this one only keeps a pull that broke
// it from ending the run, and reports it the same way.
Task<> guarded(PullContext& ctx, std::string_view name, Task<> pull) {
  try {
    co_await std::move(pull);
  } catch (...) {
    ctx.log(std::string(name) + " failed: " + errorText(std::current_exception()));
  }
}

// Whether the generated table holds at least one row of the store.
template <class T>
Task<bool> storeHasRows(AppDatabase& db, const T& table, const std::string& storeId) {
  SelectSpec spec{.where = table.storeId.equals(storeId), .limit = 1};
  const auto rows = co_await db.select(table, std::move(spec));
  co_return !rows.empty();
}

}  // namespace

InitialSyncService::InitialSyncService(ApiClient& api, AppDatabase& db)
    : api_(api), db_(db), delta_(db.sync()) {}

Task<bool> InitialSyncService::runIfNeeded(std::string storeId, bool force) {
  const TimePoint now = clock().now();
  if (!force) {
    if (const auto it = lastStart_.find(storeId); it != lastStart_.end() && now - it->second < kMinInterval) {
      co_return false;
    }
  }
  lastStart_[storeId] = now;

  const std::int64_t productCount = co_await db_.products().countProductsForStore(storeId);
  const bool hasSales = co_await storeHasRows(db_, AppDatabase::localSales, storeId);
  const bool hasExpenses = co_await storeHasRows(db_, AppDatabase::localExpenses, storeId);
  const bool wasEmpty = productCount == 0 || !hasSales || !hasExpenses;

  PullContext ctx{.db = db_, .api = api_, .storeId = storeId, .delta = delta_, .firstSalePull = !hasSales};

  // Started now (tasks run eagerly to their first wait), awaited below.
  std::array<Task<>, 8> group{
      guarded(ctx, "products", pullProducts(ctx)),    guarded(ctx, "services", pullServices(ctx)),
      guarded(ctx, "service jobs", pullServiceJobs(ctx)), guarded(ctx, "sales", pullSales(ctx)),
      guarded(ctx, "expenses", pullExpenses(ctx)),    guarded(ctx, "customers", pullCustomers(ctx)),
      guarded(ctx, "credits", pullCredits(ctx)),      guarded(ctx, "change IOUs", pullChangeIous(ctx)),
  };
  ctx.log("Refreshing cache for store " + storeId + "\u2026");
  for (Task<>& pull : group) co_await std::move(pull);

  const int relinked = co_await db_.customers().relinkCreditsToLocalCustomers(storeId);
  if (relinked > 0) ctx.log("Re-linked " + std::to_string(relinked) + " credits to local customers");
  const int requeued = co_await db_.invoices().requeueStrandedInvoices(storeId);
  if (requeued > 0) ctx.log("Re-queued " + std::to_string(requeued) + " stranded invoice(s)");

  co_await guarded(ctx, "units", pullUnits(ctx));
  co_await guarded(ctx, "passports", pullPassports(ctx));
  co_await guarded(ctx, "swaps", pullSwaps(ctx));
  co_await guarded(ctx, "product attributes", pullProductAttributes(ctx));
  co_await guarded(ctx, "invoices", pullInvoices(ctx));
  co_await guarded(ctx, "members", pullStoreMembers(ctx));
  co_await guarded(ctx, "categories", pullCategoryTemplates(ctx));

  co_await db_.sales().repairSaleItemCostPrices(storeId);
  ctx.log("Done.");
  co_return wasEmpty;
}

}  // namespace qiro
