/*
 * Drives the receipt layout editor's state object against a database in a temporary folder and
 * fake HTTP servers, and checks the layout in memory, the stored template, the sync queue and the
 * requests sent. A test normally loads a store into the bloc, then opens the state, because the
 * role and store id it works with come from there. Edits are plain calls that take effect at once,
 * while saves, resets and logo changes are tasks that test::run carries to their end. Stored JSON
 * is read back through the database, so a wrong write cannot hide behind a correct layout in
 * memory.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/design/palette.h"
#include "core/di/ladder_flag.h"
#include "core/network/fake_http_server.h"  // tests/core/network
#include "core/network/http_client.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "core/utils/clock.h"
#include "features/inventory_photos/image_host_fixture.h"  // tests/features/inventory_photos
#include "features/settings/data/receipt_template_repository.h"
#include "features/settings/data/store_logo_repository.h"
#include "features/settings/presentation/receipt_layout/receipt_template_state.h"
#include "support/snack_text.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

using B = ReceiptBlock;

// Members are built in the order they are declared and destroyed in reverse, and several depend on
// that: the repository refers to the database, the database options point at the ladder flag, and
// the client asks the server for its base URL. Keep a new member below whatever it uses.
class ReceiptLayoutStateTest : public ::testing::Test {
 protected:
  // The body runs after all members exist, so the scoped box store is already in place when the
  // box is opened. EXPECT is used because gtest's fatal assertions cannot be used in a
  // constructor.
  ReceiptLayoutStateTest() {
    EXPECT_TRUE(HiveCache::openBox());
    AppDatabaseOptions options;
    options.ladderFlag = &ladder;
    db = std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir.path(), dir.path()}), std::move(options));
    // The second argument is a callback that does nothing, as no test here depends on it being
    // called.
    templates = std::make_unique<ReceiptTemplateRepository>(*db, [] {});
  }
  // The body runs before any member is destroyed, so requests still in flight can end while their
  // clients and the fake servers are alive.
  ~ReceiptLayoutStateTest() override {
    test::finishRequestsInFlight(api);
    test::finishRequestsInFlight(host.client());
  }

  // Loads one store "S" (current) with this role.
  void loadStore(const char* role, std::optional<std::string> logoUrl = std::nullopt) {
    // The id "S" must stay equal to the one read by stored() and to the one in the logo routes.
    StoreModel::Fields f;
    f.id = "S";
    f.name = "Boutique Akwa";
    f.city = "Douala";
    f.role = role;
    f.ownerPhone = "+237670000001";
    f.logoUrl = std::move(logoUrl);
    std::vector<StoreModel> list{StoreModel(std::move(f))};
    // The list is handed over ready made, so the bloc gets its store without a request.
    test::run(stores.handle(LoadStores{std::move(list)}));
  }

  // Hands out plain pointers to fixture members. The state must therefore be gone before the
  // fixture, which holds as long as it is a local of the test body.
  ReceiptLayoutServices services() {
    ReceiptLayoutServices s;
    s.stores = &stores;
    s.templates = templates.get();
    s.api = &api;
    s.imageHost = &host.client();
    s.logoFolder = dir.path() / "logos";
    return s;
  }

  // There is no parent object, so the returned pointer is the sole owner. Loading has finished by
  // the time the caller gets the state.
  std::unique_ptr<ReceiptTemplateState> open() {
    auto state = std::make_unique<ReceiptTemplateState>(services(), nullptr);
    test::run(state->load());
    return state;
  }

  // Bypasses the state and the repository and gives nullopt when store "S" has no stored template.
  std::optional<std::string> stored() { return test::run(db->receiptTemplates().loadReceiptTemplate("S")); }
  // Keeps the order of the rows, so comparing the result checks the order as well as the content.
  static QStringList names(const QVariantList& rows) {
    QStringList out;
    for (const QVariant& row : rows) out << row.toMap().value("name").toString();
    return out;
  }

  // Declared first so that the folder is removed last, after the boxes and the database opened
  // inside it are closed.
  test::TempDir dir;
  BoxStore boxes{dir.path()};
  ScopedBoxStore scopedBoxes{boxes};
  LadderFlag ladder;
  std::unique_ptr<AppDatabase> db;
  std::unique_ptr<ReceiptTemplateRepository> templates;
  // Built without its two collaborators, which is enough for loading a list that is passed in.
  StoreBloc stores{nullptr, nullptr};
  test::FakeHttpServer server;
  // The default token header is what lets the upload test prove that the image host is not sent
  // the API's credentials.
  HttpClient api{HttpClient::Options{.baseUrl = server.baseUrl(), .defaultHeaders = {{"Authorization", "Bearer t"}}}};
  test::ImageHost host;
};

// Runs the save, the reset and the logo removal with no current store. The header text is set
// first so that the save has a change it could have written.
TEST_F(ReceiptLayoutStateTest, WithoutAStoreTheDefaultShowsAndNothingIsWritten) {
  auto state = open();
  EXPECT_FALSE(state->loading());
  EXPECT_EQ(state->layout(), ReceiptTemplate::defaults());
  EXPECT_FALSE(state->canReset());
  state->setHeaderText("NIU M0123");
  test::run(state->saveNow());
  test::run(state->resetNow());
  test::run(state->removeLogoNow());
  EXPECT_FALSE(state->saving());
  EXPECT_EQ(stored(), std::nullopt);
  // The queue is checked besides the template row, so a change queued without being stored would
  // also fail the test.
  EXPECT_EQ(test::run(db->select(db->syncQueue)).size(), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(ReceiptLayoutStateTest, TogglesAndTheFixedBlocks) {
  loadStore("owner");
  auto state = open();
  const std::vector<B> defaults = ReceiptTemplate::defaults().blocks;

  state->toggleBlock("warranty");
  std::vector<B> withWarranty = defaults;
  // A block switched on goes to the end of the receipt, after branding, and not to its place in
  // the declaration order.
  withWarranty.push_back(B::warranty);
  EXPECT_EQ(state->layout().blocks, withWarranty);
  EXPECT_FALSE(names(state->inactiveBlocks()).contains("warranty"));
  state->toggleBlock("warranty");
  EXPECT_EQ(state->layout().blocks, defaults);

  // These three cannot be switched off: toggling them has to leave the whole list unchanged,
  // including its order.
  for (const char* fixed : {"items", "storeDetails", "totals"}) {
    state->toggleBlock(fixed);
    EXPECT_EQ(state->layout().blocks, defaults) << fixed;
  }
  // The items row shows a lock, not a switch.
  for (const QVariant& row : state->activeBlocks()) {
    const QVariantMap map = row.toMap();
    const QString name = map.value("name").toString();
    // Comparing the flag with the condition checks both directions: the three fixed blocks are
    // locked and no other active block is.
    EXPECT_EQ(map.value("locked").toBool(), name == "items" || name == "storeDetails" || name == "totals") << name.toStdString();
  }
  // Inactive rows in declaration order.
  EXPECT_EQ(names(state->inactiveBlocks()),
            (QStringList{"logo", "servedBy", "customerPhone", "customerAddress", "itemIdentifiers", "warranty",
                         "balanceDue", "customNotes"}));
}

// The target index counts positions in the list before the block is taken out. Moving down
// therefore lands one place earlier: 0 -> 2 puts storeDetails at index 1, behind receiptMeta.
// Moving up lands on the index itself, as 7 -> 0 shows. A target equal to the size, 8, means the
// end, and 2 -> 3 changes nothing.
TEST_F(ReceiptLayoutStateTest, DraggingFollowsTheFromToRule) {
  loadStore("owner");
  auto state = open();
  struct Case {
    int from;
    int to;
    std::vector<B> blocks;
  };
  // Default: storeDetails, receiptMeta, customerName, items, totals, paymentMethod, thanks, branding.
  const std::vector<Case> cases{
      {0, 2, {B::receiptMeta, B::storeDetails, B::customerName, B::items, B::totals, B::paymentMethod, B::thanks, B::branding}},
      {7, 0, {B::branding, B::storeDetails, B::receiptMeta, B::customerName, B::items, B::totals, B::paymentMethod, B::thanks}},
      {3, 8, {B::storeDetails, B::receiptMeta, B::customerName, B::totals, B::paymentMethod, B::thanks, B::branding, B::items}},
      {2, 3, ReceiptTemplate::defaults().blocks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    // Each case starts from the default order again, since the previous move changed the layout.
    test::run(state->resetNow());
    state->moveBlock(c.from, c.to);
    EXPECT_EQ(state->layout().blocks, c.blocks);
  }
}

TEST_F(ReceiptLayoutStateTest, CustomLinesAddTheirBlockOnceAndBlanksAddNothing) {
  loadStore("owner");
  auto state = open();
  // Blank text is refused even with both flags set, and the refusal must not switch the notes
  // block on either.
  state->addCustomLine("   ", true, true);
  EXPECT_TRUE(state->layout().customLines.empty());
  EXPECT_FALSE(state->layout().shows(B::customNotes));

  // The second argument marks a blank to fill in and the third marks emphasis. The two calls set
  // one each, so swapped arguments would show in the comparisons below.
  state->addCustomLine("  Returns within 7 days ", false, true);
  state->addCustomLine("Signature:", true, false);
  ASSERT_EQ(state->layout().customLines.size(), 2u);
  EXPECT_EQ(state->layout().customLines[0], (ReceiptCustomLine{.text = "Returns within 7 days", .emphasise = true}));
  EXPECT_EQ(state->layout().customLines[1], (ReceiptCustomLine{.text = "Signature:", .isBlankToFill = true}));
  // The first line brings the block in and the second finds it there, so two lines still give one
  // block.
  EXPECT_EQ(std::count(state->layout().blocks.begin(), state->layout().blocks.end(), B::customNotes), 1);
  EXPECT_EQ(state->layout().blocks.back(), B::customNotes);
  // Removing the last line leaves the block in place.
  state->removeCustomLine(1);
  // The lines are taken from the end. Had index 0 gone first, index 1 would no longer exist.
  state->removeCustomLine(0);
  EXPECT_TRUE(state->layout().customLines.empty());
  EXPECT_TRUE(state->layout().shows(B::customNotes));
  // Lines stop where reading would cut them.
  for (std::size_t i = 0; i < ReceiptTemplate::kMaxCustomLines + 3; ++i) state->addCustomLine("x", false, false);
  // The loop tries three lines more than the maximum, and the extra ones are dropped.
  EXPECT_EQ(state->layout().customLines.size(), ReceiptTemplate::kMaxCustomLines);
  EXPECT_FALSE(state->canAddLine());
}

// A line or a note holds 120 characters once trimmed. A longer one is never
// cut: the line is refused whole, and a note stays as typed while Save
// refuses it with the sentence that says why and stores nothing.
TEST_F(ReceiptLayoutStateTest, TextPastTheLimitIsRefusedNeverCut) {
  loadStore("owner");
  auto state = open();
  const qsizetype limit = ReceiptTemplate::kMaxTextLength;
  ASSERT_EQ(state->maxTextLength(), 120);
  // With a limit of 120 this is 115 letters plus the five characters of " end.", exactly 120. The
  // next string has 116 letters and reaches 121.
  const QString atLimit = QString(limit - 5, u'a') + QStringLiteral(" end.");
  const QString pastLimit = QString(limit - 4, u'a') + QStringLiteral(" end.");
  struct Case {
    QString text;
    bool fits;
  };
  const Case cases[] = {
      {atLimit, true},
      {QStringLiteral("  ") + atLimit + QStringLiteral("  "), true},  // the blanks around do not count
      {pastLimit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    // The static check and the actual adding must agree, because either one could otherwise
    // promise what the other refuses.
    EXPECT_EQ(ReceiptTemplateState::fits(c.text), c.fits);
    const std::size_t before = state->layout().customLines.size();
    EXPECT_EQ(state->addCustomLine(c.text, false, false), c.fits);
    // A fatal assertion, since the last line is read just below.
    ASSERT_EQ(state->layout().customLines.size(), before + (c.fits ? 1 : 0));
    if (c.fits) {
      // Both fitting cases are stored as the same text, because the surrounding blanks are trimmed
      // away.
      EXPECT_EQ(state->layout().customLines.back().text, atLimit.toStdString());
    }
  }
  // The length is counted after trimming: the two leading blanks are ignored and 121 remains.
  EXPECT_EQ(ReceiptTemplateState::lengthOf(QStringLiteral("  ") + pastLimit), limit + 1);

  // The spy starts after the refused line above, so it counts only what the saves report.
  QSignalSpy messages(state.get(), &ReceiptTemplateState::message);
  state->setFooterText(pastLimit);
  // The setter accepts the long text unchanged. The limit is applied when saving, so the user can
  // shorten the note instead of losing its end.
  EXPECT_EQ(state->footerText(), pastLimit);
  test::run(state->saveNow());
  EXPECT_EQ(stored(), std::nullopt);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages.at(0).at(0)), "A line holds at most 120 characters: shorten it to save.");
  EXPECT_EQ(messages.at(0).at(1).value<QColor>(), QColor::fromRgba(design::palette::error));
  EXPECT_EQ(state->footerText(), pastLimit);

  // The same state can save once the note fits, so the refusal leaves nothing blocked.
  state->setFooterText(atLimit);
  test::run(state->saveNow());
  ASSERT_TRUE(stored().has_value());
  EXPECT_EQ(Json::parse(*stored()).at("footerNote"), atLimit.toStdString());
}

TEST_F(ReceiptLayoutStateTest, SaveStoresTrimmedNotesAndShowsTheResetIcon) {
  loadStore("owner");
  auto state = open();
  EXPECT_FALSE(state->showReset());
  QSignalSpy messages(state.get(), &ReceiptTemplateState::message);
  state->setHeaderText("  NIU M0123 ");
  // A note made only of blanks is stored as no note at all, which is why its key is missing from
  // the JSON below.
  state->setFooterText("   ");
  test::run(state->saveNow());

  EXPECT_FALSE(state->saving());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages.at(0).at(0)), "Receipt layout saved");
  EXPECT_EQ(messages.at(0).at(1).value<QColor>(), QColor::fromRgba(design::palette::success));
  const Json json = Json::parse(*stored());
  EXPECT_EQ(json.at("headerNote"), "NIU M0123");
  EXPECT_FALSE(json.contains("footerNote"));
  EXPECT_TRUE(state->showReset());
  EXPECT_TRUE(state->layout().updatedAt.has_value());

  // A header field of blanks removes the stored note.
  state->setHeaderText("  ");
  test::run(state->saveNow());
  // The template row still exists here, only without the key. Clearing a note does not delete the
  // stored layout.
  EXPECT_FALSE(Json::parse(*stored()).contains("headerNote"));
  // The icon follows whether the layout differs from the default, not whether a row is stored: the
  // row parsed just above is there, yet the icon is hidden.
  EXPECT_FALSE(state->showReset());

  // The reset empties both fields and stores nothing.
  state->setPaper("mm58");
  state->setFooterText("Bye");
  test::run(state->saveNow());
  test::run(state->resetNow());
  // Unlike a save with empty notes, a reset removes the row itself.
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(state->layout().isDefault());
  EXPECT_EQ(state->footerText(), "");
}

TEST_F(ReceiptLayoutStateTest, AFailedSaveOrResetShowsTheErrorAndKeepsTheEdits) {
  loadStore("owner");
  auto state = open();
  QSignalSpy messages(state.get(), &ReceiptTemplateState::message);
  // A trigger makes SQLite abort the insert, which gives a real storage failure without a fake
  // repository. The second trigger covers work that writes to the queue without inserting a
  // layout.
  test::run(db->customStatement(
      "CREATE TRIGGER refuse_layouts BEFORE INSERT ON receipt_templates BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  test::run(db->customStatement(
      "CREATE TRIGGER refuse_queue BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  state->setPaper("mm80");
  state->toggleBlock("warranty");
  state->setHeaderText("NIU M0123");

  test::run(state->saveNow());
  test::run(state->resetNow());

  EXPECT_FALSE(state->saving());
  // One message comes from the save and one from the reset.
  ASSERT_EQ(messages.size(), 2);
  for (const auto& args : messages) {
    EXPECT_FALSE(qiro::test::snackText(args.at(0)).isEmpty());
    // The wording of the error is left open. It only has to be non-empty, different from the
    // success text and in the error colour.
    EXPECT_NE(qiro::test::snackText(args.at(0)), "Receipt layout saved");
    EXPECT_EQ(args.at(1).value<QColor>(), QColor::fromRgba(design::palette::error));
  }
  // The reset failed as well, so it must not have put the defaults into the editor.
  EXPECT_EQ(state->paper(), "mm80");
  EXPECT_TRUE(state->layout().shows(B::warranty));
  EXPECT_EQ(state->headerText(), "NIU M0123");
  EXPECT_EQ(stored(), std::nullopt);
}

// Makes the calls that would write for an owner, but with another role, and expects neither a row
// nor a request.
TEST_F(ReceiptLayoutStateTest, OnlyTheOwnerWrites) {
  loadStore("salesperson");
  auto state = open();
  state->setHeaderText("NIU M0123");
  test::run(state->saveNow());
  test::run(state->removeLogoNow());
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(server.requests().empty());
}

// The limit itself counts as wide enough: 899 gives false and 900 gives true.
TEST_F(ReceiptLayoutStateTest, ThePreviewSitsBesideTheEditorFrom900) {
  EXPECT_FALSE(ReceiptTemplateState::previewBeside(899));
  EXPECT_TRUE(ReceiptTemplateState::previewBeside(900));
}

// ---- the logo ----

class ReceiptLogoTest : public ReceiptLayoutStateTest {
 protected:
  // The base fixture is complete before this runs, so the servers and clients can be set up here.
  // The GET answer carries the image host's upload parameters and the POST accepts the finished
  // address.
  ReceiptLogoTest() {
    Json answer = Json::object();
    answer["data"] = host.params();
    server.answer("GET", "/api/v1/stores/S/logo", 200, answer.dump());
    server.answer("POST", "/api/v1/stores/S/logo", 200, R"({"data":{}})");
    // Notes the part names of each multipart body sent to the image host, in order. Returning no
    // failure lets the request go on to the server.
    host.client().addRequestInterceptor([this](HttpRequest& request) -> Task<std::optional<HttpFailure>> {
      if (const auto* form = std::get_if<MultipartBody>(&request.body)) {
        for (const auto& part : form->parts()) formFields.push_back(part.name);
      }
      co_return std::nullopt;
    });
  }

  // The file name contains only the width, so two pictures of equal width in one test would
  // overwrite each other.
  std::filesystem::path picture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::filesystem::path path = dir.path() / ("picked_" + std::to_string(width) + ".png");
    image.save(QString::fromStdString(path.string()));
    return path;
  }

  std::vector<std::string> formFields;
};

TEST_F(ReceiptLogoTest, AnUploadedLogoReachesTheStoreStateAtOnce) {
  loadStore("owner");
  auto state = open();
  // The picture is larger than the limit on both sides, so it has to be scaled before it is sent.
  test::run(state->uploadLogo(picture(1600, 900)));

  EXPECT_FALSE(state->logoBusy());
  EXPECT_EQ(state->logoUrl(), "https://cdn.test/1.jpg");
  // The bloc's current store is updated too, without the stores being loaded again.
  EXPECT_EQ(stores.state().currentStore->logoUrl(), std::optional<std::string>("https://cdn.test/1.jpg"));
  // The host got the signed fields in their order, then the file, without
  // the API's token; the picture fits 600 × 600.
  EXPECT_EQ(formFields, (std::vector<std::string>{"timestamp", "signature", "api_key", "file"}));
  const auto sent = host.requests().at(0);
  EXPECT_FALSE(sent.hasHeader("Authorization"));
  const QImage uploaded = QImage::fromData(QByteArray::fromStdString(sent.files.find("file")->second.content));
  // The width is the limiting side: 1600 becomes 600 and 900 becomes about 337, which keeps the
  // proportions and stays below 600.
  EXPECT_EQ(uploaded.width(), 600);
  EXPECT_LE(uploaded.height(), 600);
  // The backend recorded the address and the host's id.
  const auto recorded = server.requests("POST", "/api/v1/stores/S/logo");
  ASSERT_EQ(recorded.size(), 1u);
  // Both sides are parsed, so the order of the keys does not matter.
  EXPECT_EQ(Json::parse(recorded[0].body), Json::parse(R"({"logoUrl":"https://cdn.test/1.jpg","logoPublicId":"p1"})"));

  // Removing it clears the store's logo too.
  server.answer("DELETE", "/api/v1/stores/S/logo", 200, R"({"data":{}})");
  test::run(state->removeLogoNow());
  EXPECT_FALSE(state->hasLogo());
  EXPECT_FALSE(stores.state().currentStore->logoUrl().has_value());
}

TEST_F(ReceiptLogoTest, FailuresLeaveTheLogoAsItWas) {
  loadStore("owner", "https://cdn.test/old.jpg");
  auto state = open();
  QSignalSpy messages(state.get(), &ReceiptTemplateState::message);

  // The host reports success but sends no address, which has to count as a failed upload.
  host.answer(200, R"({"public_id":"x"})");
  test::run(state->uploadLogo(picture(100, 100)));
  server.answer("DELETE", "/api/v1/stores/S/logo", 500, R"({"error":{"code":"X","message":"x"}})");
  test::run(state->removeLogoNow());

  // The single message belongs to the upload. The refused removal adds none and shows only in the
  // logo staying as it was.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages.at(0).at(0)), "Could not upload that image. Your receipts are unchanged.");
  // The upload stops before the backend is told, so no record without an address is made.
  EXPECT_EQ(server.count("POST", "/api/v1/stores/S/logo"), 0u);
  EXPECT_EQ(state->logoUrl(), "https://cdn.test/old.jpg");
  EXPECT_EQ(stores.state().currentStore->logoUrl(), std::optional<std::string>("https://cdn.test/old.jpg"));
  EXPECT_FALSE(state->logoBusy());
}

// Calls the repository directly with an empty id and one of blanks. Both end in the failure value
// before even the request for upload parameters is sent.
TEST_F(ReceiptLogoTest, NoRequestGoesOutWithoutAStoreId) {
  StoreLogoRepository repository(api, &host.client());
  EXPECT_EQ(test::run(repository.upload(picture(10, 10), "")), std::nullopt);
  EXPECT_FALSE(test::run(repository.remove("  ")));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(host.uploads(), 0u);
}

}  // namespace
}  // namespace qiro::settings
