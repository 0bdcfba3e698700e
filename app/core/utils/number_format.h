#pragma once
// Number formatting with US-English conventions, whatever the language of
// the screen (no formatting locale is ever set): "," groups thousands, "."
// marks the fraction, compact suffixes are K, M, B and T. Words around the
// numbers are translated elsewhere; digits, grouping and decimal marks never
// change with the language. The host's locale settings play no part.
#include <cstdint>
#include <string>

namespace qiro::numfmt {

// Grouped whole number with exactly `fractionDigits` fraction digits:
// 1,234,567.00.
std::string decimal(std::int64_t value, int fractionDigits);

// Abbreviated form with at most three significant digits: 999, 1.5K, 12.3K,
// 123K, 1M, 1.23B, 4T.
std::string compact(std::int64_t value);

}  // namespace qiro::numfmt
