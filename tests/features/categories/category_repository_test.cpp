// The category template and product attribute repositories on a real
// database: the built-ins first, the store's rows read with the row's id and
// order winning, unreadable rows skipped, the per-store cache, the refusals
// that write nothing, clones, deletes and the queue entries with their sync
// requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"

namespace qiro::test {
namespace {

// Sets up rows and reads tables directly, beside the two repositories under test. Rows written by
// storeRow or exec go past the repository: they queue nothing and do not drop its cache, so a test
// has to call invalidate to see them once the list was read.
class CategoryRepositoryTest : public StoreDataTest {
 protected:
  void storeRow(const std::string& id, const std::string& store, const std::string& json, std::int64_t sortOrder,
                std::int64_t updatedAt) {
    // The name_en column gets the fixed text 'n', so any other name in a result must have come
    // from template_json.
    exec("INSERT INTO category_templates (id, store_id, name_en, template_json, sort_order, created_at, updated_at) "
         "VALUES (?, ?, 'n', ?, ?, 0, ?)",
         SqlArgs{id, store, json, static_cast<long long>(sortOrder), static_cast<long long>(updatedAt)});
  }
  std::vector<std::string> idsOf(const CategoryTemplateList& list) {
    std::vector<std::string> ids;
    for (const auto& t : *list) ids.push_back(t.id);
    return ids;
  }
  std::vector<std::string> builtInIds() {
    std::vector<std::string> ids;
    for (const auto& t : builtInCategories()) ids.push_back(t.id);
    return ids;
  }
  std::vector<std::string> queue() {
    // Joins a queue row into one text, so a single comparison covers all its columns. In SQL a
    // NULL in any of them makes the whole text NULL.
    return column("SELECT id || ' ' || entity_type || ' ' || operation || ' ' || local_id || ' ' || payload || ' ' || "
                  "status FROM sync_queue ORDER BY id");
  }
  // A minimal valid template of a store. Its sort order is left alone, so a test that depends on
  // the order sets it.
  CategoryTemplate custom(const std::string& id, const std::string& store = "s1") {
    CategoryTemplate t;
    t.id = id;
    t.nameEn = "Spare parts";
    t.storeId = store;
    t.fields.push_back({.key = "part", .labelEn = "Part", .group = CategoryFieldGroup::Identity});
    return t;
  }

