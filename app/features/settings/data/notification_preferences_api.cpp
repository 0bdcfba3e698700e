/*
 * Sends the preference requests and turns each HTTP outcome into a result: the decoded body is
 * moved through unchecked, and a failure becomes an error classed by its kind.
 */
#include "features/settings/data/notification_preferences_api.h"

#include <utility>

#include "core/network/http_client.h"

namespace qiro::settings {

namespace notification_preferences_detail {

Result<PreferencesAnswer> bodyOrError(HttpResult result) {
  if (result) return PreferencesAnswer{std::move(result->data)};
  const HttpFailure& failure = result.error();
  std::optional<int> status;
  if (failure.response()) status = failure.response()->statusCode;
  // The kind alone decides here: a badResponse is Permanent whatever its status, everything else
  // Transient. The status is passed along and stays empty when the failure carries no response.
  const bool answered = failure.kind() == HttpFailureKind::badResponse;
  return fail(answered ? ErrorKind::Permanent : ErrorKind::Transient, failure.what(), status);
}

}  // namespace notification_preferences_detail

Task<Result<PreferencesAnswer>> NotificationPreferencesApi::fetch() {
  co_return notification_preferences_detail::bodyOrError(co_await http_.get(kPath));
}

Task<Result<PreferencesAnswer>> NotificationPreferencesApi::patch(std::string member, bool value) {
  Json body = Json::object();
  body[member] = value;
  co_return notification_preferences_detail::bodyOrError(co_await http_.patch(kPath, RequestBody{std::move(body)}));
}

}  // namespace qiro::settings
