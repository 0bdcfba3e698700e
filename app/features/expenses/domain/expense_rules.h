#pragma once
// What the expense screen shows of stored expenses: category labels, the
// month's total and the amount a user typed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/utils/clock.h"
#include "core/error/result.h"
#include "core/utils/currency.h"
#include "core/utils/language.h"
#include "core/utils/money_bound.h"

namespace qiro::expenses {

// The keys the sheet offers, in order; the first is preselected for a new expense.
inline constexpr std::array<std::string_view, 6> kExpenseCategoryKeys{"rent",     "electricity", "transport",
                                                                      "salaries", "supplies",    "other"};

// The label of any stored key: the six keys (compared lower-cased) in the
// language; another key with underscores as blanks, trimmed, its first
// character upper-cased; a blank key "Other" / "Autre".
std::string expenseCategoryLabel(std::string_view key, Language language);

// The sum of the amounts dated in the local calendar month of `now`, marked
// as exceeded when an amount or the sum is beyond the money bound.
money::Total expensesOfMonth(const std::vector<LocalExpense>& expenses, TimePoint now);

// The typed amount in whole units, or the sentence refusing it (kind
// InvalidInput): "Please enter a valid amount" when the text holds no amount
// or one not above 0, else the typed-amount reader's (cents, which would be
// rounded away, or an amount beyond the money bound).
Result<std::int64_t> validExpenseAmount(std::string_view typed, const QiroCurrency& currency, Language language);

}  // namespace qiro::expenses
