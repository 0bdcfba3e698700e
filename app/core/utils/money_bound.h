#pragma once
// The one bound on money. Every amount a user types or a server sends, and
// every sum the app makes of them, stays within ±kMaxAmount whole units of
// its currency: far beyond any shop's figures (a trillion FCFA, a trillion
// euros), and far enough from the 64-bit limit that a sum of bounded amounts
// checked one step at a time can never overflow.
//
//   if (!money::inBounds(typed)) return fail(ErrorKind::InvalidInput, ...);
//   auto total = money::add(a, b);          // nullopt when out of bounds
//   auto line = money::times(price, qty);   // nullopt when out of bounds
//   money::Sum sum; sum += x; ...; if (!sum.ok()) ...
//   book.total = money::require(money::add(debt, amount), "totalDebt");
//   shown = currency.format(sum.total());  // "> 1,000,000,000,000 FCFA" once past
//
// A field that allows less than the whole bound (an expense is never
// negative, a price never below 0) names its AmountRange; a server's value
// outside it is refused like one beyond the bound (AmountOutOfBounds).
//
// A screen shows `amountTooLargeText` (core/error/error_presentation.h) for
// a refused amount, and `friendlyError` gives the same text for
// AmountOutOfBounds.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace qiro::money {

inline constexpr std::int64_t kMaxAmount = 1'000'000'000'000;  // 10^12

constexpr bool inBounds(std::int64_t amount) { return amount >= -kMaxAmount && amount <= kMaxAmount; }

// The amount itself when in bounds, else nothing.
constexpr std::optional<std::int64_t> bounded(std::int64_t amount) {
  if (!inBounds(amount)) return std::nullopt;
  return amount;
}

// The amounts a field allows: a part of the bound, ends included.
struct AmountRange {
  std::int64_t min = -kMaxAmount;
  std::int64_t max = kMaxAmount;
  constexpr bool contains(std::int64_t amount) const { return amount >= min && amount <= max; }
};
inline constexpr AmountRange kAnyAmount{-kMaxAmount, kMaxAmount};
// Prices, costs, expenses, values: 0 or more.
inline constexpr AmountRange kNotNegative{0, kMaxAmount};
// Amounts that must be at least 1 (a payment, an IOU).
inline constexpr AmountRange kPositive{1, kMaxAmount};

// A sum as shown: exact, or past the bound on one side (`amount` is then
// that side's bound, +kMaxAmount or -kMaxAmount, and is no figure of the
// sum). QiroCurrency::format(Total) marks an exceeded one.
struct Total {
  std::int64_t amount = 0;
  bool exceeded = false;
  constexpr bool operator==(const Total&) const = default;
};

// a + b, or nothing when either side or the result is out of bounds.
constexpr std::optional<std::int64_t> add(std::int64_t a, std::int64_t b) {
  if (!inBounds(a) || !inBounds(b)) return std::nullopt;
  return bounded(a + b);  // |a + b| <= 2 * 10^12: no overflow
}

// a - b, under the same rule.
constexpr std::optional<std::int64_t> subtract(std::int64_t a, std::int64_t b) {
  if (!inBounds(a) || !inBounds(b)) return std::nullopt;
  return bounded(a - b);
}

// amount × count (a line's price times its quantity), or nothing when the
// amount or the product is out of bounds.
constexpr std::optional<std::int64_t> times(std::int64_t amount, std::int64_t count) {
  if (!inBounds(amount)) return std::nullopt;
  std::int64_t product = 0;
  if (__builtin_mul_overflow(amount, count, &product)) return std::nullopt;
  return bounded(product);
}

// Raised where an amount, or a sum of amounts, that would be stored or sent
// is out of bounds; nothing of the operation is written.
class AmountOutOfBounds : public std::invalid_argument {
 public:
  explicit AmountOutOfBounds(const std::string& what)
      : std::invalid_argument(what + ": out of bounds (at most " + std::to_string(kMaxAmount) + ")") {}
  // Within the bound but outside what the field allows.
  AmountOutOfBounds(const std::string& what, AmountRange range)
      : std::invalid_argument(what + ": out of range (" + std::to_string(range.min) + " to " +
                              std::to_string(range.max) + ")") {}
};

// The amount of a checked step (add, subtract, times, bounded), or
// AmountOutOfBounds naming `what` when the step left the bound.
inline std::int64_t require(std::optional<std::int64_t> amount, const std::string& what) {
  if (!amount) throw AmountOutOfBounds(what);
  return *amount;
}

// A running sum that remembers whether any step left the bound, and on which
// side; once it has, it stays failed and its value is meaningless.
class Sum {
 public:
  constexpr Sum() = default;
  constexpr explicit Sum(std::int64_t start) : value_(start), ok_(inBounds(start)) {
    if (!ok_) above_ = start > 0;
  }

  constexpr Sum& operator+=(std::int64_t amount) {
    if (!ok_) return *this;
    if (const auto next = add(value_, amount)) {
      value_ = *next;
    } else {
      leave(amount > 0 || (amount == 0 && value_ > 0));
    }
    return *this;
  }
  constexpr Sum& operator-=(std::int64_t amount) {
    if (!ok_) return *this;
    if (const auto next = subtract(value_, amount)) {
      value_ = *next;
    } else {
      leave(amount < 0);
    }
    return *this;
  }
  // Adds amount × count (a line's price times its quantity).
  constexpr Sum& addProduct(std::int64_t amount, std::int64_t count) {
    if (!ok_) return *this;
    if (const auto line = times(amount, count)) return *this += *line;
    leave((amount > 0) == (count > 0));
    return *this;
  }
  // Adds another sum: a failed one fails this one on its side.
  constexpr Sum& operator+=(const Sum& other) {
    if (!ok_) return *this;
    if (!other.ok_) {
      leave(other.above_);
      return *this;
    }
    return *this += other.value_;
  }

  constexpr bool ok() const { return ok_; }
  // The sum, or nothing when a step left the bound.
  constexpr std::optional<std::int64_t> value() const {
    if (!ok_) return std::nullopt;
    return value_;
  }
  // The sum to show: exact, or marked as past the bound on its side.
  constexpr Total total() const {
    if (ok_) return Total{value_, false};
    return Total{above_ ? kMaxAmount : -kMaxAmount, true};
  }
  // The sum, or `fallback` when a step left the bound: only where the
  // caller refuses or marks that case itself (a figure shown to a user goes
  // through total()).
  constexpr std::int64_t valueOr(std::int64_t fallback) const { return ok_ ? value_ : fallback; }

 private:
  constexpr void leave(bool above) {
    ok_ = false;
    above_ = above;
  }
  std::int64_t value_ = 0;
  bool ok_ = true;
  bool above_ = true;
};

}  // namespace qiro::money
