// The export screen's state: the start, an export with its progress, the
// failures, the tiles after an export, the sizes, and saving the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "core/network/api_client.h"
#include "export_fixture.h"
#include "features/settings/presentation/export/export_data_state.h"
#include "features/settings_screens/settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

// The tests drive ExportDataState against a test HTTP server and read what the screen would show:
// status, stage, percentage, error text and file. openScreen gives it a temporary folder, so the
// files an export leaves behind can be counted. Some tests wait for runExport to end; others start
// run() and keep the event loop turning while the server holds its answer back, with PacedAnswer
// letting it go piece by piece. Progress is collected in handlers of the changed signal, and
// time-outs are tested by moving a fake clock.
constexpr const char* kExportPath = "/api/v1/account/export";

class ExportScreenTest : public SettingsTest {
 protected:
  void signInOwner() { signIn(Json{{"id", "u1"}, {"role", "owner"}, {"fullName", "Awa"}}); }
  std::unique_ptr<ExportDataState> openScreen() {
    // The folder callback keeps a pointer to the fixture, so the state must not outlive the test.
    // The tests hold it in a local unique_ptr, which sees to that.
    auto state = std::make_unique<ExportDataState>(
        services(), DataExportOptions{.folder = [this]() -> Result<std::filesystem::path> { return files.path(); }},
        nullptr);
    state->setPdfBuilder(QVariant::fromValue(reportBuilderFor("XAF")));
    return state;
  }
  void answerExport(int status, const std::string& body) { server.answer("GET", kExportPath, status, body); }
  // Hidden files are listed as well, so a leftover with a leading dot would also be counted.
  QStringList exportFiles() const {
    return QDir(QString::fromStdString(files.path().string())).entryList(QDir::Files | QDir::Hidden);
  }

  // Kept apart from the folder the saving test copies into, so that exportFiles counts nothing but
  // what exports wrote.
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
  // At least one signal, because the screen redraws its tiles on changed; how many more may come
  // is left open.
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(state->formats()[1].toMap().value("name").toString(), "Classeur Excel");
}

