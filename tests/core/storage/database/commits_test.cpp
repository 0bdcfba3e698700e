// How commits reach the disk: a deferred transaction leaves the connection's
// level as it found it, whatever its end, and the log is copied back into
// the file off the committing thread without losing a row, also while
// commits come back to back.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "database_fixture.h"

namespace qiro::test {
namespace {

using CommitsTest = DatabaseTest;
using Durability = AppDatabase::Durability;

std::int64_t syncLevel(AppDatabase& db) {
  return await(db.customSelect("PRAGMA synchronous")).front().readInt("synchronous");
}

TEST_F(CommitsTest, ADeferredTransactionLeavesTheCommitLevelAsItFoundIt) {
  await(db().customStatement("CREATE TABLE t (v INTEGER)"));
  const std::int64_t full = syncLevel(db());
  ASSERT_GT(full, 1) << "the connection starts with commits that wait for the disk";

  struct Case {
    const char* what;
    Durability durability;
    bool fails;
    std::int64_t rowsAfter;
  };
  for (const Case& c : {Case{"deferred, committed", Durability::deferred, false, 1},
                        Case{"deferred, rolled back", Durability::deferred, true, 1},
                        Case{"full, committed", Durability::full, false, 2}}) {
    std::int64_t inside = -1;
    const std::string failure = failureOf(db().transaction(
        [&]() -> Task<> {
          const std::vector<QueryRow> level = co_await db().customSelect("PRAGMA synchronous");
          inside = level.front().readInt("synchronous");
          co_await db().customStatement("INSERT INTO t VALUES (1)");
          if (c.fails) throw std::runtime_error("the body failed");
        },
        c.durability));
    EXPECT_EQ(failure.empty(), !c.fails) << c.what;
    EXPECT_EQ(inside, c.durability == Durability::deferred ? 1 : full) << c.what;
    EXPECT_EQ(syncLevel(db()), full) << c.what;
    EXPECT_EQ(await(db().customSelect("SELECT COUNT(*) AS n FROM t")).front().readInt("n"), c.rowsAfter) << c.what;
  }
}

// One transaction of `rows` copies of `row` in t.
void commitRows(AppDatabase& db, const std::string& row, int rows) {
  await(db.transaction([&]() -> Task<> {
    for (int k = 0; k < rows; ++k) {
      SqlArgs args{SqlValue(row)};
      co_await db.customStatement("INSERT INTO t VALUES (?)", std::move(args));
    }
  }));
}

TEST_F(CommitsTest, TheLogIsCopiedBackOffTheCommittingThreadAndNothingIsLost) {
  await(db().customStatement("CREATE TABLE t (v TEXT)"));
  const std::string row(2000, 'x');  // two rows a page
  constexpr int kCommits = 12;
  constexpr int kRowsPerCommit = 2500;  // past the log's thousand pages each time
  std::uintmax_t largestLog = 0;
  for (int i = 0; i < kCommits; ++i) {
    commitRows(db(), row, kRowsPerCommit);
    db()._waitForCheckpoints();
    largestLog = std::max(largestLog, std::filesystem::file_size(dir.file("qiro_app.sqlite-wal")));
  }
  EXPECT_GE(db()._waitForCheckpoints(), 1u);
  // Checkpointed logs are written over from their start: without them the
  // log would hold every commit.
  EXPECT_LT(largestLog, std::uintmax_t{kCommits} * kRowsPerCommit * row.size() / 3);

  db_.reset();
  RawDb raw(file());
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM t"), kCommits * kRowsPerCommit);
}

// Commits back to back leave a checkpoint running beside them no moment to
// copy the last of the log before the next write begins, so the log could
// never start over: it grew with every commit.
TEST_F(CommitsTest, CommitsBackToBackLetTheLogStartOverAndNothingIsLost) {
  await(db().customStatement("CREATE TABLE t (v TEXT)"));
  const std::string row(2000, 'x');  // two rows a page
  constexpr int kCommits = 300;
  constexpr int kRowsPerCommit = 100;  // about 50 pages a commit
  for (int i = 0; i < kCommits; ++i) commitRows(db(), row, kRowsPerCommit);
  db()._waitForCheckpoints();
  // The log's file is as large as the log ever was.
  const std::uintmax_t written = std::uintmax_t{kCommits} * kRowsPerCommit * row.size();
  EXPECT_LT(std::filesystem::file_size(dir.file("qiro_app.sqlite-wal")), written / 4);

  db_.reset();
  RawDb raw(file());
  EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM t"), kCommits * kRowsPerCommit);
}

}  // namespace
}  // namespace qiro::test
