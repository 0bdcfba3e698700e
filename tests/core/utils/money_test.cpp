#include <gtest/gtest.h>

#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/utils/bootstrap_strings.h"
#include "core/utils/currency.h"
#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"
#include "core/utils/number_format.h"

namespace qiro {
namespace {

struct InputCase {
  std::optional<const char*> input;
  std::optional<std::int64_t> amount;
};

TEST(ParseMoneyInputTest, ReadsTypedAmounts) {
  const InputCase cases[] = {
      {"1.500", 1500},
      {"1,500", 1500},
      {"1.234.567", 1234567},
      {"1 000,50", 1001},  // 1000.50 rounded half away from zero
      {"12,34", 12},
      {"0,5", 1},
      {"0,49", 0},
      {",50", 50},  // a separator in first position is never a decimal point
      {"-2 500", -2500},
      {"-0,5", -1},
      {"  750 FCFA ", 750},
      {"1.5", 2},
      {"5.", 5},
      {"1,2,3", 12},  // the last separator with one digit after it is a decimal point
      {"9223372036854775807", 9223372036854775807},
      {"9223372036854775808", std::nullopt},  // beyond 64 bits
      {"abc", std::nullopt},
      {"   ", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.input.value_or("<none>"));
    const std::optional<std::string_view> input =
        c.input ? std::optional<std::string_view>(*c.input) : std::nullopt;
    EXPECT_EQ(parseMoneyInput(input), c.amount);
  }
}

TEST(ReadMoneyInputTest, ReadsAmountsInBothFormsAndRefusesTheRest) {
  const QiroCurrency& xaf = currencyForCode("XAF");
  const QiroCurrency& usd = currencyForCode("USD");
  struct Case {
    const char* typed;
    const QiroCurrency* currency;
    std::optional<std::int64_t> amount;  // nullopt: refused with `message`
    const char* message = "";
  };
  const char* notANumber = "Enter the amount in figures, such as 12500.";
  const Case cases[] = {
      // US-English and French forms.
      {"12500", &xaf, 12500},
      {"12,500", &xaf, 12500},
      {"12.500", &xaf, 12500},
      {"12 500", &xaf, 12500},
      {"12\u00A0500", &xaf, 12500},
      {"12\u202F500", &xaf, 12500},
      {"1,234,567", &xaf, 1234567},
      {"1.234.567", &xaf, 1234567},
      {"15000.00", &xaf, 15000},
      {"15000,00", &xaf, 15000},
      {"12,500.00", &xaf, 12500},
      {"12.500,00", &xaf, 12500},
      {"12 500,00", &xaf, 12500},
      {" 750 FCFA ", &xaf, 750},
      {"FCFA 750", &xaf, 750},
      {"750 xaf", &xaf, 750},
      {"0", &xaf, 0},
      {"$12.00", &usd, 12},
      {"1,000,000,000,000", &xaf, 1'000'000'000'000},
      // Not a number.
      {"-12,500.75abc", &xaf, std::nullopt, notANumber},
      {"12abc", &xaf, std::nullopt, notANumber},
      {"abc", &xaf, std::nullopt, notANumber},
      {"", &xaf, std::nullopt, notANumber},
      {"1,2,3", &xaf, std::nullopt, notANumber},
      {"12,50,0", &xaf, std::nullopt, notANumber},
      {"1 2", &xaf, std::nullopt, notANumber},
      {",50", &xaf, std::nullopt, notANumber},
      {"5.", &xaf, std::nullopt, notANumber},
      {"1.000,000.5", &xaf, std::nullopt, notANumber},
      {"12 500.000,5", &xaf, std::nullopt, notANumber},
      // Negative, cents in a currency without them, beyond the bound.
      {"-2500", &xaf, std::nullopt, "Enter an amount of 0 or more."},
      {"-12,500.75", &xaf, std::nullopt, "Enter an amount of 0 or more."},
      {"12,500.75", &xaf, std::nullopt, "FCFA amounts have no cents: enter a whole amount."},
      {"12,5", &xaf, std::nullopt, "FCFA amounts have no cents: enter a whole amount."},
      // Whole units: cents are never rounded away, in a currency with cents too.
      {"$12.50", &usd, std::nullopt, "Enter a whole amount, without cents."},
      {"12,49", &usd, std::nullopt, "Enter a whole amount, without cents."},
      {"1 000,50", &xaf, std::nullopt, "FCFA amounts have no cents: enter a whole amount."},
      {"1,000,000,000,001", &xaf, std::nullopt, "Amounts above 1,000,000,000,000 are not accepted"},
      {"999999999999999", &xaf, std::nullopt, "Amounts above 1,000,000,000,000 are not accepted"},
      {"9,223,372,036,854,775,807", &xaf, std::nullopt, "Amounts above 1,000,000,000,000 are not accepted"},
      {"99999999999999999999999", &xaf, std::nullopt, "Amounts above 1,000,000,000,000 are not accepted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto read = readMoneyInput(c.typed, *c.currency, Language::english);
    if (c.amount) {
      ASSERT_TRUE(read.has_value()) << read.error().message;
      EXPECT_EQ(*read, *c.amount);
    } else {
      ASSERT_FALSE(read.has_value()) << *read;
      EXPECT_EQ(read.error().kind, ErrorKind::InvalidInput);
      EXPECT_EQ(read.error().message, c.message);
    }
  }
  const auto french = readMoneyInput("12,5", xaf, Language::french);
  ASSERT_FALSE(french.has_value());
  EXPECT_EQ(french.error().message, "FCFA : les montants n'ont pas de centimes, saisissez un montant entier.");
}

// The one rule of every field where an amount is typed: the amount the
// field shows, or a sentence saying why not; blank and letter-only text is
// left to the field's own rule.
TEST(ReadMoneyInputTest, EveryTypedAmountIsTheOneShownOrRefusedWithItsReason) {
  const QiroCurrency& xaf = currencyForCode("XAF");
  struct Case {
    const char* typed;
    std::int64_t minimum;
    std::optional<std::variant<std::int64_t, std::string>> read;  // nothing: no amount in the text
  };
  const std::string tooLarge = "Amounts above 1,000,000,000,000 are not accepted";
  const Case cases[] = {
      {"", 0, std::nullopt},
      {"abc", 0, std::nullopt},
      {"15 000", 0, 15'000},
      {"1.500", 0, 1'500},
      {"0", 0, 0},
      {"0", 1, "Enter an amount of at least 1 FCFA."},
      {"12,5", 0, "FCFA amounts have no cents: enter a whole amount."},
      {"12abc", 0, "Enter the amount in figures, such as 12500."},
      {"1,000,000,000,000", 1, 1'000'000'000'000},
      {"999999999999999", 0, tooLarge},
      {"9223372036854775807", 0, tooLarge},
      {"99999999999999999999999", 0, tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto read = readTypedAmount(c.typed, xaf, Language::english, c.minimum);
    ASSERT_EQ(read.has_value(), c.read.has_value());
    if (!read) continue;
    if (const auto* amount = std::get_if<std::int64_t>(&*c.read)) {
      ASSERT_TRUE(read->has_value()) << read->error().message;
      EXPECT_EQ(**read, *amount);
      EXPECT_EQ(parseMoneyInput(c.typed), *amount);  // the reading a Part names, where it is taken
    } else {
      ASSERT_FALSE(read->has_value());
      EXPECT_EQ(read->error().message, std::get<std::string>(*c.read));
    }
  }
  const auto french = readTypedAmount("0", xaf, Language::french, 1);
  ASSERT_TRUE(french && !*french);
  EXPECT_EQ(french->error().message, "Saisissez un montant d'au moins 1 FCFA.");
}

TEST(ReadMoneyInputTest, DecimalNumbersInBothForms) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12.5", 12.5}, {"12,5", 12.5}, {"10", 10.0}, {" 0,25 ", 0.25}, {"1 000", 1000.0},
      {"abc", std::nullopt}, {"-2", std::nullopt}, {"", std::nullopt}, {"1,2,3", std::nullopt},
  };
  for (const auto& [typed, value] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(readDecimalInput(typed), value);
  }
}

TEST(ParseMoneyInputTest, InputFilterKeepsDigitsSeparatorsAndBlanks) {
  EXPECT_EQ(filterMoneyInput(QStringLiteral("-1 2a.3,4\u00A0b")), QStringLiteral("1 2.3,4\u00A0"));
}

struct FormatCase {
  const char* code;
  std::int64_t amount;
  const char* expected;
};

TEST(QiroCurrencyTest, FormatsInEveryCurrency) {
  const FormatCase cases[] = {
      {"XAF", 2500, "2,500 FCFA"},       {"XAF", 1234567, "1,234,567 FCFA"},
      {"XAF", -1500, "-1,500 FCFA"},     {"XAF", 0, "0 FCFA"},
      {"XOF", 999, "999 CFA"},           {"NGN", 1500, "₦1,500.00"},
      {"GHS", 20, "GH₵20.00"},           {"KES", 1000, "KSh1,000.00"},
      {"UGX", 15000, "USh15,000"},       {"TZS", 100, "TSh100"},
      {"ZAR", 1234, "R1,234.00"},        {"USD", 2500, "$2,500.00"},
      {"EUR", 2500, "2,500.00 €"},       {"GBP", 2500, "£2,500.00"},
      {"XAF", INT64_MIN, "-9,223,372,036,854,775,808 FCFA"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.amount));
    EXPECT_EQ(currencyForCode(c.code).format(c.amount), c.expected);
  }
}

TEST(QiroCurrencyTest, CompactFormKeepsThreeSignificantDigits) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {999, "999"},      {1000, "1K"},      {1500, "1.5K"},          {1234, "1.23K"},
      {12345, "12.3K"},  {123456, "123K"},  {999999, "1M"},          {2500000, "2.5M"},
      {3000000000, "3B"}, {4000000000000, "4T"}, {-1500, "-1.5K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(numfmt::compact(c.value), c.expected);
  }
  EXPECT_EQ(currencyForCode("XAF").format(1500, true), "1.5K FCFA");
  EXPECT_EQ(currencyForCode("NGN").format(1500, true), "₦1.5K");
}

// Words are translated; digits, grouping and decimal marks are not.
TEST(QiroCurrencyTest, AFrenchInterfaceKeepsUsEnglishNumbers) {
  ScopedLanguageSources french({[]() -> std::optional<std::string> { return "fr"; }, [] { return std::string("fr"); }});
  ASSERT_EQ(deviceLanguage(), Language::french);
  EXPECT_EQ(currencyForCode("XAF").format(2500), "2,500 FCFA");
  EXPECT_EQ(currencyForCode("NGN").format(2500), "₦2,500.00");
  EXPECT_EQ(numfmt::compact(1500), "1.5K");
  EXPECT_EQ(currencyForCode("XAF").format(1500, true), "1.5K FCFA");
  EXPECT_EQ(numfmt::decimal(1234567, 2), "1,234,567.00");
  EXPECT_EQ(currencyForCode("XAF").name(deviceLanguage()), "Franc CFA d'Afrique centrale");
}

TEST(QiroCurrencyTest, CodeLookupFallsBackToXaf) {
  EXPECT_EQ(supportedCurrencies.size(), 11u);
  EXPECT_EQ(defaultCurrency.code, "XAF");
  EXPECT_EQ(defaultCurrency.decimals, 0);
  EXPECT_FALSE(defaultCurrency.symbolFirst);
  struct Case {
    std::optional<std::string_view> code;
    std::string_view expected;
  };
  const Case cases[] = {{"xof", "XOF"}, {" XOF", "XAF"}, {"JPY", "XAF"}, {"", "XAF"},
                        {std::nullopt, "XAF"}, {"gbp", "GBP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code.value_or("<none>")));
    EXPECT_EQ(currencyForCode(c.code).code, c.expected);
  }
  EXPECT_EQ(currencyForCode("xaf").name(Language::french), "Franc CFA d'Afrique centrale");
}

TEST(QiroCurrencyTest, NumberPatternQuotesTheSymbol) {
  EXPECT_EQ(currencyForCode("XAF").numberPattern(), "#,##0 'FCFA'");
  EXPECT_EQ(currencyForCode("NGN").numberPattern(), "'₦'#,##0.00");
  EXPECT_EQ(currencyForCode("EUR").numberPattern(), "#,##0.00 '€'");
  for (const QiroCurrency& c : supportedCurrencies) {
    if (c.decimals == 0) {
      EXPECT_EQ(c.numberPattern().find('.'), std::string::npos) << c.code;
    }
  }
}

TEST(MoneyBoundTest, SumsStayWithinTheBoundOrFail) {
  using money::kMaxAmount;
  constexpr std::int64_t big = 9'000'000'000'000'000'000;  // two of them overflow 64 bits
  struct Case {
    const char* name;
    std::int64_t a;
    std::int64_t b;
    std::optional<std::int64_t> sum;
  };
  const Case cases[] = {
      {"ordinary", 1500, 4200, 5700},
      {"at the bound", kMaxAmount - 1, 1, kMaxAmount},
      {"past the bound", kMaxAmount, 1, std::nullopt},
      {"below the negative bound", -kMaxAmount, -1, std::nullopt},
      {"an operand out of bounds", big, -big + 1, std::nullopt},
      {"two that would overflow 64 bits", big, big, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(money::add(c.a, c.b), c.sum);
    money::Sum running;
    running += c.a;
    running += c.b;
    EXPECT_EQ(running.value(), c.sum);
  }
  EXPECT_EQ(money::subtract(-kMaxAmount, 1), std::nullopt);
  EXPECT_EQ(money::times(2500, 4), 10000);
  EXPECT_EQ(money::times(kMaxAmount, 2), std::nullopt);
  EXPECT_EQ(money::times(big, 1), std::nullopt);
  EXPECT_EQ(money::times(1'000'000, INT64_MAX), std::nullopt);  // the product itself overflows

  money::Sum failed;
  failed += kMaxAmount;
  failed += 1;
  failed -= 1;  // a failed sum does not come back
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.valueOr(-1), -1);
}

TEST(MoneyBoundTest, ASumPastTheBoundIsShownAsExceededNeverClamped) {
  using money::kMaxAmount;
  const QiroCurrency& xaf = currencyForCode("XAF");
  struct Case {
    const char* name;
    std::vector<std::int64_t> amounts;
    std::int64_t times = 1;  // the last amount is a line: amount × times
    const char* shown;
  };
  const Case cases[] = {
      {"exact", {77'500, 5'000}, 1, "82,500 FCFA"},
      {"at the bound", {kMaxAmount - 77'500, 77'500}, 1, "1,000,000,000,000 FCFA"},
      {"one past the bound", {77'500, kMaxAmount}, 1, "> 1,000,000,000,000 FCFA"},
      {"below the negative bound", {-kMaxAmount, -1}, 1, "< -1,000,000,000,000 FCFA"},
      {"back under after leaving", {kMaxAmount, 1, -kMaxAmount}, 1, "> 1,000,000,000,000 FCFA"},
      {"a line past the bound", {5, 200'000'000'000}, 6, "> 1,000,000,000,000 FCFA"},
      {"a negative line past the bound", {5, -200'000'000'000}, 6, "< -1,000,000,000,000 FCFA"},
      {"a line that overflows 64 bits", {5, 1'000'000}, INT64_MAX, "> 1,000,000,000,000 FCFA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    money::Sum sum;
    for (std::size_t i = 0; i + 1 < c.amounts.size(); ++i) sum += c.amounts[i];
    sum.addProduct(c.amounts.back(), c.times);
    EXPECT_EQ(xaf.format(sum.total()), c.shown);
    money::Sum outer;
    outer += sum;  // a failed part fails the whole on its side
    EXPECT_EQ(outer.ok(), sum.ok());
    if (!sum.ok()) EXPECT_EQ(outer.total(), sum.total());
  }
  money::Sum taken(5);
  taken -= -kMaxAmount;
  EXPECT_EQ(xaf.format(taken.total()), "> 1,000,000,000,000 FCFA");

  AmountsByCurrency owed("XAF");
  owed.add(kMaxAmount, std::nullopt);
  owed.add(1, "XAF");
  owed.add(1200, "EUR");
  EXPECT_EQ(owed.text(), "> 1,000,000,000,000 FCFA + 1,200.00 \u20AC");
}

}  // namespace
}  // namespace qiro
