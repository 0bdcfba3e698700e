#pragma once
// The one result type for expected failures: storage, boxes, the secure
// store, the host and the API client hand back `Result<T>`; callers branch on
// the error's kind, never on its message. Exceptions stay for programming
// faults and for the few operations whose contract is to throw.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qiro {

enum class ErrorKind {
  Transient,       // worth trying again later: network down, busy, timeout
  Permanent,       // will fail the same way again: rejected, corrupt, refused
  Authentication,  // credentials missing, expired or refused
  Conflict,        // someone else changed the same thing first
  NotFound,        // what was named does not exist
  InvalidInput,    // the caller's input is malformed or out of range
  Unavailable,     // the service itself is missing on this machine
};

std::string_view toText(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::Permanent;
  std::string message;
  std::optional<int> status;  // an HTTP status, when one came with it

  bool operator==(const Error&) const = default;
};

template <class T = void>
using Result = std::expected<T, Error>;

// A failed result: `return fail(ErrorKind::NotFound, "no such box");`
inline std::unexpected<Error> fail(ErrorKind kind, std::string message, std::optional<int> status = std::nullopt) {
  return std::unexpected<Error>(Error{kind, std::move(message), status});
}
inline std::unexpected<Error> fail(Error error) { return std::unexpected<Error>(std::move(error)); }

}  // namespace qiro
