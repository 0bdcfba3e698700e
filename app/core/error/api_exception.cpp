/*
 * Turns failed HTTP calls into coded errors, and errors into a text for the user. A failure's
 * response body is tried first as an error envelope, and the kind of failure decides only when
 * that gives nothing. The user's text is then picked by code, and by HTTP status when the code is
 * unknown. The check for a refused session reads the same envelope on its own, without building an
 * exception.
 */
#include "core/error/api_exception.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

constexpr std::string_view kServerError = "SERVER_ERROR";
constexpr const char* kUnexpectedErrorEnglish = bootstrap_texts::unexpectedError.english;
constexpr const char* kSessionExpiredEnglish = bootstrap_texts::sessionExpired.english;

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// The envelope's optional members; a member of another kind reads as absent,
// so that a malformed envelope still gives an error value.
std::optional<std::string> textMember(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only JSON whole numbers pass: 3 is read, while 2.5 or a quoted "3" counts as absent.
std::optional<std::int64_t> intMember(const Json& obj, const char* key) {
  const auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
  // A whole number past the signed range would read as a negative one.
  if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return it->get<std::int64_t>();
}

// The codes of a refusal of the session itself (its token absent, expired
// or not valid), compared without regard to case.
constexpr std::array<std::string_view, 4> kSessionCodes = {"missing_token", "token_expired", "invalid_token",
                                                           "unauthorized"};

// Only the incoming code is lowered, so the entries of kSessionCodes must stay in lower case to
// match.
bool isSessionCode(std::string_view code) {
  const std::string lower = text::lowerAscii(std::string(code));
  for (std::string_view session : kSessionCodes) {
    if (lower == session) return true;
  }
  return false;
}

// An error object always gives an exception, even an empty one, which becomes SERVER_ERROR with
// the English fallback text. With no error member, or one that is neither object nor string, the
// result is nullopt and fromDioError goes by the failure's kind.
std::optional<ApiException> fromEnvelope(const HttpResponse& response) {
  if (!response.body.is_object()) return std::nullopt;
  const auto error = response.body.find("error");
  if (error == response.body.end()) return std::nullopt;
  if (error->is_object()) {
    const std::string code = textMember(*error, "code").value_or(std::string(kServerError));
    std::string message = textMember(*error, "message").value_or(kUnexpectedErrorEnglish);
    const std::string lower = text::lowerAscii(message);
    // Only the message is replaced here; the code stays as the server sent it, so that messageFor
    // can still look it up.
    if (code == "missing_token" || code == "token_expired" || code == "invalid_token" ||
        contains(lower, "authorization header") || contains(lower, "token has expired")) {
      message = kSessionExpiredEnglish;
    }
    return ApiException(code, message, response.statusCode, intMember(*error, "attemptsRemaining"),
                        intMember(*error, "lockedMinutes"));
  }
  // A plain string carries no code, so its wording is the only sign of a session problem: "Invalid
  // token" gets the session text, still under SERVER_ERROR. This form has no PIN counts either.
  if (error->is_string()) {
    std::string message = error->get<std::string>();
    const std::string lower = text::lowerAscii(message);
    if (contains(lower, "authorization header") || contains(lower, "invalid token")) {
      message = kSessionExpiredEnglish;
    }
    return ApiException(std::string(kServerError), message, response.statusCode);
  }
  return std::nullopt;
}

struct CodeText {
  std::string_view code;
  BilingualText text;
};

// The fixed texts by code; the four sign-in codes show the server's message.
constexpr std::array<CodeText, 10> kCodeTexts = {{
    {"TIMEOUT", bootstrap_texts::requestTimedOut},
    {"CONNECTION_ERROR", bootstrap_texts::cannotReachServer},
    {"UNAUTHORIZED", bootstrap_texts::sessionExpired},
    {"token_expired", bootstrap_texts::sessionExpired},
    {"missing_token", bootstrap_texts::sessionExpired},
    {"invalid_token", bootstrap_texts::sessionExpired},
    {"FORBIDDEN", bootstrap_texts::notAllowed},
    {"NOT_FOUND", bootstrap_texts::notFoundMessage},
    {"RATE_LIMITED", bootstrap_texts::tooManyAttempts},
    {"INSUFFICIENT_STOCK", bootstrap_texts::notEnoughStock},
}};
constexpr std::array<std::string_view, 4> kSignInCodes = {"WRONG_PIN", "ACCOUNT_LOCKED", "PIN_NOT_SET",
                                                          "USER_NOT_FOUND"};

// Picks the text in three steps: the server's own message for a sign-in code, the fixed text for a
// code in the table, then one of two general texts by status. Codes are compared exactly, case
// included.
std::string messageFor(const ApiException& e, const BootstrapStrings& s) {
  for (std::string_view code : kSignInCodes) {
    if (e.code() == code) {
      // A message of blanks alone would show the user nothing, so it gives way to the general
      // text.
      const std::string own = text::trimmed(e.message());
      return own.empty() ? s.somethingWentWrong() : own;
    }
  }
  for (const CodeText& entry : kCodeTexts) {
    if (e.code() == entry.code) return s.text(entry.text);
  }
  const auto status = e.statusCode();
  // With an unknown code, status 422 or no status at all gives the could-not-save text, while 503
  // gives the general one.
  return (!status || *status < 500) ? s.couldNotSave() : s.somethingWentWrong();
}

}  // namespace

