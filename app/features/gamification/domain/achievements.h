#pragma once
// What the achievements screen shows of a record: the thirteen badges in
// their four categories, the badge summary, the streak card's explanation
// and the seven day marks of the streak calendar.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/models/gamification_model.h"
#include "core/utils/date_time.h"

namespace qiro::gamification {

struct BadgeInfo {
  std::string_view key;
  std::string_view labelEnglish;
  std::string_view labelFrench;
  std::string_view description;  // one wording in both languages
};

enum class BadgeTone { green, amber, accent, blue };

struct BadgeCategory {
  std::string_view titleKey;  // a row of the texts table
  BadgeTone tone;
  std::span<const BadgeInfo> badges;
};

// The four categories, in the order shown, each with its badges in order.
std::span<const BadgeCategory> badgeCategories();
// The number of badges shown (13).
inline constexpr int kShownBadgeCount = 13;

// The number of distinct badge types in the record, whatever the types.
int distinctBadgeTypes(const GamificationModel& record);
// The record holds a badge of this type.
bool badgeEarned(const GamificationModel& record, std::string_view key);
// `earnedAt` of the first badge of this type; none when missing.
std::optional<DateTime> badgeEarnedAt(const GamificationModel& record, std::string_view key);

// "3 badges earned, keep going!", "1 badge earned, keep going!", or the
// invitation to a first sale for 0.
std::string badgeSummaryLine(int count);
// The streak card's explanation under its title.
std::string streakExplanation(const GamificationModel& record);

struct DayMark {
  std::string label;  // "Mon" .. "Sun", "Today" at the last position
  bool sold = false;  // a sales day
  bool today = false;
};
// Position i = 0..6 is the day 6 - i times 24 hours before `now`; a day is a
// sales day when `recentDays` has a true element at its position.
std::array<DayMark, 7> streakCalendar(const GamificationModel& record, const DateTime& now);

}  // namespace qiro::gamification
