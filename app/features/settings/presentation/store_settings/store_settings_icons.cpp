/*
 * Supplies icon glyphs to QML by passing fixed code points through glyphText. The accessors are
 * static and keep no state, which suits their CONSTANT properties: a binding reads each once and
 * expects no change signal.
 */
#include "features/settings/presentation/store_settings/store_settings_icons.h"

#include "core/design/icons.h"

namespace qiro::settings {

namespace store_settings_icons_detail {
// Code points of the Material icon font.
inline constexpr char32_t kStore = 0xE8D1;
// These values lie in Unicode's private use area (U+E000 to U+F8FF), so they have no standard
// meaning and depend on the font that draws them. Changing the font means checking each value
// against it.
inline constexpr char32_t kStorefront = 0xEA12;
inline constexpr char32_t kSwapHoriz = 0xE8D5;
inline constexpr char32_t kAddBusiness = 0xE729;
inline constexpr char32_t kPercent = 0xEB58;
inline constexpr char32_t kPhone = 0xE0CD;
inline constexpr char32_t kContentCopy = 0xE14D;
inline constexpr char32_t kStar = 0xE838;
inline constexpr char32_t kCheck = 0xE5CA;
inline constexpr char32_t kChevronRight = 0xE5CC;
}  // namespace store_settings_icons_detail

namespace ic = store_settings_icons_detail;
using design::glyphText;

// Each accessor backs the property of the same name in the header, so renaming one means changing
// its READ entry too.
QString StoreSettingsIcons::store() { return glyphText(ic::kStore); }
QString StoreSettingsIcons::storefront() { return glyphText(ic::kStorefront); }
QString StoreSettingsIcons::swap() { return glyphText(ic::kSwapHoriz); }
QString StoreSettingsIcons::addStore() { return glyphText(ic::kAddBusiness); }
QString StoreSettingsIcons::percent() { return glyphText(ic::kPercent); }
QString StoreSettingsIcons::phone() { return glyphText(ic::kPhone); }
QString StoreSettingsIcons::copy() { return glyphText(ic::kContentCopy); }
QString StoreSettingsIcons::star() { return glyphText(ic::kStar); }
QString StoreSettingsIcons::check() { return glyphText(ic::kCheck); }
QString StoreSettingsIcons::chevronRight() { return glyphText(ic::kChevronRight); }

}  // namespace qiro::settings
