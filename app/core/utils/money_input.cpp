/*
 * Reads amounts and decimals as people type them, with dots, commas or blanks as group or decimal
 * marks. parseMoneyInput is the lenient path: it keeps digits, separators and a leading minus,
 * ignores the rest and rounds cents. readMoneyInput is the strict one: splitTypedNumber sorts out
 * sign, whole and fraction, then a broken rule yields its own message in the asked language.
 * readTypedAmount puts a test for a field without digits in front of it, and readDecimalInput
 * shares the same splitting for plain numbers. filterMoneyInput only narrows which characters a
 * field may hold and checks no format.
 */
#include "core/utils/money_input.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <string>

#include "core/utils/money_bound.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

bool isAsciiDigitChar(char c) { return c >= '0' && c <= '9'; }
bool isSeparator(char c) { return c == '.' || c == ','; }

std::string withoutSeparators(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!isSeparator(c)) out += c;
  }
  return out;
}

// Expects digits only and returns nothing when they do not fit 64 bits, so no caller sees a
// clamped value.
std::optional<std::int64_t> readInteger(const std::string& digits) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

// The last separator is a decimal point only with one or two digits after it: 1.234,56 gives 1235,
// while 12,500 gives 12500.
std::optional<std::int64_t> parseMoneyInput(std::optional<std::string_view> input) {
  if (!input) return std::nullopt;
  const std::string_view trimmed = text::trimmedView(*input);
  if (trimmed.empty()) return std::nullopt;
  const bool negative = trimmed.front() == '-';

  std::string kept;
  for (char c : trimmed) {
    if (isAsciiDigitChar(c) || isSeparator(c)) kept += c;
  }
  if (kept.empty()) return std::nullopt;

  std::optional<std::int64_t> value;
  const std::size_t p = kept.find_last_of(".,");
  if (p != std::string::npos && p >= 1) {
    const std::string after = kept.substr(p + 1);
    if (after.size() == 1 || after.size() == 2) {
      const std::string before = withoutSeparators(std::string_view(kept).substr(0, p));
      // Exact decimal rounding, half away from zero.
      if (auto whole = before.empty() ? std::optional<std::int64_t>(0) : readInteger(before)) {
        // One digit means tenths: 12.5 becomes 50 hundredths and rounds up to 13, while 12.49
        // stays 12.
        const int hundredths = std::stoi(after.size() == 1 ? after + "0" : after);
        if (hundredths < 50) {
          value = *whole;
        } else if (*whole < INT64_MAX) {
          value = *whole + 1;
        }
      }
    }
  }
  if (!value) value = readInteger(withoutSeparators(kept));
  if (!value) return std::nullopt;
  // The sign comes last, so -2.5 rounds to 3 first and gives -3. The value is never negative
  // before this, so negating cannot overflow.
  return negative ? -*value : *value;
}

namespace {

// A number as typed: its sign, the digits before the decimal point (group
// separators dropped) and those after it.
struct TypedNumber {
  bool negative = false;
  std::string whole;
  std::string fraction;
};

// Non-breaking and narrow non-breaking spaces, as French grouping writes
// them, become plain blanks.
std::string withPlainBlanks(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, "\xC2\xA0") == 0) {
      out += ' ';
      ++i;
    } else if (s.compare(i, 3, "\xE2\x80\xAF") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// An empty mark matches nothing; otherwise a currency without a symbol would return before its
// code is tried.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return !prefix.empty() && s.size() >= prefix.size() && text::lowerAscii(s.substr(0, prefix.size())) == text::lowerAscii(prefix);
}
bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  return !suffix.empty() && s.size() >= suffix.size() &&
         text::lowerAscii(s.substr(s.size() - suffix.size())) == text::lowerAscii(suffix);
}

// Drops the currency's symbol or code written before or after the number.
std::string_view withoutCurrencyMark(std::string_view s, const QiroCurrency* currency) {
  if (!currency) return s;
  // At most one mark is dropped, the symbol being tried before the code at either end.
  for (std::string_view mark : {currency->symbol, currency->code}) {
    if (startsWithNoCase(s, mark)) return text::trimmedView(s.substr(mark.size()));
    if (endsWithNoCase(s, mark)) return text::trimmedView(s.substr(0, s.size() - mark.size()));
  }
  return s;
}

