/*
 * Keeps one advisor conversation per store as a single JSON array in one row. Saving replaces the
 * whole list, loading decodes it and filters out what is not an object, and clearing deletes the
 * row by its store id.
 */
#include "core/storage/database/stores/advisor_cache_store.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/table_names.h"

namespace qiro {

namespace {

using namespace db::column_terms;

constexpr ColumnSource kConversationColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"messages_json", "", S::Json, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
// Conflicts are settled on store_id: a second save for the same store replaces the messages and
// the time but leaves the key. The row handed to the write has no updated_at, because that
// column's source is the current time.
constexpr db::RowWrite kSaveConversation{table::kAiConversationsCache, "store_id", kConversationColumns,
                                         db::Writer::Local, false};

constexpr auto kConversationOfStore =
    QIRO_SQL("SELECT messages_json FROM ", table::kAiConversationsCache, " WHERE store_id = ?");

}  // namespace

AdvisorCacheStore::AdvisorCacheStore(AppDatabase& db) : db_(db) {}

Task<> AdvisorCacheStore::saveAiConversation(std::string storeId, std::vector<Json> messages) {
  Json list = Json::array();
  // The list starts as an array, so a conversation without messages is still stored as one.
  for (auto& m : messages) list.push_back(std::move(m));
  const RowMap row{{"store_id", storeId}, {"messages_json", json::dump(list)}};
  co_await db::writeLocal(db_, kSaveConversation, row);
}

Task<std::vector<Json>> AdvisorCacheStore::loadAiConversation(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row = co_await db::selectFirst(db_, kConversationOfStore.str(), args);
  std::vector<Json> messages;
  // A store with no saved conversation gives an empty list, the same result as stored JSON that is
  // not an array.
  if (!row) co_return messages;
  const Json stored = db::decodeStored(row->readText("messages_json"), "advisor messages");
  if (!stored.is_array()) co_return messages;
  for (const auto& m : stored) {
    if (m.is_object()) messages.push_back(m);
  }
  co_return messages;
}

Task<> AdvisorCacheStore::clearAiConversation(std::string storeId) {
  co_await db::deleteByKey(db_, table::kAiConversationsCache, "store_id", std::move(storeId));
}

}  // namespace qiro
