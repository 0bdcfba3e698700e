/*
 * Holds the code points of the settings icons and turns them into texts that a page can draw. Each
 * accessor passes one constant to glyphText and keeps no state, so calls may come in any order.
 * The texts show the intended picture only when drawn with the icon font, because the code points
 * lie in Unicode's private use area, where other fonts have different glyphs or none.
 */
#include "features/settings/presentation/common/settings_icons.h"

#include "core/design/icons.h"

namespace qiro::settings {

namespace settings_icons_detail {
// Code points of the Material icon font.
inline constexpr char32_t kPerson = 0xE7FD;
// A changed value must exist in the bundled font, as nothing here checks that a glyph is there.
inline constexpr char32_t kLock = 0xE897;
// The filled and outlined error signs are neighbours, 0xE000 and 0xE001, so a slip of one digit
// swaps them.
inline constexpr char32_t kError = 0xE000;
inline constexpr char32_t kErrorOutline = 0xE001;
inline constexpr char32_t kReceiptLong = 0xEF6E;
inline constexpr char32_t kFileDownload = 0xE2C4;
inline constexpr char32_t kAttachMoney = 0xE227;
inline constexpr char32_t kStorefront = 0xEA12;
inline constexpr char32_t kSettings = 0xE8B8;
inline constexpr char32_t kPalette = 0xE40A;
inline constexpr char32_t kLanguage = 0xE894;
inline constexpr char32_t kLocalOffer = 0xE54E;
inline constexpr char32_t kInventory = 0xE1A1;
inline constexpr char32_t kNotifications = 0xE7F4;
inline constexpr char32_t kSync = 0xE627;
inline constexpr char32_t kHelpOutline = 0xE8FD;
// This one and the privacy tip start with 0xF0 but are still in the private use area, which runs
// from 0xE000 to 0xF8FF.
inline constexpr char32_t kSupportAgent = 0xF0E2;
inline constexpr char32_t kBugReport = 0xE868;
inline constexpr char32_t kPrivacyTip = 0xF0DC;
inline constexpr char32_t kDescription = 0xE873;
inline constexpr char32_t kLogout = 0xE9BA;
inline constexpr char32_t kDeleteForever = 0xE92B;
// The chevron and the check mark differ just in the last digit, 0xE5CC against 0xE5CA.
inline constexpr char32_t kChevronRight = 0xE5CC;
inline constexpr char32_t kCheck = 0xE5CA;
inline constexpr char32_t kCheckCircle = 0xE86C;
inline constexpr char32_t kSearch = 0xE8B6;
inline constexpr char32_t kInfoOutline = 0xE88F;
}  // namespace settings_icons_detail

using design::glyphText;

// The path is the same for each icon: here 0xE7FD goes through glyphText and comes back as a
// QString.
QString SettingsIcons::person() { return glyphText(settings_icons_detail::kPerson); }
QString SettingsIcons::lock() { return glyphText(settings_icons_detail::kLock); }
QString SettingsIcons::error() { return glyphText(settings_icons_detail::kError); }
QString SettingsIcons::errorOutline() { return glyphText(settings_icons_detail::kErrorOutline); }
// The accessors are named by their use on the pages, the constants by the font's glyph, so several
// pairs differ in name.
QString SettingsIcons::receipt() { return glyphText(settings_icons_detail::kReceiptLong); }
QString SettingsIcons::download() { return glyphText(settings_icons_detail::kFileDownload); }
QString SettingsIcons::money() { return glyphText(settings_icons_detail::kAttachMoney); }
QString SettingsIcons::store() { return glyphText(settings_icons_detail::kStorefront); }
QString SettingsIcons::settings() { return glyphText(settings_icons_detail::kSettings); }
QString SettingsIcons::palette() { return glyphText(settings_icons_detail::kPalette); }
QString SettingsIcons::language() { return glyphText(settings_icons_detail::kLanguage); }
// The tag is drawn with the font's local offer glyph.
QString SettingsIcons::tag() { return glyphText(settings_icons_detail::kLocalOffer); }
QString SettingsIcons::inventory() { return glyphText(settings_icons_detail::kInventory); }
QString SettingsIcons::notifications() { return glyphText(settings_icons_detail::kNotifications); }
QString SettingsIcons::sync() { return glyphText(settings_icons_detail::kSync); }
QString SettingsIcons::help() { return glyphText(settings_icons_detail::kHelpOutline); }
QString SettingsIcons::support() { return glyphText(settings_icons_detail::kSupportAgent); }
QString SettingsIcons::bug() { return glyphText(settings_icons_detail::kBugReport); }
QString SettingsIcons::privacy() { return glyphText(settings_icons_detail::kPrivacyTip); }
// The document is drawn with the font's description glyph.
QString SettingsIcons::document() { return glyphText(settings_icons_detail::kDescription); }
QString SettingsIcons::logout() { return glyphText(settings_icons_detail::kLogout); }
QString SettingsIcons::deleteForever() { return glyphText(settings_icons_detail::kDeleteForever); }
QString SettingsIcons::chevronRight() { return glyphText(settings_icons_detail::kChevronRight); }
QString SettingsIcons::check() { return glyphText(settings_icons_detail::kCheck); }
QString SettingsIcons::checkCircle() { return glyphText(settings_icons_detail::kCheckCircle); }
QString SettingsIcons::search() { return glyphText(settings_icons_detail::kSearch); }
// The outlined form is used here, as for help, while error has both a filled and an outlined
// accessor.
QString SettingsIcons::info() { return glyphText(settings_icons_detail::kInfoOutline); }

}  // namespace qiro::settings
