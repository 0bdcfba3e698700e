/*
 * Checks how spoken words become category data: matching a phrase to a template, converting spoken
 * attribute values by field type, writing the catalogue of categories as JSON, and giving the
 * prefill texts for quantity and price. The matching and seeding tests build small templates in
 * code and run tables of cases against them, where an absent result means that nothing usable was
 * heard. The catalogue is compared as text, once with a golden file and once with a literal, so a
 * change in key order fails as well.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/voice_intake/domain/spoken_category.h"
#include "features/voice_intake/domain/voice_prefill.h"

namespace qiro {
namespace {

// The built-ins in their order, then one of the store's own.
std::vector<CategoryTemplate> storeTemplates() {
  // The store's own template goes last, so on an equal score a built-in wins over it.
  std::vector<CategoryTemplate> all(builtInCategories().begin(), builtInCategories().end());
  CategoryTemplate own;
  own.id = "store.s1.cosmetics";
  own.nameEn = "Cosmetics";
  own.nameFr = "Cosmétiques";
  all.push_back(own);
  return all;
}

struct MatchCase {
  std::optional<std::string> spoken;
  std::optional<std::string> expectedId;
};

TEST(SpokenCategoryMatch, PicksTheFirstTemplateWithTheHighestScore) {
  const auto templates = storeTemplates();
  const std::vector<MatchCase> cases{
      {"Téléphone", "qiro.builtin.phones"},  // ties with accessories: the first wins
      {"accessoires téléphone", "qiro.builtin.accessories"},
      {"ordi", "qiro.builtin.computers"},  // a prefix of "ordinateurs", both at least 4 letters
      {"ordinateur", "qiro.builtin.computers"},
      {"the phones and other", "qiro.builtin.phones"},
      {"lap", std::nullopt},  // three letters match only an identical word
      {"laptops", "qiro.builtin.computers"},
      {"COSMÉTIQUES", "store.s1.cosmetics"},
      {"et de la", std::nullopt},
      {"the and des les", std::nullopt},
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {"tractors", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto matched = matchSpokenCategory(c.spoken, templates);
    // The match is reduced to its id, so that a phrase without a match compares as nullopt with
    // the expected value.
    const std::optional<std::string> id = matched ? std::optional(matched->id) : std::nullopt;
    EXPECT_EQ(id, c.expectedId) << c.spoken.value_or("<none>");
  }
}

// Swapping the order of two equal templates swaps the winner, which shows that position alone
// settles a tie.
TEST(SpokenCategoryMatch, OnlyAStrictlyGreaterScoreReplacesTheBest) {
  CategoryTemplate first;
  first.id = "store.s1.drinks";
  first.nameEn = "Cold drinks";
  // A copy has the same name and so the same score; only the id tells the two apart.
  CategoryTemplate second = first;
  second.id = "store.s1.drinks2";
  const std::vector<CategoryTemplate> tied{first, second};
  EXPECT_EQ(matchSpokenCategory("drinks", tied)->id, "store.s1.drinks");
  const std::vector<CategoryTemplate> reversed{second, first};
  EXPECT_EQ(matchSpokenCategory("drinks", reversed)->id, "store.s1.drinks2");
  // Repeated spoken words each count.
  CategoryTemplate cold;
  cold.id = "store.s1.cold";
  cold.nameEn = "Cold";
  const std::vector<CategoryTemplate> both{cold, first};
  // "Cold" comes first and scores for one word, "Cold drinks" for three. If a repeated word
  // counted once, the second would still match both words, so this case also shows that an earlier
  // match gives way to a higher score.
  EXPECT_EQ(matchSpokenCategory("drinks drinks cold", both)->id, "store.s1.drinks");
}

// Builds a field from the parts that the seeding and catalogue tests vary. The label is copied
// from `f.key` because `key` has been moved from by then.
CategoryField fieldOf(std::string key, CategoryFieldType type, std::vector<CategoryFieldOption> options = {},
                      std::optional<std::int64_t> min = std::nullopt, std::optional<std::int64_t> max = std::nullopt) {
  CategoryField f;
  f.key = std::move(key);
  f.labelEn = f.key;
  f.type = type;
  f.options = std::move(options);
  f.minValue = min;
  f.maxValue = max;
  return f;
}

// One template holding the field types under test, with some deliberate collisions. In "grade",
// the value of the second option equals the label of the first when case is ignored, and "colour"
// appears twice with different types. The bounds mean different things by type: 0 to 100 limits
// the value of a percentage, while 15 to 15 fixes the length of an identifier.
CategoryTemplate seedingTemplate() {
  CategoryTemplate t;
  t.id = "store.s1.test";
  t.nameEn = "Test";
  t.fields = {
      fieldOf("grade", CategoryFieldType::Select,
              {{"a_grade", "Grade A", "Qualité A", 0}, {"grade a", "Other", std::nullopt, 0}}),
      fieldOf("grade2", CategoryFieldType::Select, {{"b", "Grade B", "Qualité B", 0}}),
      fieldOf("extras", CategoryFieldType::MultiSelect,
              {{"box", "Box", "Boîte", 0}, {"charger", "Charger", "Chargeur", 0}}),
      fieldOf("battery", CategoryFieldType::Percent, {}, 0, 100),
      fieldOf("stock", CategoryFieldType::Number),
      fieldOf("price", CategoryFieldType::Money),
      fieldOf("sealed", CategoryFieldType::Toggle),
      fieldOf("imei", CategoryFieldType::Identifier, {}, 15, 15),
      fieldOf("serial", CategoryFieldType::Identifier),
      fieldOf("notes", CategoryFieldType::LongText),
      fieldOf("bought", CategoryFieldType::Date),
      fieldOf("pictures", CategoryFieldType::Photos, {{"front", "Front", std::nullopt, 0}}),
      fieldOf("colour", CategoryFieldType::Text),
      fieldOf("colour", CategoryFieldType::Number),  // the later field of a key counts
  };
  return t;
}

struct SeedCase {
  std::string key;
  std::string spoken;
  Json expected;  // null: nothing seeded
};

// Number fields read the digits and pass over separators and units, so "1.500" and "1 500" both
// give 1500. A value outside the bounds is dropped, not clamped: "120 %" seeds nothing for a field
// that ends at 100. Twenty nines do not fit in 64 bits and are dropped too. A multi-select splits
// at commas and semicolons, keeps the spoken order, skips unknown items and removes repeats, so
// "charger; box, charger" gives charger, then box.
TEST(SpokenAttributeSeeding, ConvertsEachValueByItsFieldType) {
  const auto t = seedingTemplate();
  const std::vector<SeedCase> cases{
      {"grade", "grade a", "grade a"},  // an option value wins over a label
      {"grade", "A_GRADE", "a_grade"},
      {"grade2", "grade b", "b"},
      {"grade2", "qualité b", "b"},
      {"grade2", "  ", nullptr},
      {"grade2", "grade c", nullptr},
      {"extras", "charger; box, charger", Json::array({"charger", "box"})},
      {"extras", "Chargeur, lamp", Json::array({"charger"})},
      {"extras", "lamp; cable", nullptr},
      {"battery", "120 %", nullptr},
      {"battery", "85%", 85},
      {"battery", "100", 100},
      {"battery", "0", 0},
      {"stock", "1 500", 1500},
      {"stock", "1.500", 1500},
      {"stock", "-5", 5},
      {"stock", "none", nullptr},
      {"stock", "99999999999999999999", nullptr},
      {"price", "9,000 FCFA", 9000},
      {"sealed", "Oui", true},
      {"sealed", "no", false},
      {"sealed", "0", false},
      {"sealed", "maybe", nullptr},
      {"imei", "35 209 900 176 148 1", "352099001761481"},
      {"imei", "35209900176148", nullptr},
      {"serial", " AB 12\tC ", "AB12C"},
      {"notes", "  a small crack  ", "a small crack"},
      {"bought", "last Monday", "last Monday"},
      {"pictures", "front", nullptr},
      {"colour", "red", nullptr},
      {"colour", "12", 12},
      {"unknown", "value", nullptr},
  };
  for (const auto& c : cases) {
    const Json seeded = seedableAttributes(t, {{c.key, c.spoken}});
    // An unusable value must leave its key out altogether; a key holding null would fail here.
    if (c.expected.is_null()) {
      EXPECT_TRUE(seeded.empty()) << c.key << " <- " << c.spoken << ": " << seeded.dump();
    } else {
      // A list of pairs that start with a string becomes a JSON object, so this expects exactly
      // one key and its value.
      EXPECT_EQ(seeded, Json({{c.key, c.expected}})) << c.key << " <- " << c.spoken;
    }
  }
}

// Entries are judged one by one: 300 is above the battery's limit and "x" is no field of the
// template, yet the other two are still seeded.
TEST(SpokenAttributeSeeding, KeepsOnlyTheUsableEntries) {
  const Json seeded =
      seedableAttributes(seedingTemplate(), {{"grade2", "Qualité B"}, {"battery", "300"}, {"sealed", "yes"}, {"x", "1"}});
  EXPECT_EQ(seeded, Json({{"grade2", "b"}, {"sealed", true}}));
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that. The folder comes from a macro that the build must define.
std::string readGolden(const std::string& name) {
  std::ifstream in(std::string(QIRO_VOICE_GOLDEN_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(VoiceCategoryCatalogue, TheBuiltInsReadAsTheirGoldenJson) {
  const Json catalogue = voiceCategoryCatalogue(builtInCategories());
  const std::string golden = readGolden("built_in_catalogue.json");
  // Stops here when the golden file is missing or empty, instead of reporting the whole catalogue
  // as a difference.
  ASSERT_FALSE(golden.empty());
  // Compared as text so that key order counts.
  EXPECT_EQ(catalogue.dump(2) + "\n", golden);
}

// A photos field is left out, but its category stays with an empty field list. A select option is
// written with its value and English label; its French label does not appear.
TEST(VoiceCategoryCatalogue, LeavesOutWhatIsNotThere) {
  CategoryTemplate onlyPhotos;
  onlyPhotos.id = "store.s1.pics";
  onlyPhotos.nameEn = "Pictures";
  onlyPhotos.nameFr = "";
  onlyPhotos.fields = {fieldOf("pictures", CategoryFieldType::Photos, {{"front", "Front", std::nullopt, 0}})};
  CategoryTemplate plain;
  plain.id = "store.s1.plain";
  plain.nameEn = "Plain";
  plain.fields = {fieldOf("size", CategoryFieldType::Text),
                  fieldOf("grade", CategoryFieldType::Select, {{"a", "Grade A", "Qualité A", 2}})};
  const std::vector<CategoryTemplate> templates{onlyPhotos, plain};
  EXPECT_EQ(voiceCategoryCatalogue(templates).dump(),
            R"([{"id":"store.s1.pics","name":"Pictures","fields":[]},)"
            R"({"id":"store.s1.plain","name":"Plain","fields":[{"key":"size","type":"text"},)"
            R"({"key":"grade","type":"select","options":[{"value":"a","label":"Grade A"}]}]}])");
}

struct PrefillCase {
  std::optional<std::string> purchaseUnit;
  std::optional<std::int64_t> quantity;
  std::optional<std::int64_t> perUnit;
  std::optional<std::int64_t> price;
  std::string quantityText;
  std::string priceText;
};

// With a purchase unit, the quantity is a number of packs and is multiplied out: 12 cartons of 24
// give 288 items. If the pack size is unknown the text stays empty, since 12 would be wrong as an
// item count. Without a purchase unit, 12 already counts items and the 24 is ignored. A price of 0
// shows as "0", distinct from an absent one.
TEST(VoicePrefillTexts, GiveItemsAndPrice) {
  const std::vector<PrefillCase> cases{
      {"carton", 12, 24, 500, "288", "500"},
      {"carton", 12, std::nullopt, 0, "", "0"},
      {std::nullopt, 12, 24, std::nullopt, "12", ""},
      {"carton", std::nullopt, 24, std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    VoicePrefill prefill;
    prefill.line.productName = "Malta";
    prefill.line.purchaseUnit = c.purchaseUnit;
    prefill.line.purchaseQuantity = c.quantity;
    prefill.line.unitsPerPurchaseUnit = c.perUnit;
    prefill.line.sellingUnitPriceXaf = c.price;
    EXPECT_EQ(prefill.quantityText(), c.quantityText);
    EXPECT_EQ(prefill.priceText(), c.priceText);
  }
  // Qt's name for the type includes the namespace, so renaming or moving the struct fails here.
  EXPECT_STREQ(QMetaType::fromType<VoicePrefill>().name(), "qiro::VoicePrefill");
}

}  // namespace
}  // namespace qiro
