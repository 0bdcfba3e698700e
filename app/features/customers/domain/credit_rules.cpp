/*
 * Turns typed texts and record lists into the values the credit book, the customer list and a
 * profile show. Matching rests on shared casing: addCreditStatus lower-cases each status before
 * creditBook compares it with lower-case literals, and customerQueryOf lower-cases the query that
 * searchCustomers looks for in lowered names and phones. A status set or query built another way
 * could miss its matches. The results are fresh values, and nothing but constant empty sets is
 * kept between calls.
 */
#include "features/customers/domain/credit_rules.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <map>

#include "core/utils/date_time.h"
#include "core/utils/money_bound.h"
#include "core/utils/text.h"

namespace qiro::customers {

namespace credit_rules_detail {

// Lower-cased as Qt lower-cases; plain ASCII (the statuses, most names and
// phones) without the trip through UTF-16.
std::string lowered(std::string_view s) {
  // The cast matters where char is signed: the bytes of "é" (0xC3 0xA9) would be negative there,
  // pass as below 0x80 and miss Qt's lower-casing.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

bool allSettled(const std::set<std::string>& statuses) {
  // Without this check the loop would have nothing to refuse, and a customer without any credit
  // would be listed as settled.
  if (statuses.empty()) return false;
  for (const auto& s : statuses) {
    if (s != "settled") return false;
  }
  return true;
}

}  // namespace credit_rules_detail

std::optional<std::int64_t> parseWholeAmount(std::string_view typed) {
  const std::string_view t = text::trimmedView(typed);
  if (t.empty()) return std::nullopt;
  std::size_t start = t.front() == '-' ? 1 : 0;
  // A lone "-" has no digits to check, so the loop below would let it through.
  if (start == t.size()) return std::nullopt;
  for (std::size_t i = start; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  // The loop has left only digits after the sign, so what can still fail is the range:
  // "9223372036854775808", one past the largest int64, sets the error and gives nothing.
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (error != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::optional<CreditFilter> creditFilterOf(std::string_view key) {
  if (key == "all") return CreditFilter::all;
  if (key == "outstanding") return CreditFilter::outstanding;
  if (key == "partial") return CreditFilter::partial;
  if (key == "settled") return CreditFilter::settled;
  return std::nullopt;
}

void addCreditStatus(CreditStatuses& statuses, std::string_view customerId, std::string_view status) {
  // The look-up takes the view as it is; a std::string key is made only for a customer's first
  // credit. "Settled" and "settled" end up as one entry of the set.
  auto it = statuses.find(customerId);
  if (it == statuses.end()) it = statuses.emplace(std::string(customerId), std::set<std::string>{}).first;
  it->second.insert(credit_rules_detail::lowered(status));
}

CreditBookView creditBook(const std::vector<CustomerModel>& customers, const std::optional<CreditStatuses>& statuses,
                          CreditFilter filter) {
  // Static, so that the references below can bind to an empty map or set that outlives the
  // statement, without copying the caller's statuses.
  static const CreditStatuses noStatuses;
  const CreditStatuses& known = statuses ? *statuses : noStatuses;
  static const std::set<std::string> none;
  CreditBookView view;
  money::Sum total;
  for (const auto& customer : customers) {
    const auto found = known.find(customer.id);
    const std::set<std::string>& set = found == known.end() ? none : found->second;
    bool kept = false;
    switch (filter) {
      case CreditFilter::all:
        // Only this filter goes by the debt, so it works before any status has arrived, while the
        // other three then keep nobody. With statuses {"settled", "outstanding"} a customer passes
        // the outstanding filter but not the settled one.
        kept = customer.totalDebt > 0;
        break;
      case CreditFilter::outstanding:
        kept = set.contains("outstanding");
        break;
      case CreditFilter::partial:
        kept = set.contains("partial");
        break;
      case CreditFilter::settled:
        kept = credit_rules_detail::allSettled(set);
        break;
    }
    if (!kept) continue;
    // Adds the customer's whole debt, not just the part owed on credits with the chosen status.
    total += customer.totalDebt;
    view.customers.push_back(customer);
  }
  view.total = total.total();
  return view;
}

std::string customerQueryOf(std::string_view typed) {
  return QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())).trimmed().toLower().toStdString();
}

std::vector<CustomerModel> searchCustomers(const std::vector<CustomerModel>& customers, const std::string& query) {
  // Returned early to spare lower-casing every name and phone; an empty query would match them all
  // anyway.
  if (query.empty()) return customers;
  std::vector<CustomerModel> out;
  for (const auto& c : customers) {
    if (credit_rules_detail::lowered(c.name).find(query) != std::string::npos ||
        credit_rules_detail::lowered(c.phone).find(query) != std::string::npos) {
      out.push_back(c);
    }
  }
  return out;
}

std::string_view trustColourOf(std::string_view trustLevel) {
  if (trustLevel == "good") return "#10B981";
  if (trustLevel == "slow") return "#F59E0B";
  if (trustLevel == "defaulted") return "#EF4444";
  return "#9CA3AF";
}

std::string avatarLetterOf(const std::string& name) {
  const QString n = QString::fromStdString(name);
  if (n.isEmpty()) return "?";
  // One character, a surrogate pair kept whole.
  const qsizetype length = n.at(0).isHighSurrogate() && n.size() > 1 ? 2 : 1;
  return n.left(length).toUpper().toStdString();
}

AmountsByCurrency totalSpent(const std::vector<CustomerPurchase>& purchases, const std::set<std::string>& settlingSales,
                             std::string_view storeCurrency) {
  AmountsByCurrency total(storeCurrency);
  for (const auto& p : purchases) {
    // A purchase without a status counts; only the exact text "cancelled" leaves one out.
    if (p.status && *p.status == "cancelled") continue;
    // The kind is checked first, so an invoice is never dropped for having an id in the set. A
    // 5000 invoice settled by a 5000 sale adds 5000, not 10000.
    if (p.kind == PurchaseKind::sale && settlingSales.contains(p.id)) continue;
    total.add(p.grandTotal, p.currency);
  }
  return total;
}

std::optional<std::string> birthdayDateOf(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  const std::string_view t = text::trimmedView(*stored);
  if (t.empty()) return std::nullopt;
  const auto parsed = DateTime::tryParse(t);
  if (!parsed) return std::nullopt;
  const auto p = parsed->parts();
  // Month and day are padded to two digits, so 5 March 2024 gives "2024-03-05"; a time of day in
  // the stored text is dropped.
  return QStringLiteral("%1-%2-%3")
      .arg(p.year)
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.day, 2, 10, QLatin1Char('0'))
      .toStdString();
}

}  // namespace qiro::customers
