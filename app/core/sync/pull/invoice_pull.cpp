// The store's invoices, merged by the invoice store (invoices with unsent
// local changes are kept as they are). Pages of 500: the first alone for a
// whole-collection answer, and further pages while the answers to a cursor
// come full, so that more than one page of changes is not skipped. Each page
// is merged as it arrives; the cursor is committed after the last.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {

namespace {
constexpr std::string_view kInvoiceCollection = "invoices";
}

Task<> pullInvoices(PullContext& ctx) {
  try {
    QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kInvoiceCollection));
    std::string path = apiPath({"stores", ctx.storeId, "invoices"});
    PagePlan plan = changesPlan(ctx, query);
    int written = 0;
    const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
      std::vector<Json> page;
      for (const Json& entry : records) {
        if (entry.is_object()) page.push_back(entry);
      }
      written += co_await ctx.db.invoices().hydrateInvoices(ctx.storeId, std::move(page));
    };
    const Json cursorPart = co_await fetchPages(ctx, std::move(path), std::move(query),
                                                std::string(kInvoiceCollection), std::move(plan), onPage);
    co_await ctx.delta.commit(std::string(kInvoiceCollection), cursorPart, ctx.storeId);
    ctx.log("Pulled " + std::to_string(written) + " invoice(s)");
  } catch (...) {
    ctx.fail("invoices", std::current_exception());
  }
}

}  // namespace qiro
