// Category templates: their JSON form (key order, omitted keys, defaults,
// truncation, a wrong type failing the whole read), seed values, groups,
// copies, and the five built-ins.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro::test {
namespace {

// Returns the keys in iteration order, so the comparisons below also pin the order in which toJson
// writes them. Json has to keep insertion order for this; a sorted object would put "clonedFromId"
// before "id".
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

// A failed read is recorded as a test failure, with the offending text, and a default template is
// returned so that the caller can carry on without dereferencing an error.
CategoryTemplate readTemplate(const char* text) {
  Result<CategoryTemplate> t = CategoryTemplate::fromJson(Json::parse(text));
  EXPECT_TRUE(t.has_value()) << text;
  return t ? *t : CategoryTemplate{};
}

TEST(CategoryTemplateJson, AnEmptyObjectReadsAsTheDefaults) {
  const CategoryTemplate t = readTemplate("{}");
  EXPECT_EQ(t.id, "");
  EXPECT_EQ(t.nameEn, "");
  EXPECT_EQ(t.iconKey, "category");
  EXPECT_EQ(t.colorValue, 0xFF6B7280);
  EXPECT_TRUE(t.fields.empty());
  EXPECT_EQ(t.defaultWarrantyMonths, 0);
  EXPECT_FALSE(t.isBuiltIn);
  EXPECT_FALSE(t.tracksUnits);
  EXPECT_FALSE(t.swapEligible);
  EXPECT_EQ(t.sortOrder, 0);
  EXPECT_FALSE(t.nameFr || t.storeId || t.taglineEn || t.taglineFr || t.clonedFromId || t.createdAt);
  // An explicit null is treated like a missing key and falls back to the default, instead of
  // counting as a wrong type.
  EXPECT_EQ(readTemplate(R"({"id":null,"iconKey":null,"colorValue":null})").iconKey, "category");
}

TEST(CategoryTemplateJson, ABareTemplateWritesExactlyTenKeysAndReadsBack) {
  CategoryTemplate t;
  t.id = "t1";
  t.nameEn = "Spare parts";
  t.sortOrder = 7;
  // createdAt is set on purpose: it is absent from the keys below and empty after reading back, so
  // the JSON form does not carry it.
  t.createdAt = TimePoint{};
  const Json json = t.toJson();
  // Unset optional values are left out, but false, zero and the empty field list are still
  // written. A reader can count on these ten keys.
  EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "nameEn", "iconKey", "colorValue", "isBuiltIn", "fields",
                                                    "defaultWarrantyMonths", "tracksUnits", "swapEligible",
                                                    "sortOrder"}));
  // Going through dumped text, and not the Json object itself, makes the read work on values as a
  // parser delivers them.
  const CategoryTemplate back = readTemplate(json.dump().c_str());
  EXPECT_EQ(back.toJson(), json);
  EXPECT_FALSE(back.createdAt);
}

TEST(CategoryTemplateJson, AFullTemplateKeepsItsKeyOrder) {
  // The built-in has no store and no source template. Setting both makes those optional keys
  // appear, which shows their place: storeId follows the names, and clonedFromId comes just before
  // sortOrder.
  CategoryTemplate t = *builtInCategoryById(kPhonesCategoryId);
  t.storeId = "s1";
  t.clonedFromId = "x";
  EXPECT_EQ(keysOf(t.toJson()),
            (std::vector<std::string>{"id", "nameEn", "nameFr", "storeId", "iconKey", "colorValue", "isBuiltIn",
                                      "fields", "defaultWarrantyMonths", "tracksUnits", "swapEligible", "taglineEn",
                                      "taglineFr", "clonedFromId", "sortOrder"}));
  const CategoryField& imei = t.fields.front();
  EXPECT_EQ(keysOf(imei.toJson()),
            (std::vector<std::string>{"key", "labelEn", "labelFr", "hintEn", "hintFr", "type", "group", "isRequired",
                                      "iconKey", "minValue", "maxValue", "helpEn", "helpFr"}));
  // This field complements the one above: it has a default and suffixes but no hints or help. It
  // is not required, and isRequired is missing from its keys because false is not written for a
  // field.
  const CategoryField& battery = *t.field("battery_health");
  EXPECT_EQ(keysOf(battery.toJson()),
            (std::vector<std::string>{"key", "labelEn", "labelFr", "type", "group", "defaultValue", "iconKey",
                                      "suffix", "suffixFr", "minValue", "maxValue"}));
  // The whole built-in survives a round trip.
  EXPECT_EQ(readTemplate(t.toJson().dump().c_str()).toJson(), t.toJson());
}

