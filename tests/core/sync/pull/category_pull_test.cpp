// The category-template pull: usable entries saved as synced, templates with
// unsent local changes never overwritten, strict sort order.
#include <gtest/gtest.h>

#include <string>

#include "core/storage/database/stores/catalogue_store.h"
#include "pull_harness.h"

namespace qiro::test {
namespace {

// Runs pullCategoryTemplates against a canned list and checks which entries reach
// category_templates, with which values, and what is logged. Local rows are laid before the pull,
// because an entry whose id is already stored is treated by that row's sync_status. The second
// test pins that entries are saved one after another, so a failure midway keeps what came before
// it.
constexpr const char* kCategories = "/stores/store-1/categories";

TEST(CategoryPull, SavesUsableTemplatesAsSyncedAndKeepsPendingOnes) {
  PullHarness h;
  // Edited on this device, not uploaded yet.
  h.run(h.db().catalogue().saveCategoryTemplate("t-pending", "Mine", std::nullopt, 9, "store-1", R"({"local":1})"));
  h.exec(
      "INSERT INTO category_templates (id, store_id, name_en, template_json, sort_order, sync_status, created_at, "
      "updated_at) VALUES ('t-synced', 'store-1', 'Old', '{}', 0, 'synced', 5, 5)");
  h.serve(kCategories, R"({"data":{"categories":[
    {"id":" t1 ","nameEn":" Phones ","nameFr":"Téléphones","sortOrder":2.7,"template":{"fields":[]}},
    {"id":"t-pending","nameEn":"Server","template":{"server":1}},
    {"id":"t-synced","nameEn":"Renamed","sortOrder":4,"template":{"v":2}},
    {"id":"t4","nameEn":"No template"},
    {"id":"t5","nameEn":"","template":{}},
    {"id":"t6","nameEn":"List","template":[]},
    "junk"
  ]}})");
  h.run(pullCategoryTemplates(h.ctx()));

  const auto added = h.rowById("category_templates", "t1");
  ASSERT_TRUE(added);
  EXPECT_EQ(added->readText("name_en"), "Phones");
  EXPECT_EQ(added->readText("name_fr"), "Téléphones");
  // The fraction is cut off, not rounded: 2.7 becomes 2.
  EXPECT_EQ(added->readInt("sort_order"), 2);
  EXPECT_EQ(added->readText("template_json"), R"({"fields":[]})");
  EXPECT_EQ(added->readText("store_id"), "store-1");
  EXPECT_EQ(added->readText("sync_status"), "synced");

  const auto pending = h.rowById("category_templates", "t-pending");
  EXPECT_EQ(pending->readText("name_en"), "Mine");
  EXPECT_EQ(pending->readText("template_json"), R"({"local":1})");
  // The local save left this status, and the pull must not turn it into synced, or the edit would
  // no longer count as unsent.
  EXPECT_EQ(pending->readText("sync_status"), "pending_create");

  const auto refreshed = h.rowById("category_templates", "t-synced");
  EXPECT_EQ(refreshed->readText("name_en"), "Renamed");
  EXPECT_EQ(refreshed->readInt("sort_order"), 4);
  EXPECT_EQ(refreshed->readText("sync_status"), "synced");
  // A refresh rewrites the row but keeps its first creation time, 5.
  EXPECT_EQ(refreshed->readInt("created_at"), 5);

  // t1, t-pending and t-synced. The entries without a template, with an empty name, with a list as
  // template, and the bare string are passed over without stopping the pull.
  EXPECT_EQ(h.count("category_templates"), 3);
  // t1 and t-synced; the pending template is not counted.
  EXPECT_TRUE(h.logs.contains("[InitialSync] Pulled 2 categor(y/ies)"));
}

TEST(CategoryPull, ASortOrderThatIsNotANumberStopsThePullAfterTheEarlierSaves) {
  PullHarness h;
  h.serve(kCategories, R"({"data":{"categories":[
    {"id":"t1","nameEn":"A","template":{}},
    {"id":"t2","nameEn":"B","sortOrder":"3","template":{}},
    {"id":"t3","nameEn":"C","template":{}}
  ]}})");
  h.run(pullCategoryTemplates(h.ctx()));
  EXPECT_TRUE(h.rowById("category_templates", "t1"));
  // t2 carries its sort order as the text "3", which is refused rather than converted. t1 was
  // saved before it and stays, and t3 is never reached.
  EXPECT_EQ(h.count("category_templates"), 1);
  EXPECT_TRUE(h.logs.contains("[InitialSync] categories skipped: "));

  PullHarness other;
  other.serve(kCategories, R"({"categories":[{"id":"t1","nameEn":"A","template":{}}]})");
  other.run(pullCategoryTemplates(other.ctx()));
  EXPECT_EQ(other.count("category_templates"), 0);  // not under data: not read
  EXPECT_TRUE(other.logs.contains("[InitialSync] categories skipped: the answer holds no list of categories"));
}

}  // namespace
}  // namespace qiro::test
