#pragma once
// Number formatting with explicit English and French rules; the host's
// locale settings play no part.
//   English: 1,234,567.00   compact 1.23M
//   French:  1 234 567,00   compact 1,23 M   (narrow no-break space as the
//            group separator, no-break space before the compact suffix)
#include <cstdint>
#include <string>

#include "core/utils/language.h"

namespace qiro::numfmt {

struct Symbols {
  const char* group;
  const char* decimal;
  const char* compactGap;           // between the number and the compact suffix
  const char* compactSuffixes[4];   // thousand, million, billion, trillion
};

const Symbols& symbolsFor(Language language);

// Grouped whole number with exactly `fractionDigits` fraction digits.
std::string decimal(std::int64_t value, int fractionDigits, Language language);

// Abbreviated form with at most three significant digits: 999, 1.5K, 12.3K,
// 123K, 1M (French 1,5 k, 1 M, 1 Md, 1 Bn).
std::string compact(std::int64_t value, Language language);

}  // namespace qiro::numfmt
