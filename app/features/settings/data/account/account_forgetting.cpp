/*
 * Clears what the device still holds of a deleted account, in three stages: database rows, box
 * entries, then files. forget() first merges the given stores with the cached list, and derives
 * from them the ids the first two stages work by; the file stage takes the stores themselves,
 * since logos are found by URL. places_ says where to look, and a place left unset skips its part.
 * Rows are removed store by store, and a failure there does not stop the next store or the later
 * stages. The caller gets no result: noted failures go only to the log.
 */
#include "features/settings/data/account/account_forgetting.h"

#include <algorithm>
#include <array>
#include <exception>
#include <system_error>
#include <utility>

#include "core/services/store_logo.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"
#include "core/storage/cache/hive_store_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_wipe.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/log.h"
#include "core/utils/text.h"

namespace qiro::settings {

namespace account_forgetting_detail {

void noteFailure(const std::string& what) { logLine("bootstrap", "account deletion: " + what); }

// The size test must come first: without it the subtraction would wrap for a short text and substr
// would throw.
bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The queued and the parked uploads.
constexpr std::array<std::string_view, 2> kUploadTables{db::table::kSyncQueue, db::table::kSyncDeadLetter};

// No size test is needed: substr cuts the length to what is there, so a shorter text simply
// compares unequal.
bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Whether an `app_cache` key belongs to one of the stores.
bool storeKey(std::string_view key, const std::vector<std::string>& storeIds) {
  static constexpr std::string_view kPrefixes[] = {cache::kStoreTaxPrefix, cache::kStoreReceiptPhonePrefix,
                                                   cache::kLastPaymentMethodPrefix, cache::kAgentListedPrefix};
  for (const std::string& id : storeIds) {
    for (const std::string_view prefix : kPrefixes) {
      if (key == cache::perStoreKey(prefix, id)) return true;
    }
    // The underscore keeps ids apart: for id "12" the key "x_12" matches, but "x_312" does not.
    if (endsWith(key, "_" + id)) return true;
  }
  return false;
}

// Removes the keys of `box` that `belongs` picks.
template <class Pick>
void removeKeys(Box& box, Pick belongs) {
  for (const BoxKey& key : box.keys()) {
    const std::string* text = std::get_if<std::string>(&key);
    // Keys that are not strings cannot name a store, so they stay.
    if (!text || !belongs(*text)) continue;
    if (auto removed = box.remove(key); !removed) {
      noteFailure("\"" + box.name() + "\" entry not removed: " + removed.error().message);
    }
  }
}

}  // namespace account_forgetting_detail

AccountForgetting::AccountForgetting(AccountForgettingPlaces places) : places_(std::move(places)) {}

// The list is taken by value: the coroutine extends it and still needs it after each suspension.
Task<> AccountForgetting::forget(std::vector<StoreModel> stores) {
  // The cached store list may name stores the session no longer listed.
  try {
    for (StoreModel& cached : co_await HiveStoreCache::getStores()) {
      // Compared with the growing list, so an id that the cache lists twice is added once.
      const bool known =
          std::any_of(stores.begin(), stores.end(), [&](const StoreModel& s) { return s.id() == cached.id(); });
      if (!known) stores.push_back(std::move(cached));
    }
  } catch (const std::exception& error) {
    // The stores passed in are still forgotten when the cached list cannot be read.
    account_forgetting_detail::noteFailure(std::string("cached stores not read: ") + error.what());
  }
  std::vector<std::string> storeIds;
  for (const StoreModel& store : stores) {
    // An empty id must not get through: storeKey would then match every key that ends in "_". Such
    // a store still reaches forgetFiles for its logo.
    if (!store.id().empty()) storeIds.push_back(store.id());
  }
  for (const std::string& id : storeIds) {
    try {
      co_await forgetRows(id);
    } catch (const std::exception& error) {
      account_forgetting_detail::noteFailure(std::string("rows of a store not removed: ") + error.what());
    }
  }
  forgetBoxEntries(storeIds);
  forgetFiles(stores);
}

Task<> AccountForgetting::forgetRows(const std::string& storeId) {
  if (!places_.database) co_return;
  AppDatabase& db = *places_.database;
  // Expense uploads name no store in their payload: they go by their row,
  // before the wipe removes the rows.
  const auto tables = co_await db.customSelect("SELECT name FROM sqlite_master WHERE type = 'table'");
  // A statement naming a table this database does not have would fail, so each table is looked up
  // first.
  const auto present = [&tables](std::string_view name) {
    return std::any_of(tables.begin(), tables.end(), [&](const QueryRow& t) { return t.readText("name") == name; });
  };
  std::vector<std::pair<std::string, std::string>> statements;  // table, statement
  if (present(db::table::kLocalExpenses)) {
    const std::string expensesOfStore = std::string("entity_type = ") + std::string(sync::sql(sync::EntityType::Expense)) +
                                        " AND local_id IN (SELECT id FROM " + std::string(db::table::kLocalExpenses) +
                                        " WHERE store_id = ?1)";
    for (const std::string_view table : account_forgetting_detail::kUploadTables) {
      if (present(table)) statements.emplace_back(table, "DELETE FROM " + std::string(table) + " WHERE " + expensesOfStore);
    }
  }
  const SqlArgs args{storeId};
  // One transaction covers both upload tables, so their deletions take effect together or not at
  // all. Capturing locals by reference works because the transaction is awaited here.
  co_await db.transaction([&db, &statements, &args]() -> Task<> {
    for (std::size_t i = 0; i < statements.size(); ++i) {
      const TableSet announced{statements[i].first};
      co_await db.customUpdate(statements[i].second, args, announced, UpdateKind::Delete);
    }
  });
  // Comes last because the subquery above finds the uploads through the expense rows. If the
  // transaction throws, the wipe is not reached and those rows remain.
  co_await db.storeWipe().wipeStoreData(storeId);
}

void AccountForgetting::forgetBoxEntries(const std::vector<std::string>& storeIds) {
  if (!places_.boxes || storeIds.empty()) return;
  if (Box* appCache = places_.boxes->box(cache::kAppCacheBox)) {
    account_forgetting_detail::removeKeys(
        *appCache, [&](const std::string& key) { return account_forgetting_detail::storeKey(key, storeIds); });
  }
  // The last active store is remembered by its id, in `app_cache` and in
  // `settings`: an id of a deleted store goes.
  for (const std::string_view name : {cache::kAppCacheBox, cache::kSettingsBox}) {
    auto box = places_.boxes->open(name);
    if (!box) {
      account_forgetting_detail::noteFailure("\"" + std::string(name) + "\" not opened: " + box.error().message);
      continue;
    }
    const BoxKey key(std::string(cache::kSettingsLastActiveStoreId));
    const BoxValue* saved = (*box)->get(key);
    const std::string* id = saved ? saved->getIf<std::string>() : nullptr;
    // A missing entry, a value that is not a string, or the id of another store is left alone.
    if (!id || std::find(storeIds.begin(), storeIds.end(), *id) == storeIds.end()) continue;
    if (auto removed = (*box)->remove(key); !removed) {
      account_forgetting_detail::noteFailure("\"" + std::string(name) + "\" entry not removed: " + removed.error().message);
    }
  }
  auto receipts = places_.boxes->open(cache::kReceiptsBox);
  if (!receipts) {
    account_forgetting_detail::noteFailure("\"receipts\" not opened: " + receipts.error().message);
    return;
  }
  // "receipt_seq_" + store id + "_" + day.
  account_forgetting_detail::removeKeys(**receipts, [&](const std::string& key) {
    return std::any_of(storeIds.begin(), storeIds.end(), [&](const std::string& id) {
      // The closing underscore stops id "1" from matching the counters of store "12".
      return account_forgetting_detail::startsWith(key, "receipt_seq_" + id + "_");
    });
  });
}

void AccountForgetting::forgetFiles(const std::vector<StoreModel>& stores) {
  std::error_code ignored;
  for (const StoreModel& store : stores) {
    if (!store.logoUrl()) continue;
    const std::string url = text::trimmed(*store.logoUrl());
    if (url.empty()) continue;
    StoreLogo::forget(url);
    // With an empty folder the path would be relative and point into the working directory. The
    // error code keeps remove from throwing; a logo that was never cached is no failure.
    if (!places_.logoFolder.empty()) std::filesystem::remove(places_.logoFolder / StoreLogo::fileNameFor(url), ignored);
  }
  // Calling an empty std::function would throw.
  if (!places_.exportFolders) return;
  for (const std::filesystem::path& folder : places_.exportFolders()) {
    std::error_code error;
    // A folder that cannot be opened sets the error and ends only its own loop; the next folder
    // starts with a fresh one.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!account_forgetting_detail::startsWith(name, kExportFilePrefix)) continue;
      if (!std::filesystem::remove(it->path(), ignored)) {
        account_forgetting_detail::noteFailure("an export file was not removed");
      }
    }
  }
}

}  // namespace qiro::settings
