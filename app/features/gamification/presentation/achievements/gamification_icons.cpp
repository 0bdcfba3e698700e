/*
 * Maps each icon of the achievements view to a fixed code point and hands it out as a string that
 * can be drawn as text.
 */
#include "features/gamification/presentation/achievements/gamification_icons.h"

#include "core/design/icons.h"

namespace qiro::gamification {

namespace gamification_icons_detail {
// These code points lie in Unicode's private use area, where each font defines its own signs, so
// the strings show the named icons only when drawn in the icon font.
inline constexpr char32_t kGamFire = 0xEF55;         // local_fire_department
inline constexpr char32_t kGamBolt = 0xEA0B;         // bolt
inline constexpr char32_t kGamLock = 0xE897;         // lock
inline constexpr char32_t kGamCheckCircle = 0xE86C;  // check_circle
inline constexpr char32_t kGamRefresh = 0xE5D5;      // refresh
inline constexpr char32_t kGamWarning = 0xE002;      // warning
// A different glyph from kGamFire, so the two constants cannot stand in for each other.
inline constexpr char32_t kGamStreak = 0xE80E;       // whatshot
inline constexpr char32_t kGamHealth = 0xE87D;       // favorite
inline constexpr char32_t kGamTrophy = 0xEA65;       // emoji_events
}  // namespace gamification_icons_detail

using namespace gamification_icons_detail;

// The accessors keep no state; each call passes its constant to glyphText.
QString GamificationIcons::fire() { return design::glyphText(kGamFire); }
QString GamificationIcons::bolt() { return design::glyphText(kGamBolt); }
QString GamificationIcons::lock() { return design::glyphText(kGamLock); }
QString GamificationIcons::checkCircle() { return design::glyphText(kGamCheckCircle); }
QString GamificationIcons::refresh() { return design::glyphText(kGamRefresh); }
QString GamificationIcons::warning() { return design::glyphText(kGamWarning); }
QString GamificationIcons::streak() { return design::glyphText(kGamStreak); }
QString GamificationIcons::health() { return design::glyphText(kGamHealth); }
QString GamificationIcons::trophy() { return design::glyphText(kGamTrophy); }

}  // namespace qiro::gamification
