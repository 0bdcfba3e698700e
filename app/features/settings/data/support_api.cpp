/*
 * Turns each support call into a single awaited request on the client given at construction: it
 * builds the path or JSON body, then returns the client's result unread.
 */
#include "features/settings/data/support_api.h"

#include <utility>

#include "core/network/api_path.h"
#include "core/network/http_client.h"

namespace qiro::settings {

namespace support_api_detail {

// Built outside the coroutines (GCC 12 cannot keep a braced list in one).
std::string messagesPath(const std::string& ticketId) { return apiPath({"support", "tickets", ticketId, "messages"}); }

}  // namespace support_api_detail

Task<HttpResult> SupportApi::tickets() { co_return co_await http_.get("/support/tickets"); }

// The texts come by value so that the coroutine's own frame holds them while it is suspended;
// moving them into the body then avoids a second copy.
Task<HttpResult> SupportApi::createTicket(std::string type, std::string subject, std::string message) {
  Json body = Json::object();
  body["type"] = std::move(type);
  body["subject"] = std::move(subject);
  body["message"] = std::move(message);
  body["appVersion"] = kAppVersion;
  co_return co_await http_.post("/support/tickets", RequestBody{std::move(body)});
}

Task<HttpResult> SupportApi::messages(std::string ticketId) {
  co_return co_await http_.get(support_api_detail::messagesPath(ticketId));
}

// Posts to the path that messages() reads. The content goes out as given, without trimming or a
// check for empty text.
Task<HttpResult> SupportApi::sendMessage(std::string ticketId, std::string content) {
  Json body = Json::object();
  body["content"] = std::move(content);
  co_return co_await http_.post(support_api_detail::messagesPath(ticketId), RequestBody{std::move(body)});
}

}  // namespace qiro::settings
