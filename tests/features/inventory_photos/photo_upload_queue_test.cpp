/*
 * Covers the photo upload queue against an image host on loopback, with a real test database in
 * between. A row names a local file, its product, slot and store, and perhaps a unit. A drain
 * takes rows oldest first, has each upload signed, sends the file and puts the address where the
 * local path was, then queues that owner for sync. The tests set up the owner's photos first and
 * queue the same path afterwards, because the path in the slot decides whether the address is
 * written.
 */
#include <gtest/gtest.h>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "features/inventory/data/photo_upload_queue.h"
#include "image_host_fixture.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// Product "p1" of store "s1" whose photos field holds local paths, a handset
// unit "u-1" of it, and the queue over an image host on loopback.
class PhotoUploadQueueTest : public StoreDataTest {
 protected:
  // Both rows start as 'synced', so a later 'pending_update' can only come from the drain.
  void SetUp() override {
    exec("INSERT INTO product_attributes (product_id, store_id, attributes_json, sync_status, updated_at) "
         "VALUES ('p1', 's1', '{}', 'synced', 5)");
    exec("INSERT INTO product_units (id, product_id, store_id, sync_status, created_at, updated_at, attributes_json) "
         "VALUES ('u-1', 'p1', 's1', 'synced', 0, 5, '{}')");
  }

  std::filesystem::path photo(const std::string& name) { return writeFile(photos.file(name)); }

  void setProductPhotos(const Json& photoSlots) {
    Json values = Json::object();
    values["photos"] = photoSlots;
    // No WHERE is needed, as the table holds the single row from `SetUp`. A test that adds a
    // second product would change both.
    exec("UPDATE product_attributes SET attributes_json = ?", {json::dump(values)});
  }
  void setUnitPhotos(const Json& photoSlots) {
    Json values = Json::object();
    values["photos"] = photoSlots;
    exec("UPDATE product_units SET attributes_json = ?", {json::dump(values)});
  }
  Json productPhotos() { return Json::parse(cell("SELECT attributes_json FROM product_attributes")).at("photos"); }
  Json unitPhotos() { return Json::parse(cell("SELECT attributes_json FROM product_units")).at("photos"); }

  void queue(const std::string& slot, const std::filesystem::path& path, std::optional<std::string> unit = {}) {
    await(db().photoUploads().queuePhotoUpload("photos", path.string(), "p1", slot, "s1", std::move(unit)));
    // The clock is a fake one that stands still unless moved. Without this step rows could share a
    // `created_at`, and neither the drain's order nor that of `waiting()` would be certain.
    fake.advance(std::chrono::milliseconds(1));  // a distinct queueing time each
  }
  // Slot and failed tries, oldest first: "b:1" is slot b after one failure.
  std::vector<std::string> waiting() {
    return column("SELECT slot || ':' || attempts FROM pending_photo_uploads ORDER BY created_at");
  }
  std::vector<std::string> queued() { return column("SELECT id || ' ' || payload FROM sync_queue ORDER BY id"); }

  int drain() { return run(photoQueue.drain()); }

  TempDir photos;
  ImageHost host;
  // Declared after `host`, whose signer and client it takes when it is built.
  PhotoUploadQueue photoQueue{db().photoUploads(), host.signer(), host.client()};
};