TEST_F(ExportScreenTest, AnExportShowsItsProgressAndEndsWithTheFile) {
  signInOwner();
  answerExport(200, Json{{"data", smallExportAnswer()}}.dump());
  auto state = openScreen();
  std::vector<std::pair<QString, QString>> seen;  // stage label, percentage
  QObject::connect(state.get(), &ExportDataState::changed, [&] {
    // changed can fire several times at one percentage. Comparing with the last entry keeps one
    // pair for each step, with the label it had first.
    if (state->progressReport() && (seen.empty() || seen.back().second != state->percentText())) {
      seen.emplace_back(state->stageLabel(), state->percentText());
    }
  });
  // Cleared here so that the comparison below sees the export's own feedback and nothing from
  // before it.
  haptics.events.clear();
  test::run(state->runExport());

  ASSERT_EQ(state->status(), "file") << state->errorText().toStdString();
  // The checks below read the first two and the last two entries. How many steps lie between them
  // is left open, hence the index from the end.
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
  // The salesperson case has a good answer waiting yet expects 0 requests: the role is refused
  // before anything is sent. The other three reach the server once each.
  const std::vector<Case> cases{
      {"an empty body", "owner", 200, "", 1},
      {"a body that is no object", "owner", 200, "[1,2]", 1},
      {"a server error", "owner", 500, R"({"error":{"code":"INTERNAL","message":"boom"}})", 1},
      {"a salesperson", "salesperson", 200, "{}", 0},
  };
  for (const auto& c : cases) {
    // The server's count runs on through all the cases, so each one is measured by the difference.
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
  // Checked after all the cases, since none of them may leave a file behind, not even a partial
  // one.
  EXPECT_TRUE(exportFiles().isEmpty());
}

TEST_F(ExportScreenTest, AScreenClosedBeforeTheAnswerBuildsNothing) {
  signInOwner();
  server.on("GET", kExportPath, [this](const httplib::Request&, httplib::Response& res) {
    // Holds the answer in the server until release() below, so that the screen can be closed while
    // its request is still open.
    server.waitForRelease();
    res.set_content(smallExportAnswer().dump(), "application/json");
  });
  auto state = openScreen();
  state->run();
  // Closing has to wait until the request has reached the server; otherwise the test might close a
  // screen that had not asked yet.
  ASSERT_TRUE(test::spinUntil([&] { return server.count("GET", kExportPath) == 1; }));
  state.reset();
  server.release();
  // The condition is never true, so this spins for the full 300 ms and gives a build that wrongly
  // went on the time to write its file.
  test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(exportFiles().isEmpty());
}

// The export answer (a small one, padded to 2 MiB by a member no table
// reads) sent in four pieces, each once the test lets it go: with its
// length announced or chunked without one.
class PacedAnswer : public std::enable_shared_from_this<PacedAnswer> {
 public:
  // TheBarMovesWhileTheAnswerArrives and ASlowAnswerIsWaitedForWhileItsBytesKeepComing count their
  // steps by this number.
  static constexpr std::size_t kPieces = 4;

  PacedAnswer() {
    Json answer = smallExportAnswer();
    answer["padding"] = std::string(2 * 1024 * 1024, 'x');
    body_ = Json{{"data", std::move(answer)}}.dump();
  }

  void serve(httplib::Response& res, bool withLength) {
    constexpr const char* kType = "application/json; charset=utf-8";  // sent uncompressed
    if (withLength) {
      // The provider holds a shared pointer to this object, which keeps the body alive while the
      // server is still sending. shared_from_this needs an existing shared_ptr owner, so the
      // object must be made with make_shared.
      res.set_content_provider(body_.size(), kType,
                               [self = shared_from_this()](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 return self->writePieceAt(offset, sink);
                               });
    } else {
      res.set_chunked_content_provider(kType, [self = shared_from_this()](std::size_t offset, httplib::DataSink& sink) {
        // A chunked answer has no length to stop at, so the provider is called again after the
        // last piece and has to end the answer itself with done().
        if (offset >= self->body_.size()) {
          sink.done();
          return true;
        }
        return self->writePieceAt(offset, sink);
      });
    }
  }
  // Lets the pieces up to `count` go.
  void allow(std::size_t count) {
    {
      std::scoped_lock lock(mutex_);
      // The count is a total and not an addition: allow(3) lets the first three pieces go,
      // whatever was allowed before.
      allowed_ = count;
    }
    // Notified after the lock is released, so the waiting server thread can take the mutex at
    // once.
    cv_.notify_all();
  }

 private:
  bool writePieceAt(std::size_t offset, httplib::DataSink& sink) {
    // Division rounded up, so that four pieces cover the whole body: 10 bytes would give (10 + 3)
    // / 4 = 3, sent as 3, 3, 3 and 1.
    const std::size_t size = (body_.size() + kPieces - 1) / kPieces;
    // Pieces count from 0. With a size of 3, offset 3 is piece 1 and waits for allow(2).
    const std::size_t piece = offset / size;
    {
      std::unique_lock lock(mutex_);
      // The limit is in real seconds, not on the fake clock. Returning false breaks the answer
      // off, so a test that stopped early does not hold the server thread forever.
      if (!cv_.wait_for(lock, std::chrono::seconds(10), [&] { return allowed_ > piece; })) return false;
    }
    // Written without the lock, which is fine because the body does not change after the
    // constructor. The last piece may be shorter, hence the minimum.
    return sink.write(body_.data() + offset, std::min(size, body_.size() - offset));
  }

  std::string body_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::size_t allowed_ = 0;
};

// While the answer arrives the bar moves forward within "Collecting your
// data…", from 2 % towards 10 %, whether or not its length is known.
TEST_F(ExportScreenTest, TheBarMovesWhileTheAnswerArrives) {
  signInOwner();
  for (const bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "length announced" : "chunked");
    // A fresh object for each round, since the allowed count has to start at 0 again.
    auto paced = std::make_shared<PacedAnswer>();
    server.on("GET", kExportPath,
              [paced, withLength](const httplib::Request&, httplib::Response& res) { paced->serve(res, withLength); });
    auto state = openScreen();
    std::vector<ExportProgress> seen;
    QObject::connect(state.get(), &ExportDataState::changed, [&] {
      if (state->progressReport()) seen.push_back(*state->progressReport());
    });
    state->run();
    for (std::size_t piece = 1; piece <= PacedAnswer::kPieces; ++piece) {
      // Read before the piece is let go; read afterwards, it might already include the step the
      // wait below looks for.
      const double before = state->progress();
      paced->allow(piece);
      if (piece < PacedAnswer::kPieces) {
        EXPECT_TRUE(test::spinUntil([&] { return state->progress() > before; })) << "piece " << piece;
      }
    }
    ASSERT_TRUE(test::spinUntil([&] { return !state->running(); }));
    ASSERT_EQ(state->status(), "file") << state->errorText().toStdString();

    std::vector<double> fetching;
    for (const auto& p : seen) {
      if (p.stage == ExportStage::fetching) fetching.push_back(p.fraction);
    }
    // The opening 2 % and at least one step for each of the three pieces before the last make
    // four.
    ASSERT_GE(fetching.size(), PacedAnswer::kPieces);
    EXPECT_DOUBLE_EQ(fetching.front(), 0.02);
    // adjacent_find looks for a neighbour that does not rise, so two equal fractions in a row fail
    // as much as a step back does.
    EXPECT_EQ(std::adjacent_find(fetching.begin(), fetching.end(), std::greater_equal<>()), fetching.end())
        << "only forward";
    EXPECT_LT(fetching.back(), 0.1);  // 10 % is the whole answer's, and reads "Building the file…"
    const auto building = std::find_if(seen.begin(), seen.end(),
                                       [](const ExportProgress& p) { return p.stage == ExportStage::building; });
    ASSERT_NE(building, seen.end());
    EXPECT_DOUBLE_EQ(building->fraction, 0.1);
    // No report of another stage comes before the first one for building.
    EXPECT_TRUE(std::all_of(seen.begin(), building,
                            [](const ExportProgress& p) { return p.stage == ExportStage::fetching; }));
  }
}

