// The palette against the colour table, and the icon lookups against their
// key tables: lower-casing, exact matching, defaults and shared icons.
#include <gtest/gtest.h>

#include <QColor>
#include <QRawFont>
#include <QString>

#include <map>
#include <set>
#include <string>

#include "core/design/icon_codes.h"
#include "core/design/icons.h"
#include "core/design/palette.h"
#include "core/models/store_model.h"

namespace qiro::design {
namespace {

// Holds the design constants to fixed expected values. Icons take two steps: a QiroIcons lookup
// turns a key into a code, and materialGlyph() turns the code into the character the font draws.
// The tests follow both steps and then ask the font whether it has the character. The category
// icons skip the codes, as their rows hold the character itself. A new table row whose code has no
// glyph, or shares one with another code, fails here.
TEST(Palette, EveryColourIsTheOpaqueValueOfTheTable) {
  const std::map<std::string, std::pair<QColor, const char*>> table = {
      {"accent", {QiroPalette::accent(), "#e94560"}},      {"navy", {QiroPalette::navy(), "#1a1a2e"}},
      {"deep blue", {QiroPalette::deepBlue(), "#0f3460"}}, {"ink", {QiroPalette::ink(), "#111827"}},
      {"near-white", {QiroPalette::nearWhite(), "#f9fafb"}}, {"night", {QiroPalette::night(), "#0d0d1a"}},
      {"dark raised", {QiroPalette::darkRaised(), "#252540"}}, {"dark line", {QiroPalette::darkLine(), "#2d2d4a"}},
      {"light line", {QiroPalette::lightLine(), "#e5e7eb"}}, {"light subtle", {QiroPalette::lightSubtle(), "#f3f4f6"}},
      {"grey", {QiroPalette::grey(), "#6b7280"}},          {"light grey", {QiroPalette::lightGrey(), "#9ca3af"}},
      {"success", {QiroPalette::success(), "#10b981"}},    {"warning", {QiroPalette::warning(), "#f59e0b"}},
      {"error", {QiroPalette::error(), "#ef4444"}},        {"white", {QiroPalette::white(), "#ffffff"}},
  };
  for (const auto& [name, row] : table) {
    // name() gives #rrggbb without the alpha, so opacity needs the check of its own below.
    EXPECT_EQ(row.first.name().toStdString(), row.second) << name;
    EXPECT_EQ(row.first.alpha(), 255) << name;
  }
}

TEST(Palette, LuminanceAndAlpha) {
  EXPECT_DOUBLE_EQ(QiroPalette::luminance(Qt::white), 1.0);
  EXPECT_DOUBLE_EQ(QiroPalette::luminance(Qt::black), 0.0);
  EXPECT_LT(QiroPalette::luminance(QiroPalette::navy()), 0.05);
  const QColor soft = QiroPalette::withAlpha(QiroPalette::accent(), 0.25);
  // withAlpha() replaces the opacity and leaves the colour as it is.
  EXPECT_EQ(soft.rgb(), QiroPalette::accent().rgb());
  EXPECT_NEAR(soft.alphaF(), 0.25, 0.01);
}

// One key, the table it is looked up in and the code it must give.
struct LookupCase {
  const char* table;
  std::string key;
  IconCode expected;
};

// Lets one list of cases drive all four lookups. Any table name other than the first three goes to
// the level lookup, so a misspelt name is not reported as such.
IconCode lookup(const LookupCase& c) {
  // Copied into a string so that == compares the text and not the pointers.
  const std::string table = c.table;
  if (table == "store") return QiroIcons::storeCategory(c.key);
  if (table == "expense") return QiroIcons::expenseCategory(c.key);
  if (table == "badge") return QiroIcons::gamificationBadge(c.key);
  return QiroIcons::gamificationLevel(c.key);
}

TEST(QiroIcons, LookupsLowerCaseExceptBadgesAndFallBackToTheirDefault) {
  // Keys are neither trimmed nor matched by prefix: " grocery", "grocery " and "groc" all give the
  // store default 0xE470. "GROCERY" matches because that lookup lower-cases, while the badge
  // "First_sale" falls back to 0xE606. For levels the default 0xEBAE is also the code of
  // "startup".
  const LookupCase cases[] = {
      {"store", "grocery", 0xE41E},       {"store", "GROCERY", 0xE41E},      {"store", "GroCery", 0xE41E},
      {"store", " grocery", 0xE470},      {"store", "grocery ", 0xE470},     {"store", "groc", 0xE470},
      {"store", "supermarket", 0xE41E},   {"store", "Tech", 0xE560},         {"store", "boutique", 0xE670},
      {"store", "health", 0xE700},        {"store", "food", 0xE764},         {"store", "tools", 0xE5D4},
      {"store", "salon", 0xEAE0},         {"store", "cosmetics", 0xE6A2},    {"store", "general", 0xE470},
      {"store", "", 0xE470},              {"expense", "rent", 0xE102},       {"expense", "Utilities", 0xE2DE},
      {"expense", "fuel", 0xE112},        {"expense", "restock", 0xE390},    {"expense", "repairs", 0xE5D4},
      {"expense", "wages", 0xE78E},       {"expense", "ads", 0xE324},        {"expense", "insurance", 0xE23A},
      {"expense", "equipment", 0xE4B4},   {"expense", "coffee", 0xE3EC},     {"badge", "first_sale", 0xE582},
      {"badge", "First_sale", 0xE606},    {"badge", "FIRST_SALE", 0xE606},   {"badge", "sales_1000", 0xE418},
      {"badge", "revenue_1m", 0xE76E},    {"badge", "streak_100", 0xE242},   {"badge", "inventory_master", 0xE390},
      {"badge", "expense_tracker", 0xE68A}, {"badge", "night_owl", 0xE58E},  {"badge", "early_bird", 0xE474},
      {"badge", "multi_store", 0xE102},   {"badge", "loyal_customers", 0xE68E}, {"badge", "", 0xE606},
      {"level", "startup", 0xEBAE},       {"level", "Growing", 0xE6DA},      {"level", "established", 0xE91A},
      {"level", "THRIVING", 0xE614},      {"level", "elite", 0xE3FE},        {"level", "", 0xEBAE},
      {"level", "legend", 0xEBAE},
  };
  for (const LookupCase& c : cases) {
    // The key is printed in quotes so that a leading or trailing space can be seen in a failure.
    EXPECT_EQ(lookup(c), c.expected) << c.table << " \"" << c.key << "\"";
  }
}

TEST(QiroIcons, RowsThatShareACodeShareAnIconAcrossTables) {
  EXPECT_EQ(QiroIcons::expenseCategory("repairs"), QiroIcons::storeCategory("tools"));
  EXPECT_EQ(QiroIcons::expenseCategory("rent"), QiroIcons::gamificationBadge("multi_store"));
  EXPECT_EQ(QiroIcons::expenseCategory("inventory"), QiroIcons::gamificationBadge("inventory_master"));
  // The same holds one step later, for what Icons returns for the two keys.
  EXPECT_EQ(Icons::expenseCategory("repairs"), Icons::storeCategory("tools"));
}

// Every code of every table is drawn with one Material glyph, distinct codes
// with distinct glyphs, and the bundled font has each of them.
TEST(QiroIcons, EveryCodeHasItsOwnMaterialGlyphInTheBundledFont) {
  // A set, because tables may share a code: 0xE5D4 stands for both "repairs" and "tools". Counted
  // twice, it would look like two codes with one glyph further down.
  std::set<IconCode> codes;
  for (const auto& row : icons::kStoreCategories) codes.insert(row.code);
  for (const auto& row : icons::kExpenseCategories) codes.insert(row.code);
  for (const auto& row : icons::kGamificationBadges) codes.insert(row.code);
  for (const auto& row : icons::kGamificationLevels) codes.insert(row.code);
  // The defaults answer keys that match no row, so their codes need not appear in a row and are
  // added by hand.
  for (IconCode c : {icons::kStoreCategoryDefault, icons::kExpenseCategoryDefault, icons::kGamificationBadgeDefault,
                     icons::kGamificationLevelDefault}) {
    codes.insert(c);
  }
  const QRawFont font(QStringLiteral(QIRO_TEST_BUNDLE_DIR "/data/assets/fonts/MaterialIcons-Regular.ttf"), 24);
  // Stops here if the font can't be loaded, instead of failing once for each glyph.
  ASSERT_TRUE(font.isValid());

  std::set<char32_t> glyphs;
  for (IconCode code : codes) {
    const char32_t glyph = materialGlyph(code);
    // 0 is the answer for a code without a glyph. The assertion ends the test before a 0 gets into
    // the set.
    ASSERT_NE(glyph, 0u) << std::hex << static_cast<unsigned>(code);
    // The codes are distinct by now, so a glyph that is already in the set belongs to two
    // different codes.
    EXPECT_TRUE(glyphs.insert(glyph).second) << "shared glyph for " << std::hex << static_cast<unsigned>(code);
    EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(glyph))) << std::hex << static_cast<unsigned>(glyph);
  }
  // Each code above added one glyph, so equal sizes mean that the glyph table has no row left over
  // that no lookup uses.
  EXPECT_EQ(glyphs.size(), icons::kMaterialGlyphs.size());
  EXPECT_EQ(materialGlyph(0x1234), 0u);
  // An unknown code gives an empty string, not a string holding a null character.
  EXPECT_TRUE(Icons::glyph(0x1234).isEmpty());
}