TEST(CategoryTemplateJson, OptionalFieldAndOptionKeysAreLeftOut) {
  // The type and group are written even at their defaults, unlike isRequired. For an option,
  // severity 0 is the default and is left out, while 2 is written.
  CategoryField text{.key = "k", .labelEn = "K"};
  EXPECT_EQ(text.toJson(), Json::parse(R"({"key":"k","labelEn":"K","type":"text","group":"details"})"));
  const CategoryFieldOption plain{"a", "A", std::nullopt, 0};
  EXPECT_EQ(plain.toJson(), Json::parse(R"({"value":"a","labelEn":"A"})"));
  const CategoryFieldOption worse{"b", "B", "Bé", 2};
  EXPECT_EQ(worse.toJson(), Json::parse(R"({"value":"b","labelEn":"B","labelFr":"Bé","severity":2})"));
}

TEST(CategoryTemplateJson, TypeAndGroupNamesFallBackCaseSensitively) {
  struct Case {
    const char* json;
    CategoryFieldType type;
    CategoryFieldGroup group;
  };
  // An unknown name is not an error. "Select" and "Media" differ from known names only by their
  // capital, yet they fall back to Text and Details just like "colour" and "misc".
  const Case cases[] = {
      {R"({"type":"multiSelect","group":"provenance"})", CategoryFieldType::MultiSelect,
       CategoryFieldGroup::Provenance},
      {R"({"type":"Select","group":"Media"})", CategoryFieldType::Text, CategoryFieldGroup::Details},
      {R"({"type":"colour","group":"misc"})", CategoryFieldType::Text, CategoryFieldGroup::Details},
      {R"({})", CategoryFieldType::Text, CategoryFieldGroup::Details},
      {R"({"type":"photos","group":"media"})", CategoryFieldType::Photos, CategoryFieldGroup::Media},
  };
  for (const Case& c : cases) {
    const Result<CategoryField> f = CategoryField::fromJson(Json::parse(c.json));
    ASSERT_TRUE(f.has_value()) << c.json;
    EXPECT_EQ(f->type, c.type) << c.json;
    EXPECT_EQ(f->group, c.group) << c.json;
  }
  // toText gives the name with its enum type in front, so it cannot be used for the JSON form,
  // which holds the bare "multiSelect".
  EXPECT_EQ(toText(CategoryFieldType::MultiSelect), "CategoryFieldType.multiSelect");
  EXPECT_EQ(toText(CategoryFieldGroup::Media), "CategoryFieldGroup.media");
}

TEST(CategoryTemplateJson, NumbersTruncateAndLooseElementsAreSkipped) {
  // Fractions are cut toward zero, not rounded: 11.9 gives 11, 99.99 gives 99 and -2.5 gives -2.
  // The text among the fields and the 3 among the options are not objects and are skipped without
  // failing the read.
  const CategoryTemplate t = readTemplate(
      R"({"colorValue":4285231744.0,"defaultWarrantyMonths":11.9,"sortOrder":-2.5,
          "fields":["text",{"key":"a","minValue":1.7,"maxValue":99.99,
                            "options":[3,{"value":"x"},{"value":"y","severity":2.8}]}]})");
  // This value is above the largest signed 32-bit integer, 2147483647, so the colour needs a wider
  // type.
  EXPECT_EQ(t.colorValue, 4285231744);
  EXPECT_EQ(t.defaultWarrantyMonths, 11);
  EXPECT_EQ(t.sortOrder, -2);
  ASSERT_EQ(t.fields.size(), 1u);
  EXPECT_EQ(t.fields[0].minValue, 1);
  EXPECT_EQ(t.fields[0].maxValue, 99);
  ASSERT_EQ(t.fields[0].options.size(), 2u);
  EXPECT_EQ(t.fields[0].options[0].labelEn, "x");  // the value stands in for a missing label
  EXPECT_EQ(t.fields[0].options[1].severity, 2);
}

