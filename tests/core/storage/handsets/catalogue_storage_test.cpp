// Category templates, product attributes and the photo-upload queue.
#include <gtest/gtest.h>

#include "core/storage/handsets/store_data_fixture.h"
#include "core/utils/errors.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

using CatalogueStorageTest = StoreDataTest;

// Drives the catalogue and photo-queue stores through the fixture's database, then checks results
// with the stores' own readers and with raw SQL for columns such as sync_status and created_at.
// Timestamps come from a fake clock at kNow that the tests advance by hand, so expected times are
// exact sums. Catalogue rows carry a sync state: a device save marks them pending, and a pull may
// only replace rows that are not. Photos link the two stores: the attribute map holds a local
// path, the queue entry names product, field, slot and path, and after the upload the URL takes
// that path's place in the map.
TEST_F(CatalogueStorageTest, SavingATemplateAgainKeepsItsStoreAndBirth) {
  await(db().catalogue().saveCategoryTemplate("t1", "Phones", std::nullopt, 2, "s1", R"({"v":1})"));
  EXPECT_EQ(cell("SELECT sync_status || '/' || is_built_in || '/' || created_at FROM category_templates"),
            "pending_create/0/" + std::to_string(kNow));
  fake.advance(1s);
  // The same id with another store, name, order and body: content columns take the new values
  // while store_id stays s1 and created_at stays kNow. The state becomes pending_update although
  // the first create was never marked as uploaded.
  await(db().catalogue().saveCategoryTemplate("t1", "Mobiles", std::string("Mobiles FR"), 1, "s2", R"({"v":2})"));
  EXPECT_EQ(cell("SELECT store_id || '/' || name_en || '/' || name_fr || '/' || sort_order || '/' || sync_status || "
                 "'/' || created_at || '/' || updated_at FROM category_templates"),
            "s1/Mobiles/Mobiles FR/1/pending_update/" + std::to_string(kNow) + "/" + std::to_string(kNow + 1000));
  EXPECT_EQ(await(db().catalogue().loadCategoryTemplate("t1")),
            (CategoryTemplateEntry{.id = "t1", .templateJson = R"({"v":2})", .sortOrder = 1}));
  // A built-in id has no row unless one was saved under it, so the lookup gives nullopt, not an
  // error.
  EXPECT_EQ(await(db().catalogue().loadCategoryTemplate("qiro.builtin.phones")), std::nullopt);
  await(db().catalogue().deleteCategoryTemplate("t1"));
  // Deleting an id that is already gone must succeed quietly, so a repeated delete needs no
  // existence check first.
  await(db().catalogue().deleteCategoryTemplate("t1"));
  EXPECT_EQ(count("category_templates"), 0);
}

// Sort order ranks first, ascending, and equal orders fall back to the newest updated_at. Here
// "old" and "recent" share order 1 and differ by one second, so "recent" leads. "foreign" has the
// lowest order, 0, but belongs to s2 and must not appear.
TEST_F(CatalogueStorageTest, TemplatesListBySortOrderThenLatestUpdate) {
  await(db().catalogue().saveCategoryTemplate("late", "L", std::nullopt, 5, "s1", "{}"));
  await(db().catalogue().saveCategoryTemplate("old", "O", std::nullopt, 1, "s1", "{}"));
  fake.advance(1s);
  await(db().catalogue().saveCategoryTemplate("recent", "R", std::nullopt, 1, "s1", "{}"));
  await(db().catalogue().saveCategoryTemplate("foreign", "F", std::nullopt, 0, "s2", "{}"));
  std::vector<std::string> ids;
  for (const auto& t : await(db().catalogue().loadCategoryTemplates("s1"))) ids.push_back(t.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"recent", "old", "late"}));
  EXPECT_EQ(await(db().catalogue().loadCategoryTemplates("s1")).front().updatedAt, kNow + 1000);
}