// Leans towards true: a body that is no object, or an error given as a plain string, counts as a
// refused session. The status is not looked at, so the caller must pass only 401 answers.
bool refusesTheSession(const HttpResponse& response) {
  if (!response.body.is_object()) return true;
  const auto error = response.body.find("error");
  if (error == response.body.end() || !error->is_object()) return true;
  // A code that is not a string reads as absent, and a blank one is treated the same way, so both
  // answer true.
  const std::optional<std::string> code = textMember(*error, "code");
  return !code || text::trimmedView(*code).empty() || isSessionCode(*code);
}

// The full text is built once here, so that what() can hand out a pointer without allocating. It
// reads the members, not the parameters, which have been moved from by then; this relies on text_
// being declared after code_ and message_.
ApiException::ApiException(std::string code, std::string message, std::optional<int> statusCode,
                           std::optional<std::int64_t> attemptsRemaining, std::optional<std::int64_t> lockedMinutes)
    : code_(std::move(code)),
      message_(std::move(message)),
      statusCode_(statusCode),
      attemptsRemaining_(attemptsRemaining),
      lockedMinutes_(lockedMinutes),
      text_("ApiException(" + code_ + "): " + message_) {}

ApiException ApiException::fromDioError(const HttpFailure& failure) {
  if (failure.response()) {
    // What the server said wins over the failure's kind.
    if (auto fromBody = fromEnvelope(*failure.response())) return *fromBody;
  }
  const BootstrapStrings strings = BootstrapStrings::forDevice();
  switch (failure.kind()) {
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::sendTimeout:
    case HttpFailureKind::receiveTimeout:
      return ApiException("TIMEOUT", strings.requestTimedOut());
    case HttpFailureKind::connectionError:
      return ApiException("CONNECTION_ERROR", strings.cannotReachServer());
    // The status is kept even though the body had no usable envelope, because messageFor needs it
    // to tell a 404 from a 503.
    default: {
      std::optional<int> status;
      if (failure.response()) status = failure.response()->statusCode;
      return ApiException(std::string(kServerError), failure.message().value_or(qiroStrings().unexpectedError()),
                          status);
    }
  }
}

// The casts look at the object's real type, so an error caught as a plain std::exception is still
// recognised.
std::optional<ApiException> apiExceptionOf(const std::exception& error) {
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) return *api;
  if (const auto* http = dynamic_cast<const HttpFailure*>(&error)) return ApiException::fromDioError(*http);
  return std::nullopt;
}

// Rethrowing is how the error behind the pointer is reached. A null pointer is turned away first,
// since it must not be rethrown, and a thrown value that is no std::exception gives nullopt.
std::optional<ApiException> apiExceptionOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return apiExceptionOf(e);
  } catch (...) {
    return std::nullopt;
  }
}

// Reading the device language or building a string may throw, which would end the process in a
// noexcept function; the fixed English text is the last resort.
std::string ApiException::safeMessage(const std::exception& error) noexcept {
  try {
    const BootstrapStrings strings = BootstrapStrings::forDevice();
    const auto api = apiExceptionOf(error);
    return api ? messageFor(*api, strings) : strings.somethingWentWrong();
  } catch (...) {
    return bootstrap_texts::somethingWentWrong.english;
  }
}

// A null pointer, or a thrown value that is no std::exception, falls through to the general text
// below.
std::string ApiException::safeMessage(const std::exception_ptr& error) noexcept {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return safeMessage(e);
  } catch (...) {
  }
  try {
    return BootstrapStrings::forDevice().somethingWentWrong();
  } catch (...) {
    return bootstrap_texts::somethingWentWrong.english;
  }
}

}  // namespace qiro