TEST(QiroIcons, CategoryIconsAreOutlinedGlyphsWithTheGenericOneForUnknownKeys) {
  const QRawFont font(
      QStringLiteral(QIRO_TEST_BUNDLE_DIR "/data/assets/fonts/material-icons-outlined-latin-400-normal.woff"), 24);
  std::map<char32_t, std::string> owners;
  for (const auto& row : icons::kCategoryIcons) {
    // Whether the glyphs exist is checked only if this font loads; the checks on shared pictures
    // and on the counts run either way.
    if (font.isValid()) {
      EXPECT_TRUE(font.supportsCharacter(static_cast<uint>(row.code))) << row.key;
    }
    // emplace() keeps the first owner of a glyph, so on a clash it->second is the key of the
    // earlier row.
    const auto [it, fresh] = owners.emplace(row.code, std::string(row.key));
    // Only the phone and the screen share a picture.
    if (!fresh) {
      // The joined text also fixes the order: "phone" has to stand before "screen" in the table.
      EXPECT_EQ(it->second + "/" + std::string(row.key), "phone/screen");
    }
  }
  EXPECT_EQ(icons::kCategoryIcons.size(), 29u);
  // One less than the rows, for the one shared picture. A new icon with its own picture raises
  // both numbers.
  EXPECT_EQ(owners.size(), 28u);
  // Unlike the store lookup, this one does not lower-case: "Phone" gets the generic icon just like
  // an unknown key.
  for (const char* key : {"", "unknown", "Phone", " phone"}) {
    EXPECT_EQ(Icons::categoryIconFor(QString::fromUtf8(key)), Icons::categoryIconFor(QStringLiteral("category")))
        << key;
  }
  EXPECT_EQ(Icons::categoryIconFor(QStringLiteral("screen")), Icons::categoryIconFor(QStringLiteral("phone")));
  // Shows that a known key does not end up at the generic icon too.
  EXPECT_NE(Icons::categoryIconFor(QStringLiteral("lock")), Icons::categoryIconFor(QStringLiteral("category")));
}

TEST(QiroIcons, StoreCategoryIconFollowsTheStoresCategory) {
  StoreModel::Fields fields;
  fields.id = "s1";
  fields.name = "Shop";
  fields.category = "Pharmacy";
  // "Pharmacy" gives the same code as "health" in the cases above, and its capital letter does no
  // harm. A new model is built after each change of the fields.
  EXPECT_EQ(StoreModel(fields).categoryIcon(), 0xE700u);
  fields.category = "general";
  EXPECT_EQ(StoreModel(fields).categoryIcon(), 0xE470u);
  EXPECT_EQ(Icons::glyph(static_cast<int>(StoreModel(fields).categoryIcon())), Icons::storeCategory("general"));
}

}  // namespace
}  // namespace qiro::design
