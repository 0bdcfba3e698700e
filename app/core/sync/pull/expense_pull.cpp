// The expense pull: one request of the store's expenses (with the change
// cursor) into local_expenses.
//
// An expense recorded on this device keeps its own id after its upload and
// holds the server's id as its remote id. Records are therefore matched
// through the remote-id index: a matched row is written under its own id
// (so the expense is stored once, and totals are not doubled), a row with
// unsent local changes is left alone, and an unknown record is stored under
// the server id.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {
namespace {

// The expense's date: the first of these keys holding a value.
std::string_view expenseDateKey(const PullRecord& r) {
  for (const std::string_view key : {"expenseDate", "date"}) {
    if (r.has(key)) return key;
  }
  return "createdAt";
}

Task<> runExpenses(PullContext& ctx) {
  QueryParams extra{{"storeId", ctx.storeId}};
  QueryParams query = co_await ctx.delta.query(ctx.storeId, "expenses", std::move(extra));
  const Json body = co_await fetchJson(ctx, "/expenses", std::move(query));

  const RemoteIdIndex<LocalExpense> index(co_await ctx.db.sales().getExpensesForStore(ctx.storeId));
  std::vector<LocalExpensesCompanion> rows;
  forEachRecord(recordsOf(body, "expenses"), [&](const PullRecord& r) {
    const LocalExpense* found = index.find(r.serverId());
    if (found && isPendingStatus(found->syncStatus)) return;
    LocalExpensesCompanion row;
    row.id = found ? found->id : r.serverId();
    row.storeId = ctx.storeId;
    row.category = r.strictText("category").value_or("other");
    row.description = r.strictText("description");
    row.amount = r.amount("amount", money::kNotNegative);  // an expense is never negative
    row.expenseDate = r.requiredTime(expenseDateKey(r));
    row.remoteId = std::optional<std::string>(r.serverId());
    row.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
    row.createdAt = r.requiredTime("createdAt");
    rows.push_back(std::move(row));
  });
  if (rows.empty()) co_return;

  const std::size_t written = rows.size();
  co_await ctx.db.sales().bulkInsertExpenses(std::move(rows));
  co_await ctx.delta.commit("expenses", body, ctx.storeId);
  ctx.log("Pulled " + std::to_string(written) + " expenses");
}

}  // namespace

Task<> pullExpenses(PullContext& ctx) {
  co_await logFailure(ctx, "expenses", runExpenses(ctx));
}

}  // namespace qiro
