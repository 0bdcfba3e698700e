#pragma once
// The failure that the HTTP client behind ApiClient raises for a request that
// did not succeed: the request path, the answer when one arrived, the kind of
// failure and a message.
#include <optional>
#include <stdexcept>
#include <string>

#include "core/utils/json.h"

namespace qiro {

enum class HttpFailureKind {
  connectionTimeout,
  sendTimeout,
  receiveTimeout,
  badCertificate,
  badResponse,
  cancelled,
  connectionError,
  unknown,
};

struct HttpResponse {
  int statusCode = 0;
  // The decoded body: an object such as {"error": {"code", "message"}}, a
  // bare text, or null when the answer had none.
  Json body;
};

class HttpFailure : public std::runtime_error {
 public:
  HttpFailure(HttpFailureKind kind, std::string path, std::optional<HttpResponse> response = std::nullopt,
              std::optional<std::string> message = std::nullopt)
      : std::runtime_error(message.value_or("HttpFailure")),
        kind_(kind),
        path_(std::move(path)),
        response_(std::move(response)),
        message_(std::move(message)) {}

  HttpFailureKind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  const std::optional<HttpResponse>& response() const { return response_; }
  // The client's own description, when it gave one.
  const std::optional<std::string>& message() const { return message_; }
  // The answer's status, 0 when none arrived.
  int statusCode() const { return response_ ? response_->statusCode : 0; }
  // The code of the answer's {"error": {"code"}} object, when it has one:
  // what tells apart answers that share a status.
  std::optional<std::string> errorCode() const {
    if (!response_ || !response_->body.is_object()) return std::nullopt;
    const auto error = response_->body.find("error");
    if (error == response_->body.end() || !error->is_object()) return std::nullopt;
    const auto code = error->find("code");
    if (code == error->end() || !code->is_string()) return std::nullopt;
    return code->get<std::string>();
  }

 private:
  HttpFailureKind kind_;
  std::string path_;
  std::optional<HttpResponse> response_;
  std::optional<std::string> message_;
};

}  // namespace qiro
