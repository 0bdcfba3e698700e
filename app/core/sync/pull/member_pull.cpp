// The store-member pull: the store's employees as the local roster
// (store_members), replaced whole on every successful pull. No cursor.
//
// The answer must hold the list of employees ({"data": {"employees": [...]}});
// an answer that does not fails the pull and writes nothing. A failure (a `commissionRate` that is not a
// number included) leaves the previous roster in place.
#include <string>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_member_store.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"

namespace qiro {
namespace {

constexpr const char* kMemberKeys[] = {"id",          "fullName", "email", "role", "status", "salespersonCode",
                                       "commissionRate", "settings"};

// The entry's member keys, each with its value or null.
Json memberMap(const Json& entry) {
  Json member = Json::object();
  for (const char* key : kMemberKeys) {
    const auto it = entry.find(key);
    member[key] = it == entry.end() ? Json(nullptr) : *it;
  }
  return member;
}

Task<> runStoreMembers(PullContext& ctx) {
  std::string path = apiPath({"stores", ctx.storeId, "employees"});
  const Json body = co_await fetchJson(ctx, std::move(path));
  // An answer without the list is no empty list: the cached members stay.
  const Json& employees = recordsUnderData(body, "employees");

  std::vector<Json> members;
  for (const Json& entry : employees) {
    if (entry.is_object()) members.push_back(memberMap(entry));
  }
  co_await ctx.db.storeMembers().cacheStoreMembers(ctx.storeId, std::move(members));
  ctx.log("Pulled " + std::to_string(employees.size()) + " member(s)");
}

}  // namespace

Task<> pullStoreMembers(PullContext& ctx) {
  try {
    co_await runStoreMembers(ctx);
  } catch (...) {
    ctx.fail("members", std::current_exception(), "skipped");
  }
}

}  // namespace qiro
