#pragma once
// A field that a value built in code must be given: it has no default, so a
// designated initialiser that leaves it out does not compile.
//
//   struct Fields { Required<std::int64_t> quantity; std::optional<int> min; };
//   Fields{.min = 3};                 // error: `quantity` has no default
//   Fields{.quantity = 4, .min = 3};  // fine
#include <concepts>
#include <utility>

namespace qiro {

template <class T>
class Required {
 public:
  template <class U>
    requires std::constructible_from<T, U&&>
  Required(U&& value) : value_(std::forward<U>(value)) {}

  T take() && { return std::move(value_); }

 private:
  T value_;
};

}  // namespace qiro
