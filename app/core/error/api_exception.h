#pragma once
// The application's error for a failed REST call: a stable code, a message,
// and what the server said about the HTTP status and PIN attempts.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "core/error/http_failure.h"

namespace qiro {

class ApiException : public std::exception {
 public:
  ApiException(std::string code, std::string message, std::optional<int> statusCode = std::nullopt,
               std::optional<std::int64_t> attemptsRemaining = std::nullopt,
               std::optional<std::int64_t> lockedMinutes = std::nullopt);

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  std::optional<int> statusCode() const { return statusCode_; }
  std::optional<std::int64_t> attemptsRemaining() const { return attemptsRemaining_; }
  std::optional<std::int64_t> lockedMinutes() const { return lockedMinutes_; }

  // "ApiException(" + code + "): " + message
  std::string toString() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

  // Reads the server's error envelope, else classifies the failure kind.
  static ApiException fromDioError(const HttpFailure& failure);

  // The user-facing text for any error, in the device language; never empty
  // and never throws.
  static std::string safeMessage(const std::exception& error) noexcept;
  static std::string safeMessage(const std::exception_ptr& error) noexcept;

  bool operator==(const ApiException& other) const {
    return code_ == other.code_ && message_ == other.message_ && statusCode_ == other.statusCode_ &&
           attemptsRemaining_ == other.attemptsRemaining_ && lockedMinutes_ == other.lockedMinutes_;
  }

 private:
  std::string code_;
  std::string message_;
  std::optional<int> statusCode_;
  std::optional<std::int64_t> attemptsRemaining_;
  std::optional<std::int64_t> lockedMinutes_;
  std::string text_;
};

// The ApiException behind an error: the error itself, or the conversion of
// an HTTP failure; nullopt for any other error.
// Whether a 401 answer refuses the session (no token, an expired or invalid
// one), which a new token may cure: true when its error names no code or a
// session code ("missing_token", "token_expired", "invalid_token",
// "UNAUTHORIZED", in any case). A refusal the server names otherwise
// ("WRONG_CURRENT_PIN", ...) is the request's own answer.
bool refusesTheSession(const HttpResponse& response);

std::optional<ApiException> apiExceptionOf(const std::exception& error);
std::optional<ApiException> apiExceptionOf(const std::exception_ptr& error);

}  // namespace qiro
