// The business advisor (POST /ai/chat) for any member of the store: no
// model behind it, a canned Markdown answer that names the question and the
// number of earlier turns it was sent with. 400 without a message or a
// store id.
#include "routes.h"

namespace qiro::devbackend {

namespace ai_routes_detail {

std::string requiredText(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string() || found->get<std::string>().find_first_not_of(" \t\r\n") ==
                                                        std::string::npos) {
    throw ApiError(400, "VALIDATION_ERROR", std::string(key) + " is required", {{"field", key}});
  }
  return found->get<std::string>();
}

Reply chat(Ctx& c) {
  if (!c.body.is_object()) throw ApiError(400, "VALIDATION_ERROR", "a JSON object is required");
  const std::string message = requiredText(c.body, "message");
  const std::string storeId = requiredText(c.body, "storeId");
  requireStore(c, storeId);
  std::size_t turns = 0;
  if (const auto history = c.body.find("conversationHistory"); history != c.body.end() && history->is_array()) {
    turns = history->size();
  }
  const auto store = c.state.store(storeId);
  const std::string name = store ? store->name : storeId;
  std::string reply = "### Advice for " + name + "\n\n";
  reply += "You asked: **" + message + "**\n\n";
  reply += "> This conversation had " + std::to_string(turns) + " earlier message" + (turns == 1 ? "" : "s") + ".\n\n";
  reply += "*Development backend:* no model answers here; open `Analytics` for your figures.";
  return ok(Json{{"reply", reply}});
}

constexpr Route kAiRoutes[] = {
    {"POST", "/ai/chat", Access::Account, chat},
};

}  // namespace ai_routes_detail

std::span<const Route> aiRoutes() { return ai_routes_detail::kAiRoutes; }

}  // namespace qiro::devbackend
