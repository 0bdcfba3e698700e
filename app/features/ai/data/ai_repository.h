#pragma once
// The business advisor: one chat turn (POST /ai/chat) and the conversation
// the device keeps per store (`ai_conversations_cache`).
//
// `chat` answers the response's `data` object on the right; on the left the
// user-facing text of whatever failed (no connection, a refusal, a `data`
// that is no object). The conversation reads as empty when there is none
// or what is stored cannot be read.
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"
#include "features/ai/domain/chat_message.h"

namespace qiro {

class ApiClient;
class AppDatabase;

namespace ai {

// The response's `data` object as the server sent it.
struct AdvisorAnswer {
  Json data = Json::object();
};

class AiRepository {
 public:
  AiRepository(ApiClient& api, AppDatabase& db);
  virtual ~AiRepository() = default;

  // `history` is the conversation before `message`, oldest first.
  virtual Task<Either<AdvisorAnswer>> chat(std::vector<ChatMessage> history, std::string message, std::string storeId);

  Task<std::vector<ChatMessage>> loadConversation(std::string storeId);
  // Replaces the store's stored conversation with `messages`.
  Task<> saveConversation(std::string storeId, std::vector<ChatMessage> messages);
  Task<> clearConversation(std::string storeId);

 private:
  ApiClient& api_;
  AppDatabase& db_;
};

}  // namespace ai
}  // namespace qiro