TEST(CategoryTemplateJson, AValueOfTheWrongTypeFailsTheWholeRead) {
  // No value is converted: "3" is not accepted as a number, nor "true" as a boolean, nor 12 as a
  // text default. One bad severity deep inside an option rejects the whole template. A list may
  // hold stray elements, but the list itself must be an array.
  const char* cases[] = {
      R"({"id":5})",
      R"({"nameEn":true})",
      R"({"isBuiltIn":"true"})",
      R"({"colorValue":"0xFF000000"})",
      R"({"fields":{"key":"a"}})",
      R"({"fields":[{"key":"a","defaultValue":12}]})",
      R"({"fields":[{"key":"a","isRequired":"yes"}]})",
      R"({"fields":[{"key":"a","options":[{"value":"x","severity":"2"}]}]})",
      R"({"fields":[{"key":"a","options":"x,y"}]})",
      R"({"sortOrder":"3"})",
  };
  for (const char* text : cases) {
    const Result<CategoryTemplate> t = CategoryTemplate::fromJson(Json::parse(text));
    ASSERT_FALSE(t.has_value()) << text;
    EXPECT_EQ(t.error().kind, ErrorKind::InvalidInput) << text;
  }
  // The root has to be an object; an empty array is not taken as an empty template.
  EXPECT_FALSE(CategoryTemplate::fromJson(Json::array()).has_value());
}

TEST(CategoryTemplateJson, OptionsAreEqualByValueAlone) {
  const CategoryFieldOption a{"perfect", "Perfect", "Parfait", 0};
  const CategoryFieldOption b{"perfect", "Like new", std::nullopt, 3};
  EXPECT_EQ(a, b);
  // Equal options must have equal hashes, or hashed containers would keep both. The hash therefore
  // has to ignore labels and severity, just as the comparison does.
  EXPECT_EQ(std::hash<CategoryFieldOption>{}(a), std::hash<CategoryFieldOption>{}(b));
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_NE(a, (CategoryFieldOption{"scratched", "Perfect", "Parfait", 0}));
}

TEST(CategoryTemplateSeed, DefaultsBecomeTypedFirstValues) {
  struct Case {
    const char* name;
    CategoryFieldType type;
    const char* defaultValue;
    const char* seeded;  // JSON, or null for nothing seeded
  };
  // List defaults are split at commas and empty parts are dropped, so "front," gives one entry,
  // but parts are not trimmed: " charger" keeps its space. A toggle is true for exactly "true" and
  // false for the other words here. A percent stays text, so "100" is not seeded as a number.
  const Case cases[] = {
      {"multiSelect with a double comma", CategoryFieldType::MultiSelect, "box,,charger", R"(["box","charger"])"},
      {"multiSelect keeps blanks", CategoryFieldType::MultiSelect, "box, charger", R"(["box"," charger"])"},
      {"photos split too", CategoryFieldType::Photos, "front,", R"(["front"])"},
      {"toggle true", CategoryFieldType::Toggle, "true", "true"},
      {"toggle false", CategoryFieldType::Toggle, "false", "false"},
      {"toggle other word", CategoryFieldType::Toggle, "yes", "false"},
      {"toggle capital", CategoryFieldType::Toggle, "True", "false"},
      {"percent as text", CategoryFieldType::Percent, "100", R"("100")"},
      {"empty default", CategoryFieldType::Text, "", nullptr},
  };
  for (const Case& c : cases) {
    CategoryTemplate t;
    t.fields.push_back({.key = "k", .labelEn = "K", .type = c.type, .defaultValue = c.defaultValue});
    const Json seeded = t.seedValues();
    if (c.seeded) {
      EXPECT_EQ(seeded, Json::object({{"k", Json::parse(c.seeded)}})) << c.name;
    } else {
      // An empty default adds no key at all, not a key with an empty value, so the seeded object
      // stays empty.
      EXPECT_EQ(seeded, Json::object()) << c.name;
    }
  }
  // When two fields share a key, the later one overwrites the earlier, and the object still has
  // one entry.
  CategoryTemplate twice;
  twice.fields.push_back({.key = "k", .labelEn = "A", .defaultValue = "first"});
  twice.fields.push_back({.key = "k", .labelEn = "B", .defaultValue = "second"});
  EXPECT_EQ(twice.seedValues(), Json::parse(R"({"k":"second"})"));
}

