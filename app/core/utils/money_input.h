#pragma once
// Amounts typed by users, read as whole currency units.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error/result.h"
#include "core/utils/currency.h"
#include "core/utils/language.h"

class QString;

namespace qiro {

// "1.500" and "1,500" are 1500; "1 000,50" is 1001 (a last separator
// followed by one or two digits is a decimal point, rounded half away from
// zero); ",50" is 50; "-2 500" is -2500; nothing readable gives nullopt.
std::optional<std::int64_t> parseMoneyInput(std::optional<std::string_view> text);

// The input filter of money fields: keeps digits, "." "," and white space,
// drops every other character typed or pasted (a minus sign too).
QString filterMoneyInput(const QString& typed);

// An amount typed into a field, read strictly as a number in its US-English
// ("12,500.75") or French ("12 500,75", "12.500,75") form, optionally with
// the currency's symbol or code before or after it. A single separator
// followed by exactly three digits groups thousands ("1,500" and "1.500" are
// 1500); otherwise it is the decimal point ("15000.00", "12,5"). Refused,
// with a sentence in `language` (kind InvalidInput): text that is not such a
// number (letters, a separator out of place, nothing at all), a negative
// amount, cents in a currency without them ("12,500.75 FCFA"), and an amount
// beyond money::kMaxAmount. In a currency with cents the amount is rounded
// to whole units, half away from zero.
Result<std::int64_t> readMoneyInput(std::string_view typed, const QiroCurrency& currency, Language language);

// A typed decimal number ("12.5", "12,5", "1 000"), or nullopt when the text
// is not one in either form; a sign is refused.
std::optional<double> readDecimalInput(std::string_view typed);

}  // namespace qiro