// Digits grouped by `separator` in threes after a first group of one to
// three (or not grouped at all): the digits alone, else nullopt.
std::optional<std::string> groupedDigits(std::string_view s, char separator) {
  std::string digits;
  std::size_t groupLength = 0;
  bool grouped = false;
  for (char c : s) {
    if (c == separator) {
      // Refuses a leading or doubled separator, a later group not of three, and a first group
      // above three: 1,234,567 passes, 1234,567 and 1,23,456 do not.
      if (groupLength == 0 || (grouped && groupLength != 3) || (!grouped && groupLength > 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
    } else if (isAsciiDigitChar(c)) {
      digits += c;
      ++groupLength;
    } else {
      return std::nullopt;
    }
  }
  if (groupLength == 0 || (grouped && groupLength != 3)) return std::nullopt;
  return digits;
}

std::optional<TypedNumber> splitTypedNumber(std::string_view typed, const QiroCurrency* currency) {
  const std::string plain = withPlainBlanks(typed);
  std::string_view s = withoutCurrencyMark(text::trimmedView(plain), currency);
  TypedNumber n;
  if (!s.empty() && s.front() == '-') {
    n.negative = true;
    s = text::trimmedView(s.substr(1));
  }
  if (s.empty()) return std::nullopt;
  const bool blanks = s.find(' ') != std::string_view::npos;
  const std::size_t dots = static_cast<std::size_t>(std::count(s.begin(), s.end(), '.'));
  const std::size_t commas = static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));

  // Which separator, if any, is the decimal point.
  char decimal = 0;
  if (dots > 0 && commas > 0) {
    // With both kinds present the last one is the decimal point and may occur once: 1.234,56
    // splits into 1234 and 56, but 1,234.56.7 is refused.
    decimal = s[s.find_last_of(".,")];
    if ((decimal == '.' ? dots : commas) != 1) return std::nullopt;
  } else if (dots + commas == 1) {
    const char only = dots ? '.' : ',';
    const std::size_t at = s.find(only);
    const std::string_view before = s.substr(0, at);
    const std::string_view after = s.substr(at + 1);
    // A lone separator groups only when one to three characters precede and exactly three follow:
    // 12.500 is 12500, but 12,5 and 1234.567 have decimals. Blanks already doing the grouping make
    // it a decimal point, as in 1 234,567.
    const bool thousands = !blanks && after.size() == 3 && !before.empty() && before.size() <= 3;
    if (!thousands) decimal = only;
  }

  std::string_view wholePart = s;
  if (decimal) {
    const std::size_t at = s.rfind(decimal);
    wholePart = s.substr(0, at);
    n.fraction = std::string(s.substr(at + 1));
    if (n.fraction.empty() || !std::all_of(n.fraction.begin(), n.fraction.end(), isAsciiDigitChar)) return std::nullopt;
  }
  // The group separator: blanks, or the separator that is not the decimal point.
  char group = ' ';
  if (!blanks) {
    // Without a decimal point the separator that was typed is the group one; with no separator at
    // all the comma stands in and never matches.
    const char other = decimal == '.' ? ',' : decimal == ',' ? '.' : (dots ? '.' : ',');
    group = other;
  } else if (wholePart.find_first_of(".,") != std::string_view::npos) {
    // Two ways of grouping in one number, as in 1 234.567,89.
    return std::nullopt;
  }
  auto digits = groupedDigits(wholePart, group);
  if (!digits) return std::nullopt;
  n.whole = std::move(*digits);
  return n;
}

struct MoneyInputText {
  const char* english;
  const char* french;
};

std::string sentence(const MoneyInputText& t, Language language) {
  return language == Language::french ? t.french : t.english;
}

}  // namespace

// Both texts spell the bound out, so they must change together with money::kMaxAmount.
std::string amountBeyondBoundText(Language language) {
  static constexpr MoneyInputText kBeyondBound{"Amounts above 1,000,000,000,000 are not accepted",
                                               "Les montants au-delà de 1 000 000 000 000 ne sont pas acceptés"};
  return sentence(kBeyondBound, language);
}

