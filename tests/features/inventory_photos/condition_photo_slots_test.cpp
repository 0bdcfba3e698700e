// The condition photo slots' capture: the local copy at once, then the
// uploaded address; a refusal shown and not queued; other failures queued
// for later (one row per product, field and slot); without a product or a
// store the photo stays on the device; the unit's storage slot.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/l10n/snack_text.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/photo_upload_store.h"
#include "core/storage/handsets/store_data_fixture.h"
#include "features/categories/presentation/categories/condition_photo_slots_state.h"
#include "image_host_fixture.h"
#include "support/test_support.h"

namespace qiro::test {
namespace {

// Fixture that replaces what the slots depend on with functions over its own members, except the
// queue, which writes to the real test database. A test sets `signing` and `store`, runs a
// capture, then reads what was signed, written, said and queued.
class ConditionPhotoSlotsTest : public StoreDataTest {
 protected:
  // The signer answers params, a refusal, or neither; `store` is the current store.
  ConditionPhotoServices services() {
    ConditionPhotoServices s;
    // Read at call time, so changing `store` later also affects a state that already exists.
    s.currentStoreId = [this] { return store; };
    s.sign = [this](std::string storeId, std::string productId, std::string slot) -> Task<SignedPhotoParams> {
      // Noted before the answer is chosen, so refused and unanswered requests show up in
      // `signedFor` too.
      signedFor.push_back(storeId + "/" + productId + "/" + slot);
      SignedPhotoParams answer;
      // With `Signing::nothing` neither field is set. An answer empty on both sides is how the
      // slots tell "no answer, try later" from a refusal.
      if (signing == Signing::params) answer.params = host.params();
      if (signing == Signing::refusal) answer.refusal = "Uploads are closed for this store";
      co_return answer;
    };
    // A plain pointer into the fixture's host, so the state must be gone before the fixture is.
    s.imageHost = &host.client();
    s.queue = [this](std::string fieldKey, std::string localPath, std::string productId, std::string slot,
                     std::string storeId, std::optional<std::string> unitId) -> Task<> {
      co_await db().photoUploads().queuePhotoUpload(std::move(fieldKey), std::move(localPath), std::move(productId),
                                                    std::move(slot), std::move(storeId), std::move(unitId));
    };
    s.cacheFolder = photos.path();
    return s;
  }
  // Builds a state wired like one on a form. The state is also the context object of both
  // connections, so they end with it and the raw pointer captured below cannot be used after its
  // destruction.
  std::unique_ptr<ConditionPhotoSlotsState> photoSlots(const char* productId, const char* unitId = "") {
    auto state = std::make_unique<ConditionPhotoSlotsState>(services(), nullptr);
    state->setFieldKey("photos");
    state->setProductId(productId);
    state->setUnitId(unitId);
    // The owner keeps every map it is handed and gives it back.
    QObject::connect(state.get(), &ConditionPhotoSlotsState::mapWritten, state.get(),
                     [raw = state.get(), this](const QVariantMap& map) {
                       // Recorded before it is handed back, so `written` keeps the maps in the
                       // order the state produced them.
                       written.push_back(map);
                       // The `slotMap()` checks in the tests read the map returned here, so
                       // without this step they would not see the captured picture.
                       raw->setSlotMap(map);
                     });
    QObject::connect(state.get(), &ConditionPhotoSlotsState::message, state.get(),
                     [this](const qiro::l10n::SnackText& text, const QColor& color) {
                       messages.push_back({text.in(qiro::Language::english), color});
                     });
    return state;
  }
  // One text per queued row: id, slot, local path and failed tries, separated by spaces.
  std::vector<std::string> waiting() {
    return column("SELECT id || ' ' || slot || ' ' || local_path || ' ' || attempts FROM pending_photo_uploads "
                  "ORDER BY id");
  }

