// The category form controller: seeds and initial values, the text of
// text-like fields, toggles, the readers' fallbacks, required fields, the
// IMEI check (only letters and a wrong length block) and the error marks.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>
#include <vector>

#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/handsets/core/inventory_fixture.h"

namespace qiro::test {
namespace {

// Returns a copy, so a test may change the fields without touching the built-in template.
CategoryTemplate phones() { return *builtInCategoryById(kPhonesCategoryId); }

// Keeps the order of the list, so a comparison checks the order of the fields and not just which
// ones are there.
std::vector<std::string> keysOf(const std::vector<CategoryField>& fields) {
  std::vector<std::string> keys;
  for (const auto& f : fields) keys.push_back(f.key);
  return keys;
}

// The four seeded values belong to optional fields, so completion starts at 0 of 5. Numbers typed
// as text are seeded as strings ("100", "12"), while the toggle is a real false.
TEST(CategoryIntake, APhoneFormStartsFromTheSeedsWithNothingRequiredDone) {
  CategoryIntakeController form(phones());
  EXPECT_EQ(form.values(),
            Json::parse(R"({"battery_health":"100","water_damage":false,"source":"new","warranty_months":"12"})"));
  EXPECT_EQ(form.completion(), 0.0);
  EXPECT_EQ(form.requiredTotal(), 5);
  QSignalSpy spy(&form, &CategoryIntakeController::changed);
  EXPECT_FALSE(form.markErrors());
  // The spy counts from its creation, so this is markErrors alone: one signal for the whole pass,
  // although five fields were marked.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(form.errorMarks(), (std::set<std::string>{"imei", "cond_screen", "cond_back", "cond_frame", "photos"}));
  EXPECT_EQ(keysOf(form.missingRequired()),
            (std::vector<std::string>{"imei", "cond_screen", "cond_back", "cond_frame", "photos"}));
}

// Initial values win over the seeds: "6" replaces the warranty's "12", and a null removes the
// seeded source. A key the template does not know, as "extra", is kept.
TEST(CategoryIntake, InitialValuesOverlayTheSeedsAndFillTheTexts) {
  CategoryIntakeController form(phones(), Json::parse(R"({"warranty_months":"6","extra":1,"source":null,
                                                          "model":5})"));
  EXPECT_EQ(form.textOf("warranty_months"), "6");
  EXPECT_EQ(form.textOf("model"), "5");  // a number shows by its text
  EXPECT_EQ(*form.valueOf("extra"), 1);
  EXPECT_EQ(form.valueOf("source"), nullptr);
  // A field answered by picking an option has no text, unlike the typed fields above.
  EXPECT_FALSE(form.hasText("cond_screen"));
}

TEST(CategoryIntake, TypingKeepsBlanksAndAnEmptyTextRemovesTheKey) {
  CategoryTemplate t;
  t.fields.push_back({.key = "name", .labelEn = "Name", .isRequired = true});
  CategoryIntakeController form(t);
  QSignalSpy spy(&form, &CategoryIntakeController::changed);
  form.setText("name", "   ");
  EXPECT_EQ(*form.valueOf("name"), "   ");
  // The blanks stay in the form so that typing is not disturbed, but they are left out of the
  // values handed on, and the field counts as missing.
  EXPECT_EQ(form.values(), Json::object());
  EXPECT_TRUE(form.isMissing(t.fields[0]));
  form.setValue("name", "Tecno");
  EXPECT_EQ(form.textOf("name"), "Tecno");
  EXPECT_EQ(spy.count(), 3);  // the typing, then the text and the value of setValue
  form.setValue("name", "");
  EXPECT_EQ(form.textOf("name"), "");
  // An empty text removes the key, so nullptr stands for "no answer" and no empty string is
  // stored.
  EXPECT_EQ(form.valueOf("name"), nullptr);
}

TEST(CategoryIntake, TogglesPickClearAddAndRemove) {
  CategoryIntakeController form(phones());
  form.toggleSingle("cond_screen", "scratched");
  EXPECT_EQ(*form.valueOf("cond_screen"), "scratched");
  // Picking the chosen option again clears it and removes the key.
  form.toggleSingle("cond_screen", "scratched");
  EXPECT_EQ(form.valueOf("cond_screen"), nullptr);
  // The second "box" takes out the first, which leaves just "cable".
  for (const char* option : {"box", "cable", "box"}) form.toggleMulti("accessories", option);
  EXPECT_EQ(form.listValueOf("accessories"), (std::vector<std::string>{"cable"}));
  form.toggleMulti("accessories", "cable");
  // Removing the last option removes the key too, instead of leaving an empty list.
  EXPECT_EQ(form.valueOf("accessories"), nullptr);
  form.setValue("accessories", "box");  // not a list: a toggle starts a new one
  form.toggleMulti("accessories", "case");
  EXPECT_EQ(*form.valueOf("accessories"), Json::parse(R"(["case"])"));
}

// The readers accept what was stored in another form: the string "true" counts as true, but only
// in lower case, and "87" reads as a number. What cannot be read gives false, or the caller's
// fallback, here -1.
TEST(CategoryIntake, ReadersFallBack) {
  CategoryIntakeController form(CategoryTemplate{});
  struct Case {
    const char* stored;
    bool asBool;
    double asDouble;
  };
  const Case cases[] = {
      {R"("TRUE")", false, -1}, {R"("true")", true, -1}, {"true", true, -1}, {R"("87")", false, 87},
      {"55.6", false, 55.6},    {R"("abc")", false, -1}, {"[1]", false, -1},
  };
  for (const Case& c : cases) {
    form.setValue("k", Json::parse(c.stored));
    EXPECT_EQ(form.boolValueOf("k"), c.asBool) << c.stored;
    EXPECT_EQ(form.doubleValueOf("k", -1), c.asDouble) << c.stored;
  }
  // The loop left [1] in place; read as a list of strings, its number becomes "1".
  EXPECT_TRUE(form.listValueOf("k").size() == 1 && form.listValueOf("k")[0] == "1");
}

// Two levels of complaint are kept apart: letters or a wrong length stop the form, while a wrong
// check digit merely makes the number suspect and lets it pass. Blanks and hyphens between the
// digits do not count.
TEST(CategoryIntake, OnlyLettersAndAWrongLengthBlockAnImei) {
  const std::string valid = imeiFrom("35693803564380");
  std::string badCheck = valid;
  // Picks a digit that is sure to differ from the right one.
  badCheck.back() = valid.back() == '0' ? '1' : '0';
  struct Case {
    std::string typed;
    bool passes;
    bool suspect;
  };
  const std::vector<Case> cases{
      {"35693803564380A", false, false},
      {"35693803564380", false, false},  // 14 digits
      {badCheck, true, true},
      {valid.substr(0, 5) + " " + valid.substr(5, 5) + "-" + valid.substr(10), true, false},
  };
  CategoryTemplate t = phones();
  // Makes the IMEI the one required field; otherwise the empty condition fields and photos would
  // make markErrors fail in each row.
  for (CategoryField& f : t.fields) f.isRequired = f.key == "imei";
  const CategoryField& imei = *t.field("imei");
  for (const Case& c : cases) {
    CategoryIntakeController form(t);
    form.setText("imei", c.typed);
    EXPECT_EQ(form.markErrors(), c.passes) << c.typed;
    EXPECT_EQ(form.showsError(imei), !c.passes) << c.typed;
    EXPECT_EQ(form.isSuspect(imei), c.suspect) << c.typed;
  }
  // After a failed check, typing a valid IMEI hides the error while the mark stays.
  CategoryIntakeController form(t);
  form.setText("imei", "123");
  EXPECT_FALSE(form.markErrors());
  form.setText("imei", valid);
  EXPECT_TRUE(form.errorMarks().contains("imei"));
  EXPECT_FALSE(form.showsError(imei));
  // An identifier not keyed "imei" is never checked.
  CategoryTemplate serial;
  serial.fields.push_back({.key = "serial", .labelEn = "S", .type = CategoryFieldType::Identifier});
  CategoryIntakeController serialForm(serial);
  serialForm.setText("serial", "ABC");
  EXPECT_TRUE(serialForm.markErrors());
}

TEST(CategoryIntake, CompletionCountsFilledRequiredFieldsAndTogglesClearMarks) {
  CategoryIntakeController form(phones());
  // Sets the marks first, so that the next step can show that a toggle removes the one of its own
  // field.
  ASSERT_FALSE(form.markErrors());
  form.toggleSingle("cond_screen", "perfect");
  EXPECT_FALSE(form.errorMarks().contains("cond_screen"));
  form.setValue("photos", Json::parse(R"({"damage":"/p.jpg"})"));  // any one slot fills the field
  form.setText("imei", "12");  // invalid still counts as filled
  // Three of the five required fields are filled: cond_screen, photos and imei.
  EXPECT_DOUBLE_EQ(form.completion(), 3.0 / 5.0);
  // An object without any slot is missing, although the key has a value.
  form.setValue("photos", Json::object());
  EXPECT_TRUE(form.isMissing(*form.categoryTemplate().field("photos")));

  CategoryTemplate plain;
  plain.fields.push_back({.key = "note", .labelEn = "Note"});
  CategoryIntakeController none(plain);
  // With no required field the form is complete, and no division by zero takes place.
  EXPECT_EQ(none.completion(), 1.0);
  EXPECT_TRUE(none.markErrors());
}

TEST(CategoryIntake, ValuesCrossToTheViewsAndBack) {
  CategoryIntakeController form(phones());
  form.setValueFrom("photos", QVariantMap{{"front", "/f.jpg"}});
  EXPECT_EQ(*form.valueOf("photos"), Json::parse(R"({"front":"/f.jpg"})"));
  form.setValueFrom("water_damage", true);
  EXPECT_EQ(*form.valueOf("water_damage"), true);
  // An invalid QVariant crosses over as "no value" and removes the key.
  form.setValueFrom("model", QVariant());
  EXPECT_EQ(form.valueOf("model"), nullptr);
  EXPECT_EQ(form.value("photos").toMap().value("front").toString(), "/f.jpg");
  form.setTextFrom("imei", "12A");
  // "12A" is too short as well, but the letters are reported before the length.
  EXPECT_EQ(form.imeiProblemFor("imei"), "notNumeric");
  // An empty string means there is no problem to show.
  EXPECT_EQ(form.imeiProblemFor("model"), "");
}

}  // namespace
}  // namespace qiro::test
