// The category manager, editor and field sheet states over a real database:
// the store they work in, opening, duplicating and deleting rows, the
// editor's save (English texts only, order 0, the answer true) and the field
// sheet's answers and key collisions.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/router/recording_navigator.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "core/storage/secure/memory_secure_store.h"
#include "core/storage/secure/secure_storage_service.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_editor_state.h"
#include "features/categories/presentation/categories/category_field_sheet_state.h"
#include "features/categories/presentation/categories/category_manager_state.h"
#include "features/categories/presentation/categories/category_picker_state.h"

namespace qiro::test {
namespace {

using testing::RecordingNavigator;

// Members are built in declaration order and destroyed in reverse. scopedNav holds a reference to
// nav, so nav has to be declared before it and outlives it.
class CategoryScreensTest : public StoreDataTest {
 protected:
  // The store id goes into secure storage before each test body. With no stores service supplied
  // below, this is where the manager finds "s1" when it loads.
  void SetUp() override { await(secure.write(std::string(SecureStorageService::kCurrentStoreId), "s1")); }
  CategoryScreenServices services() { return {.templates = &templates, .stores = nullptr, .storage = &secure}; }
  CategoryTemplate custom(const std::string& id) {
    CategoryTemplate t;
    t.id = id;
    t.nameEn = "Spare parts";
    t.storeId = "s1";
    return t;
  }

