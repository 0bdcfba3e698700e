/*
 * Converts messages between memory, the stored form and the request, and limits how much of a
 * conversation is stored.
 */
#include "features/ai/domain/chat_message.h"

namespace qiro::ai {

Json ChatMessage::toJson() const { return Json{{"text", text}, {"isUser", isUser}}; }

// Each type is checked before the value is read, so a damaged entry yields defaults and the rest
// of the conversation still loads.
ChatMessage ChatMessage::fromJson(const Json& json) {
  ChatMessage m;
  if (!json.is_object()) return m;
  const auto text = json.find("text");
  if (text != json.end() && text->is_string()) m.text = text->get<std::string>();
  const auto user = json.find("isUser");
  if (user != json.end() && user->is_boolean()) m.isUser = user->get<bool>();
  return m;
}

std::vector<ChatMessage> storedTail(const std::vector<ChatMessage>& messages) {
  // Compared before subtracting, as the unsigned difference would wrap: 100 messages start at 20,
  // 30 start at 0.
  const std::size_t from = messages.size() > kStoredMessages ? messages.size() - kStoredMessages : 0;
  return {messages.begin() + std::ptrdiff_t(from), messages.end()};
}

Json conversationHistory(const std::vector<ChatMessage>& messages) {
  Json history = Json::array();
  for (const ChatMessage& m : messages) {
    // The screen's own fallback and failure texts also go out as "assistant", since a message does
    // not record where it came from.
    history.push_back(Json{{"role", m.isUser ? "user" : "assistant"}, {"content", m.text}});
  }
  return history;
}

}  // namespace qiro::ai
