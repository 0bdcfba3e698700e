// The sync details sheet: its heading, the queue rows it reads, and what
// each action shows, or drops when the sheet has gone.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/network/completion.h"
#include "features/settings/presentation/sync/sync_sheet_state.h"
#include "settings_fixture.h"
#include "support/snack_text.h"

namespace qiro::settings::testing {
namespace {

// The worker's answer once the test sets it.
Task<int> awaitGate(Completion<int> gate) { co_return co_await gate; }

class SyncSheetTest : public SettingsTest {
 protected:
  // The rows go straight into the queue table, with createdAt one second later for each, so q0 is
  // the oldest and the order by age doesn't depend on how fast the loop runs. Every row has the
  // same type, operation and status, so they all read alike in the sheet.
  void queueRows(int count) {
    for (int i = 0; i < count; ++i) {
      SyncQueueCompanion entry;
      entry.id = "q" + std::to_string(i);
      entry.entityType = std::string("sale");
      entry.operation = std::string("create");
      entry.localId = "l" + std::to_string(i);
      entry.payload = std::string(R"({"storeId":"S"})");
      entry.status = std::string("pending");
      entry.attempts = std::int64_t{0};
      entry.createdAt = fakeClock.now() + std::chrono::seconds(i);
      test::run(db().sync().enqueueSync(std::move(entry)));
    }
  }
};

// No row is queued here, yet the messages name 3 and 7 items, so the heading has to come from the
// two arguments of open() and not from the queue.
TEST_F(SyncSheetTest, TheHeadingIsTheStateOfTheTap) {
  struct Case {
    int status;
    qint64 count;
    const char* title;
    const char* message;
  };
  const std::vector<Case> cases{
      {1, 3, "Pending sync items", "3 item(s) are waiting to sync."},
      {2, 7, "Failed sync items", "7 item(s) failed to sync."},
      {0, 0, "All synced", "Everything is synced successfully."},
  };
  for (const auto& c : cases) {
    SyncSheetState sheet(services(), nullptr);
    sheet.open(c.status, c.count);
    EXPECT_EQ(sheet.title(), c.title);
    EXPECT_EQ(sheet.message(), c.message);
  }
}

TEST_F(SyncSheetTest, SaysWhenTheStoreCouldNotBeDownloaded) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::optional<int>>> failures;  // error, status; the last is the latest
    const char* sentence;
    const char* detail;
  };
  const char* failed = "The store's latest data could not be downloaded from the server.";
  const std::vector<Case> cases{
      {"nothing failed", {}, "", ""},
      {"a server fault", {{"HTTP 503: Down for a moment", 503}}, failed, "HTTP 503: Down for a moment"},
      {"no network, then a session the server refused",
       {{"Connection refused", std::nullopt}, {"HTTP 401: Unknown device", 401}},
       failed,
       "The server no longer accepts this session. Sign out and sign in again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PullHealth health;
    int collection = 0;
    // Each failure gets its own collection name, so a later one is added beside the earlier one
    // instead of taking its place. The clock moves one second between them, which makes the last
    // entry the latest: in the third case the 401 comes a second after the refused connection, and
    // its sentence is the detail expected.
    for (const auto& [error, status] : c.failures) {
      health.recordFailure("S", "collection " + std::to_string(++collection), error, status);
      fakeClock.advance(std::chrono::seconds(1));
    }
    // Only this local copy of the services points at health. The sheet is declared after health
    // and so destroyed before it, which keeps the pointer valid for the sheet's whole life.
    SettingsServices withPulls = services();
    withPulls.pulls = &health;
    SyncSheetState sheet(withPulls, nullptr);
    // No failures open the sheet with status 0 and count 0, the "All synced" state; otherwise it
    // is status 2 with one item per failure.
    sheet.open(c.failures.empty() ? 0 : 2, static_cast<qint64>(c.failures.size()));
    EXPECT_EQ(sheet.pullFailure(), c.sentence);
    EXPECT_EQ(sheet.pullFailureDetail(), c.detail);
  }
}

TEST_F(SyncSheetTest, ListsTheFiftyOldestRows) {
  // Ten rows more than the sheet lists, so that the limit of 50 is what ends the list.
  queueRows(60);
  SyncSheetState sheet(services(), nullptr);
  test::run(sheet.loadRows());
  ASSERT_EQ(sheet.rowLines().size(), 50u);
  EXPECT_TRUE(sheet.hasRows());
  // The stored attempts value is 0 and the line says "Attempt 1", one more than the row holds.
  EXPECT_EQ(sheet.rowLines().front(), (QueueRowLines{"Sale • Create", "Pending • Attempt 1", ""}));
}

TEST_F(SyncSheetTest, AnEmptyQueueOffersNoAction) {
  SyncSheetState sheet(services(), nullptr);
  test::run(sheet.loadRows());
  EXPECT_FALSE(sheet.loading());
  EXPECT_FALSE(sheet.hasRows());
}

TEST_F(SyncSheetTest, ActionsCloseTheSheetWithTheirMessage) {
  struct Case {
    const char* name;
    bool retry;
    int answer;
    const char* text;
    // An invalid QColor() means that the action asked for no background of its own. Only the copy
    // that moved nothing, answer 0, carries the opaque red.
    QColor background;
  };
  const std::vector<Case> cases{
      {"retry", true, 4, "Retrying 4 records now", QColor()},
      {"copy", false, 2, "2 records copied to the server. They are safe now.", QColor()},
      {"nothing copied", false, 0, "Could not reach the server. Try again when you have internet.",
       QColor::fromRgba(0xFFEF4444)},
  };
  for (const auto& c : cases) {
    // Both answers are set in every case, though each case runs one action. The retry flag picks
    // which one is used.
    forceRetryAnswer = c.answer;
    backupAnswer = c.answer;
    SyncSheetState sheet(services(), nullptr);
    // The spy has to be there before the action runs, because finished is emitted during the run
    // and a later spy would miss it.
    QSignalSpy finished(&sheet, &SyncSheetState::finished);
    test::run(c.retry ? sheet.runRetryAll() : sheet.runCopyToServer());
    ASSERT_EQ(finished.count(), 1) << c.name;
    EXPECT_EQ(qiro::test::snackText(finished.front().at(0)), c.text) << c.name;
    EXPECT_EQ(finished.front().at(1).value<QColor>(), c.background) << c.name;
  }
}

// Dismissing comes first and the action is then run to its end, with an answer of 3 that would
// otherwise have a message to show. The sheet object still exists, so it is the dismissal that
// holds back finished.
TEST_F(SyncSheetTest, AResultAfterTheSheetClosedIsDropped) {
  backupAnswer = 3;
  SyncSheetState sheet(services(), nullptr);
  QSignalSpy finished(&sheet, &SyncSheetState::finished);
  sheet.dismiss();
  test::run(sheet.runCopyToServer());
  EXPECT_EQ(finished.count(), 0);
}

TEST_F(SyncSheetTest, ASheetDestroyedWhileTheActionRunsShowsNothing) {
  Completion<int> gate;
  SettingsServices s = services();
  // The gate is passed by value into a plain coroutine function, so the waiting task keeps its own
  // copy in its frame. If the lambda itself were the coroutine, its capture would end with the
  // lambda, possibly while the task still waits.
  s.forceRetryAll = [gate] { return awaitGate(gate); };
  auto sheet = std::make_unique<SyncSheetState>(s, nullptr);
  int shown = 0;
  QObject::connect(sheet.get(), &SyncSheetState::finished, [&shown] { ++shown; });
  sheet->retryAll();
  // The order is the point here: the action is started, the sheet is destroyed, and only then does
  // the worker answer.
  sheet.reset();
  gate.set(5);
  // The resumed task gets its turn here. Without it the count could be 0 merely because nothing
  // had run yet.
  test::drainEvents();
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace qiro::settings::testing
