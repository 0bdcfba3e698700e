#pragma once
// A store's engagement record: experience points, level, daily sales streak,
// health score and badges.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

struct AchievementLevel {
  std::string_view name;
  std::int64_t xpFloor;
  std::int64_t xpCeiling;
};

// The levels the system knows, lowest first. Any other level name has the
// band 0 to 1000.
inline constexpr AchievementLevel achievementLevels[] = {
    {"Startup", 0, 1000},          {"Growing", 1000, 5000},    {"Established", 5000, 15000},
    {"Thriving", 15000, 50000},    {"Elite", 50000, 100000},
};

struct BadgeModel {
  std::string badgeType;  // "badgeType", else "type"
  std::optional<DateTime> earnedAt;

  static BadgeModel fromJson(const Json& json);
  bool operator==(const BadgeModel&) const = default;
};

struct GamificationModel {
  std::string id;
  std::string storeId;
  std::int64_t xp = 0;
  std::string level = "Startup";
  std::int64_t streakDays = 0;
  std::optional<DateTime> lastSaleDate;
  bool soldToday = false;
  std::vector<bool> recentDays = std::vector<bool>(7, false);
  std::int64_t healthScore = 0;
  std::vector<BadgeModel> badges;

  // Each value of its JSON kind or absent (default); anything else, such as
  // 12.5 XP or a number among the recent days, throws TypeError.
  static GamificationModel fromJson(const Json& json);

  // The XP band of the level (case-sensitive).
  std::int64_t xpForCurrentLevel() const;
  std::int64_t xpForNextLevel() const;
  // (xp - floor) / (ceiling - floor), clamped to 0..1.
  double levelProgress() const;

  bool operator==(const GamificationModel&) const = default;
};

}  // namespace qiro
