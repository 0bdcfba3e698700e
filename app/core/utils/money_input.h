#pragma once
// Amounts typed by users, read as whole currency units.
#include <cstdint>
#include <optional>
#include <string>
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
// amount, cents ("12,500.75 FCFA", "$12.50": amounts are whole units, and a
// field never gives another amount than the one it shows), and an amount
// beyond money::kMaxAmount (amountTooLargeText). Zero cents are fine
// ("15000.00"). Where an amount is read a number is the one parseMoneyInput
// gives for the same text.
//
// An amount below `minimum` (0 or more) is refused too: "Enter an amount of
// at least 1 FCFA." (below 0: the negative amount's sentence).
Result<std::int64_t> readMoneyInput(std::string_view typed, const QiroCurrency& currency, Language language,
                                    std::int64_t minimum = 0);

// The one rule of every field and prompt where a user types an amount: the
// text is read as parseMoneyInput reads it, and the amount is taken only
// when readMoneyInput takes the same text, so that a field never gives
// another amount than the one it shows and every refusal says why.
// Nothing when the text holds no digit (blank, "abc", ",,": the field's own
// rule speaks, "Required" or its own text); else readMoneyInput's
// answer (not a number, negative, cents, beyond the bound, below
// `minimum`). What a field allows beyond that (a floor, a maximum) it
// checks after.
//
//   const auto read = readTypedAmount(typed, currency, language, 1);
//   if (!read) return say(fieldsOwnText);
//   if (!*read) return say(read->error().message);
//   take(**read);
std::optional<Result<std::int64_t>> readTypedAmount(std::string_view typed, const QiroCurrency& currency,
                                                    Language language, std::int64_t minimum = 0);

// The sentence that refuses an amount beyond money::kMaxAmount, the one every
// screen shows for it ("Amounts above 1,000,000,000,000 are not accepted").
std::string amountBeyondBoundText(Language language);

// A typed decimal number ("12.5", "12,5", "1 000"), or nullopt when the text
// is not one in either form; a sign is refused.
std::optional<double> readDecimalInput(std::string_view typed);

}  // namespace qiro