  // The second argument is a callback that does nothing here, so a save or delete has no effect
  // outside the database.
  CategoryTemplateRepository templates{db(), [] {}};
  SecureStorageService secure{std::make_shared<MemorySecureStore>()};
  RecordingNavigator nav;
  ScopedService<Navigator> scopedNav{nav};
};

TEST(CategoryRights, OnlyTheRightToManageInventoryOrNoStoreOpensTheScreens) {
  struct Case {
    const char* name;
    std::optional<std::string> role;
    const char* settings;  // JSON or null
    bool allowed;
  };
  // The owner passes without any settings. An employee needs can_manage_inventory as a JSON
  // boolean: the text "true" does not count, and neither does a different right such as can_sell.
  const Case cases[] = {
      {"owner", std::string("owner"), nullptr, true},
      {"salesperson without the right", std::string("employee"), R"({"can_sell":true})", false},
      {"salesperson with the right", std::string("employee"), R"({"can_manage_inventory":true})", true},
      {"right written as text", std::string("employee"), R"({"can_manage_inventory":"true"})", false},
      {"no role", std::nullopt, nullptr, false},
  };
  for (const Case& c : cases) {
    StoreModel::Fields fields;
    fields.id = "s1";
    fields.name = "Boutique Akwa";
    fields.role = c.role;
    if (c.settings) fields.employeeSettings = Json::parse(c.settings);
    EXPECT_EQ(mayManageCategories(std::optional<StoreModel>(StoreModel(fields))), c.allowed) << c.name;
  }
  // Having no store at all is allowed, unlike the "no role" case above, where a store exists but
  // gives the user no role in it.
  EXPECT_TRUE(mayManageCategories(std::optional<StoreModel>()));
}

TEST_F(CategoryScreensTest, TheManagerListsTheRememberedStoresCategoriesWithTheirUse) {
  ASSERT_TRUE(await(templates.save(custom("t1"))).has_value());
  // Two products point at the custom category and one at a built-in, which gives the counts 2 and
  // 1 in the subtitles below. The rows go in before load(), which gathers the figures.
  exec("INSERT INTO product_attributes (product_id, store_id, category_id, attributes_json, updated_at) VALUES "
       "('p1', 's1', 't1', '{}', 0), ('p2', 's1', 't1', '{}', 0), ('p3', 's1', 'qiro.builtin.phones', '{}', 0)");
  CategoryManagerState manager(services());
  EXPECT_TRUE(manager.loading());
  await(manager.load());
  EXPECT_FALSE(manager.loading());
  EXPECT_EQ(manager.storeId(), "s1");
  ASSERT_EQ(manager.customRows().size(), 1);
  ASSERT_EQ(manager.builtInRows().size(), 5);
  const QVariantMap own = manager.customRows().front().toMap();
  EXPECT_EQ(own.value("subtitle").toString(), "0 fields  \u00B7  2 products already use it");
  const QVariantMap phones = manager.builtInRows().front().toMap();
  EXPECT_EQ(phones.value("subtitle").toString(), "IMEI, condition checklist, warranty  \u00B7  1 products already use it");
  // Switching language rewords the rows already loaded; no second load() is awaited. The product
  // count of 2 survives the switch.
  manager.setFrench(true);
  EXPECT_EQ(manager.builtInRows().front().toMap().value("name").toString(), "Téléphones et électronique");
  EXPECT_EQ(manager.customRows().front().toMap().value("subtitle").toString(),
            "0 champs  \u00B7  2 produits l'utilisent déjà");
}

TEST_F(CategoryScreensTest, WithoutAStoreTheManagerListsNothing) {
  // Neither a stores service nor secure storage is passed, so no store id can be found. Even the
  // built-in rows are then held back, and openEditor returns without navigating.
  CategoryManagerState manager({.templates = &templates});
  await(manager.load());
  EXPECT_FALSE(manager.loading());
  EXPECT_TRUE(manager.builtInRows().isEmpty());
  detach(manager.openEditor(std::nullopt));
  EXPECT_TRUE(nav.calls().empty());
}

TEST_F(CategoryScreensTest, ABuiltInRowOpensAnUnsavedCopyAndASaveReloads) {
  CategoryManagerState manager(services());
  await(manager.load());
  // openRow waits for the editor's answer, which arrives only when the save further down pops. It
  // is therefore detached: awaiting it here would hold the test before the editor is ever driven.
  detach(manager.openRow(std::string(kPhonesCategoryId)));
  ASSERT_EQ(nav.calls().size(), 1u);
  EXPECT_EQ(nav.calls().back().location, "/categories/edit");
  const QVariantMap extra = nav.calls().back().value.toMap();
  EXPECT_EQ(extra.value("storeId").toString(), "s1");
  const CategoryTemplate copy = extra.value("template").value<CategoryTemplate>();
  EXPECT_EQ(copy.nameEn, "Phones & Electronics (copy)");
  EXPECT_EQ(copy.clonedFromId, "qiro.builtin.phones");
  // Opening a built-in writes nothing. The copy exists just in the navigation value until the
  // editor saves it, so backing out leaves no row behind.
  EXPECT_EQ(count("category_templates"), 0);

  // The editor on that copy: a rename, a new "Pick one" field dragged to the top, then the save.
  CategoryEditorState editor(services());
  // The editor gets the very map the manager pushed, which checks that the two agree on its keys.
  // isNew() is false because a template came with it, although that template has no row yet.
  editor.open(extra);
  EXPECT_FALSE(editor.isNew());
  EXPECT_EQ(editor.warrantyMonths(), 12);
  editor.setName("  Used phones ");
  CategoryFieldSheetState sheet;
  // Index -1 stands for a field that is not in the list yet. keysBesides(-1) therefore leaves out
  // no existing key, and commitTo with -1 appends.
  sheet.open(std::nullopt, editor.keysBesides(-1));
  sheet.setName("Grade");
  sheet.setType("select");
  sheet.addChoice("A");
  sheet.addChoice("B");
  ASSERT_TRUE(sheet.commitTo(&editor, -1));
  // The phones template has 21 fields, so the appended one sits at index 21 and moves to index 0.
  editor.moveField(static_cast<int>(editor.fields().size()) - 1, 0);
  EXPECT_EQ(editor.fields().front().key, "grade");
  // The spy has to be connected before save() runs, since it records only signals emitted after
  // its creation.
  QSignalSpy saved(&editor, &CategoryEditorState::saved);
  EXPECT_TRUE(await(editor.save()));
  EXPECT_EQ(saved.count(), 1);
  EXPECT_EQ(nav.calls().back().kind, RecordingNavigator::Kind::pop);
  EXPECT_EQ(nav.calls().back().value, QVariant(true));
  // The name is stored trimmed. The French name inherited from the built-in is gone, and IFNULL
  // turns that null into "-" so that the joined text does not become null as a whole.
  EXPECT_EQ(cell("SELECT name_en || '/' || IFNULL(name_fr, '-') || '/' || sort_order FROM category_templates"),
            "Used phones/-/0");
  // The manager reloaded after the editor's true.
  EXPECT_EQ(manager.customRows().size(), 1);
  EXPECT_EQ(manager.customRows().front().toMap().value("name").toString(), "Used phones");

  // The id is read back from the row because the test never chose one for the copy. After the
  // removal the local row is gone, so the queue entry is what carries the deletion to sync.
  await(manager.remove(manager.customRows().front().toMap().value("id").toString().toStdString()));
  EXPECT_EQ(count("category_templates"), 0);
  EXPECT_TRUE(manager.customRows().isEmpty());
  EXPECT_EQ(cell("SELECT operation FROM sync_queue WHERE entity_type = 'category_template'"), "delete");
}

TEST_F(CategoryScreensTest, TheEditorRefusesABlankNameAndKeepsAnUnlistedWarranty) {
  // The French name and the order 7 are set so that the save can be seen to drop them, while the
  // 18 months must come through open() and save() unchanged.
  CategoryTemplate t = custom("t1");
  t.defaultWarrantyMonths = 18;
  t.nameFr = "Pièces";
  t.sortOrder = 7;
  CategoryEditorState editor(services());
  editor.open("s1", t);
  // A name of spaces counts as missing. The refused save raises the error, and the next setName
  // clears it without waiting for another save.
  editor.setName("   ");
  EXPECT_FALSE(await(editor.save()));
  EXPECT_TRUE(editor.nameError());
  editor.setName("Parts");
  EXPECT_FALSE(editor.nameError());
  EXPECT_TRUE(await(editor.save()));
  const auto stored = await(templates.byId("s1", std::string("t1")));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->defaultWarrantyMonths, 18);
  EXPECT_FALSE(stored->nameFr);
  EXPECT_EQ(stored->sortOrder, 0);

