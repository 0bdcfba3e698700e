// Dictating stock in the real window, with a stand-in "arecord" alone on
// the search path: the owner of "Epicerie Bastos" opens "Add stock by
// voice" from the sidebar and records for two seconds; the backend receives
// one WAV recording of two whole seconds, the draft it answers is kept on
// the device (one draft "in_review", two lines "pending"), and its lines
// open the add-product form one after the other: the first (Malta) is
// saved, the second is left with the back button, and the voice screen
// counts one saved. A second recording whose draft has nothing to place
// shows the draft's transcript and what was not understood.
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// Notes its arguments, writes a short WAV to the last one, exits 0 on SIGINT.
// It sets its own search path: the application's holds only its folder.
constexpr const char* kStubArecord = R"(#!/bin/sh
PATH=/usr/bin:/bin
printf '%s\n' "$@" > "$(dirname "$0")/arguments"
for last; do :; done
printf 'RIFF\000\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\200\076\000\000\000\175\000\000\002\000\020\000data\000\000\000\000\001\002\003\004' > "$last"
trap 'exit 0' INT
while :; do sleep 0.05; done
)";

class VoiceWindowTest : public AppWindowTest {
 protected:
  void SetUp() override {
    AppWindowTest::SetUp();
    ASSERT_TRUE(tools.isValid());
    const QString stub = tools.filePath(QStringLiteral("arecord"));
    std::ofstream(stub.toStdString()) << kStubArecord;
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The application runs in this process: it looks for the tool here.
    if (const char* path = std::getenv("PATH")) savedPath = path;
    setenv("PATH", tools.path().toUtf8().constData(), 1);
  }
  void TearDown() override {
    AppWindowTest::TearDown();
    setenv("PATH", savedPath.c_str(), 1);
  }

  QTemporaryDir tools;
  std::string savedPath;
};

