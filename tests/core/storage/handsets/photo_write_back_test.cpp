// The write-back of an uploaded queued photo: the URL replaces the row's
// local path only while the slot still holds it, so a photo removed or
// replaced after it was queued does not come back.
#include <gtest/gtest.h>

#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/handsets/store_data_fixture.h"

namespace qiro::test {
namespace {

using PhotoWriteBackTest = StoreDataTest;

// The same cases run against the product's row and against the row of a single unit, because each
// has its own write-back method but both must follow one rule.
TEST_F(PhotoWriteBackTest, AnUploadFillsOnlyTheSlotStillHoldingItsLocalPath) {
  struct Case {
    const char* name;
    const char* stored;
    const char* expected;  // the stored text afterwards
  };
  // Only the first case still has "/c/f.jpg" under photos.front. In the others the slot is empty,
  // holds another path or has no field around it, and the stored text must come back unchanged.
  const Case cases[] = {
      {"slot still holds the path", R"({"photos":{"front":"/c/f.jpg","back":"/c/b.jpg"}})",
       R"({"photos":{"front":"https://cdn/f.jpg","back":"/c/b.jpg"}})"},
      {"photo removed since", R"({"photos":{"back":"/c/b.jpg"}})", R"({"photos":{"back":"/c/b.jpg"}})"},
      {"photo replaced by another", R"({"photos":{"front":"/c/other.jpg"}})", R"({"photos":{"front":"/c/other.jpg"}})"},
      {"field gone", R"({"colour":"red"})", R"({"colour":"red"})"},
  };
  // One product row and one unit row serve all the cases, which is why the statements in the loop
  // need no condition.
  exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, sync_status, updated_at) "
       "VALUES ('p', 's', '{}', 'synced', 5)");
  exec("INSERT INTO product_units (id, product_id, store_id, sync_status, created_at, updated_at) "
       "VALUES ('ab-12', 'p', 's', 'synced', 0, 5)");
  const PendingPhotoUpload productRow{.id = "p_photos_front", .storeId = "s", .productId = "p",
                                      .fieldKey = "photos", .slot = "front", .localPath = "/c/f.jpg"};
  PendingPhotoUpload unitRow = productRow;
  // The slot of a unit photo is "u", the unit id without its dash, and then the slot name: "ab-12"
  // gives "uab12_front". The stored JSON knows the slot as "front", so the prefix must be taken
  // off before the lookup.
  unitRow.slot = "uab12_front";
  unitRow.unitId = "ab-12";
  for (const Case& c : cases) {
    // The sync state is set back along with the text, since a filled case leaves pending_update
    // behind and would hide what the next case does.
    exec("UPDATE product_attributes SET attributes_json = ?, sync_status = 'synced'", {c.stored});
    exec("UPDATE product_units SET attributes_json = ?, sync_status = 'synced'", {c.stored});
    // A case expects a write exactly when its text is meant to change, so the expected result
    // needs no column of its own.
    const bool fills = std::string(c.stored) != c.expected;
    EXPECT_EQ(await(db().photoUploads().replacePhotoPath(productRow, "https://cdn/f.jpg")), fills) << c.name;
    EXPECT_EQ(await(db().photoUploads().replaceUnitPhotoPath(unitRow, "https://cdn/f.jpg")), fills) << c.name;
    EXPECT_EQ(cell("SELECT attributes_json FROM product_attributes"), c.expected) << c.name;
    EXPECT_EQ(cell("SELECT attributes_json FROM product_units"), c.expected) << c.name;
    // A filled slot is a local change that still has to be sent. An upload that found its slot
    // changed must leave the row synced, or it would be sent for nothing.
    EXPECT_EQ(cell("SELECT sync_status FROM product_attributes"), fills ? "pending_update" : "synced") << c.name;
    EXPECT_EQ(cell("SELECT sync_status FROM product_units"), fills ? "pending_update" : "synced") << c.name;
  }
  // Rows whose owner is gone fill nothing.
  PendingPhotoUpload orphan = productRow;
  orphan.productId = "nobody";
  EXPECT_FALSE(await(db().photoUploads().replacePhotoPath(orphan, "https://cdn/f.jpg")));
  // The product id still names an existing row here, so the false result shows that the unit row
  // is looked up by its unit id.
  unitRow.unitId = "nobody";
  EXPECT_FALSE(await(db().photoUploads().replaceUnitPhotoPath(unitRow, "https://cdn/f.jpg")));
}

}  // namespace
}  // namespace qiro::test
