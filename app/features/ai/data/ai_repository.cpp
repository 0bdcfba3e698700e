/*
 * Sends questions to the advisor over HTTP and keeps each store's conversation in the local
 * database. `chat` returns either an answer or a displayable message and saves nothing itself; the
 * caller keeps the message list and passes it to `saveConversation`. Messages are turned to JSON
 * and back on the way to and from the cache.
 */
#include "features/ai/data/ai_repository.h"

#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/http_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/advisor_cache_store.h"
#include "core/utils/errors.h"
#include "core/utils/task.h"

namespace qiro::ai {

AiRepository::AiRepository(ApiClient& api, AppDatabase& db) : api_(api), db_(db) {}

// The arguments are taken by value because the coroutine may still run after the caller's own
// objects are gone.
Task<Either<AdvisorAnswer>> AiRepository::chat(std::vector<ChatMessage> history, std::string message, std::string storeId) {
  Json body = Json::object();
  body["storeId"] = std::move(storeId);
  body["message"] = std::move(message);
  body["conversationHistory"] = conversationHistory(history);
  RequestBody payload = std::move(body);
  const HttpResult result = co_await api_.http().post("/ai/chat", std::move(payload));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  try {
    const Json& answer = result->data;
    // `find` is asked only of an object; for other answers the end iterator stands in, and the
    // check below refuses both cases together.
    const auto data = answer.is_object() ? answer.find("data") : answer.end();
    if (!answer.is_object() || data == answer.end() || !data->is_object()) {
      // Caught just below, so an answer of the wrong shape reaches the caller as a message, like a
      // failed request.
      throw TypeError("the advisor's answer is not an object");
    }
    co_return AdvisorAnswer{*data};
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

Task<std::vector<ChatMessage>> AiRepository::loadConversation(std::string storeId) {
  std::vector<ChatMessage> messages;
  std::vector<Json> stored;
  try {
    stored = co_await db_.advisorCache().loadAiConversation(std::move(storeId));
  } catch (const std::exception&) {
    co_return messages;  // unreadable: an empty conversation
  }
  for (const Json& m : stored) messages.push_back(ChatMessage::fromJson(m));
  co_return messages;
}

Task<> AiRepository::saveConversation(std::string storeId, std::vector<ChatMessage> messages) {
  std::vector<Json> stored;
  stored.reserve(messages.size());
  for (const ChatMessage& m : messages) stored.push_back(m.toJson());
  // Nothing is caught here, unlike the read in `loadConversation`, so an exception from the store
  // reaches whoever awaits this task.
  co_await db_.advisorCache().saveAiConversation(std::move(storeId), std::move(stored));
}

Task<> AiRepository::clearConversation(std::string storeId) {
  co_await db_.advisorCache().clearAiConversation(std::move(storeId));
}

}  // namespace qiro::ai
