/*
 * Turns whole numbers into text, either in full with grouped digits or shortened to three
 * significant digits and a suffix. Both forms split the sign off first and work on the unsigned
 * magnitude, so rounding and grouping treat negative values like positive ones.
 */
#include "core/utils/number_format.h"

namespace qiro::numfmt {
namespace {

constexpr char kGroup = ',';
constexpr char kDecimal = '.';
constexpr const char* kCompactSuffixes[4] = {"K", "M", "B", "T"};  // thousand ... trillion

// Magnitude of a signed value as unsigned, safe for the smallest int64.
std::uint64_t magnitude(std::int64_t v) {
  // Subtracting in unsigned arithmetic wraps, whereas negating the smallest int64 as a signed
  // value would overflow.
  return v < 0 ? std::uint64_t(0) - std::uint64_t(v) : std::uint64_t(v);
}

std::string grouped(const std::string& digits) {
  std::string out;
  const std::size_t n = digits.size();
  for (std::size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits left are a multiple of three: "1234567" gets one with
    // six left and one with three.
    if (i > 0 && (n - i) % 3 == 0) out += kGroup;
    out += digits[i];
  }
  return out;
}

std::uint64_t pow10(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

std::string decimal(std::int64_t value, int fractionDigits) {
  std::string out = value < 0 ? "-" : "";
  out += grouped(std::to_string(magnitude(value)));
  if (fractionDigits > 0) {
    out += kDecimal;
    out.append(std::size_t(fractionDigits), '0');
  }
  return out;
}

std::string compact(std::int64_t value) {
  const std::string sign = value < 0 ? "-" : "";
  std::uint64_t m = magnitude(value);
  if (m < 1000) return sign + std::to_string(m);

  // Round to three significant digits, half away from zero.
  int digits = int(std::to_string(m).size());
  const std::uint64_t unit = pow10(digits - 3);
  std::uint64_t head = m / unit;
  if ((m % unit) * 2 >= unit) ++head;
  // Rounding can carry into a fourth digit: 999,950 gives head 1000, which becomes 100 with seven
  // digits, hence "1M" and not "1000K".
  if (head == 1000) {
    head = 100;
    ++digits;
  }
  const int group = std::min((digits - 1) / 3, 4);  // 1: thousands ... 4: trillions
  const int integerDigits = digits - 3 * group;
  std::string number;
  // Past 999 trillion the suffix stays T and zeros fill the integer part: 1,234,000,000,000,000
  // gives "1230T".
  if (integerDigits >= 3) {
    number = std::to_string(head) + std::string(std::size_t(integerDigits - 3), '0');
  } else {
    std::string headDigits = std::to_string(head);
    std::string fraction = headDigits.substr(std::size_t(integerDigits));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    number = headDigits.substr(0, std::size_t(integerDigits));
    if (!fraction.empty()) number += kDecimal + fraction;
  }
  return sign + number + kCompactSuffixes[group - 1];
}

}  // namespace qiro::numfmt
