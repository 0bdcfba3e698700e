#pragma once
// Small text helpers shared by the models and utilities.
#include <string>
#include <string_view>

namespace qiro::text {

// Removes leading and trailing white space, Unicode spaces included
// (no-break and narrow no-break spaces, line separators, byte-order mark).
std::string_view trimmedView(std::string_view s);
inline std::string trimmed(std::string_view s) { return std::string(trimmedView(s)); }

// ASCII lower case; other bytes unchanged.
std::string lowerAscii(std::string_view s);

}  // namespace qiro::text
