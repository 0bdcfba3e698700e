#pragma once
// Phone numbers typed beside a dial code: national digits, E.164 form and a
// plausibility check by country. Pure functions.
#include <optional>
#include <string>
#include <string_view>

namespace qiro::PhoneNumber {

inline constexpr std::string_view defaultDialCode = "+237";

// The national digits: without the "+" or "00" prefix, without the dial
// code's digits when the number starts with them, without leading zeros.
std::string national(std::string_view dialCode, std::string_view raw);

// The dial code (with "+" added when missing) followed by national().
std::string e164(std::string_view dialCode, std::string_view raw);

// The national length for a dial code of the table; nullopt for others.
std::optional<int> expectedDigits(std::string_view dialCode);

// True when the national length is the expected one for a known dial code,
// or between 7 and 15 digits for any other.
bool isPlausible(std::string_view dialCode, std::string_view raw);

}  // namespace qiro::PhoneNumber
