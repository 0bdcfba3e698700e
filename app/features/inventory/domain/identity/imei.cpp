/*
 * Reduces text to its ASCII digits and judges those digits as an IMEI. The check and the input box
 * share normalise, so both see the same digits.
 */
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

namespace imei_detail {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace imei_detail

std::string Imei::normalise(std::string_view input) {
  std::string digits;
  digits.reserve(input.size());
  for (const char c : input) {
    if (imei_detail::isAsciiDigit(c)) digits.push_back(c);
  }
  return digits;
}

// Works from the right and doubles every second digit, taking 9 off a result above 9. For "59", 9
// stays, 5 becomes 10 and then 1, and the sum of 10 passes.
bool Imei::passesLuhn(std::string_view digits) {
  if (digits.empty()) return false;
  int sum = 0;
  bool doubled = false;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (!imei_detail::isAsciiDigit(*it)) return false;
    int d = *it - '0';
    if (doubled) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    doubled = !doubled;
  }
  return sum % 10 == 0;
}

ImeiResult Imei::check(std::string_view input) {
  std::string digits = normalise(input);
  if (digits.empty()) return {"", ImeiProblem::Empty};
  // Scans the original input, because normalise has already dropped the letters. "35A" is
  // therefore NotNumeric, not WrongLength.
  for (const char c : input) {
    if (imei_detail::isAsciiLetter(c)) return {std::move(digits), ImeiProblem::NotNumeric};
  }
  if (digits.size() != kLength) return {std::move(digits), ImeiProblem::WrongLength};
  if (!passesLuhn(digits)) return {std::move(digits), ImeiProblem::BadCheckDigit};
  return {std::move(digits), std::nullopt};
}

std::string Imei::inputText(std::string_view typed) {
  std::string digits = normalise(typed);
  if (digits.size() > kLength) digits.resize(kLength);
  return digits;
}

}  // namespace qiro
