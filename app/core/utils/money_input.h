#pragma once
// Amounts typed by users, read as whole currency units.
#include <cstdint>
#include <optional>
#include <string_view>

class QString;

namespace qiro {

// "1.500" and "1,500" are 1500; "1 000,50" is 1001 (a last separator
// followed by one or two digits is a decimal point, rounded half away from
// zero); ",50" is 50; "-2 500" is -2500; nothing readable gives nullopt.
std::optional<std::int64_t> parseMoneyInput(std::optional<std::string_view> text);

// The input filter of money fields: keeps digits, "." "," and white space,
// drops every other character typed or pasted (a minus sign too).
QString filterMoneyInput(const QString& typed);

}  // namespace qiro
