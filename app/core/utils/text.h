#pragma once
// Small text helpers shared by the models and utilities.
#include <string>
#include <string_view>

namespace qiro::text {

// Removes leading and trailing white space, Unicode spaces included
// (no-break and narrow no-break spaces, line separators, byte-order mark).
std::string_view trimmedView(std::string_view s);
inline std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }
// Every character trimmedView removes, once each, in UTF-8: given to SQL's
// TRIM(x, characters) it cuts well-formed text as trimmedView does.
std::string_view whiteSpaceCharacters();

// ASCII lower case; other bytes unchanged.
std::string lowerAscii(std::string_view s);

}  // namespace qiro::text
