#pragma once
// Errors raised while reading outside data (server JSON, typed text).
#include <stdexcept>
#include <string>

namespace qiro {

// A value of the wrong kind: a number where a text belongs, a real number
// where an integer belongs, a list element that is not an object.
class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that does not parse, such as a malformed ISO-8601 date.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qiro