TEST_F(PhotoUploadQueueTest, OneWaitingPhotoByItsStateAndTheHostsAnswer) {
  struct Case {
    const char* name;
    int attempts;       // failed tries before this drain
    bool fileExists;
    int hostStatus;
    const char* hostBody;  // "" = a secure_url
    int uploaded;          // the drain's result
    std::size_t posts;     // requests that reached the host
    const char* left;      // what stays queued ("" = nothing)
    const char* slotAfter; // "local" or the address
  };
  // The limit lies between the third and the seventh case: a row with 4 failures is tried, fails
  // and stays with 5, while a row that already has 6 is dropped without a request. A missing file
  // also drops the row unsent.
  const std::vector<Case> cases{
      {"uploaded", 0, true, 200, "", 1, 1, "", "https://cdn.test/1.jpg"},
      {"any 2xx counts", 2, true, 201, R"({"secure_url":"https://cdn.test/x.jpg"})", 1, 1, "", "https://cdn.test/x.jpg"},
      {"fifth failure stays queued", 4, true, 500, "", 0, 1, "front:5", "local"},
      {"refused upload is a failure too", 0, true, 400, "", 0, 1, "front:1", "local"},
      {"2xx without an address is a failure", 0, true, 200, "{}", 0, 1, "front:1", "local"},
      {"2xx with an empty address is a failure", 0, true, 200, R"({"secure_url":""})", 0, 1, "front:1", "local"},
      {"given up after six tries, unsent", 6, true, 200, "", 0, 0, "", "local"},
      {"file gone: dropped unsent", 0, false, 200, "", 0, 0, "", "local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A host of its own for each case starts the upload count at zero, so `posts` needs no offset
    // and the first address is again 1.jpg.
    ImageHost caseHost;
    PhotoUploadQueue caseQueue{db().photoUploads(), caseHost.signer(), caseHost.client()};
    exec("DELETE FROM pending_photo_uploads");
    exec("DELETE FROM sync_queue");
    const auto path = photos.file("front.jpg");
    if (c.fileExists) {
      writeFile(path);
    } else {
      // The cases share one folder, so the file written by an earlier case has to be removed.
      std::filesystem::remove(path);
    }
    setProductPhotos(Json{{"front", path.string()}});
    queue("front", path);
    // Set after queueing, because a newly queued row starts at 0 tries.
    exec("UPDATE pending_photo_uploads SET attempts = ?", {std::int64_t{c.attempts}});
    caseHost.answer(c.hostStatus, c.hostBody);

    EXPECT_EQ(run(caseQueue.drain()), c.uploaded);

    EXPECT_EQ(caseHost.uploads(), c.posts);
    EXPECT_EQ(waiting(), std::string(c.left).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.left});
    const std::string expectedSlot = std::string(c.slotAfter) == "local" ? path.string() : c.slotAfter;
    EXPECT_EQ(productPhotos().at("front"), expectedSlot);
    // Only an upload that went through leaves something to sync; failed and dropped photos must
    // not mark the product as changed.
    EXPECT_EQ(queued().size(), c.uploaded == 1 ? 1u : 0u);
  }
}

TEST_F(PhotoUploadQueueTest, EmptyQueueAsksNothing) {
  EXPECT_EQ(drain(), 0);
  EXPECT_EQ(host.uploads(), 0u);
  EXPECT_TRUE(host.signedFor().empty());
}

TEST_F(PhotoUploadQueueTest, FirstFailureEndsTheDrainAndLeavesTheRestWaiting) {
  setProductPhotos(Json{{"a", photo("a.jpg").string()}, {"b", photo("b.jpg").string()}, {"c", photo("c.jpg").string()}});
  queue("a", photos.file("a.jpg"));
  queue("b", photos.file("b.jpg"));
  queue("c", photos.file("c.jpg"));
  // The host counts uploads as they arrive, so the second one is slot b.
  host.failUpload(2);

  EXPECT_EQ(drain(), 1);

  // Slot b has its failure counted. Slot c was not tried, so it stays at 0 and, as the next check
  // shows, was not even signed.
  EXPECT_EQ(waiting(), (std::vector<std::string>{"b:1", "c:0"}));
  EXPECT_EQ(host.signedFor(), (std::vector<std::string>{"s1/p1/a", "s1/p1/b"}));
  EXPECT_EQ(productPhotos().at("a"), "https://cdn.test/1.jpg");
  EXPECT_EQ(productPhotos().at("b"), photos.file("b.jpg").string());
  EXPECT_EQ(productPhotos().at("c"), photos.file("c.jpg").string());

  // The next pass goes on where this one stopped.
  EXPECT_EQ(drain(), 2);
  EXPECT_TRUE(waiting().empty());
}

TEST_F(PhotoUploadQueueTest, TwentyOldestPerDrainTheRestOnTheNext) {
  Json photoSlots = Json::object();
  for (int i = 0; i < 25; ++i) {
    // Numbering from 100 keeps the names the same length: s100 to s124.
    const std::string slot = "s" + std::to_string(100 + i);
    photoSlots[slot] = photo(slot + ".jpg").string();
  }
  setProductPhotos(photoSlots);
  for (int i = 0; i < 25; ++i) {
    const std::string slot = "s" + std::to_string(100 + i);
    queue(slot, photos.file(slot + ".jpg"));
  }

  // A drain handles at most 20 rows. Of the 25, the five queued last remain, s120 to s124.
  EXPECT_EQ(drain(), 20);
  EXPECT_EQ(waiting(), (std::vector<std::string>{"s120:0", "s121:0", "s122:0", "s123:0", "s124:0"}));
  EXPECT_EQ(drain(), 5);
  EXPECT_EQ(drain(), 0);
  EXPECT_EQ(host.uploads(), 25u);
}

TEST_F(PhotoUploadQueueTest, UploadedAddressIsQueuedForTheServerWithItsOwner) {
  struct Case {
    const char* name;
    std::optional<std::string> unit;
    const char* queuedSlot;
    const char* queueEntry;  // the sync-queue id written with the address
    bool unitWritten;
  };
  // The unit's slot name is "u", then the id without its hyphen, then the slot: "u-1" gives
  // "uu1_front". The address must still land under the plain key "front" of the unit's photos.
  const std::vector<Case> cases{
      {"product photo", std::nullopt, "front", "product_attributes_p1", false},
      {"unit of blanks is a product photo", std::string("  "), "front", "product_attributes_p1", false},
      {"unit photo under its own slot", std::string("u-1"), "uu1_front", "product_unit_u-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM sync_queue");
    const auto path = photo("front.jpg");
    // Product and unit hold the same path on purpose, so the checks can tell which of the two the
    // drain rewrote.
    setProductPhotos(Json{{"front", path.string()}});
    setUnitPhotos(Json{{"front", path.string()}});
    // The previous case left one of the rows as 'pending_update', which would let this case pass
    // without any change.
    exec("UPDATE product_attributes SET sync_status = 'synced'");
    exec("UPDATE product_units SET sync_status = 'synced'");
    queue(c.queuedSlot, path, c.unit);

    EXPECT_EQ(drain(), 1);

    EXPECT_EQ(host.signedFor().back(), std::string("s1/p1/") + c.queuedSlot);
    // The host is shared by the cases and its numbers keep rising, so the expected address is
    // worked out from the uploads so far.
    const std::string url = "https://cdn.test/" + std::to_string(host.uploads()) + ".jpg";
    EXPECT_EQ(unitPhotos().at("front"), c.unitWritten ? url : path.string());
    EXPECT_EQ(productPhotos().at("front"), c.unitWritten ? path.string() : url);
    EXPECT_EQ(cell(c.unitWritten ? "SELECT sync_status FROM product_units" : "SELECT sync_status FROM product_attributes"),
              "pending_update");
    EXPECT_EQ(queued(), (std::vector<std::string>{std::string(c.queueEntry) + R"( {"storeId":"s1"})"}));
  }
}

TEST_F(PhotoUploadQueueTest, PhotoRemovedOrRetakenMeanwhileIsNotBroughtBack) {
  struct Case {
    const char* name;
    Json slotsNow;  // the product's photos when the upload comes back
  };
  const std::vector<Case> cases{
      {"slot cleared", Json::object()},
      {"slot emptied", Json{{"front", ""}}},
      {"another picture taken", Json{{"front", "/elsewhere/new.jpg"}}},
      {"already uploaded otherwise", Json{{"front", "https://cdn.test/other.jpg"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM sync_queue");
    const auto path = photo("front.jpg");
    setProductPhotos(Json{{"front", path.string()}});
    queue("front", path);
    // Changed between queueing and draining, which has the same effect as a user who clears or
    // retakes the photo while the old one waits.
    setProductPhotos(c.slotsNow);
    exec("UPDATE product_attributes SET sync_status = 'synced'");

    drain();

    // The address is written only if the slot still holds the queued path. Whatever is there
    // instead must stay as it is, and the product must not be marked for sync.
    EXPECT_EQ(productPhotos(), c.slotsNow);
    EXPECT_EQ(cell("SELECT sync_status FROM product_attributes"), "synced");
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(waiting().empty());  // the row is dropped all the same
  }
}

TEST_F(PhotoUploadQueueTest, UnreadableValuesEndTheDrainAndKeepTheRow) {
  const auto path = photo("front.jpg");
  queue("front", path);
  // Text that is not JSON makes the drain throw when it has to read the product's photos.
  exec("UPDATE product_attributes SET attributes_json = 'broken'");

  EXPECT_ANY_THROW(drain());

  // The row keeps 0 tries: an exception is not counted as a failed upload, so the photo does not
  // move towards the limit at which it is given up.
  EXPECT_EQ(waiting(), std::vector<std::string>{"front:0"});
  EXPECT_TRUE(queued().empty());
}

TEST_F(PhotoUploadQueueTest, UploadSendsTheSignedFieldsInOrderThenTheFile) {
  const auto path = writeFile(photos.file("shot.jpg"), "\xFF\xD8JPEG");

  // Calls `upload` directly, without a queued row; it returns the host's address as an optional.
  const auto url = run(photoQueue.upload(path, "p1", "front", "s1"));

  ASSERT_EQ(url, std::optional<std::string>("https://cdn.test/1.jpg"));
  const SeenRequest sent = host.requests().at(0);
  // The image host is not the app's backend, so the session token and the store id must not be
  // sent to it.
  EXPECT_FALSE(sent.hasHeader("Authorization"));
  EXPECT_FALSE(sent.hasHeader("X-Store-Id"));
  // The received files are looked up by name and do not show the order of sending, so the order is
  // read from a form built from the same parameters.
  const auto form = image_host::formOf(host.params(), path);
  ASSERT_TRUE(form.has_value());
  std::vector<std::string> names;
  for (const auto& part : form->parts()) names.push_back(part.name);
  // The fields keep the order of the signed parameters, with the file last; sorted by name,
  // "api_key" would come first.
  EXPECT_EQ(names, (std::vector<std::string>{"timestamp", "signature", "api_key", "file"}));
  ASSERT_EQ(sent.files.count("file"), 1u);
  // The type follows from the file, a ".jpg" here.
  EXPECT_EQ(sent.files.find("file")->second.content_type, "image/jpeg");
  EXPECT_EQ(sent.files.find("file")->second.content, "\xFF\xD8JPEG");
  EXPECT_EQ(sent.files.find("signature")->second.content, "abc123");
}

}  // namespace
}  // namespace qiro::test
