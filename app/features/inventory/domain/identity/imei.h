#pragma once
// The one check every typed, scanned or imported IMEI goes through. An IMEI
// is kept and compared as its ASCII digits only; callers decide what each
// problem means for them (intake refuses NotNumeric and WrongLength and only
// warns on BadCheckDigit; the scanner takes only an IMEI without a problem).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qiro {

// In the order the check finds them.
enum class ImeiProblem {
  Empty,          // no digit at all
  NotNumeric,     // the input holds an ASCII letter
  WrongLength,    // not exactly 15 digits
  BadCheckDigit,  // 15 digits whose Luhn check digit is wrong
};

struct ImeiResult {
  std::string imei;  // the input's digits, in order ("" when there are none)
  std::optional<ImeiProblem> problem;  // absent: a valid IMEI

  bool valid() const { return !problem.has_value(); }
  bool operator==(const ImeiResult&) const = default;
};

struct Imei {
  static constexpr std::size_t kLength = 15;

  // Empty, then NotNumeric, then WrongLength, then BadCheckDigit. Characters
  // that are neither ASCII digits nor ASCII letters (blanks, hyphens,
  // slashes, accented letters) are ignored; an input without any digit is
  // Empty even when it holds letters.
  static ImeiResult check(std::string_view input);
  // The Luhn rule: false for an empty text or one holding anything but 0-9.
  static bool passesLuhn(std::string_view digits);
  // The input without every byte other than the ASCII digits 0 to 9.
  static std::string normalise(std::string_view input);

  // What an IMEI input box keeps of typed or pasted text: its digits, at
  // most the first 15 ("35-69 38 A" keeps "356938").
  static std::string inputText(std::string_view typed);
};

}  // namespace qiro