TEST(CategoryTemplateViews, GroupsFollowTheFixedOrder) {
  CategoryTemplate t;
  EXPECT_TRUE(t.activeGroups().empty());
  EXPECT_FALSE(t.hasExtendedIntake());
  // Media is added first and twice. The groups still come out with Identity ahead of it, and Media
  // appears once. Within a group, fieldsIn keeps the order of the field list, so "p" stays before
  // "q".
  t.fields.push_back({.key = "p", .labelEn = "P", .group = CategoryFieldGroup::Media});
  t.fields.push_back({.key = "i", .labelEn = "I", .group = CategoryFieldGroup::Identity});
  t.fields.push_back({.key = "q", .labelEn = "Q", .group = CategoryFieldGroup::Media});
  EXPECT_EQ(t.activeGroups(), (std::vector{CategoryFieldGroup::Identity, CategoryFieldGroup::Media}));
  EXPECT_TRUE(t.hasExtendedIntake());
  const auto media = t.fieldsIn(CategoryFieldGroup::Media);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0].key, "p");
  EXPECT_EQ(media[1].key, "q");
}

TEST(CategoryTemplateViews, ACopyOfABuiltInIsCustomWithTheSameFields) {
  const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
  // Values not named in the overrides come from the source, as both names show. isBuiltIn is the
  // exception: it is not named here, yet the copy has it false.
  const CategoryTemplate copy = phones.copyWith({.id = "n1", .storeId = "s1", .sortOrder = 9});
  EXPECT_FALSE(copy.isBuiltIn);
  EXPECT_EQ(copy.id, "n1");
  EXPECT_EQ(copy.storeId, "s1");
  EXPECT_EQ(copy.sortOrder, 9);
  EXPECT_EQ(copy.nameEn, phones.nameEn);
  EXPECT_EQ(copy.nameFr, phones.nameFr);
  // Comparing the JSON covers whatever toJson writes for the fields, including their order,
  // without needing an equality operator on CategoryField.
  Json a = copy.toJson()["fields"];
  EXPECT_EQ(a, phones.toJson()["fields"]);
}

TEST(BuiltInCategories, FiveTemplatesInTheirFixedOrder) {
  struct Row {
    std::string_view id;
    const char* nameEn;
    const char* icon;
    std::int64_t color;
    bool tracks;
    bool swaps;
    std::int64_t warranty;
    std::size_t fields;
    std::vector<CategoryFieldGroup> groups;
  };
  using G = CategoryFieldGroup;
  // The groups column follows the fixed display order, not the order of the enum names. The
  // computers row shows that Details comes between Identity and Physical, which the phones row
  // alone would not reveal.
  const Row rows[] = {
      {kPhonesCategoryId, "Phones & Electronics", "phone", 0xFF3B82F6, true, true, 12, 21,
       {G::Identity, G::Physical, G::Functional, G::Provenance, G::Media}},
      {kAccessoriesCategoryId, "Phone accessories", "headphones", 0xFF8B5CF6, false, false, 0, 3,
       {G::Identity, G::Details}},
      {kComputersCategoryId, "Laptops & computers", "laptop", 0xFF0F3460, true, false, 12, 6,
       {G::Identity, G::Details, G::Physical}},
      {kGroceriesCategoryId, "Groceries & food", "grocery", 0xFF10B981, false, false, 0, 2, {G::Identity, G::Details}},
      {kFashionCategoryId, "Clothing & shoes", "fashion", 0xFFE94560, false, false, 0, 3, {G::Identity, G::Details}},
  };
  const auto all = builtInCategories();
  // This has to stop the test on a mismatch, because the loop uses the same index into rows, which
  // holds five entries.
  ASSERT_EQ(all.size(), 5u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const CategoryTemplate& t = all[i];
    const Row& r = rows[i];
    EXPECT_EQ(t.id, r.id);
    EXPECT_EQ(t.nameEn, r.nameEn);
    EXPECT_EQ(t.iconKey, r.icon);
    EXPECT_EQ(t.colorValue, r.color);
    EXPECT_EQ(t.tracksUnits, r.tracks) << t.id;
    EXPECT_EQ(t.swapEligible, r.swaps) << t.id;
    EXPECT_EQ(t.defaultWarrantyMonths, r.warranty) << t.id;
    EXPECT_EQ(t.fields.size(), r.fields) << t.id;
    EXPECT_EQ(t.activeGroups(), r.groups) << t.id;
    // The sort order repeats the position in the catalogue, 0 to 4, so moving a template means
    // changing both.
    EXPECT_EQ(t.sortOrder, static_cast<std::int64_t>(i));
    EXPECT_TRUE(t.isBuiltIn);
    EXPECT_FALSE(t.storeId || t.clonedFromId || t.createdAt);
    for (const CategoryField& f : t.fields) EXPECT_TRUE(f.labelFr.has_value()) << f.key;
  }
  // The same values every time.
  EXPECT_EQ(builtInCategories().data(), all.data());
}

