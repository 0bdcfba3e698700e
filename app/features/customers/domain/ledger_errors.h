#pragma once
// The refusals of the customer book, raised to its callers (the book returns
// plain values and lets errors through; the screens turn them into texts).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qiro::customers {

// An amount outside what the operation accepts: a payment below 1 or above
// what its credit still owes ("must be between 1 and the 3000 still owed"),
// a credit below 1.
class AmountOutOfRange : public std::invalid_argument {
 public:
  AmountOutOfRange(std::string argument, std::int64_t value, const std::string& message)
      : std::invalid_argument(argument + ": " + message), argument_(std::move(argument)), value_(value),
        message_(message) {}
  const std::string& argument() const { return argument_; }
  std::int64_t value() const { return value_; }
  const std::string& message() const { return message_; }

 private:
  std::string argument_;
  std::int64_t value_;
  std::string message_;
};

// A customer or credit id without a row.
class NoSuchRecord : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Two customers of one store would share a phone number, and every later
// look-up by that phone would fail.
class PhoneTaken : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qiro::customers
