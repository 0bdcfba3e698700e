#pragma once
// The cached member list of each store (`store_members`), refreshed whenever
// the list is fetched from the server and read when fetching fails. Times are
// epoch milliseconds. No operation announces its changes.
#include "core/utils/task.h"

#include <string>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class StoreMemberStore {
 public:
  explicit StoreMemberStore(AppDatabase& db);

  // Replaces the store's cached members in one transaction; a member that
  // cannot be stored leaves the previous cache as it was.
  Task<> cacheStoreMembers(std::string storeId, std::vector<Json> members);
  // Named members first, by name without regard to ASCII case.
  Task<std::vector<QueryRow>> storeMembers(std::string storeId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
