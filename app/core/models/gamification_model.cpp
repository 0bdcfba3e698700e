/*
 * Builds engagement records and their badges from backend JSON and works out how far the
 * experience points have come within the current level. A list entry of the wrong kind stops
 * parsing with TypeError, so no partly read record is returned. The stored level name, not the
 * points, picks the XP band from the shared table.
 */
#include "core/models/gamification_model.h"

#include <algorithm>

#include "core/utils/errors.h"
#include "core/utils/json_read.h"

namespace qiro {
namespace {

// Static storage lets levelNamed return this fallback by reference, just like a table row.
constexpr AchievementLevel kUnknownLevel{"", 0, 1000};

const AchievementLevel& levelNamed(std::string_view name) {
  for (const AchievementLevel& level : achievementLevels) {
    if (level.name == name) return level;
  }
  return kUnknownLevel;
}

}  // namespace

BadgeModel BadgeModel::fromJson(const Json& json) {
  const JsonReader r(json);
  r["id"].optionalText();  // not kept, but must be a text when present
  return {.badgeType = r.first("badgeType", "type").optionalText().value_or(""),
          .earnedAt = r["earnedAt"].lenientTime()};
}

GamificationModel GamificationModel::fromJson(const Json& json) {
  const JsonReader r(json);
  GamificationModel m{
      .id = r["id"].optionalText().value_or(""),
      .storeId = r["storeId"].optionalText().value_or(""),
      .xp = r["xp"].optionalInt().value_or(0),
      .level = r["level"].optionalText().value_or("Startup"),
      .streakDays = r["streakDays"].optionalInt().value_or(0),
      .lastSaleDate = r["lastSaleDate"].lenientTime(),
      .soldToday = r["soldToday"].optionalBool().value_or(false),
      .healthScore = r["healthScore"].optionalInt().value_or(0),
  };
  if (const Json* days = r["recentDays"].optionalArray()) {
    // The default of seven false entries must go first, or the received days would be appended
    // after them.
    m.recentDays.clear();
    for (const Json& day : *days) {
      if (!day.is_boolean()) throw TypeError("a recent day is not a bool");
      m.recentDays.push_back(day.get<bool>());
    }
  }
  if (const Json* badges = r["badges"].optionalArray()) {
    for (const Json& badge : *badges) {
      if (!badge.is_object()) throw TypeError("a badge is not a Map<String, dynamic>");
      m.badges.push_back(BadgeModel::fromJson(badge));
    }
  }
  return m;
}

std::int64_t GamificationModel::xpForCurrentLevel() const { return levelNamed(level).xpFloor; }
std::int64_t GamificationModel::xpForNextLevel() const { return levelNamed(level).xpCeiling; }

// At level "Growing" with 2000 XP the result is (2000 - 1000) / 4000 = 0.25; XP below the floor
// gives 0.
double GamificationModel::levelProgress() const {
  const std::int64_t floor = xpForCurrentLevel();
  const std::int64_t span = xpForNextLevel() - floor;
  if (span < 1) return 1.0;
  return std::clamp(double(xp - floor) / double(span), 0.0, 1.0);
}

}  // namespace qiro
