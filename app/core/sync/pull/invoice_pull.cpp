// The store's invoices: one request of at most 500, merged by the invoice
// store (invoices with unsent local changes are kept as they are).
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {

namespace {
constexpr std::string_view kCollection = "invoices";
}

Task<> pullInvoices(PullContext& ctx) {
  try {
    QueryParams extra{{"limit", "500"}};
    QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kCollection), std::move(extra));
    std::string path = apiPath({"stores", ctx.storeId, "invoices"});
    const Json body = co_await fetchJson(ctx, std::move(path), std::move(query));
    // No paging: the server's first 500 invoices are all a run takes.
    std::vector<Json> records;
    for (const Json& entry : extractCollection(body, kCollection)) {
      if (entry.is_object()) records.push_back(entry);
    }
    const int written = co_await ctx.db.invoices().hydrateInvoices(ctx.storeId, std::move(records));
    co_await ctx.delta.commit(std::string(kCollection), body, ctx.storeId);
    ctx.log("Pulled " + std::to_string(written) + " invoice(s)");
  } catch (...) {
    ctx.log("invoices failed: " + errorText(std::current_exception()));
  }
}

}  // namespace qiro
