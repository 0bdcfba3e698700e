#include "core/utils/currency.h"

#include "core/utils/number_format.h"

namespace qiro {

std::string QiroCurrency::format(std::int64_t amount, bool compact) const {
  const std::string number = compact ? numfmt::compact(amount) : numfmt::decimal(amount, decimals);
  return symbolFirst ? std::string(symbol) + number : number + " " + std::string(symbol);
}

std::string QiroCurrency::numberPattern() const {
  const std::string fraction = decimals < 1 ? "" : "." + std::string(std::size_t(decimals), '0');
  std::string quoted = "'";
  for (char c : symbol) {
    if (c == '\'') quoted += '\\';
    quoted += c;
  }
  quoted += "'";
  return symbolFirst ? quoted + "#,##0" + fraction : "#,##0" + fraction + " " + quoted;
}

const QiroCurrency& currencyForCode(std::optional<std::string_view> code) {
  if (!code || code->empty()) return defaultCurrency;
  std::string upper(*code);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const QiroCurrency& currency : supportedCurrencies) {
    if (currency.code == upper) return currency;
  }
  return defaultCurrency;
}

}  // namespace qiro
