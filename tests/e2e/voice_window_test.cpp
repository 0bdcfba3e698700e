// Dictating stock in the real window, with a stand-in "arecord" alone on
// the search path: the owner of "Epicerie Bastos" opens "Add stock by
// voice" from the sidebar and records for two seconds; the backend receives
// one WAV recording of two whole seconds, the draft it answers is kept on
// the device (one draft "in_review", two lines "pending"), and the first
// line opens the add-product form.
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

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

TEST_F(VoiceWindowTest, TheOwnerDictatesAStockListThatIsKeptAndOpensAddProduct) {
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
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  SQLite::Database db(QDir(documents).filePath(QStringLiteral("qiro_app.sqlite")).toStdString(),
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
}

}  // namespace
}  // namespace qiro::e2e
