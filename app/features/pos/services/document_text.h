#pragma once
// The texts printed documents share: amounts, dates and tax rates.
//
// Amounts are whole currency units written as the symbol, one space and the
// digits grouped by threes with plain ASCII spaces ("XAF 1 234 567"); a
// negative amount keeps its minus sign right before the digits ("-1 234").
// Never abbreviated, never with decimals.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"

namespace qiro::documents {

std::string groupedDigits(std::int64_t value);
std::string money(std::string_view currencySymbol, std::int64_t value);

// Month abbreviations as the documents print them: English "Dec", French
// "déc." (the common French abbreviations, with their full stop).
std::string_view monthAbbreviation(int month, bool french);
// "05 Dec 2026 | 09:07" / "05 déc. 2026 | 09:07".
std::string dayMonthYearTime(const DateTime& at, bool french, std::string_view between = " | ");
// "05/12/2026 09:07".
std::string slashedDateTime(const DateTime& at);
// "05/12/2026".
std::string slashedDate(const DateTime& at);

// The tax contained in `grandTotal` at `percent`: G − G / (1 + p/100),
// rounded half away from zero; 0 when the rate is not above 0.
std::int64_t includedTax(std::int64_t grandTotal, double percent);

// A rate with two decimals when it has a fraction, none otherwise
// (18 → "18", 19.25 → "19.25", 7.5 → "7.50").
std::string percentTwoDecimals(double percent);
// A rate with one decimal (half away from zero) when it has a fraction,
// none otherwise (18 → "18", 19.25 → "19.3").
std::string percentOneDecimal(double percent);

// The last `count` characters (code points) of a text, or all of it.
std::string lastCharacters(std::string_view text, std::size_t count);

}  // namespace qiro::documents
