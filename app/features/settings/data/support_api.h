#pragma once
// The user's support tickets on the backend, online only (nothing of them is
// kept on the device or queued):
//
//   GET  /support/tickets                  data.tickets: the user's tickets
//   POST /support/tickets                  {type, subject, message, appVersion}
//                                          -> data.ticketId
//   GET  /support/tickets/<id>/messages    data.ticket, data.messages
//   POST /support/tickets/<id>/messages    {content} -> data: the stored message
//
// Each call answers the client's result as it is: the decoded body, or the
// HTTP client's failure (with the status and the decoded error body when
// the server answered), which the screens read themselves.
#include <string>

#include "core/network/http_request.h"
#include "core/utils/task.h"

namespace qiro {
class HttpClient;
}

namespace qiro::settings {

class SupportApi {
 public:
  // The fixed `appVersion` every new ticket carries.
  static constexpr const char* kAppVersion = "mobile";

  // `http` must outlive the calls.
  explicit SupportApi(HttpClient& http) : http_(http) {}

  Task<HttpResult> tickets();
  // `type` "contact" or "bug".
  Task<HttpResult> createTicket(std::string type, std::string subject, std::string message);
  Task<HttpResult> messages(std::string ticketId);
  Task<HttpResult> sendMessage(std::string ticketId, std::string content);

 private:
  HttpClient& http_;
};

}  // namespace qiro::settings
