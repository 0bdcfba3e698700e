/*
 * Reduces a typed phone number to its national digits, then builds the international form or
 * judges the length from that result. Both e164 and isPlausible go through national, so they agree
 * on which digits count. The length table settles known dial codes; a general range covers the
 * rest.
 */
#include "core/utils/phone_number.h"

#include <array>

namespace qiro::PhoneNumber {
namespace {

struct DialCodeLengths {
  std::string_view dialCode;
  std::array<int, 1> allowed;  // every country of the table has one length
};

constexpr std::array<DialCodeLengths, 12> kLengths = {{
    {"+237", {9}},
    {"+234", {10}},
    {"+233", {9}},
    {"+254", {9}},
    {"+225", {10}},
    {"+221", {9}},
    {"+256", {9}},
    {"+255", {9}},
    {"+27", {9}},
    {"+1", {10}},
    {"+44", {10}},
    {"+33", {9}},
}};

// The match is exact, plus sign included: "237" finds no entry.
const DialCodeLengths* lengthsFor(std::string_view dialCode) {
  for (const auto& entry : kLengths) {
    if (entry.dialCode == dialCode) return &entry;
  }
  return nullptr;
}

bool isPhoneDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string national(std::string_view dialCode, std::string_view raw) {
  std::string cleaned;
  for (char c : raw) {
    if (isPhoneDigit(c) || c == '+') cleaned += c;
  }
  std::string dialDigits;
  for (char c : dialCode) {
    if (isPhoneDigit(c)) dialDigits += c;
  }
  // The order matters: the dial code is recognised only once the international prefix is gone.
  // With "+33", "0033 06 12 34 56 78" loses "00", then "33", and the loop below drops the
  // remaining zero, leaving the nine digits "612345678".
  std::string_view rest = cleaned;
  if (rest.starts_with('+')) rest.remove_prefix(1);
  if (rest.starts_with("00")) rest.remove_prefix(2);
  if (!dialDigits.empty() && rest.starts_with(dialDigits)) rest.remove_prefix(dialDigits.size());

  std::string digits;
  for (char c : rest) {
    // Zeros are skipped only until the first other digit is kept; a "+" further inside is dropped
    // too.
    if (isPhoneDigit(c) && !(digits.empty() && c == '0')) digits += c;
  }
  return digits;
}

std::string e164(std::string_view dialCode, std::string_view raw) {
  std::string out = dialCode.starts_with('+') ? std::string(dialCode) : "+" + std::string(dialCode);
  return out + national(dialCode, raw);
}

std::optional<int> expectedDigits(std::string_view dialCode) {
  const DialCodeLengths* entry = lengthsFor(dialCode);
  if (!entry) return std::nullopt;
  int largest = 0;
  for (int n : entry->allowed) largest = std::max(largest, n);
  return largest;
}

bool isPlausible(std::string_view dialCode, std::string_view raw) {
  const int n = int(national(dialCode, raw).size());
  if (const DialCodeLengths* entry = lengthsFor(dialCode)) {
    for (int allowed : entry->allowed) {
      if (n == allowed) return true;
    }
    return false;
  }
  return n >= 7 && n <= 15;
}

}  // namespace qiro::PhoneNumber
