#pragma once
// The owner's notification preferences on the backend: GET
// /notification-preferences answers the object of the five boolean members
// (alone or under `data`), PATCH /notification-preferences takes one member.
// Calls go through the application's HTTP client (base URL, token, headers
// and time-outs as every REST call).
#include <string>

#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {
class HttpClient;
}

namespace qiro::settings {

// An answer's decoded body (a struct rather than the bare JSON value, which
// cannot sit in a result awaited by a task).
struct PreferencesAnswer {
  Json body;
};

class NotificationPreferencesApi {
 public:
  static constexpr const char* kPath = "/notification-preferences";

  // `http` must outlive the calls.
  explicit NotificationPreferencesApi(HttpClient& http) : http_(http) {}

  // The answer's body; a failed request as its error.
  Task<Result<PreferencesAnswer>> fetch();
  // Sends {member: value}; the answer's body, or the failure.
  Task<Result<PreferencesAnswer>> patch(std::string member, bool value);

 private:
  HttpClient& http_;
};

}  // namespace qiro::settings
