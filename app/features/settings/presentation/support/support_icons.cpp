/*
 * Hands QML the support icons as texts, each getter passing one fixed code point to glyphText().
 * No state is kept; a new icon needs a constant and a getter here and a CONSTANT property in the
 * class.
 */
#include "features/settings/presentation/support/support_icons.h"

#include "core/design/icons.h"

namespace qiro::settings {

namespace support_icons_detail {
// Code points of the Material icon font.
inline constexpr char32_t kSupportAgentGlyph = 0xF0E2;
inline constexpr char32_t kCheckGlyph = 0xE5CA;
inline constexpr char32_t kAddGlyph = 0xE145;
inline constexpr char32_t kSendGlyph = 0xE163;
inline constexpr char32_t kChevronRightGlyph = 0xE5CC;
inline constexpr char32_t kCloseGlyph = 0xE5CD;
inline constexpr char32_t kExpandMoreGlyph = 0xE5CF;
inline constexpr char32_t kExpandLessGlyph = 0xE5CE;
}  // namespace support_icons_detail

namespace sid = support_icons_detail;
using design::glyphText;

// The properties are CONSTANT and have no change signal, so a getter must return the same text for
// the whole run.
QString SupportIcons::agent() { return glyphText(sid::kSupportAgentGlyph); }
QString SupportIcons::check() { return glyphText(sid::kCheckGlyph); }
QString SupportIcons::add() { return glyphText(sid::kAddGlyph); }
QString SupportIcons::send() { return glyphText(sid::kSendGlyph); }
QString SupportIcons::chevronRight() { return glyphText(sid::kChevronRightGlyph); }
QString SupportIcons::close() { return glyphText(sid::kCloseGlyph); }
QString SupportIcons::expandMore() { return glyphText(sid::kExpandMoreGlyph); }
QString SupportIcons::expandLess() { return glyphText(sid::kExpandLessGlyph); }

}  // namespace qiro::settings
