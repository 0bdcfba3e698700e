// The export screen's state: the start, an export with its progress, the
// failures, the tiles after an export, the sizes, and saving the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include <fstream>

#include "export_fixture.h"
#include "features/settings/presentation/export/export_data_state.h"
#include "features/settings_screens/settings_fixture.h"

namespace qiro::settings::testing {
namespace {

constexpr const char* kExportPath = "/api/v1/account/export";

class ExportScreenTest : public SettingsTest {
 protected:
  void signInOwner() { signIn(Json{{"id", "u1"}, {"role", "owner"}, {"fullName", "Awa"}}); }
  std::unique_ptr<ExportDataState> openScreen() {
    auto state = std::make_unique<ExportDataState>(
        services(), DataExportOptions{.folder = [this]() -> Result<std::filesystem::path> { return files.path(); }},
        nullptr);
    state->setPdfBuilder(QVariant::fromValue(reportBuilderFor("XAF")));
    return state;
  }
  void answerExport(int status, const std::string& body) { server.answer("GET", kExportPath, status, body); }
  QStringList exportFiles() const {
    return QDir(QString::fromStdString(files.path().string())).entryList(QDir::Files | QDir::Hidden);
  }

  test::TempDir files;
};

TEST_F(ExportScreenTest, TheScreenOpensWithExcelSelectedAndNothingToShow) {
  auto state = openScreen();
  EXPECT_EQ(state->format(), "excel");
  EXPECT_EQ(state->status(), "");
  EXPECT_FALSE(state->running());
  const auto tiles = state->formats();
  ASSERT_EQ(tiles.size(), 3);
  QStringList keys;
  for (const auto& tile : tiles) keys << tile.toMap().value("key").toString();
  EXPECT_EQ(keys, (QStringList{"pdf", "excel", "csv"}));
  EXPECT_TRUE(tiles[1].toMap().value("selected").toBool());
  EXPECT_EQ(tiles[0].toMap().value("name").toString(), "PDF report");
}

// The tiles' names are written here: an open screen follows a change of
// language.
TEST_F(ExportScreenTest, TheTilesFollowTheLanguage) {
  auto state = openScreen();
  QSignalSpy changed(state.get(), &ExportDataState::changed);
  ASSERT_TRUE(locale.setLocale("fr"));
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(state->formats()[1].toMap().value("name").toString(), "Classeur Excel");
}

TEST_F(ExportScreenTest, AnExportShowsItsProgressAndEndsWithTheFile) {
  signInOwner();
  answerExport(200, Json{{"data", smallExportAnswer()}}.dump());
  auto state = openScreen();
  std::vector<std::pair<QString, QString>> seen;  // stage label, percentage
  QObject::connect(state.get(), &ExportDataState::changed, [&] {
    if (state->progressReport() && (seen.empty() || seen.back().second != state->percentText())) {
      seen.emplace_back(state->stageLabel(), state->percentText());
    }
  });
  haptics.events.clear();
  test::run(state->runExport());

  ASSERT_EQ(state->status(), "file") << state->errorText().toStdString();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::pair<QString, QString>{"Collecting your data\u2026", "2%"}));
  EXPECT_EQ(seen[1], (std::pair<QString, QString>{"Building the file\u2026", "10%"}));
  EXPECT_EQ(seen[seen.size() - 2], (std::pair<QString, QString>{"Saving\u2026", "92%"}));
  EXPECT_EQ(seen.back(), (std::pair<QString, QString>{"Ready", "100%"}));
  EXPECT_FALSE(state->running());
  ASSERT_TRUE(state->file());
  EXPECT_EQ(state->file()->extension(), ".xlsx");
  EXPECT_TRUE(state->fileText().endsWith(" · Excel workbook")) << state->fileText().toStdString();
  EXPECT_EQ(haptics.events, (std::vector<design::HapticKind>{design::HapticKind::medium, design::HapticKind::heavy}));

  // Another tile: "Export" again, the last progress kept behind it.
  state->selectFormat("csv");
  EXPECT_EQ(state->format(), "csv");
  EXPECT_FALSE(state->hasFile());
  EXPECT_EQ(state->status(), "progress");
  EXPECT_EQ(state->stageLabel(), "Ready");
  EXPECT_EQ(state->percentText(), "100%");
  EXPECT_EQ(exportFiles().size(), 1) << "the earlier file stays";
}