  // Shared by both repositories, so it counts their requests together. Declared ahead of them, it
  // is initialised before their callbacks can refer to it.
  int syncRequests = 0;
  CategoryTemplateRepository templates{db(), [this] { ++syncRequests; }};
  ProductAttributesRepository attributes{db(), [this] { ++syncRequests; }};
};

// Comparing the pointers and not the contents proves that the same list was handed out and nothing
// was read again.
TEST_F(CategoryRepositoryTest, AStoreWithoutRowsListsTheBuiltInsFromTheCache) {
  const CategoryTemplateList first = await(templates.all("s1"));
  EXPECT_EQ(idsOf(first), builtInIds());
  storeRow("late", "s1", R"({"nameEn":"Late"})", 0, 1);  // not seen until the cache is dropped
  // Every later read is answered from the cache, not only the next one.
  for (int read = 0; read < 3; ++read) EXPECT_EQ(await(templates.all("s1")).get(), first.get()) << read;
  templates.invalidate("s1");
  // The five built-ins and the row that was waiting.
  EXPECT_EQ(await(templates.all("s1"))->size(), 6u);
}

// The row's columns win over its JSON: the id is row-id and not json-id, the order 42 and not 3,
// and the store is s1 in spite of "other". The isBuiltIn flag in the JSON is ignored, so a stored
// row cannot pass for a built-in template. The name still comes from the JSON.
TEST_F(CategoryRepositoryTest, StoredRowsFollowTheRowAndTheAskedStore) {
  storeRow("row-id", "s1", R"({"id":"json-id","nameEn":"Parts","storeId":"other","isBuiltIn":true,"sortOrder":3})",
           42, 1);
  const CategoryTemplateList list = await(templates.all("s1"));
  ASSERT_EQ(list->size(), 6u);
  const CategoryTemplate& t = list->back();
  EXPECT_EQ(t.id, "row-id");
  EXPECT_EQ(t.storeId, "s1");
  EXPECT_FALSE(t.isBuiltIn);
  EXPECT_EQ(t.sortOrder, 42);
  EXPECT_EQ(t.nameEn, "Parts");
}

// The built-ins come first, then the rows by rising sort order: five (5), newer and older (both
// 50), hundred (100). On a tie the later updated_at leads, so 9 comes before 1.
TEST_F(CategoryRepositoryTest, RowsListBySortOrderThenNewestAndUnreadableOnesAreLeftOut) {
  storeRow("hundred", "s1", R"({"nameEn":"A"})", 100, 5);
  storeRow("five", "s1", R"({"nameEn":"B"})", 5, 1);
  storeRow("older", "s1", R"({"nameEn":"C"})", 50, 1);
  storeRow("newer", "s1", R"({"nameEn":"D"})", 50, 9);
  // These four have order 1 and would be first if they were read. Each is skipped by itself, and
  // the readable rows still list.
  storeRow("null", "s1", "null", 1, 1);
  storeRow("array", "s1", "[1,2]", 1, 1);
  storeRow("broken", "s1", "{not json", 1, 1);
  storeRow("wrong-type", "s1", R"({"nameEn":7})", 1, 1);
  storeRow("elsewhere", "s2", R"({"nameEn":"E"})", 1, 1);
  // Inserted by hand because storeRow accepts nothing but a number for the order, and here a text
  // is wanted.
  exec("INSERT INTO category_templates (id, store_id, name_en, template_json, sort_order, created_at, updated_at) "
       "VALUES ('bad-order', 's1', 'n', '{}', 'abc', 0, 0)");
  std::vector<std::string> expected = builtInIds();
  for (const char* id : {"five", "newer", "older", "hundred"}) expected.push_back(id);
  EXPECT_EQ(idsOf(await(templates.all("s1"))), expected);
}

TEST_F(CategoryRepositoryTest, ByIdFindsBuiltInsWithoutTheDatabase) {
  storeRow("broken", "s1", "{not json", 1, 1);
  // No id and an empty id are both answered with nothing, not with an error.
  EXPECT_FALSE(await(templates.byId("s1", std::nullopt)));
  EXPECT_FALSE(await(templates.byId("s1", std::string())));
  EXPECT_EQ(await(templates.byId("s1", std::string(kPhonesCategoryId)))->nameEn, "Phones & Electronics");
  EXPECT_FALSE(await(templates.byId("s1", std::string("missing"))));
  storeRow("mine", "s1", R"({"nameEn":"Mine"})", 1, 1);
  // The row was written past the repository, so a list cached by the lookups above has to be
  // dropped first.
  templates.invalidate("s1");
  EXPECT_EQ(await(templates.byId("s1", std::string("mine")))->nameEn, "Mine");
  // An id is looked up within the asked store, so s2 does not see the row of s1.
  EXPECT_FALSE(await(templates.byId("s2", std::string("mine"))));
}

// The first row breaks both rules and fixes their order: the missing store is reported ahead of
// the built-in flag. An empty store id counts as none.
TEST_F(CategoryRepositoryTest, SaveRefusesTheStorelessBeforeTheBuiltInAndWritesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> store;
    bool builtIn;
    std::string_view message;
  };
  const Case cases[] = {
      {"empty store, also built in", std::string(), true, CategoryTemplateRepository::kNoStoreMessage},
      {"no store", std::nullopt, false, CategoryTemplateRepository::kNoStoreMessage},
      {"built in", std::string("s1"), true, CategoryTemplateRepository::kBuiltInMessage},
  };
  for (const Case& c : cases) {
    CategoryTemplate t = custom("t1");
    t.storeId = c.store;
    t.isBuiltIn = c.builtIn;
    const Result<void> saved = await(templates.save(t));
    ASSERT_FALSE(saved.has_value()) << c.name;
    EXPECT_EQ(saved.error().kind, ErrorKind::InvalidInput) << c.name;
    EXPECT_EQ(saved.error().message, c.message) << c.name;
  }
  // A refusal leaves no trace: no row, no queue entry and no request to sync, so nothing unsaved
  // can reach the server.
  EXPECT_EQ(count("category_templates"), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(syncRequests, 0);
}

TEST_F(CategoryRepositoryTest, SaveStoresQueuesAndDropsTheCache) {
  const CategoryTemplateList before = await(templates.all("s1"));
  CategoryTemplate t = custom("t1");
  t.sortOrder = 100;
  ASSERT_TRUE(await(templates.save(t)).has_value());
  // A first save is marked pending_create, although its queue entry below says update.
  EXPECT_EQ(cell("SELECT id || ' ' || store_id || ' ' || name_en || ' ' || sort_order || ' ' || is_built_in || ' ' "
                 "|| sync_status FROM category_templates"),
            "t1 s1 Spare parts 100 0 pending_create");
  EXPECT_EQ(cell("SELECT template_json FROM category_templates"), json::dump(t.toJson()));
  // The entry's id is made from the template's id, and its payload names just the store, not the
  // template's contents.
  EXPECT_EQ(queue(), (std::vector<std::string>{R"(category_template_t1 category_template update t1 {"storeId":"s1"} )"
                                               "pending"}));
  EXPECT_EQ(syncRequests, 1);
  const CategoryTemplateList after = await(templates.all("s1"));
  // The save dropped the cache by itself, without a call to invalidate. Holding on to `before`
  // keeps its list alive, so the new one cannot take the same address.
  EXPECT_NE(after.get(), before.get());
  EXPECT_EQ(after->back().id, "t1");

  t.nameEn = "Parts";
  ASSERT_TRUE(await(templates.save(t)).has_value());
  EXPECT_EQ(cell("SELECT name_en || ' ' || sync_status FROM category_templates"), "Parts pending_update");
  // The second save has the same entry id, so it takes the place of the first entry. Repeated
  // edits leave one entry waiting, while the row moves on to pending_update.
  EXPECT_EQ(count("sync_queue"), 1);
  EXPECT_EQ(await(templates.all("s1"))->back().nameEn, "Parts");
}

TEST_F(CategoryRepositoryTest, CloneIsAnUnsavedCustomCopy) {
  const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
  // The suffix is added to the English and the French name alike, and the copy gets order 100 and
  // the fixture's clock time as its creation.
  const CategoryTemplate clone = templates.cloneOf(phones, "(copy)", "new-id", "s1");
  EXPECT_EQ(clone.id, "new-id");
  EXPECT_EQ(clone.storeId, "s1");
  EXPECT_EQ(clone.sortOrder, 100);
  EXPECT_FALSE(clone.isBuiltIn);
  EXPECT_EQ(clone.clonedFromId, "qiro.builtin.phones");
  EXPECT_EQ(clone.nameEn, "Phones & Electronics (copy)");
  EXPECT_EQ(clone.nameFr, "Téléphones et électronique (copy)");
  EXPECT_EQ(clone.createdAt, fake.now());
  EXPECT_EQ(clone.fields.size(), phones.fields.size());
  EXPECT_EQ(clone.defaultWarrantyMonths, 12);
  CategoryTemplate noFrench = custom("x");
  // A missing French name stays missing; it does not turn into a name made of the suffix alone.
  EXPECT_FALSE(templates.cloneOf(noFrench, "(copie)", "y", "s1").nameFr);
  // Cloning writes nothing. The caller has to save the copy before it is listed.
  EXPECT_EQ(await(templates.all("s1"))->size(), 5u);
  EXPECT_EQ(count("category_templates"), 0);
}

TEST_F(CategoryRepositoryTest, DeleteRemovesAndQueuesButIgnoresBuiltIns) {
  // A built-in id is ignored without an error, so there is no result to check, just the empty
  // queue and the unchanged counter.
  await(templates.deleteTemplate("s1", std::string(kFashionCategoryId)));
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(syncRequests, 0);

  ASSERT_TRUE(await(templates.save(custom("t1"))).has_value());
  EXPECT_EQ(await(templates.all("s1"))->size(), 6u);
  await(templates.deleteTemplate("s1", "t1"));
  EXPECT_EQ(count("category_templates"), 0);
  // The delete uses the same entry id as the save before it, so it replaces the waiting update and
  // a single entry remains.
  EXPECT_EQ(queue(), (std::vector<std::string>{R"(category_template_t1 category_template delete t1 {"storeId":"s1"} )"
                                               "pending"}));
  // One request for the save and one for the delete.
  EXPECT_EQ(syncRequests, 2);
  EXPECT_EQ(await(templates.all("s1"))->size(), 5u);
}

// Counts products per category within one store: p1 and p2 give a=2, p3 gives b=1. The product
// without a category (p4) is left out, and so is p5, which uses "a" in the store s2.
TEST_F(CategoryRepositoryTest, UsageCountsNameTheStoresCategories) {
  await(attributes.save(std::string("a"), "p1", "s1", Json::object()));
  await(attributes.save(std::string("a"), "p2", "s1", Json::object()));
  await(attributes.save(std::string("b"), "p3", "s1", Json::object()));
  await(attributes.save(std::nullopt, "p4", "s1", Json::object()));
  await(attributes.save(std::string("a"), "p5", "s2", Json::object()));
  EXPECT_EQ(await(templates.usageCounts("s1")), (std::map<std::string, std::int64_t>{{"a", 2}, {"b", 1}}));
}

// A second save for the same product replaces the values as a whole and does not add a row. The
// queue entry is replaced in the same way, while a sync is requested both times.
TEST_F(CategoryRepositoryTest, AttributesSaveTwiceLeavesOneRowAndOneEntry) {
  EXPECT_FALSE(await(attributes.forProduct("p1")));
  await(attributes.save(std::string(kPhonesCategoryId), "p1", "s1", Json::parse(R"({"imei":"1"})")));
  await(attributes.save(std::string(kPhonesCategoryId), "p1", "s1", Json::parse(R"({"imei":"2","water_damage":true})")));
  EXPECT_EQ(cell("SELECT sync_status || ' ' || attributes_json FROM product_attributes"),
            R"(pending_update {"imei":"2","water_damage":true})");
  EXPECT_EQ(queue(), (std::vector<std::string>{R"(product_attributes_p1 product_attributes update p1 )"
                                               R"({"storeId":"s1"} pending)"}));
  EXPECT_EQ(syncRequests, 2);
  const auto stored = await(attributes.forProduct("p1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->categoryId, "qiro.builtin.phones");
  EXPECT_EQ(stored->attributes, Json::parse(R"({"imei":"2","water_damage":true})"));

  // Puts a list where an object belongs. The product keeps its category and reads as having no
  // attributes, so one damaged value does not make the whole record unreadable.
  exec("UPDATE product_attributes SET attributes_json = '[1]'");
  const auto arrayValues = await(attributes.forProduct("p1"));
  ASSERT_TRUE(arrayValues);
  EXPECT_EQ(arrayValues->categoryId, "qiro.builtin.phones");
  EXPECT_EQ(arrayValues->attributes, Json::object());
}

}  // namespace
}  // namespace qiro::test
