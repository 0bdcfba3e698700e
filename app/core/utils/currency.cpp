/*
 * Formats whole-unit amounts in one currency, looks up a currency's row by its code, and keeps
 * running sums apart per currency. currencyForCode falls back to the default row, so an amount
 * with an unknown code is summed and shown as that currency. AmountsByCurrency matches rows by
 * code, and text() formats the sums it has gathered.
 */
#include "core/utils/currency.h"

#include "core/utils/number_format.h"

namespace qiro {

std::string QiroCurrency::format(std::int64_t amount, bool compact) const {
  const std::string number = compact ? numfmt::compact(amount) : numfmt::decimal(amount, decimals);
  return symbolFirst ? std::string(symbol) + number : number + " " + std::string(symbol);
}

std::string QiroCurrency::format(const money::Total& total, bool compact) const {
  if (!total.exceeded) return format(total.amount, compact);
  return (total.amount > 0 ? "> " : "< ") + format(total.amount, compact);
}

std::string QiroCurrency::numberPattern() const {
  const std::string fraction = decimals < 1 ? "" : "." + std::string(std::size_t(decimals), '0');
  std::string quoted = "'";
  for (char c : symbol) {
    // A bare apostrophe would end the quoted literal early.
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

AmountsByCurrency::AmountsByCurrency(std::string_view ownCode) : own_currency_(&currencyForCode(ownCode)) {}

void AmountsByCurrency::add(std::int64_t amount, const std::optional<std::string>& code) {
  // An empty code is caught here because currencyForCode would answer with the default currency,
  // not the store's own.
  const QiroCurrency& currency = code && !code->empty() ? currencyForCode(*code) : *own_currency_;
  if (currency == *own_currency_) {
    own_ += amount;
    return;
  }
  auto it = elsewhere_.begin();
  while (it != elsewhere_.end() && it->first != currency.code) ++it;
  // Insertion can move the elements, so the iterator is taken anew from insert; adding at the end
  // keeps the order first met.
  if (it == elsewhere_.end()) it = elsewhere_.insert(it, {std::string(currency.code), money::Sum()});
  it->second += amount;
}

std::vector<std::pair<std::string, money::Total>> AmountsByCurrency::elsewhere() const {
  std::vector<std::pair<std::string, money::Total>> out;
  out.reserve(elsewhere_.size());
  for (const auto& [code, sum] : elsewhere_) out.emplace_back(code, sum.total());
  return out;
}

std::string AmountsByCurrency::text() const {
  std::string out;
  // A zero own sum is still written when nothing else was added, so the text is not left blank.
  if (own() != money::Total{} || elsewhere_.empty()) out = own_currency_->format(own());
  for (const auto& [code, amount] : elsewhere()) {
    if (!out.empty()) out += " + ";
    out += currencyForCode(code).format(amount);
  }
  return out;
}

}  // namespace qiro

