#include <gtest/gtest.h>

#include <QString>

#include "core/utils/currency.h"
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

TEST(ParseMoneyInputTest, InputFilterKeepsDigitsSeparatorsAndBlanks) {
  EXPECT_EQ(filterMoneyInput(QStringLiteral("-1 2a.3,4\u00A0b")), QStringLiteral("1 2.3,4\u00A0"));
}

struct FormatCase {
  const char* code;
  std::int64_t amount;
  const char* english;
  const char* french;
};

TEST(QiroCurrencyTest, FormatsInEveryCurrencyAndBothLanguages) {
  const FormatCase cases[] = {
      {"XAF", 2500, "2,500 FCFA", "2\u202F500 FCFA"},
      {"XAF", 1234567, "1,234,567 FCFA", "1\u202F234\u202F567 FCFA"},
      {"XAF", -1500, "-1,500 FCFA", "-1\u202F500 FCFA"},
      {"XAF", 0, "0 FCFA", "0 FCFA"},
      {"XOF", 999, "999 CFA", "999 CFA"},
      {"NGN", 1500, "₦1,500.00", "₦1\u202F500,00"},
      {"GHS", 20, "GH₵20.00", "GH₵20,00"},
      {"KES", 1000, "KSh1,000.00", "KSh1\u202F000,00"},
      {"UGX", 15000, "USh15,000", "USh15\u202F000"},
      {"TZS", 100, "TSh100", "TSh100"},
      {"ZAR", 1234, "R1,234.00", "R1\u202F234,00"},
      {"USD", 2500, "$2,500.00", "$2\u202F500,00"},
      {"EUR", 2500, "2,500.00 €", "2\u202F500,00 €"},
      {"GBP", 2500, "£2,500.00", "£2\u202F500,00"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.amount));
    const QiroCurrency& currency = currencyForCode(c.code);
    EXPECT_EQ(currency.format(c.amount, Language::english), c.english);
    EXPECT_EQ(currency.format(c.amount, Language::french), c.french);
  }
}

TEST(QiroCurrencyTest, CompactFormKeepsThreeSignificantDigits) {
  struct Case {
    std::int64_t value;
    const char* english;
    const char* french;
  };
  const Case cases[] = {
      {999, "999", "999"},
      {1000, "1K", "1\u00A0k"},
      {1500, "1.5K", "1,5\u00A0k"},
      {1234, "1.23K", "1,23\u00A0k"},
      {12345, "12.3K", "12,3\u00A0k"},
      {123456, "123K", "123\u00A0k"},
      {999999, "1M", "1\u00A0M"},
      {2500000, "2.5M", "2,5\u00A0M"},
      {3000000000, "3B", "3\u00A0Md"},
      {4000000000000, "4T", "4\u00A0Bn"},
      {-1500, "-1.5K", "-1,5\u00A0k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(numfmt::compact(c.value, Language::english), c.english);
    EXPECT_EQ(numfmt::compact(c.value, Language::french), c.french);
  }
  EXPECT_EQ(currencyForCode("XAF").format(1500, Language::english, true), "1.5K FCFA");
  EXPECT_EQ(currencyForCode("NGN").format(1500, Language::english, true), "₦1.5K");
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

}  // namespace
}  // namespace qiro