TEST_F(VoiceWindowTest, TheOwnerDictatesAStockListAndWalksItsLinesThroughAddProduct) {
  startApp();
  signInAsOwner(QString::fromUtf8(devbackend::demo::kSecondStoreName));

  click(QStringLiteral("navItem:/voice-intake"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/voice-intake"))) << location().toStdString();
  QQuickItem* button = waitFor(QStringLiteral("voiceRecordButton"));
  ASSERT_NE(button, nullptr);
  settle(400ms);
  EXPECT_EQ(textOf(QStringLiteral("voiceRecordLabel")), QStringLiteral("Click to speak"));

  click(button);
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("voiceRecordLabel")).startsWith("Click to stop"); }));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(tools.filePath(QStringLiteral("arguments"))); }));
  settle(2200ms);
  click(button);

  // The first line opens the add-product form.
  ASSERT_TRUE(waitForLocation(QStringLiteral("/add-product"), 20s)) << location().toStdString();
  std::string storeId;
  for (const auto& r : backend().requests()) {
    if (r.method == "POST" && r.path.ends_with("/voice-intake")) {
      EXPECT_TRUE(storeId.empty()) << "one recording, one request";
      storeId = r.path.substr(std::string("/api/v1/stores/").size());
      storeId = storeId.substr(0, storeId.find('/'));
    }
  }
  ASSERT_FALSE(storeId.empty());
  const auto calls = backend().storedRecords("voice_intake_calls", storeId);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["mimeType"], "audio/wav");
  EXPECT_EQ(calls[0]["seconds"], 2);

  // The draft is on the device: one draft in review with its two lines pending.
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  SQLite::Database db(QDir(data).filePath(QStringLiteral("qiro_app.sqlite")).toStdString(),
                      SQLite::OPEN_READONLY);
  SQLite::Statement drafts(db, "SELECT status, store_id FROM voice_drafts");
  ASSERT_TRUE(drafts.executeStep());
  EXPECT_EQ(drafts.getColumn(0).getString(), "in_review");
  EXPECT_EQ(drafts.getColumn(1).getString(), storeId);
  EXPECT_FALSE(drafts.executeStep()) << "one draft";
  SQLite::Statement lines(db, "SELECT product_name, status FROM voice_draft_lines ORDER BY product_name");
  std::vector<std::string> seen;
  while (lines.executeStep()) seen.push_back(lines.getColumn(0).getString() + " " + lines.getColumn(1).getString());
  EXPECT_EQ(seen, (std::vector<std::string>{"Malta pending", "Sucre 1 kg pending"}));

  // The first line, prefilled: 12 cartons of 24 bottles at 9,000 a carton,
  // sold 500 a bottle.
  QQuickItem* screen = waitFor(QStringLiteral("addProductScreen"));
  ASSERT_NE(screen, nullptr);
  auto* form = screen->property("formState").value<QObject*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(textOf(QStringLiteral("addProductProgress")), QStringLiteral("1 of 2"));
  EXPECT_EQ(textOf(QStringLiteral("addProductNameInput")), QStringLiteral("Malta"));
  EXPECT_EQ(textOf(QStringLiteral("addProductQuantityInput")), QStringLiteral("288"));
  EXPECT_EQ(textOf(QStringLiteral("addProductCostInput")), QStringLiteral("108000"));
  EXPECT_EQ(textOf(QStringLiteral("addProductSellingInput")), QStringLiteral("500"));
  EXPECT_EQ(textOf(QStringLiteral("addProductUnitInput")), QStringLiteral("bouteille"));
  EXPECT_EQ(form->property("costPerUnitText").toString(), QStringLiteral("Cost per unit: 375 FCFA"));
  // No category of the store is "boissons": the spoken word is kept as typed.
  EXPECT_TRUE(waitUntil([&] { return form->property("category").toString() == QStringLiteral("boissons"); }))
      << form->property("category").toString().toStdString();
  settle(400ms);  // the page has entered
  captureScreens(QStringLiteral("AddProductScreen-voice"));

  // Saved: the second line opens in its place.
  QQuickItem* scroller = find(QStringLiteral("addProductScroller"));
  ASSERT_NE(scroller, nullptr);
  scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
  settle(300ms);
  click(QStringLiteral("addProductSave"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("addProductProgress")) == QStringLiteral("2 of 2"); }))
      << textOf(QStringLiteral("addProductProgress")).toStdString();
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("addProductNameInput")) == QStringLiteral("Sucre 1 kg"); }));
  {
    SQLite::Database now(QDir(data).filePath(QStringLiteral("qiro_app.sqlite")).toStdString(),
                         SQLite::OPEN_READONLY);
    SQLite::Statement malta(now, "SELECT quantity, cost_price, selling_price, unit FROM local_products "
                                "WHERE custom_name = 'Malta' AND store_id = ?");
    malta.bind(1, storeId);
    ASSERT_TRUE(malta.executeStep()) << "the first line is a product of the store";
    EXPECT_EQ(malta.getColumn(0).getInt64(), 288);
    EXPECT_EQ(malta.getColumn(1).getInt64(), 375);
    EXPECT_EQ(malta.getColumn(2).getInt64(), 500);
    EXPECT_EQ(malta.getColumn(3).getString(), "bouteille");
  }

  // The second is left with the back button: the voice screen counts one.
  settle(400ms);
  click(QStringLiteral("backButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/voice-intake"))) << location().toStdString();
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("voiceSaved")) == QStringLiteral("1 saved"); }))
      << textOf(QStringLiteral("voiceSaved")).toStdString();
  EXPECT_NE(waitFor(QStringLiteral("voiceHint")), nullptr);
  EXPECT_EQ(find(QStringLiteral("voiceDraft")), nullptr) << "the walked draft is put away";
  {
    // The draft stays on the device as it was kept: the form saves products, not lines.
    SQLite::Database now(QDir(data).filePath(QStringLiteral("qiro_app.sqlite")).toStdString(),
                         SQLite::OPEN_READONLY);
    SQLite::Statement kept(now, "SELECT d.status, l.status, count(*) FROM voice_drafts d "
                                "JOIN voice_draft_lines l ON l.draft_id = d.id GROUP BY d.id, d.status, l.status");
    ASSERT_TRUE(kept.executeStep());
    EXPECT_EQ(kept.getColumn(0).getString() + " " + kept.getColumn(1).getString(), "in_review pending");
    EXPECT_EQ(kept.getColumn(2).getInt(), 2);
    EXPECT_FALSE(kept.executeStep());
  }

  // A recording with nothing to place shows the draft itself.
  httplib::Client admin("127.0.0.1", backend().port());
  const nlohmann::ordered_json nothing = {
      {"draft",
       {{"transcript", "Euh, attendez, je reviens."},
        {"language", "fr"},
        {"unparsed_spans", nlohmann::ordered_json::array({"attendez"})},
        {"lines", nlohmann::ordered_json::array()}}}};
  const auto set = admin.Post("/__admin/voice-draft", nothing.dump(), "application/json");
  ASSERT_TRUE(set && set->status == 200);
  settle(400ms);
  click(button);
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("voiceRecordLabel")).startsWith("Click to stop"); }));
  settle(1200ms);
  click(button);
  ASSERT_NE(waitFor(QStringLiteral("voiceNothingToReview"), 20s), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("voiceTranscript")), QStringLiteral("Euh, attendez, je reviens."));
  EXPECT_NE(findByPrefixShowing(QStringLiteral("voiceUnparsed"), QStringLiteral("Not understood: attendez")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("voiceSaved")), QStringLiteral("1 saved"));
  EXPECT_EQ(location(), QStringLiteral("/voice-intake")) << "no line, no form";
  captureScreens(QStringLiteral("VoiceIntakeScreen"));
}

}  // namespace
}  // namespace qiro::e2e
