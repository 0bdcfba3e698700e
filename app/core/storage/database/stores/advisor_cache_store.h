#pragma once
// The business advisor's conversation, cached per store
// (`ai_conversations_cache`, times in epoch milliseconds). No operation
// announces its changes.
#include "core/utils/task.h"

#include <string>
#include <vector>

#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

class AdvisorCacheStore {
 public:
  explicit AdvisorCacheStore(AppDatabase& db);

  Task<> saveAiConversation(std::string storeId, std::vector<Json> messages);
  // The stored messages that are objects, in order.
  Task<std::vector<Json>> loadAiConversation(std::string storeId);
  Task<> clearAiConversation(std::string storeId);

 private:
  AppDatabase& db_;
};

}  // namespace qiro
