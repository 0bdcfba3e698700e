#pragma once
// One message of the advisor's conversation: the user's question or an
// answer (the advisor's, or the screen's own fallback and failure texts).
// Stored as {"text": ..., "isUser": ...}; read back, a missing or non-text
// `text` is "" and a missing or non-boolean `isUser` is false.
#include <string>
#include <vector>

#include "core/utils/json.h"

namespace qiro::ai {

struct ChatMessage {
  std::string text;
  bool isUser = false;

  Json toJson() const;
  static ChatMessage fromJson(const Json& json);
  bool operator==(const ChatMessage&) const = default;
};

// The messages stored of a conversation: its last 80 (all of them when
// there are fewer), oldest first.
inline constexpr std::size_t kStoredMessages = 80;
std::vector<ChatMessage> storedTail(const std::vector<ChatMessage>& messages);

// The request's `conversationHistory`: {role: "user" | "assistant",
// content} per message, oldest first.
Json conversationHistory(const std::vector<ChatMessage>& messages);

}  // namespace qiro::ai