// With the application client's time-outs, an answer is waited for as long
// as its bytes keep coming, each within the receive time-out of the last;
// one that stops for longer is given up.
TEST_F(ExportScreenTest, ASlowAnswerIsWaitedForWhileItsBytesKeepComing) {
  signInOwner();
  struct Case {
    const char* name;
    std::chrono::seconds gap;  // after each piece but the last
    const char* status;
  };
  // The two gaps lie on either side of the receive time-out. Three gaps of 50 s add up to more
  // than that time-out, so a limit on the whole transfer, rather than on each silence, would fail
  // the first case.
  const Case cases[] = {
      {"50 s after each piece, 150 s in all", std::chrono::seconds(50), "file"},
      {"silent for 61 s after the first piece", std::chrono::seconds(61), "error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the state that uses it, so that it is destroyed after it.
    HttpClient timed{HttpClient::Options{.baseUrl = server.baseUrl(),
                                         .connectTimeout = ApiClient::kConnectTimeout,
                                         .receiveTimeout = ApiClient::kReceiveTimeout}};
    auto paced = std::make_shared<PacedAnswer>();
    server.on("GET", kExportPath,
              [paced](const httplib::Request&, httplib::Response& res) { paced->serve(res, true); });
    SettingsServices timedServices = services();
    // Changes this copy of the services alone; the fixture's own client stays as it was.
    timedServices.http = &timed;
    auto state = std::make_unique<ExportDataState>(
        timedServices,
        DataExportOptions{.folder = [this]() -> Result<std::filesystem::path> { return files.path(); }}, nullptr);
    state->run();
    for (std::size_t piece = 1; piece <= PacedAnswer::kPieces; ++piece) {
      const double before = state->progress();
      paced->allow(piece);
      if (piece == PacedAnswer::kPieces) break;
      // The piece must have reached the client before the clock moves, so that the silence is
      // measured from bytes that did arrive.
      ASSERT_TRUE(test::spinUntil([&] { return state->progress() > before; })) << "piece " << piece;
      // The minutes pass on the fake clock, so the test does not have to wait for them.
      fakeClock.advance(c.gap);
      if (c.gap > ApiClient::kReceiveTimeout) break;  // given up: nothing more is read
    }
    ASSERT_TRUE(test::spinUntil([&] { return !state->running(); }));
    EXPECT_EQ(state->status(), c.status) << state->errorText().toStdString();
    // After the silent case the server thread may still be waiting for its second piece. Letting
    // everything go frees it before the open requests are finished.
    paced->allow(PacedAnswer::kPieces);
    test::finishRequestsInFlight(timed);
  }
}

TEST_F(ExportScreenTest, SizesReadInBytesKilobytesAndMegabytes) {
  // The unit follows from the bytes and not from the rounded figure: 1048575 is one byte short of
  // a megabyte, so it rounds to 1024 KB. 5767168 / 1048576 gives 5.5 MB.
  const std::vector<std::pair<std::int64_t, QString>> cases{
      {0, "0 B"}, {1023, "1023 B"}, {1024, "1 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {5767168, "5.5 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ExportDataState::readableSize(bytes), text) << bytes;
}

TEST_F(ExportScreenTest, SavingCopiesTheFileWhereChosenOrSaysItCouldNot) {
  signInOwner();
  // The answer is sent bare here and inside "data" in the progress test; the export accepts both.
  answerExport(200, smallExportAnswer().dump());
  auto state = openScreen();
  state->selectFormat("csv");
  test::run(state->runExport());
  ASSERT_TRUE(state->file());

  // Both spies have to be in place before share(), because a QSignalSpy records nothing emitted
  // before it was made.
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
  // Equal bytes show that the earlier file was replaced as a whole, with none of its text left
  // over.
  EXPECT_EQ(fileBytes(target), fileBytes(*state->file()));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(qiro::test::snackText(messages[0][0]), "Export saved");

  // The exported file gone: the chosen file keeps what it held and the red
  // snack bar says so.
  const QByteArray saved = fileBytes(target);
  std::filesystem::remove(*state->file());
  EXPECT_FALSE(state->saveTo(QUrl::fromLocalFile(QString::fromStdString(target.string()))));
  EXPECT_EQ(fileBytes(target), saved);
  // A folder that is not there.
  EXPECT_FALSE(state->saveTo(QUrl::fromLocalFile(QString::fromStdString(dir.file("none/x.csv").string()))));
  // One message for the save that worked and one for each of the two that failed, in that order,
  // so the failures are at 1 and 2.
  ASSERT_EQ(messages.size(), 3);
  for (int i : {1, 2}) {
    EXPECT_EQ(qiro::test::snackText(messages[i][0]), "Could not save the file.");
    EXPECT_EQ(messages[i][1].value<QColor>(), QColor::fromRgba(0xFFEF4444));
  }
}

}  // namespace
}  // namespace qiro::settings::testing
