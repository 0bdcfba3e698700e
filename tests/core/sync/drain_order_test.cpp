// What a pass may take: the edits of one record in the order they were made,
// entries left in progress by a run that ended mid-upload, and the
// application states that count as the foreground.
#include <gtest/gtest.h>

#include "core/sync/app_lifecycle.h"
#include "sync_harness.h"

namespace qiro::test {
namespace {

using sync::EntityType;

// Each product edit is its own entry. When the first meets a server error
// and backs off, the second must not overtake it, or the server would end
// with the older prices; it waits without counting an attempt. Entries of
// other records are not held back.
TEST(DrainOrderTest, ALaterEditOfARecordWaitsUncountedWhileAnEarlierOneIsQueued) {
  SyncHarness h;
  h.signIn();
  std::vector<std::string> sent;
  int failuresLeft = 1;
  h.stub(EntityType::Product, [&](SyncContext&, const SyncQueueData& row, const Json&, const std::string&) -> Task<> {
    sent.push_back(row.id);
    if (row.id == "edit_1" && failuresLeft-- > 0) throw httpFailure(500, "/stores/store-1/products/p1");
    co_return;
  });
  const auto edit = [&](const std::string& id, const std::string& product, std::int64_t ago) {
    h.put({.id = id, .entityType = "product", .operation = "update", .localId = product, .createdAgo = ago});
  };
  edit("edit_1", "p1", 30);
  edit("edit_2", "p1", 20);
  edit("other", "p2", 10);

  h.pass();
  EXPECT_EQ(sent, (std::vector<std::string>{"edit_1", "other"}));
  ASSERT_TRUE(h.row("edit_2").has_value());
  EXPECT_EQ(h.row("edit_2")->readInt("attempts"), 0);
  EXPECT_EQ(h.row("edit_2")->readText("status"), "pending");
  EXPECT_EQ(h.row("edit_1")->readInt("attempts"), 1);

  h.advance(10min);
  EXPECT_EQ(sent, (std::vector<std::string>{"edit_1", "other", "edit_1", "edit_2"}));
  EXPECT_EQ(h.queueSize(), 0);
}

// A process killed mid-upload leaves its entry in progress. Nothing of the
// new process is in flight before its first pass, so the entry is due at
// once rather than after the 300 s that a stale start otherwise waits, and
// entries that depend on it are not held back meanwhile.
TEST(DrainOrderTest, AnUploadLeftInProgressByAnEarlierRunIsSentAtTheFirstPass) {
  SyncHarness h;
  h.signIn();
  std::vector<std::string> seen;
  h.stub(EntityType::Sale, [&seen](SyncContext&, const SyncQueueData& row, const Json&, const std::string&) -> Task<> {
    seen.push_back(row.localId);
    co_return;
  });
  h.put({.id = "q1", .localId = "s1", .status = "in_progress", .createdAgo = 20});
  const SqlArgs startedJustNow{h.clock.nowSeconds() - 5};
  run(h.db().customStatement("UPDATE sync_queue SET started_at = ? WHERE id = 'q1'", startedJustNow));

  h.pass();

  EXPECT_EQ(seen, std::vector<std::string>{"s1"});
  EXPECT_EQ(h.queueSize(), 0);
  EXPECT_TRUE(h.logs.contains("[SyncWorker] released 1 upload(s) left in progress by an earlier run"));
}

// On the desktop an open window is the foreground whether it has the focus
// or not: a cashier working in another window still wants uploads to go.
TEST(DrainOrderTest, AnOpenWindowCountsAsTheForegroundFocusedOrNot) {
  const struct {
    Qt::ApplicationState state;
    bool foreground;
  } cases[] = {
      {Qt::ApplicationActive, true},
      {Qt::ApplicationInactive, true},
      {Qt::ApplicationHidden, false},
      {Qt::ApplicationSuspended, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(countsAsForeground(c.state), c.foreground);
  }
}

}  // namespace
}  // namespace qiro::test
