/*
 * Turns any upload error into one line of text. describeError finds the error's type by rethrowing
 * it, and HTTP failures go on to describeHttpFailure, which joins the status with the best message
 * available. The result is more than display text: classifyFailure searches it for the dependency
 * marker, so changing the wording can change how an entry is retried.
 */
#include "core/sync/sync_error.h"

#include <vector>

namespace qiro {
namespace {

// The text form of a JSON value: a text as itself, anything else as JSON.
std::string textForm(const Json& value) { return value.is_string() ? value.get<std::string>() : json::dump(value); }

std::optional<std::string> serverMessage(const Json& body) {
  // A body that is not an object, such as plain text or a list, gives no message, and the client's
  // own is used instead.
  if (!body.is_object()) return std::nullopt;
  if (const auto error = body.find("error"); error != body.end() && error->is_object()) {
    if (const auto message = error->find("message"); message != error->end() && !message->is_null()) {
      return textForm(*message);
    }
  }
  if (const auto message = body.find("message"); message != body.end()) return textForm(*message);
  return std::nullopt;
}

}  // namespace

std::string_view toText(HttpFailureKind kind) {
  switch (kind) {
    case HttpFailureKind::connectionTimeout: return "connectionTimeout";
    case HttpFailureKind::sendTimeout: return "sendTimeout";
    case HttpFailureKind::receiveTimeout: return "receiveTimeout";
    case HttpFailureKind::badCertificate: return "badCertificate";
    case HttpFailureKind::badResponse: return "badResponse";
    case HttpFailureKind::cancelled: return "cancelled";
    case HttpFailureKind::connectionError: return "connectionError";
    case HttpFailureKind::unknown: return "unknown";
  }
  // Reached only by a value outside the listed kinds.
  return "unknown";
}

std::string describeHttpFailure(const HttpFailure& failure) {
  std::vector<std::string> parts;
  std::optional<std::string> message;
  if (const auto& response = failure.response()) {
    parts.push_back("HTTP " + std::to_string(response->statusCode));
    message = serverMessage(response->body);
  }
  if (!message) message = failure.message();
  // With a status of 500 and no message from either side, a badResponse failure reads "HTTP 500:
  // badResponse".
  parts.push_back(message.value_or(std::string(toText(failure.kind()))));
  std::string text;
  for (const auto& part : parts) {
    if (!text.empty()) text += ": ";
    text += part;
  }
  return text;
}

std::string describeError(const std::exception_ptr& error) {
  // Handlers are tried in order, so the HTTP case stands ahead of the general one, which would
  // lose the status and the server's message.
  try {
    std::rethrow_exception(error);
  } catch (const HttpFailure& failure) {
    return describeHttpFailure(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace qiro
