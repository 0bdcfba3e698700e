#pragma once
// A change to one optional field in copyWith: keep it (the default), set it
// to a value, or clear it.
//
//   product.copyWith({.minPrice = 500});         // set
//   product.copyWith({.minPrice = qiro::clear}); // clear
#include <concepts>
#include <optional>
#include <utility>

namespace qiro {

struct ClearField {};
inline constexpr ClearField clear{};

template <class T>
class FieldChange {
 public:
  FieldChange() = default;
  FieldChange(ClearField) : clear_(true) {}
  template <class U>
    requires std::constructible_from<T, U&&>
  FieldChange(U&& value) : value_(T(std::forward<U>(value))) {}

  std::optional<T> applyTo(const std::optional<T>& current) const {
    if (clear_) return std::nullopt;
    return value_ ? value_ : current;
  }

 private:
  std::optional<T> value_;
  bool clear_ = false;
};

}  // namespace qiro