TEST(BuiltInCategories, LookupIsExact) {
  EXPECT_EQ(builtInCategoryById("qiro.builtin.phones")->nameFr, "Téléphones et électronique");
  // The lookup needs the full id in its exact case; anything else gives an empty result, not a
  // default template.
  for (const char* id : {"Qiro.builtin.phones", "phones", ""}) EXPECT_FALSE(builtInCategoryById(id)) << id;
}

TEST(BuiltInCategories, SeedsRequiredFieldsAndSeverities) {
  // Only fields with a default appear, so the required imei is absent. Warranty months are seeded
  // as text, while the toggle water_damage becomes a real boolean, and false is seeded like any
  // other value.
  EXPECT_EQ(builtInCategoryById(kPhonesCategoryId)->seedValues(),
            Json::parse(R"({"battery_health":"100","water_damage":false,"source":"new","warranty_months":"12"})"));
  EXPECT_EQ(builtInCategoryById(kAccessoriesCategoryId)->seedValues(), Json::parse(R"({"warranty_months":"0"})"));
  EXPECT_EQ(builtInCategoryById(kComputersCategoryId)->seedValues(), Json::parse(R"({"warranty_months":"12"})"));
  EXPECT_EQ(builtInCategoryById(kGroceriesCategoryId)->seedValues(), Json::object());

  // Both lists are filled in catalogue order, then field order. Comparing whole vectors therefore
  // catches an added, removed or moved entry, not just a missing one.
  std::vector<std::string> required;
  std::vector<std::string> severe;
  for (const CategoryTemplate& t : builtInCategories()) {
    for (const CategoryField& f : t.fields) {
      if (f.isRequired) required.push_back(t.id + ":" + f.key);
      for (const CategoryFieldOption& o : f.options) {
        if (o.severity > 3) severe.push_back(f.key + "=" + o.value);
      }
    }
  }
  EXPECT_EQ(required, (std::vector<std::string>{"qiro.builtin.phones:imei", "qiro.builtin.phones:cond_screen",
                                                "qiro.builtin.phones:cond_back", "qiro.builtin.phones:cond_frame",
                                                "qiro.builtin.phones:photos"}));
  EXPECT_EQ(severe, (std::vector<std::string>{"activation_lock=locked"}));
  // The repair history hints end with the one ellipsis character.
  const std::optional<CategoryTemplate> phones = builtInCategoryById(kPhonesCategoryId);
  ASSERT_TRUE(phones);
  const CategoryField& repair = *phones->field("repair_history");
  EXPECT_TRUE(repair.hintEn->ends_with("swapped\u2026"));
  EXPECT_TRUE(repair.hintFr->ends_with("changée\u2026"));
}

}  // namespace
}  // namespace qiro::test
