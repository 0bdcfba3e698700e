// The handset pulls: units and device passports in pages, swaps a page of
// 500 (and more while the answers to a cursor come full), each with its
// change cursor.
//
// Records go to the handset store's merges, which insert new rows as
// "synced" and replace only rows that are still "synced": a unit, passport
// or swap with unsent local changes keeps them, and is not counted.
// Each page is written as it arrives, in its own transaction, so a failure
// keeps the pages before it (the cursor is then not committed).
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {
namespace {

// The object records of a list, copied for a merge.
std::vector<Json> objectRecords(const Json& records) {
  std::vector<Json> out;
  for (const Json& entry : records) {
    if (entry.is_object()) out.push_back(entry);
  }
  return out;
}

using Merge = Task<int> (HandsetStore::*)(std::string, std::vector<Json>);

// A paged collection: `segment` is both the path's last part, the cursor key
// and the collection key; `noun` names the rows in the success line.
Task<> runPaged(PullContext& ctx, std::string_view segment, Merge merge, std::string_view noun) {
  const std::string key(segment);
  QueryParams query = co_await ctx.delta.query(ctx.storeId, key);
  std::string path = apiPath({"stores", ctx.storeId, segment});
  int total = 0;
  const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
    std::vector<Json> page = objectRecords(records);
    if (page.empty()) co_return;
    total += co_await (ctx.db.handsets().*merge)(ctx.storeId, std::move(page));
  };
  PagePlan plan;
  const Json cursorPart = co_await fetchPages(ctx, std::move(path), std::move(query), key, std::move(plan), onPage);
  co_await ctx.delta.commit(key, cursorPart, ctx.storeId);
  ctx.log("Pulled " + std::to_string(total) + " " + std::string(noun));
}

// Swaps: the first page alone for a whole-collection answer; further pages
// while the answers to a cursor come full.
Task<> runSwaps(PullContext& ctx) {
  QueryParams query = co_await ctx.delta.query(ctx.storeId, "swaps");
  std::string path = apiPath({"stores", ctx.storeId, "swaps"});
  PagePlan plan = changesPlan(ctx, query);
  int written = 0;
  const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
    std::vector<Json> page = objectRecords(records);
    if (page.empty()) co_return;
    written += co_await ctx.db.handsets().hydrateSwaps(ctx.storeId, std::move(page));
  };
  const Json cursorPart = co_await fetchPages(ctx, std::move(path), std::move(query), "swaps", std::move(plan), onPage);
  co_await ctx.delta.commit("swaps", cursorPart, ctx.storeId);
  ctx.log("Pulled " + std::to_string(written) + " swap(s)");
}

}  // namespace

Task<> pullUnits(PullContext& ctx) {
  co_await logFailure(ctx, "units", runPaged(ctx, "units", &HandsetStore::hydrateUnits, "unit(s)"));
}

Task<> pullPassports(PullContext& ctx) {
  co_await logFailure(ctx, "passports", runPaged(ctx, "passports", &HandsetStore::hydratePassports, "passport(s)"));
}

Task<> pullSwaps(PullContext& ctx) {
  co_await logFailure(ctx, "swaps", runSwaps(ctx));
}

}  // namespace qiro