TEST_F(ExportScreenTest, EveryFailureEndsInTheOneErrorText) {
  struct Case {
    const char* name;
    const char* role;
    int status;
    std::string body;
    std::size_t requests;
  };
  const std::vector<Case> cases{
      {"an empty body", "owner", 200, "", 1},
      {"a body that is no object", "owner", 200, "[1,2]", 1},
      {"a server error", "owner", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})", 1},
      {"a salesperson", "salesperson", 200, "{}", 0},
  };
  for (const auto& c : cases) {
    const std::size_t before = server.count("GET", kExportPath);
    signIn(Json{{"id", "u1"}, {"role", c.role}});
    answerExport(c.status, c.body);
    auto state = openScreen();
    test::run(state->runExport());
    EXPECT_EQ(state->status(), "error") << c.name;
    EXPECT_EQ(state->errorText(), "Could not export your data. Please try again.") << c.name;
    EXPECT_FALSE(state->running()) << c.name;
    EXPECT_FALSE(state->progressReport()) << c.name;
    EXPECT_EQ(server.count("GET", kExportPath) - before, c.requests) << c.name;
    // The error stays while another format is chosen.
    state->selectFormat("pdf");
    EXPECT_EQ(state->status(), "error") << c.name;
  }
  EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(ExportScreenTest, AScreenClosedBeforeTheAnswerBuildsNothing) {
  signInOwner();
  server.on("GET", kExportPath, [this](const httplib::Request&, httplib::Response& res) {
    server.waitForRelease();
    res.set_content(smallExportAnswer().dump(), "application/json");
  });
  auto state = openScreen();
  state->run();
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kExportPath) == 1; }));
  state.reset();
  server.release();
  test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(ExportScreenTest, SizesReadInBytesKilobytesAndMegabytes) {
  const std::vector<std::pair<std::int64_t, QString>> cases{
      {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {5767168, "5.5 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ExportDataState::readableSize(bytes), text) << bytes;
}

TEST_F(ExportScreenTest, SavingCopiesTheFileWhereChosenOrSaysItCouldNot) {
  signInOwner();
  answerExport(200, smallExportAnswer().dump());
  auto state = openScreen();
  state->selectFormat("csv");
  test::run(state->runExport());
  ASSERT_TRUE(state->file());

  QSignalSpy dialog(state.get(), &ExportDataState::saveRequested);
  QSignalSpy messages(state.get(), &ExportDataState::message);
  state->share();
  ASSERT_EQ(dialog.size(), 1);
  EXPECT_EQ(dialog[0][0].toString(), "Qiro, my data export");
  EXPECT_EQ(dialog[0][1].toString(), QString::fromStdString(state->file()->filename().string()));

  const auto target = dir.file("mine.csv");
  {
    std::ofstream earlier(target);
    earlier << "an earlier file";
  }
  ASSERT_TRUE(state->saveTo(QUrl::fromLocalFile(QString::fromStdString(target.string()))));
  EXPECT_EQ(fileBytes(target), fileBytes(*state->file()));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0][0].toString(), "Export saved");

  // The exported file gone: the chosen file keeps what it held and the red
  // snack bar says so.
  const QByteArray saved = fileBytes(target);
  std::filesystem::remove(*state->file());
  EXPECT_FALSE(state->saveTo(QUrl::fromLocalFile(QString::fromStdString(target.string()))));
  EXPECT_EQ(fileBytes(target), saved);
  // A folder that is not there.
  EXPECT_FALSE(state->saveTo(QUrl::fromLocalFile(QString::fromStdString(dir.file("none/x.csv").string()))));
  ASSERT_EQ(messages.size(), 3);
  for (int i : {1, 2}) {
    EXPECT_EQ(messages[i][0].toString(), "Could not save the file.");
    EXPECT_EQ(messages[i][1].value<QColor>(), QColor::fromRgba(0xFFEF4444));
  }
}

}  // namespace
}  // namespace qiro::settings::testing