// A save stores exactly the map it is given and does not merge keys: after the second save of p1
// the "imei" key is gone and only "colour" remains. The other products exist to exercise the
// per-store readers further down.
TEST_F(CatalogueStorageTest, AttributeSavesReplaceTheWholeMap) {
  await(db().catalogue().saveProductAttributes(parsed(R"({"imei": "356", "colour": "black"})"), std::string("t1"), "p1", "s1"));
  // Passing s9 must not move the product: the row keeps the store of its first save.
  await(db().catalogue().saveProductAttributes(parsed(R"({"colour": "red"})"), std::string("t1"), "p1", "s9"));
  await(db().catalogue().saveProductAttributes(parsed(R"({"size": "M"})"), std::string("t2"), "p2", "s1"));
  await(db().catalogue().saveProductAttributes(parsed(R"({"x": 1})"), std::nullopt, "p3", "s1"));
  await(db().catalogue().saveProductAttributes(parsed(R"({"x": 1})"), std::string("t1"), "p4", "s2"));
  EXPECT_EQ(await(db().catalogue().loadProductAttributes("p1")),
            (ProductAttributes{.categoryId = "t1", .attributes = parsed(R"({"colour": "red"})")}));
  EXPECT_EQ(cell("SELECT store_id || '/' || sync_status FROM product_attributes WHERE product_id = 'p1'"),
            "s1/pending_update");
  // p1 and p2 are the rows counted. p3 has no category to count under and p4 belongs to s2, so t1
  // stays at 1 even though two products carry it.
  EXPECT_EQ(await(db().catalogue().countProductsByCategoryTemplate("s1")),
            (std::map<std::string, std::int64_t>{{"t1", 1}, {"t2", 1}}));
  EXPECT_EQ(await(db().catalogue().loadCategoryIdsForStore("s1")),
            (std::map<std::string, std::string>{{"p1", "t1"}, {"p2", "t2"}}));
  EXPECT_EQ(await(db().catalogue().loadProductAttributes("none")), std::nullopt);
}

// Two readers treat bad text differently. loadProductAttributes throws FormatError on text that is
// not JSON, while productAttributeValues answers with an empty object. Valid JSON that is not an
// object, such as an array or a string, reads as an empty object in both.
TEST_F(CatalogueStorageTest, StoredAttributeTextIsReadWithoutSurprises) {
  struct Case {
    const char* stored;
    bool loadFails;
    Json values;
  };
  const std::vector<Case> cases{
      {R"({"a": 1})", false, parsed(R"({"a": 1})")},
      {"[]", false, Json::object()},
      {"\"text\"", false, Json::object()},
      {"not json", true, Json::object()},
  };
  // One row serves all cases; the loop rewrites its text directly because saveProductAttributes
  // takes parsed JSON and could not store "not json".
  exec("INSERT INTO product_attributes (product_id, store_id, category_id, attributes_json, updated_at) "
       "VALUES ('p', 's', 't', '{}', 0)");
  for (const auto& c : cases) {
    exec("UPDATE product_attributes SET attributes_json = ?", {c.stored});
    if (c.loadFails) {
      EXPECT_THROW(await(db().catalogue().loadProductAttributes("p")), FormatError) << c.stored;
    } else {
      EXPECT_EQ(await(db().catalogue().loadProductAttributes("p")),
                (ProductAttributes{.categoryId = "t", .attributes = c.values}))
          << c.stored;
    }
    EXPECT_EQ(await(db().catalogue().productAttributeValues("p")), c.values) << c.stored;
  }
  // A product without a row gives the same empty object as unreadable text, so callers of this
  // reader cannot tell the two apart.
  EXPECT_EQ(await(db().catalogue().productAttributeValues("none")), Json::object());
}

