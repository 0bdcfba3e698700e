#pragma once
// The period filter of the transactions ledger and the texts of its dates.
//
// A period runs from local midnight of its first day (inclusive) to local
// midnight of its last day plus 24 hours (exclusive). Weeks start on Monday;
// "last 30 days" covers 30 calendar days including today. Dates are written
// with English month abbreviations in both languages.
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"

namespace qiro::sales {

struct LedgerPeriod {
  DateTime start;  // inclusive
  DateTime end;    // exclusive
  bool operator==(const LedgerPeriod&) const = default;
};

// The period from the calendar day of `first` to that of `last`.
LedgerPeriod periodOf(const DateTime& first, const DateTime& last);
// Whether `t` lies in the period; always true without one.
bool inPeriod(const std::optional<LedgerPeriod>& period, const DateTime& t);

enum class QuickPeriod { today, yesterday, thisWeek, thisMonth, last30Days };
LedgerPeriod quickPeriod(QuickPeriod which, const DateTime& now);

// A typed range: the period, or the key of the error text to show
// ("ledgerBadDates" when either date is not a real DD/MM/YYYY day,
// "ledgerEndBeforeStart" when the end comes first).
struct TypedPeriod {
  std::optional<LedgerPeriod> period;
  std::string errorKey;
};
TypedPeriod typedPeriod(std::string_view from, std::string_view to);

// What a typed date field keeps: its first 8 digits, with "/" after the 2nd
// and the 4th when more follow ("123456789" -> "12/34/5678").
std::string slashDate(std::string_view typed);

// "13 Dec 2026 - 09:05", "13 Dec", "13/12/2026", "13 Dec, 09:05".
std::string ledgerDateTime(const DateTime& t);
std::string shortDay(const DateTime& t);
std::string slashDay(const DateTime& t);
std::string dayAndTime(const DateTime& t);

// The label of the filter pill: "d MMM – d MMM" of the first and last day.
std::string periodLabel(const LedgerPeriod& period);

}  // namespace qiro::sales
