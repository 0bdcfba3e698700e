// The category screens' rules: keys from names (and their collisions), the
// dragged field's move, the field sheet's answer, the editor's saved
// template and the picker's search.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/domain/catalog/category_editing.h"

namespace qiro::test {
namespace {

// ASCII letters are lower-cased, digits stay, and a run of other characters becomes one
// underscore, dropped at either end. In "État de l'écran" the É at the start vanishes, and the
// apostrophe with the é after it gives a single underscore: tat_de_l_cran.
TEST(CategoryKeys, NamesFoldToKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"Screen condition", "screen_condition"}, {"RAM / ROM", "ram_rom"},      {"Taille (cm)", "taille_cm"},
      {"État de l'écran", "tat_de_l_cran"},     {"  Good  ", "good"},          {"__a__b__", "a_b"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(categoryKeyFrom(name), key) << name;
  // A name that leaves nothing behind, such as "!!!" or a lone "é", gets field_ and eight
  // hexadecimal digits instead of an empty key.
  const std::regex generated("field_[0-9a-f]{8}");
  const std::string first = categoryKeyFrom("!!!");
  EXPECT_TRUE(std::regex_match(first, generated)) << first;
  EXPECT_TRUE(std::regex_match(categoryKeyFrom("é"), generated));
  // The same name gives another key on a second call, so the digits cannot be derived from the
  // name, and two unnamed fields stay apart.
  EXPECT_NE(categoryKeyFrom("!!!"), first);
}

// Numbering starts at 2 and takes the first gap: with size, size_2 and size_4 taken the answer is
// size_3, not size_5. Taken keys that differ from the new one add no number.
TEST(CategoryKeys, ATakenKeyGetsTheFirstFreeNumber) {
  EXPECT_EQ(categoryKeyFrom("Size", {"size"}), "size_2");
  EXPECT_EQ(categoryKeyFrom("Size", {"size", "size_2", "size_4"}), "size_3");
  EXPECT_EQ(categoryKeyFrom("Size", {"colour"}), "size");
}

// A gap is counted in the list before the field is taken out, so with three fields 0 is the front
// and 3 the end. For {0, 3}, removing A leaves BC and gap 3 becomes 2, which gives BCA. A move
// towards the front, as {2, 0}, needs no correction. The gaps on either side of the field leave
// the order as it was: {0, 1} and {1, 1}.
TEST(CategoryFieldMoves, ADropAfterTheFieldCountsOneGapLess) {
  struct Case {
    std::size_t from;
    std::size_t gap;
    const char* expected;
  };
  const Case cases[] = {{0, 3, "BCA"}, {2, 0, "CAB"}, {0, 1, "ABC"}, {1, 1, "ABC"}, {0, 2, "BAC"}, {2, 1, "ACB"}};
  for (const Case& c : cases) {
    std::vector<CategoryField> fields;
    for (const char* k : {"A", "B", "C"}) fields.push_back({.key = k, .labelEn = k});
    moveCategoryField(fields, c.from, c.gap);
    std::string order;
    for (const auto& f : fields) order += f.key;
    EXPECT_EQ(order, c.expected) << c.from << "->" << c.gap;
  }
}

TEST(CategoryFieldSheet, ANewFieldTakesItsKeyIconAndBoundsFromTheSheet) {
  // nullopt means there is no field to start from, so key, icon and bounds all come from the
  // sheet. The name is trimmed before it becomes the label.
  const CategoryField percent = categoryFieldFromSheet(
      std::nullopt, {.name = " Screen condition ", .type = CategoryFieldType::Percent}, {});
  EXPECT_EQ(percent.key, "screen_condition");
  EXPECT_EQ(percent.labelEn, "Screen condition");
  EXPECT_EQ(percent.iconKey, "battery");
  EXPECT_EQ(percent.minValue, 0);
  EXPECT_EQ(percent.maxValue, 100);
  // A placeholder that was not filled in is stored as no hint.
  EXPECT_FALSE(percent.hintEn);

  // Select, Toggle and Number have no icon of their own here and share "category".
  const std::pair<CategoryFieldType, const char*> icons[] = {
      {CategoryFieldType::LongText, "note"},    {CategoryFieldType::Money, "tag"},
      {CategoryFieldType::Date, "calendar"},    {CategoryFieldType::Identifier, "barcode"},
      {CategoryFieldType::Photos, "camera"},    {CategoryFieldType::Select, "category"},
      {CategoryFieldType::Toggle, "category"},  {CategoryFieldType::Number, "category"},
  };
  for (const auto& [type, icon] : icons) {
    EXPECT_EQ(categoryFieldFromSheet(std::nullopt, {.name = "x", .type = type}, {}).iconKey, icon);
  }
  EXPECT_EQ(categoryFieldFromSheet(std::nullopt, {.name = "Size"}, {"size"}).key, "size_2");
}

TEST(CategoryFieldSheet, AnEditedFieldKeepsWhatTheSheetDoesNotEdit) {
  const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
  const CategoryField warranty = *phones.field("warranty_months");
  const CategoryField renamed = categoryFieldFromSheet(
      warranty, {.name = "Guarantee", .placeholder = " 12 ", .type = CategoryFieldType::Number,
                 .group = CategoryFieldGroup::Details},
      {"warranty_months"});
  // The key stays although the name changed and the key is in the list of taken ones. Stored
  // values are filed under it, so neither "guarantee" nor "warranty_months_2" may replace it.
  EXPECT_EQ(renamed.key, "warranty_months");
  EXPECT_EQ(renamed.labelEn, "Guarantee");
  // The sheet edits the English label, so the French texts, the default and the upper bound come
  // from the field passed in.
  EXPECT_EQ(renamed.labelFr, "Garantie");
  EXPECT_EQ(renamed.suffixFr, "mois");
  EXPECT_EQ(renamed.defaultValue, "12");
  EXPECT_EQ(renamed.hintEn, "12");
  EXPECT_EQ(renamed.maxValue, 60);
  EXPECT_EQ(renamed.helpFr, warranty.helpFr);
  EXPECT_EQ(renamed.group, CategoryFieldGroup::Details);

  CategoryField battery = *phones.field("battery_health");
  battery.minValue = 50;
  // The bounds of a percent field are set again on each pass through the sheet: the 50 put in
  // above goes back to 0.
  EXPECT_EQ(categoryFieldFromSheet(battery, {.name = "B", .type = CategoryFieldType::Percent}, {}).minValue, 0);
  // Changing the type to text drops the options even though the sheet still hands them over, while
  // the icon stays that of the original field.
  const CategoryField storage = *phones.field("storage");
  const CategoryField asText = categoryFieldFromSheet(storage, {.name = "Storage", .type = CategoryFieldType::Text,
                                                                .options = storage.options},
                                                      {});
  EXPECT_TRUE(asText.options.empty());
  EXPECT_EQ(asText.iconKey, "memory");
}

// The input is a copy of a built-in template, yet the result is the store's own: not built in, and
// linked to its source through clonedFromId alone.
TEST(CategoryEditorSave, TheSavedTemplateHasEnglishTextsOnlyAndOrderZero) {
  const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
  CategoryEditorInput in{.id = "new-id", .name = "  Phones & Electronics (copie) ", .tagline = "   ",
                         .storeId = "s1", .iconKey = phones.iconKey, .colorValue = phones.colorValue,
                         .warrantyMonths = 18, .tracksUnits = true, .swapEligible = true, .fields = phones.fields,
                         .clonedFromId = phones.id};
  const CategoryTemplate saved = categoryTemplateFromEditor(in);
  EXPECT_EQ(saved.nameEn, "Phones & Electronics (copie)");
  // The tagline of three blanks is stored as none, and the French texts stay empty because the
  // editor has one name and one tagline.
  EXPECT_FALSE(saved.nameFr || saved.taglineEn || saved.taglineFr || saved.createdAt);
  EXPECT_EQ(saved.sortOrder, 0);
  // The 18 months come from the editor's input.
  EXPECT_EQ(saved.defaultWarrantyMonths, 18);
  EXPECT_EQ(saved.clonedFromId, "qiro.builtin.phones");
  EXPECT_EQ(saved.storeId, "s1");
  EXPECT_FALSE(saved.isBuiltIn);
  // Counts the fields of the built-in phones template, so adding a field there changes this number
  // too.
  EXPECT_EQ(saved.fields.size(), 21u);
}

// The query is trimmed and compared without regard to case, accented letters included: "  PHONE  "
// is found in the label "Fits PHONE", and "écrans" in "Écrans et batteries". French labels, option
// labels, ids and field keys are not searched. An empty query matches, so the full list shows
// before anything is typed.
TEST(CategoryPickerSearch, NamesTaglinesAndEnglishLabelsAreSearched) {
  CategoryTemplate t;
  t.nameEn = "Spare parts";
  t.nameFr = "Pièces";
  t.taglineFr = "Écrans et batteries";
  t.fields.push_back({.key = "phone_model", .labelEn = "Fits PHONE", .labelFr = "Compatible",
                      .options = {{"oem", "Original", "Origine", 0}}});
  t.id = "idonly";
  struct Case {
    const char* typed;
    bool matches;
  };
  const Case cases[] = {{"  PHONE  ", true}, {"spare", true},   {"pièces", true},      {"écrans", true},
                        {"compatible", false}, {"origin", false}, {"idonly", false},    {"", true},
                        {"phone_model", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(categoryMatchesQuery(t, categorySearchQuery(c.typed)), c.matches) << c.typed;
  }
}

// The second argument chooses French when true and English when false.
TEST(CategoryLabels, TypeAndGroupNamesInBothLanguages) {
  EXPECT_EQ(categoryFieldTypeLabel(CategoryFieldType::Select, false), "Pick one");
  EXPECT_EQ(categoryFieldTypeLabel(CategoryFieldType::Identifier, true), "Série / IMEI");
  EXPECT_EQ(categoryFieldGroupTitle(CategoryFieldGroup::Identity, true), "Identification");
  EXPECT_EQ(categoryFieldGroupTitle(CategoryFieldGroup::Provenance, false), "Provenance & warranty");
}

}  // namespace
}  // namespace qiro::test
