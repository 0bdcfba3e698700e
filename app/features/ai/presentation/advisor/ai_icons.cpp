/*
 * Each getter turns a fixed code point into text through design::glyphText, so a changed icon
 * needs a code that the bundled font holds.
 */
#include "features/ai/presentation/advisor/ai_icons.h"

#include "core/design/icons.h"

namespace qiro::ai {

namespace ai_icons_detail {
inline constexpr char32_t kAiSparkle = 0xE65F;  // auto_awesome
inline constexpr char32_t kAiSend = 0xE163;     // send
inline constexpr char32_t kAiBin = 0xE92E;      // delete_outline
}  // namespace ai_icons_detail

QString AiIcons::sparkle() { return design::glyphText(ai_icons_detail::kAiSparkle); }
QString AiIcons::send() { return design::glyphText(ai_icons_detail::kAiSend); }
QString AiIcons::bin() { return design::glyphText(ai_icons_detail::kAiBin); }

}  // namespace qiro::ai
