#pragma once
// Icons for the string keys that stores, expenses and achievements carry, so
// that every screen shows the same icon for the same key. Header-only and
// free of Qt so that models can name a store's icon without the views.
//
// An icon is identified by its IconCode, a code point of the regular-weight
// icon font these keys were first drawn with. Keys that share a code share an
// icon, also across tables. The bundled font is Material Icons, so each code
// is drawn with the Material glyph that `materialGlyph` gives; that mapping is
// one-to-one, which keeps distinct icons distinct and shared ones shared.
//
// Keys of stores, expenses and levels are lower-cased first (ASCII letters
// only, independent of the locale); badge keys are compared unchanged. No
// trimming and no partial matches: " grocery" is not "grocery".
#include <array>
#include <cstddef>
#include <string_view>

namespace qiro::design {

using IconCode = char32_t;

namespace icons {

struct KeyedIcon {
  std::string_view key;
  IconCode code;
};

inline constexpr auto kStoreCategories = std::to_array<KeyedIcon>({
    {"grocery", 0xE41E},     {"supermarket", 0xE41E},
    {"electronics", 0xE560}, {"tech", 0xE560},
    {"clothing", 0xE670},    {"fashion", 0xE670},     {"boutique", 0xE670},
    {"pharmacy", 0xE700},    {"health", 0xE700},
    {"restaurant", 0xE764},  {"food", 0xE764},
    {"hardware", 0xE5D4},    {"tools", 0xE5D4},
    {"services", 0xEAE0},    {"barber", 0xEAE0},      {"salon", 0xEAE0},
    {"beauty", 0xE6A2},      {"cosmetics", 0xE6A2},
});
inline constexpr IconCode kStoreCategoryDefault = 0xE470;

inline constexpr auto kExpenseCategories = std::to_array<KeyedIcon>({
    {"rent", 0xE102},
    {"electricity", 0xE2DE}, {"utilities", 0xE2DE},
    {"transport", 0xE112},   {"fuel", 0xE112},
    {"inventory", 0xE390},   {"restock", 0xE390},
    {"maintenance", 0xE5D4}, {"repairs", 0xE5D4},
    {"salary", 0xE78E},      {"wages", 0xE78E},
    {"marketing", 0xE324},   {"ads", 0xE324},
    {"taxes", 0xE23A},       {"insurance", 0xE23A},
    {"equipment", 0xE4B4},
});
inline constexpr IconCode kExpenseCategoryDefault = 0xE3EC;

inline constexpr auto kGamificationBadges = std::to_array<KeyedIcon>({
    {"first_sale", 0xE582},
    {"sales_10", 0xE418},       {"sales_100", 0xE418},    {"sales_500", 0xE418},   {"sales_1000", 0xE418},
    {"revenue_1k", 0xE76E},     {"revenue_10k", 0xE76E},  {"revenue_100k", 0xE76E}, {"revenue_1m", 0xE76E},
    {"streak_7", 0xE242},       {"streak_30", 0xE242},    {"streak_100", 0xE242},
    {"inventory_master", 0xE390},
    {"expense_tracker", 0xE68A},
    {"night_owl", 0xE58E},
    {"early_bird", 0xE474},
    {"multi_store", 0xE102},
    {"loyal_customers", 0xE68E},
});
inline constexpr IconCode kGamificationBadgeDefault = 0xE606;

inline constexpr auto kGamificationLevels = std::to_array<KeyedIcon>({
    {"startup", 0xEBAE},
    {"growing", 0xE6DA},
    {"established", 0xE91A},
    {"thriving", 0xE614},
    {"elite", 0xE3FE},
});
inline constexpr IconCode kGamificationLevelDefault = 0xEBAE;

// Category templates and their fields: Material glyphs themselves, drawn in
// the outlined family (kIconFamilyOutlined). Keys compare exactly; phone and
// screen share the smartphone.
inline constexpr auto kCategoryIcons = std::to_array<KeyedIcon>({
    {"category", 0xE574},    // category
    {"phone", 0xE32C},       // smartphone
    {"headphones", 0xF01F},  // headphones
    {"laptop", 0xE31E},      // laptop
    {"grocery", 0xE547},     // local_grocery_store
    {"fashion", 0xF19E},     // checkroom
    {"drink", 0xE544},       // local_drink
    {"pharmacy", 0xF109},    // medical_services
    {"hardware", 0xF10B},    // handyman
    {"beauty", 0xEF4E},      // face_retouching_natural
    {"home", 0xEFED},        // chair
    {"sparkle", 0xE65F},     // auto_awesome
    {"barcode", 0xF206},     // qr_code_scanner
    {"memory", 0xE623},      // sd_card
    {"palette", 0xE40A},     // palette
    {"screen", 0xE32C},      // smartphone
    {"battery", 0xE1A3},     // battery_charging_full
    {"camera", 0xE412},      // photo_camera
    {"lock", 0xE897},        // lock
    {"water", 0xF087},       // water_drop
    {"fingerprint", 0xE90D}, // fingerprint
    {"box", 0xE1A1},         // inventory_2
    {"repair", 0xE869},      // build
    {"shield", 0xE8E8},      // verified_user
    {"note", 0xE26C},        // notes
    {"calendar", 0xE935},    // calendar_today
    {"tag", 0xE54E},         // local_offer
    {"power", 0xE63C},       // power
    {"ruler", 0xE41C},       // straighten
});
inline constexpr IconCode kCategoryIconDefault = 0xE574;

constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Exact equality of `key` (lower-cased first when asked) with `candidate`.
constexpr bool keyMatches(std::string_view key, std::string_view candidate, bool lowerFirst) {
  if (key.size() != candidate.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = lowerFirst ? asciiLower(key[i]) : key[i];
    if (c != candidate[i]) return false;
  }
  return true;
}

template <std::size_t N>
constexpr IconCode lookup(const std::array<KeyedIcon, N>& table, std::string_view key, bool lowerFirst,
                          IconCode fallback) {
  for (const KeyedIcon& row : table) {
    if (keyMatches(key, row.key, lowerFirst)) return row.code;
  }
  return fallback;
}

}  // namespace icons

struct QiroIcons {
  static constexpr IconCode storeCategory(std::string_view key) {
    return icons::lookup(icons::kStoreCategories, key, true, icons::kStoreCategoryDefault);
  }
  static constexpr IconCode expenseCategory(std::string_view key) {
    return icons::lookup(icons::kExpenseCategories, key, true, icons::kExpenseCategoryDefault);
  }
  static constexpr IconCode gamificationBadge(std::string_view key) {
    return icons::lookup(icons::kGamificationBadges, key, false, icons::kGamificationBadgeDefault);
  }
  static constexpr IconCode gamificationLevel(std::string_view key) {
    return icons::lookup(icons::kGamificationLevels, key, true, icons::kGamificationLevelDefault);
  }
  // A Material glyph of the outlined family (not a code of kMaterialGlyphs).
  static constexpr char32_t categoryIcon(std::string_view key) {
    return icons::lookup(icons::kCategoryIcons, key, false, icons::kCategoryIconDefault);
  }
};

namespace icons {

// The Material Icons glyph that draws each IconCode, chosen for what the keys
// mean. Every code of the tables above has exactly one row, and no two rows
// share a glyph.
struct GlyphRow {
  IconCode code;
  char32_t glyph;
  std::string_view material;  // the Material icon's name, for readers
};

inline constexpr auto kMaterialGlyphs = std::to_array<GlyphRow>({
    {0xE41E, 0xE8CC, "shopping_cart"},
    {0xE560, 0xE1B1, "devices"},
    {0xE670, 0xF19E, "checkroom"},
    {0xE700, 0xE550, "local_pharmacy"},
    {0xE764, 0xE56C, "restaurant"},
    {0xE5D4, 0xE869, "build"},
    {0xEAE0, 0xE14E, "content_cut"},
    {0xE6A2, 0xEF4E, "face_retouching_natural"},
    {0xE470, 0xEA12, "storefront"},
    {0xE102, 0xEA40, "apartment"},
    {0xE2DE, 0xEA0B, "bolt"},
    {0xE112, 0xE558, "local_shipping"},
    {0xE390, 0xE1A1, "inventory_2"},
    {0xE78E, 0xEF63, "payments"},
    {0xE324, 0xEF49, "campaign"},
    {0xE23A, 0xE84F, "account_balance"},
    {0xE4B4, 0xF049, "precision_manufacturing"},
    {0xE3EC, 0xE8B0, "receipt"},
    {0xE582, 0xE838, "star"},
    {0xE418, 0xF1CC, "shopping_bag"},
    {0xE76E, 0xE8E5, "trending_up"},
    {0xE242, 0xEF55, "local_fire_department"},
    {0xE68A, 0xE850, "account_balance_wallet"},
    {0xE58E, 0xE51C, "dark_mode"},
    {0xE474, 0xE430, "wb_sunny"},
    {0xE68E, 0xF233, "groups"},
    {0xE606, 0xEA3F, "military_tech"},
    {0xEBAE, 0xEB9B, "rocket_launch"},
    {0xE6DA, 0xEA35, "eco"},
    {0xE91A, 0xE7AF, "workspace_premium"},
    {0xE614, 0xF092, "insights"},
    {0xE3FE, 0xEAD5, "diamond"},
});

}  // namespace icons

// The Material glyph for an icon code of the tables; 0 for any other code.
constexpr char32_t materialGlyph(IconCode code) {
  for (const icons::GlyphRow& row : icons::kMaterialGlyphs) {
    if (row.code == code) return row.glyph;
  }
  return 0;
}

// Material glyphs the shared views draw (names as in the Material set).
namespace material {
inline constexpr char32_t arrowBackIosNew = 0xE2EA;  // back button, rounded style
inline constexpr char32_t backspace = 0xE14A;        // PIN pad, outlined style
inline constexpr char32_t cloudDone = 0xE2BF;        // sync indicator, rounded style
inline constexpr char32_t cloudUpload = 0xE2C3;
inline constexpr char32_t cloudOff = 0xE2C1;
inline constexpr char32_t warning = 0xE002;
inline constexpr char32_t cloud = 0xE2BD;            // outlined style
inline constexpr char32_t add = 0xE145;              // quantity steppers, rounded style
inline constexpr char32_t remove = 0xE15B;
inline constexpr char32_t inbox = 0xE156;            // a generic empty-state picture
inline constexpr char32_t engineering = 0xEA3D;      // the maintenance badge, filled style
}  // namespace material

// Families of the bundled icon fonts.
inline constexpr std::string_view kIconFamily = "Material Icons";
inline constexpr std::string_view kIconFamilyRounded = "Material Icons Round";
inline constexpr std::string_view kIconFamilyOutlined = "Material Icons Outlined";

}  // namespace qiro::design
