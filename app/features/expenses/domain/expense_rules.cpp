/*
 * Turns stored expenses and typed text into values to show or save: a category label, the total of
 * one calendar month and a checked amount. The functions keep no state and take language, currency
 * and moment as arguments, so a caller must ask again when one of these changes.
 */
#include "features/expenses/domain/expense_rules.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>

#include "core/l10n/feature_texts.h"
#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"
#include "core/utils/text.h"
#include "features/expenses/domain/expenses_texts.h"

namespace qiro::expenses {

namespace {

// The local month [start, next start) of `now`, as epoch seconds.
std::pair<std::int64_t, std::int64_t> localMonthOf(TimePoint now) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  const QDate today = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date();
  // Both limits come from calendar dates, not a fixed number of days, so month length and year end
  // are covered: 15 December 2025 gives 1 December 2025 up to, but not including, 1 January 2026.
  const QDate first(today.year(), today.month(), 1);
  const QDate next = first.addMonths(1);
  return {QDateTime(first.startOfDay()).toSecsSinceEpoch(), QDateTime(next.startOfDay()).toSecsSinceEpoch()};
}

}  // namespace

std::string expenseCategoryLabel(std::string_view key, Language language) {
  const std::string lower = text::lowerAscii(key);
  for (std::string_view known : kExpenseCategoryKeys) {
    if (lower == known) return l10n::featureText(kExpenseTexts, "expCat_" + lower, language).toStdString();
  }
  std::string shown(key);
  // "office_rent" becomes "Office rent". Trimming follows the replacement, so a key of underscores
  // alone ends up empty and takes the "other" label.
  std::replace(shown.begin(), shown.end(), '_', ' ');
  shown = text::trimmed(shown);
  if (shown.empty()) return l10n::featureText(kExpenseTexts, "expCat_other", language).toStdString();
  const QString first = QString::fromStdString(shown);
  const QString upper = first.left(1).toUpper() + first.mid(1);
  return upper.toStdString();
}

money::Total expensesOfMonth(const std::vector<LocalExpense>& expenses, TimePoint now) {
  const auto [start, end] = localMonthOf(now);
  money::Sum sum;
  for (const LocalExpense& expense : expenses) {
    const auto at = std::chrono::duration_cast<std::chrono::seconds>(expense.expenseDate.time_since_epoch()).count();
    if (at >= start && at < end) sum += expense.amount;
  }
  return sum.total();
}

Result<std::int64_t> validExpenseAmount(std::string_view typed, const QiroCurrency& currency, Language language) {
  const auto read = readTypedAmount(text::trimmedView(typed), currency, language);
  // The outer optional is empty when no amount was read; the inner result holds the reader's own
  // refusal, passed on unchanged. Testing that first keeps **read below from being applied to a
  // failed result.
  if (read && !*read) return *read;
  if (!read || **read <= 0) {
    return fail(ErrorKind::InvalidInput, l10n::featureText(kExpenseTexts, "expInvalidAmount", language).toStdString());
  }
  return **read;
}

}  // namespace qiro::expenses
