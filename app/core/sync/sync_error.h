#pragma once
// The errors of the upload worker's own making, and how any error of an
// upload reads in logs, dead letters and `last_error`.
//
// A handler that cannot send its entry raises a SyncError with a fixed
// upper-case text before any request. A text containing
// "DEPENDENCY_NOT_READY" means that a record the entry needs has no server id
// yet: the drain tries the entry again 20 s later without counting an
// attempt. Every other text is an ordinary, counted failure.
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/error/http_failure.h"

namespace qiro {

class SyncError : public std::runtime_error {
 public:
  // A refused precondition: text form "Exception: " + message.
  static SyncError plain(std::string message) { return SyncError("Exception: ", std::move(message)); }
  // A state the worker cannot handle (an unknown entity type): text form
  // "Bad state: " + message.
  static SyncError state(std::string message) { return SyncError("Bad state: ", std::move(message)); }

  const std::string& message() const { return message_; }

 private:
  SyncError(std::string_view prefix, std::string message)
      : std::runtime_error(std::string(prefix) + message), message_(std::move(message)) {}
  std::string message_;
};

// The marker of a dependency without a server id (compared upper-cased).
inline constexpr std::string_view kDependencyNotReady = "DEPENDENCY_NOT_READY";

// The name of a failure kind, as the descriptions fall back on it.
std::string_view toText(HttpFailureKind kind);

// How an HTTP failure reads: "HTTP " + status (when there is one), then the
// server's message (`error.message`, else the body's own `message`), else the
// client's message, else the kind's name, joined by ": ".
// "HTTP 400: Invalid quantity"; a time-out alone reads as the client's text.
std::string describeHttpFailure(const HttpFailure& failure);

// The text of any error: an HTTP failure as above, any other exception its
// text form (what()), anything else "unknown error".
std::string describeError(const std::exception_ptr& error);

}  // namespace qiro
