#pragma once
// The currencies a store can use, and amounts shown in them. Amounts are
// whole currency units.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utils/language.h"
#include "core/utils/money_bound.h"

namespace qiro {

struct QiroCurrency {
  std::string_view code;  // ISO 4217, upper case
  std::string_view symbol;
  std::string_view englishName;
  std::string_view frenchName;
  int decimals;      // fraction digits shown
  bool symbolFirst;  // symbol before the number (no space) or after it (one space)

  // The grouped amount with exactly `decimals` fraction digits and the symbol;
  // `compact` abbreviates (1.5K) and ignores `decimals`. US-English number
  // conventions in every language: "2,500 FCFA", "₦2,500.00", "1.5K FCFA".
  std::string format(std::int64_t amount, bool compact = false) const;
  // A sum: exact as above, or, past the bound, the bound marked as exceeded
  // ("> 1,000,000,000,000 FCFA", "< -1,000,000,000,000 FCFA"), never a
  // clamped figure shown as exact.
  std::string format(const money::Total& total, bool compact = false) const;

  // The number-format pattern of this currency, such as #,##0 'FCFA' or
  // '₦'#,##0.00, for documents and spreadsheets.
  std::string numberPattern() const;

  std::string_view name(Language language) const {
    return language == Language::french ? frenchName : englishName;
  }

  bool operator==(const QiroCurrency& other) const { return code == other.code; }
};

inline constexpr std::array<QiroCurrency, 11> supportedCurrencies = {{
    {"XAF", "FCFA", "Central African CFA franc", "Franc CFA d'Afrique centrale", 0, false},
    {"XOF", "CFA", "West African CFA franc", "Franc CFA d'Afrique de l'Ouest", 0, false},
    {"NGN", "₦", "Nigerian naira", "Naira nigérian", 2, true},
    {"GHS", "GH₵", "Ghanaian cedi", "Cedi ghanéen", 2, true},
    {"KES", "KSh", "Kenyan shilling", "Shilling kényan", 2, true},
    {"UGX", "USh", "Ugandan shilling", "Shilling ougandais", 0, true},
    {"TZS", "TSh", "Tanzanian shilling", "Shilling tanzanien", 0, true},
    {"ZAR", "R", "South African rand", "Rand sud-africain", 2, true},
    {"USD", "$", "US dollar", "Dollar américain", 2, true},
    {"EUR", "€", "Euro", "Euro", 2, false},
    {"GBP", "£", "Pound sterling", "Livre sterling", 2, true},
}};

// XAF: the default when no store or no code is known.
inline constexpr const QiroCurrency& defaultCurrency = supportedCurrencies[0];

// The row of the upper-cased code (not trimmed); XAF for none, an empty or
// an unknown code.
const QiroCurrency& currencyForCode(std::optional<std::string_view> code);

// Amounts of one figure summed apart per currency, for a store whose figure
// may hold records in another currency (an invoice issued in euros): the
// store's own amounts never take another currency's. Each sum is bounded.
//
//   AmountsByCurrency owed(store->currency());
//   for (const auto& v : invoices) owed.add(v.grandTotal, v.currency);
//   owed.text()  // "12,000 FCFA + €120.00"
class AmountsByCurrency {
 public:
  explicit AmountsByCurrency(std::string_view ownCode);

  // An amount in `code`; none or an empty code is the store's own currency.
  void add(std::int64_t amount, const std::optional<std::string>& code);

  // The sum in the store's currency (marked when it left the bound).
  money::Total own() const { return own_.total(); }
  // The sums in other currencies, in the order first met.
  std::vector<std::pair<std::string, money::Total>> elsewhere() const;
  bool empty() const { return own() == money::Total{} && elsewhere_.empty(); }
  // The store's sum, then each other currency's after " + "; the store's
  // sum is left out when it is 0 and another currency has one.
  std::string text() const;

 private:
  const QiroCurrency* own_currency_;
  money::Sum own_;
  std::vector<std::pair<std::string, money::Sum>> elsewhere_;
};

}  // namespace qiro
