/*
 * Turns an error kind into fixed lower-case words through one switch.
 */
#include "core/error/result.h"

namespace qiro {

std::string_view toText(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Transient: return "transient";
    case ErrorKind::Permanent: return "permanent";
    case ErrorKind::Authentication: return "authentication";
    case ErrorKind::Conflict: return "conflict";
    case ErrorKind::NotFound: return "not found";
    case ErrorKind::InvalidInput: return "invalid input";
    case ErrorKind::Unavailable: return "unavailable";
  }
  // Reached only by a value outside the enumerators, such as a bad cast.
  return "unknown";
}

}  // namespace qiro
