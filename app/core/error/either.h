#pragma once
// The repository result convention: an either-value holding a user-facing
// failure on the left or the data on the right.
#include <expected>
#include <string>
#include <type_traits>
#include <utility>

namespace qiro {

// Right-biased: `value()` is the data, `error()` the failure.
template <class T, class L = std::string>
using Either = std::expected<T, L>;

template <class L>
auto left(L&& failure) {
  return std::unexpected<std::decay_t<L>>(std::forward<L>(failure));
}
inline auto left(const char* failure) { return std::unexpected<std::string>(failure); }

// Folds an either-value into one result: onLeft(failure) or onRight(data).
template <class T, class L, class OnLeft, class OnRight>
auto fold(const Either<T, L>& e, OnLeft&& onLeft, OnRight&& onRight) {
  if (e.has_value()) {
    if constexpr (std::is_void_v<T>) {
      return onRight();
    } else {
      return onRight(*e);
    }
  }
  return onLeft(e.error());
}

}  // namespace qiro