  enum class Signing { params, refusal, nothing };
  Signing signing = Signing::params;
  std::string store = "s1";
  std::vector<std::string> signedFor;
  std::vector<QVariantMap> written;
  std::vector<std::pair<QString, QColor>> messages;
  TempDir photos;
  ImageHost host;
};

TEST_F(ConditionPhotoSlotsTest, OnlineTheSlotShowsTheLocalPictureThenItsAddress) {
  const auto state = photoSlots("p1");
  const auto file = writeFile(photos.file("back.jpg"));
  await(state->captureFile("back", file));
  // Two maps are expected: the first with the local path, so the picture shows without waiting for
  // the network, the second with the host's address.
  ASSERT_EQ(written.size(), 2);
  EXPECT_EQ(written[0].value("back").toString().toStdString(), file.string());
  EXPECT_EQ(written[1].value("back").toString(), "https://cdn.test/1.jpg");
  EXPECT_EQ(signedFor, (std::vector<std::string>{"s1/p1/back"}));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(waiting().empty());
}

TEST_F(ConditionPhotoSlotsTest, EachFailureByWhatHappensToTheSlotAndTheQueue) {
  struct Case {
    const char* name;
    Signing signing;
    int hostStatus;
    const char* product;
    std::string store;
    const char* message;
    QRgb color;
    bool queued;
  };
  // Colours are 0xAARRGGBB. The amber one marks photos that will not upload by themselves
  // (refused, or without product or store), the grey one those that were queued and will be tried
  // again.
  const Case cases[] = {
      {"refused by the backend", Signing::refusal, 200, "p1", "s1", "Uploads are closed for this store", 0xFFF59E0B, false},
      {"no signing answer", Signing::nothing, 200, "p1", "s1",
       "Saved. This photo will upload when you are back online.", 0xFF6B7280, true},
      {"the host fails", Signing::params, 500, "p1", "s1",
       "Saved. This photo will upload when you are back online.", 0xFF6B7280, true},
      {"no secure_url", Signing::params, 200, "p1", "s1",
       "Saved. This photo will upload when you are back online.", 0xFF6B7280, true},
      {"no product", Signing::params, 200, "", "s1",
       "That photo is saved on this device only. Re-take it when you are online, or it will not reach customers.",
       0xFFF59E0B, false},
      {"no store", Signing::params, 200, "p1", "",
       "That photo is saved on this device only. Re-take it when you are online, or it will not reach customers.",
       0xFFF59E0B, false},
  };
  for (const Case& c : cases) {
    // The cases share one database and one set of records. A row left by a queued case would make
    // the next unqueued one fail its count.
    exec("DELETE FROM pending_photo_uploads");
    written.clear();
    messages.clear();
    signedFor.clear();
    signing = c.signing;
    store = c.store;
    // The host's body is picked by the case's name, so renaming that case means changing this line
    // too. An empty body means the host's default, which has an address, so in the 500 case the
    // status alone makes the upload fail.
    host.answer(c.hostStatus, std::string(c.name) == "no secure_url" ? R"({"public_id":"x"})" : "");
    const auto state = photoSlots(c.product);
    const auto file = writeFile(photos.file("front.jpg"));
    await(state->captureFile("front", file));
    // One map means that the local path was written and no address followed it.
    ASSERT_EQ(written.size(), 1u) << c.name;
    EXPECT_EQ(state->slotMap().value("front").toString().toStdString(), file.string()) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].first, QString::fromUtf8(c.message)) << c.name;
    EXPECT_EQ(messages[0].second.rgba(), c.color) << c.name;
    EXPECT_EQ(waiting().size(), c.queued ? 1u : 0u) << c.name;
    // Without a product or a store the capture must stop before it asks for a signature.
    if (std::string(c.product).empty() || c.store.empty()) {
      EXPECT_TRUE(signedFor.empty()) << c.name;
    }
  }
}

TEST_F(ConditionPhotoSlotsTest, ASecondOfflinePictureForTheSlotReplacesTheQueuedOne) {
  signing = Signing::nothing;
  const auto state = photoSlots("p1");
  await(state->captureFile("front", writeFile(photos.file("a.jpg"))));
  // Pretends that the first picture has already failed three times, so the 0 expected below proves
  // that queueing again resets the count.
  exec("UPDATE pending_photo_uploads SET attempts = 3");
  await(state->captureFile("front", writeFile(photos.file("b.jpg"))));
  // The row id is made of product, field and slot, "p1_photos_front". The second picture gets the
  // same id and so takes over the row.
  EXPECT_EQ(waiting(), (std::vector<std::string>{"p1_photos_front front " + photos.file("b.jpg").string() + " 0"}));
}

TEST_F(ConditionPhotoSlotsTest, AUnitsPhotosGoUnderItsOwnSlotNameWhileTheMapKeepsTheKey) {
  signing = Signing::nothing;
  const auto state = photoSlots("p1", " 3f2a-9c ");
  // The unit id is trimmed, loses its hyphen and gets a "u" in front: " 3f2a-9c " becomes
  // "u3f2a9c", then "_front".
  EXPECT_EQ(state->storageSlot("front"), "u3f2a9c_front");
  await(state->captureFile("front", writeFile(photos.file("a.jpg"))));
  EXPECT_EQ(signedFor, (std::vector<std::string>{"s1/p1/u3f2a9c_front"}));
  EXPECT_TRUE(state->slotMap().contains("front"));
  // The `unit_id` column keeps the hyphen and loses just the blanks, because it must still match
  // the unit's real id.
  EXPECT_EQ(column("SELECT slot || ' ' || unit_id FROM pending_photo_uploads"),
            (std::vector<std::string>{"u3f2a9c_front 3f2a-9c"}));
}

TEST_F(ConditionPhotoSlotsTest, RemovingHandsOnTheMapWithoutTheSlotAndLeavesTheQueue) {
  signing = Signing::nothing;
  const auto state = photoSlots("p1");
  await(state->captureFile("front", writeFile(photos.file("a.jpg"))));
  // Drops the map written by the capture, so the count below covers what `remove` writes.
  written.clear();
  state->remove("front");
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(written[0].isEmpty());
  // The row may stay, since a drain drops a photo whose slot no longer holds its path, as
  // PhotoRemovedOrRetakenMeanwhileIsNotBroughtBack shows.
  EXPECT_EQ(waiting().size(), 1u);
}

TEST_F(ConditionPhotoSlotsTest, ACaptureOutlivedByItsSlotsStopsQuietly) {
  auto state = photoSlots("p1");
  const auto file = writeFile(photos.file("a.jpg"));
  Task<> capture = state->captureFile("front", file);
  // The state is destroyed while its capture is still held, and the capture is then run to its
  // end. It must notice that its owner is gone and must not touch it, send a message or queue a
  // row.
  state.reset();
  await(std::move(capture));
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(waiting().empty());
}

}  // namespace
}  // namespace qiro::test
