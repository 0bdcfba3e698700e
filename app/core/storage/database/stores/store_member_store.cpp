/*
 * Keeps a copy of each store's member list. cacheStoreMembers deletes the store's rows and inserts
 * the new list in one transaction, with the insert and its arguments both built from the same
 * column table; storeMembers reads the rows back sorted. Nothing is merged, so a member missing
 * from the new list is gone from the cache.
 */
#include "core/storage/database/stores/store_member_store.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/json_read.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

using namespace db::column_terms;

// Members as the server lists them; every row of one refresh carries its time.
//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kMemberColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Skip, S::Owner, kNone, false, false},
    {"full_name", "fullName", S::Skip, S::Text, kNone, false, false},
    {"email", "email", S::Skip, S::Text, kNone, false, false},
    {"role", "role", S::Skip, S::Text, {"salesperson"}, false, false},
    {"status", "status", S::Skip, S::Text, {"active"}, false, false},
    {"salesperson_code", "salespersonCode", S::Skip, S::Text, kNone, false, false},
    {"commission_rate", "commissionRate", S::Skip, S::Real, kNone, false, false},
    {"cached_at", "cachedAt", S::Skip, S::Now, kNone, false, false},
    // The permission flags as listed (JSON); NULL when the list named none.
    {"settings", "settings", S::Skip, S::Json, kNone, false, false},
};
constexpr db::RowWrite kCacheMember{table::kStoreMembers, "", kMemberColumns, db::Writer::Pulled, false, true};

constexpr auto kDeleteMembersOfStore = QIRO_SQL("DELETE FROM ", table::kStoreMembers, " WHERE store_id = ?");
// `full_name IS NULL` is 0 for a named member and 1 for the others, so the unnamed come last;
// SQLite would otherwise sort NULL first.
constexpr auto kMembersOfStore =
    QIRO_SQL("SELECT * FROM ", table::kStoreMembers,
             " WHERE store_id = ? ORDER BY full_name IS NULL, full_name COLLATE NOCASE ASC");

}  // namespace

StoreMemberStore::StoreMemberStore(AppDatabase& db) : db_(db) {}

Task<> StoreMemberStore::cacheStoreMembers(std::string storeId, std::vector<Json> members) {
  const std::int64_t cachedAt = clock().nowMillis();
  const std::string insert = db::writeSql(kCacheMember);
  co_await db_.transaction([&]() -> Task<> {
    const SqlArgs store{storeId};
    // Runs before the list is looked at, so an empty list clears the store's cache.
    co_await db_.customStatement(kDeleteMembersOfStore.str(), store);
    for (const auto& member : members) {
      // An entry that is not an object, or whose id is missing or blank, is skipped and does not
      // fail the refresh.
      if (!member.is_object()) continue;
      const auto id = JsonReader(member)["id"].textForm();
      const std::string trimmedId = id ? text::trimmed(*id) : std::string();
      if (trimmedId.empty()) continue;
      Json row = member;
      // The trimmed id is written into a copy of the member, so " 7 " is stored as "7".
      row["id"] = trimmedId;
      const SqlArgs args = db::pulledArgs(kCacheMember, row, storeId, cachedAt);
      co_await db_.customStatement(insert, args);
    }
  });
}

Task<std::vector<QueryRow>> StoreMemberStore::storeMembers(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db_.customSelect(kMembersOfStore.str(), args);
}

}  // namespace qiro
