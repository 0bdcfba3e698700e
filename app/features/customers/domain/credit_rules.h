#pragma once
// What the customer and credit screens work out from the book's lists: typed
// amounts, the credit book's filters and total, the customer search, trust
// colours and a profile's total spent. Pure functions, no storage.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/models/credit_transaction_model.h"
#include "core/models/customer_model.h"
#include "core/storage/database/records/sales_records.h"
#include "core/utils/currency.h"

namespace qiro::customers {

// A whole amount typed as plain decimal digits (surrounding blanks trimmed,
// an optional leading "-"); nothing for separators, blanks inside, a decimal
// point, an empty text or a value out of range.
std::optional<std::int64_t> parseWholeAmount(std::string_view typed);

// The credit book's filter keys.
enum class CreditFilter { all, outstanding, partial, settled };
std::optional<CreditFilter> creditFilterOf(std::string_view key);

struct CreditBookView {
  std::vector<CustomerModel> customers;  // in the order given
  money::Total total;                    // their whole debts, marked when past the money bound
};

// A hash of texts that finds a std::string key from a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
// Each customer's credit statuses, lower-cased, by customer id. Hashed: a
// store's statuses are gathered credit by credit, one look-up each.
using CreditStatuses = std::unordered_map<std::string, std::set<std::string>, TextHash, std::equal_to<>>;
// Adds one credit's status to its customer's set.
void addCreditStatus(CreditStatuses& statuses, std::string_view customerId, std::string_view status);

// The customers that pass `filter`, in their order, and the sum of their
// debts. Each customer's status set is its entry in `statuses`; nullopt
// statuses (not delivered yet) leave every set empty.
CreditBookView creditBook(const std::vector<CustomerModel>& customers, const std::optional<CreditStatuses>& statuses,
                          CreditFilter filter);

// The search query of the customer list: the typed text trimmed and lower-cased.
std::string customerQueryOf(std::string_view typed);
// The customers whose name or stored phone, lower-cased, contains the query;
// every customer for an empty query. Order kept.
std::vector<CustomerModel> searchCustomers(const std::vector<CustomerModel>& customers, const std::string& query);

// "#10B981" for "good", "#F59E0B" for "slow", "#EF4444" for "defaulted",
// "#9CA3AF" for anything else (exact comparison).
std::string_view trustColourOf(std::string_view trustLevel);

// The avatar letter: the name's first character upper-cased, "?" when empty.
std::string avatarLetterOf(const std::string& name);

// The sum of the purchases that are not "cancelled", leaving out the sales
// whose ids are in `settlingSales` (the sales that settled a listed invoice,
// already counted as that invoice); an invoice in another currency than the
// store's (`storeCurrency`) is summed apart, in its own.
AmountsByCurrency totalSpent(const std::vector<CustomerPurchase>& purchases, const std::set<std::string>& settlingSales,
                             std::string_view storeCurrency);

// A stored birthday read as an ISO-8601 date or date-time: "yyyy-MM-dd", or
// nothing when empty or unreadable.
std::optional<std::string> birthdayDateOf(const std::optional<std::string>& stored);

}  // namespace qiro::customers
