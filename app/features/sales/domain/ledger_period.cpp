/*
 * Turns calendar choices into half-open spans of local time, and dates into the ledger's texts.
 * The quick and the typed choices both end in periodOf, which cuts its two dates to local
 * midnight, so any time of day may be passed in. inPeriod tests one moment against such a span,
 * and periodLabel steps back from the exclusive end to name the last day. No state is kept; the
 * current time comes in as an argument.
 */
#include "features/sales/domain/ledger_period.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "core/utils/typed_date.h"

namespace qiro::sales {

namespace ledger_period_detail {

constexpr std::int64_t kDayMicros = 24LL * 3600 * 1'000'000;
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

DateTime midnightOf(const DateTime& t) {
  const auto p = t.toLocal().parts();
  return DateTime::local({.year = p.year, .month = p.month, .day = p.day});
}

// Takes off whole 24-hour steps and keeps the time of day; quickPeriod relies on periodOf to cut
// the result to midnight.
DateTime minusDays(const DateTime& t, int days) {
  return DateTime::fromMicrosSinceEpoch(t.microsSinceEpoch() - days * kDayMicros, false);
}

// ISO weekday of a local date: 1 Monday ... 7 Sunday.
int weekdayOf(const DateTime& t) {
  const auto p = t.toLocal().parts();
  const std::chrono::year_month_day ymd{std::chrono::year{p.year}, std::chrono::month{static_cast<unsigned>(p.month)},
                                        std::chrono::day{static_cast<unsigned>(p.day)}};
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{ymd}}.iso_encoding());
}

// Months count from 1, so 12 reads index 11; the remainder keeps a larger number inside the table.
const char* monthOf(int month) { return kMonths[static_cast<std::size_t>((month - 1) % 12)]; }

}  // namespace ledger_period_detail

namespace lpd = ledger_period_detail;

LedgerPeriod periodOf(const DateTime& first, const DateTime& last) {
  const DateTime start = lpd::midnightOf(first);
  const DateTime end = DateTime::fromMicrosSinceEpoch(lpd::midnightOf(last).microsSinceEpoch() + lpd::kDayMicros, false);
  return {start, end};
}

bool inPeriod(const std::optional<LedgerPeriod>& period, const DateTime& t) {
  if (!period) return true;
  if (t.isBefore(period->start)) return false;
  return t.isBefore(period->end);
}

LedgerPeriod quickPeriod(QuickPeriod which, const DateTime& now) {
  switch (which) {
    case QuickPeriod::today:
      return periodOf(now, now);
    case QuickPeriod::yesterday: {
      const DateTime y = lpd::minusDays(now, 1);
      return periodOf(y, y);
    }
    case QuickPeriod::thisWeek:
      // A Wednesday is 3, so two days come off and the period starts on Monday; on a Monday
      // nothing comes off.
      return periodOf(lpd::minusDays(now, lpd::weekdayOf(now) - 1), now);
    case QuickPeriod::thisMonth: {
      const auto p = now.toLocal().parts();
      return periodOf(DateTime::local({.year = p.year, .month = p.month, .day = 1}), now);
    }
    case QuickPeriod::last30Days:
      // 29, because today itself is the thirtieth day.
      return periodOf(lpd::minusDays(now, 29), now);
  }
  return periodOf(now, now);
}

TypedPeriod typedPeriod(std::string_view from, std::string_view to) {
  const auto start = parseDdMmYyyy(from);
  const auto end = parseDdMmYyyy(to);
  if (!start || !end) return {std::nullopt, "ledgerBadDates"};
  // Equal dates pass and give a period of one day.
  if (end->isBefore(*start)) return {std::nullopt, "ledgerEndBeforeStart"};
  return {periodOf(*start, *end), ""};
}

std::string slashDate(std::string_view typed) {
  std::string digits;
  for (const char c : typed) {
    // Typed separators are dropped here and set again below, so text that already has its slashes
    // comes out unchanged.
    if (c >= '0' && c <= '9' && digits.size() < 8) digits.push_back(c);
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    out.push_back(digits[i]);
    // The slash waits for a following digit: "12" stays "12" and "123" becomes "12/3". Otherwise a
    // slash just deleted would come straight back.
    if ((i == 1 || i == 3) && i + 1 < digits.size()) out.push_back('/');
  }
  return out;
}

std::string ledgerDateTime(const DateTime& t) {
  const auto p = t.toLocal().parts();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d %s %04d - %02d:%02d", p.day, lpd::monthOf(p.month), p.year, p.hour, p.minute);
  return buf;
}

std::string shortDay(const DateTime& t) {
  const auto p = t.toLocal().parts();
  return std::to_string(p.day) + " " + lpd::monthOf(p.month);
}

std::string slashDay(const DateTime& t) {
  const auto p = t.toLocal().parts();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
  return buf;
}

std::string dayAndTime(const DateTime& t) {
  const auto p = t.toLocal().parts();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d %s, %02d:%02d", p.day, lpd::monthOf(p.month), p.hour, p.minute);
  return buf;
}

std::string periodLabel(const LedgerPeriod& period) {
  // The end is the midnight after the last day, so the label has to name the day before it.
  const DateTime lastDay = lpd::minusDays(period.end, 1);
  return shortDay(period.start) + " \u2013 " + shortDay(lastDay);
}

}  // namespace qiro::sales