// The return value is the number of rows written: 1 for an insert or for replacing a synced row, 0
// when the pull is ignored.
TEST_F(CatalogueStorageTest, PulledAttributesNeverOverwriteDeviceChanges) {
  // An empty map from the server creates no row at all, rather than a synced row with "{}".
  EXPECT_EQ(await(db().catalogue().hydrateProductAttributes("s1", "p1", std::string("t1"), Json::object())), 0);
  EXPECT_EQ(count("product_attributes"), 0);

  EXPECT_EQ(await(db().catalogue().hydrateProductAttributes("s1", "p1", std::string("t1"), parsed(R"({"a": 1})"))), 1);
  EXPECT_EQ(cell("SELECT sync_status || '/' || updated_at FROM product_attributes"), "synced/" + std::to_string(kNow));
  // A null template replaces a stored one.
  EXPECT_EQ(await(db().catalogue().hydrateProductAttributes("s1", "p1", std::nullopt, parsed(R"({"a": 2})"))), 1);
  EXPECT_EQ(await(db().catalogue().loadProductAttributes("p1")),
            (ProductAttributes{.categoryId = std::nullopt, .attributes = parsed(R"({"a": 2})")}));

  // This device save takes the row out of the synced state, which is what makes the next pull
  // return 0 and leave {"a": 3} in place.
  await(db().catalogue().saveProductAttributes(parsed(R"({"a": 3})"), std::string("t1"), "p1", "s1"));
  EXPECT_EQ(await(db().catalogue().hydrateProductAttributes("s1", "p1", std::string("t9"), parsed(R"({"a": 4})"))), 0);
  EXPECT_EQ(await(db().catalogue().productAttributeValues("p1")), parsed(R"({"a": 3})"));
}

// The queue holds one entry per product, field and slot, with an id built from them: p1, photos
// and front give "p1_photos_front". Queueing the same slot again therefore updates the entry
// instead of adding a second one.
TEST_F(CatalogueStorageTest, RequeueingAWaitingSlotKeepsItsPlace) {
  await(db().photoUploads().queuePhotoUpload("photos", "/first.jpg", "p1", "front", "s1", std::nullopt));
  fake.advance(1s);
  await(db().photoUploads().queuePhotoUpload("photos", "/other.jpg", "p2", "front", "s1", std::nullopt));
  // Raises the attempt count above zero, so that the 0 expected after requeueing proves a reset.
  for (int i = 0; i < 5; ++i) await(db().photoUploads().markPhotoUploadAttempt("p1_photos_front"));
  fake.advance(1s);
  // The path and unit are replaced and the attempts start over, but the entry keeps store s1 and
  // its original created_at. That time decides the order, so p1 still comes before p2, which was
  // queued a second later.
  await(db().photoUploads().queuePhotoUpload("photos", "/again.jpg", "p1", "front", "s2", std::string("u1")));

  const auto waiting = await(db().photoUploads().pendingPhotoUploads());
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(waiting[0], (PendingPhotoUpload{.id = "p1_photos_front",
                                            .storeId = "s1",
                                            .productId = "p1",
                                            .fieldKey = "photos",
                                            .slot = "front",
                                            .localPath = "/again.jpg",
                                            .attempts = 0,
                                            .unitId = "u1"}));
  EXPECT_EQ(waiting[1].id, "p2_photos_front");
  EXPECT_EQ(cell("SELECT created_at FROM pending_photo_uploads WHERE id = 'p1_photos_front'"), std::to_string(kNow));

  await(db().photoUploads().clearPhotoUpload("p1_photos_front"));
  EXPECT_EQ(column("SELECT id FROM pending_photo_uploads"), (std::vector<std::string>{"p2_photos_front"}));
}

// Slots are named downwards from slot100 to slot76 so that age and name disagree. The twenty
// oldest end at i = 19, which is slot81; ordering by id text would end at slot94 instead. The 1 ms
// step gives each entry its own creation time.
TEST_F(CatalogueStorageTest, APassOfThePhotoQueueTakesTheTwentyOldest) {
  for (int i = 0; i < 25; ++i) {
    await(db().photoUploads().queuePhotoUpload("photos", "/x.jpg", "p", "slot" + std::to_string(100 - i), "s", std::nullopt));
    fake.advance(1ms);
  }
  const auto waiting = await(db().photoUploads().pendingPhotoUploads());
  ASSERT_EQ(waiting.size(), 20u);
  EXPECT_EQ(waiting.front().slot, "slot100");
  EXPECT_EQ(waiting.back().slot, "slot81");
}