  // Without a store the save fails and the button works again.
  CategoryEditorState storeless(services());
  storeless.open("", std::nullopt);
  storeless.setName("X");
  EXPECT_FALSE(await(storeless.save()));
  EXPECT_FALSE(storeless.saving());
}

TEST_F(CategoryScreensTest, TheFieldSheetAnswersOnlyCompleteFieldsWithFreeKeys) {
  CategoryFieldSheetState sheet;
  sheet.open(std::nullopt, {"size"});
  sheet.setType("select");
  // Both problems are reported by one attempt: the name is missing and a select field has no
  // choices yet.
  EXPECT_FALSE(sheet.save());
  EXPECT_TRUE(sheet.nameError());
  EXPECT_TRUE(sheet.choicesError());
  // The label is trimmed but keeps its case, while the value is lowercased. "  Good " gives label
  // "Good" and value "good", so the later "good" collides and gets the value "good_2". The blank
  // entry is ignored, leaving two choices.
  sheet.addChoice("  Good ");
  EXPECT_FALSE(sheet.choicesError());
  sheet.addChoice("good");
  sheet.addChoice("   ");
  ASSERT_EQ(sheet.choices().size(), 2u);
  EXPECT_EQ(sheet.choices()[0].value, "good");
  EXPECT_EQ(sheet.choices()[0].labelEn, "Good");
  EXPECT_EQ(sheet.choices()[1].value, "good_2");
  // "Size" becomes the key "size", which open() was told is taken, so the answer is "size_2".
  sheet.setName("Size");
  const auto field = sheet.save();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->key, "size_2");
  EXPECT_EQ(field->options.size(), 2u);

  // A choice type changed to text loses its choices.
  sheet.open(*builtInCategoryById(kPhonesCategoryId)->field("storage"), {});
  sheet.setType("text");
  // An edited field keeps the key it came with, so product values stored under "storage" still
  // match it after the type changes.
  const auto asText = sheet.save();
  ASSERT_TRUE(asText);
  EXPECT_EQ(asText->key, "storage");
  EXPECT_TRUE(asText->options.empty());
}

}  // namespace
}  // namespace qiro::test

namespace qiro::test {
namespace {

std::vector<CategoryTemplate> offeredTemplates(int customCount) {
  // begin() and end() come from two separate calls. That works because both calls view the same
  // storage, which the built-in tests check through data().
  std::vector<CategoryTemplate> all(builtInCategories().begin(), builtInCategories().end());
  for (int i = 0; i < customCount; ++i) {
    CategoryTemplate t;
    t.id = "own" + std::to_string(i);
    t.nameEn = "Spare parts " + std::to_string(i);
    all.push_back(t);
  }
  return all;
}

TEST(CategoryPicker, SearchShowsAboveFiveAndSplitsTheSections) {
  CategoryPickerState picker;
  // The five built-ins alone stay at the limit, so there is no search box. One custom template
  // makes six and brings it up.
  picker.open(std::nullopt, offeredTemplates(0));
  EXPECT_FALSE(picker.showsSearch());
  EXPECT_TRUE(picker.noCategorySelected());
  picker.open(builtInCategoryById(kFashionCategoryId), offeredTemplates(1));
  EXPECT_TRUE(picker.showsSearch());
  EXPECT_FALSE(picker.noCategorySelected());
  // Counting the selected rows proves that exactly one is marked; the check on the last row then
  // proves it is the fashion one.
  int selected = 0;
  for (const QVariant& row : picker.builtInRows()) selected += row.toMap().value("selected").toBool() ? 1 : 0;
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(picker.builtInRows().back().toMap().value("selected").toBool());

  // The query is trimmed and matched without regard to case, so it finds "Spare parts 0". The "no
  // category" row is hidden while a search is active.
  picker.setQuery("  SPARE ");
  EXPECT_FALSE(picker.showsNoCategory());
  EXPECT_TRUE(picker.builtInRows().isEmpty());
  EXPECT_EQ(picker.ownRows().size(), 1);
  picker.setQuery("Écran");  // a French field label only: not searched
  EXPECT_TRUE(picker.nothingMatches());
  // No built-in has "imei" in its name, so this match shows that the search reaches beyond names.
  picker.setQuery("imei");
  EXPECT_EQ(picker.builtInRows().size(), 1);
  EXPECT_TRUE(picker.ownRows().isEmpty());

  picker.manage();
  ASSERT_TRUE(picker.answer());
  EXPECT_TRUE(picker.answer()->manage);
  EXPECT_FALSE(picker.answer()->templ);
  // A later answer replaces the earlier one entirely: picking a template clears the manage flag.
  // pickNone() still leaves an answer, one with neither a template nor the flag, so it can be told
  // apart from no answer.
  picker.pick("own0");
  EXPECT_EQ(picker.answer()->templ->id, "own0");
  EXPECT_FALSE(picker.answer()->manage);
  picker.pickNone();
  EXPECT_FALSE(picker.answer()->templ || picker.answer()->manage);
}

}  // namespace
}  // namespace qiro::test