Result<std::int64_t> readMoneyInput(std::string_view typed, const QiroCurrency& currency, Language language,
                                    std::int64_t minimum) {
  static constexpr MoneyInputText kNotANumber{"Enter the amount in figures, such as 12500.",
                                              "Saisissez le montant en chiffres, par exemple 12500."};
  static constexpr MoneyInputText kNegative{"Enter an amount of 0 or more.", "Saisissez un montant de 0 ou plus."};
  static constexpr MoneyInputText kNoCents{" amounts have no cents: enter a whole amount.",
                                           " : les montants n'ont pas de centimes, saisissez un montant entier."};
  static constexpr MoneyInputText kAtLeast{"Enter an amount of at least ", "Saisissez un montant d'au moins "};
  static constexpr MoneyInputText kWholeOnly{"Enter a whole amount, without cents.",
                                             "Saisissez un montant entier, sans centimes."};

  const auto number = splitTypedNumber(typed, &currency);
  if (!number) return fail(ErrorKind::InvalidInput, sentence(kNotANumber, language));
  // A fraction of zeros is no cents: 12.00 is taken as 12.
  const bool hasCents = number->fraction.find_first_not_of('0') != std::string::npos;
  if (number->negative && (number->whole.find_first_not_of('0') != std::string::npos || hasCents)) {
    return fail(ErrorKind::InvalidInput, sentence(kNegative, language));
  }
  // Amounts are whole units: cents would be rounded away, and the amount
  // taken would not be the one the field shows.
  if (hasCents) {
    if (currency.decimals == 0) {
      return fail(ErrorKind::InvalidInput, std::string(currency.symbol) + sentence(kNoCents, language));
    }
    return fail(ErrorKind::InvalidInput, sentence(kWholeOnly, language));
  }
  // Leading zeros go first so that the length test below counts only digits that matter.
  const std::size_t significant = number->whole.find_first_not_of('0');
  const std::string whole = significant == std::string::npos ? "0" : number->whole.substr(significant);
  // The bound, 10^12, has 13 digits; anything longer is beyond it, and 13 digits always fit 64
  // bits.
  const auto value = whole.size() <= 13 ? readInteger(whole) : std::nullopt;
  if (!value || *value > money::kMaxAmount) return fail(ErrorKind::InvalidInput, amountBeyondBoundText(language));
  if (*value < minimum) {
    return fail(ErrorKind::InvalidInput, sentence(kAtLeast, language) + currency.format(minimum) + ".");
  }
  return *value;
}

// Three outcomes: nothing when no digit was typed, a failure when the digits make no acceptable
// amount, else the amount. 1,2,3 is a failure, not an empty field.
std::optional<Result<std::int64_t>> readTypedAmount(std::string_view typed, const QiroCurrency& currency,
                                                    Language language, std::int64_t minimum) {
  // No digit at all: no amount. Digits parseMoneyInput cannot hold (past 64
  // bits) are an amount beyond the bound, never none.
  if (std::none_of(typed.begin(), typed.end(), isAsciiDigitChar)) return std::nullopt;
  return readMoneyInput(typed, currency, language, minimum);
}

std::optional<double> readDecimalInput(std::string_view typed) {
  // No currency is passed, so a symbol or code makes the text unreadable.
  const auto number = splitTypedNumber(typed, nullptr);
  if (!number || number->negative) return std::nullopt;
  // Rebuilt with a dot and no groups, the form from_chars reads in any locale: 1 234,5 becomes
  // 1234.5.
  const std::string canonical = number->whole + (number->fraction.empty() ? "" : "." + number->fraction);
  double value = 0;
  const auto [end, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  if (ec != std::errc() || end != canonical.data() + canonical.size()) return std::nullopt;
  return value;
}

QString filterMoneyInput(const QString& typed) {
  QString out;
  out.reserve(typed.size());
  for (QChar c : typed) {
    const char16_t u = c.unicode();
    // isSpace() is true for non-breaking blanks too, so a pasted French grouping survives for
    // withPlainBlanks. A minus is dropped.
    if ((u >= '0' && u <= '9') || u == '.' || u == ',' || c.isSpace()) out += c;
  }
  return out;
}

}  // namespace qiro