// The URL is written only if the slot still holds the path that was uploaded, here "/a.jpg". If
// the user has since removed or changed the picture, the stored text must stay as it is, byte for
// byte. Each case runs against a product row and a unit row.
TEST_F(CatalogueStorageTest, UploadedPhotoUrlsReplaceOnlyThePhotosFieldSlot) {
  struct Case {
    const char* name;
    const char* stored;
    const char* expected;  // the stored text afterwards
  };
  const std::vector<Case> cases{
      {"slot replaced", R"({"photos":{"front":"/a.jpg","back":"/b.jpg"},"colour":"red"})",
       R"({"photos":{"front":"https://cdn/f.jpg","back":"/b.jpg"},"colour":"red"})"},
      {"slot removed since it was queued", R"({"photos":{}})", R"({"photos":{}})"},
      {"slot holding another picture", R"({"photos":{"front":"/new.jpg"}})", R"({"photos":{"front":"/new.jpg"}})"},
      {"field removed from the product", R"({"colour":"red"})", R"({"colour":"red"})"},
      {"field not an object", R"({"photos":"/a.jpg"})", R"({"photos":"/a.jpg"})"},
      {"values not an object", R"([1])", R"([1])"},
  };
  exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, sync_status, updated_at) "
       "VALUES ('p', 's', '{}', 'pending_create', 5)");
  exec("INSERT INTO product_units (id, product_id, store_id, sync_status, created_at, updated_at) "
       "VALUES ('u', 'p', 's', 'synced', 0, 5)");
  const PendingPhotoUpload productPhoto{.id = "p_photos_front", .storeId = "s", .productId = "p", .fieldKey = "photos",
                                        .slot = "front", .localPath = "/a.jpg"};
  PendingPhotoUpload unitPhoto = productPhoto;
  unitPhoto.unitId = "u";
  for (const auto& c : cases) {
    // Both rows are reset for each case, because a replacement in the previous one would have
    // changed their state and time.
    exec("UPDATE product_attributes SET attributes_json = ?, sync_status = 'pending_create'", {c.stored});
    exec("UPDATE product_units SET attributes_json = ?, sync_status = 'synced', updated_at = 5", {c.stored});
    await(db().photoUploads().replacePhotoPath(productPhoto, "https://cdn/f.jpg"));
    await(db().photoUploads().replaceUnitPhotoPath(unitPhoto, "https://cdn/f.jpg"));
    // Compares text, not pointers, since the left side is a std::string. A case counts as written
    // exactly when its expected text differs from the stored one, and the state checks below
    // follow from that.
    const bool written = std::string(c.stored) != c.expected;
    EXPECT_EQ(cell("SELECT attributes_json FROM product_attributes"), c.expected) << c.name;
    // A written product row turns from pending_create to pending_update but keeps updated_at at 5,
    // whereas a written unit row also takes the current time.
    EXPECT_EQ(cell("SELECT sync_status || '/' || updated_at FROM product_attributes"),
              written ? "pending_update/5" : "pending_create/5")
        << c.name;
    EXPECT_EQ(cell("SELECT attributes_json FROM product_units"), c.expected) << c.name;
    EXPECT_EQ(cell("SELECT sync_status || '/' || updated_at FROM product_units"),
              written ? "pending_update/" + std::to_string(kNow) : "synced/5")
        << c.name;
  }
  // A unit that was never uploaded stays a create.
  exec("UPDATE product_units SET attributes_json = '{\"photos\":{\"front\":\"/a.jpg\"}}', sync_status = 'pending_create'");
  await(db().photoUploads().replaceUnitPhotoPath(unitPhoto, "https://cdn/f.jpg"));
  EXPECT_EQ(cell("SELECT sync_status FROM product_units"), "pending_create");

  // Unreadable stored text raises FormatError instead of being overwritten with a fresh map.
  exec("UPDATE product_attributes SET attributes_json = 'broken'");
  EXPECT_THROW(await(db().photoUploads().replacePhotoPath(productPhoto, "https://cdn/f.jpg")), FormatError);
  PendingPhotoUpload nobody = unitPhoto;
  // Both ids are changed because the product call finds its row by product and the unit call by
  // unit; a missing row gives false, not an exception.
  nobody.productId = "nobody";
  nobody.unitId = "nobody";
  EXPECT_FALSE(await(db().photoUploads().replacePhotoPath(nobody, "https://cdn/f.jpg")));
  EXPECT_FALSE(await(db().photoUploads().replaceUnitPhotoPath(nobody, "https://cdn/f.jpg")));
}

}  // namespace
}  // namespace qiro::test
