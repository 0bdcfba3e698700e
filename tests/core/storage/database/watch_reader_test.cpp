// Long re-reads of watches on the reader thread: the same rows as a read on
// the UI thread, in the order of the writes, a fallback when the reader
// cannot read, and nothing delivered once the database has ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "database_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

LocalSalesCompanion awaySale(std::string id) {
  return LocalSalesCompanion{.id = std::move(id), .storeId = "st", .subtotal = 10, .grandTotal = 10};
}

std::vector<std::string> idsOf(const std::vector<LocalSale>& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}

// The threads that ran a statement calling ran_on(), a function every
// connection opened while a ThreadTrail lives has (the reader's too). Off
// the thread that made the trail, each call first sleeps `awayDelay`.
class ThreadTrail {
 public:
  explicit ThreadTrail(std::chrono::milliseconds awayDelay = {}) {
    reset();
    made() = std::this_thread::get_id();
    delay() = awayDelay;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ThreadTrail::install));
  }
  ~ThreadTrail() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&ThreadTrail::install)); }
  ThreadTrail(const ThreadTrail&) = delete;
  ThreadTrail& operator=(const ThreadTrail&) = delete;

  static std::vector<std::thread::id> taken() {
    std::lock_guard lock(mutex());
    return std::exchange(threads(), {});
  }
  static void reset() { taken(); }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::thread::id>& threads() {
    static std::vector<std::thread::id> t;
    return t;
  }
  static std::thread::id& made() {
    static std::thread::id id;
    return id;
  }
  static std::chrono::milliseconds& delay() {
    static std::chrono::milliseconds d{};
    return d;
  }
  static void ranOn(sqlite3_context* context, int, sqlite3_value**) {
    if (std::this_thread::get_id() != made()) std::this_thread::sleep_for(delay());
    {
      std::lock_guard lock(mutex());
      threads().push_back(std::this_thread::get_id());
    }
    sqlite3_result_int(context, 0);
  }
  static int install(sqlite3* handle, char**, const sqlite3_api_routines*) {
    return sqlite3_create_function(handle, "ran_on", 0, SQLITE_UTF8, nullptr, &ThreadTrail::ranOn, nullptr, nullptr);
  }
};

class WatchReaderTest : public DatabaseTest {
 protected:
  void readEveryReReadAway() { watchReadsAwayFrom = 0ms; }
  void readShortReReadsHere() { watchReadsAwayFrom = 1h; }
};

struct Placement {
  const char* name;
  bool away;
};

class WatchReadPlacementTest : public WatchReaderTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(WatchReadPlacementTest, DeliversWhatIsCommittedInTheOrderOfTheWrites) {
  if (GetParam().away) {
    readEveryReReadAway();
  } else {
    readShortReReadsHere();
  }
  const auto& sales = db().localSales;
  std::vector<std::vector<std::string>> typed;
  std::vector<std::int64_t> counted;
  auto rows = db().watch(sales, {.orderBy = {sales.id.asc()}},
                         [&](const std::vector<LocalSale>& r) { typed.push_back(idsOf(r)); });
  auto count = db().watchCustomSelectMapped(
      "SELECT COUNT(*) AS n FROM local_sales WHERE store_id = ?", {"st"}, {"local_sales"},
      [](const std::vector<QueryRow>& r) { return r.front().readInt("n"); },
      [&](const std::int64_t& n) { counted.push_back(n); });
  std::vector<std::vector<std::string>> inPlace;
  auto readInPlace = db().watchCustomSelectInto<std::vector<std::string>>(
      "SELECT id FROM local_sales WHERE store_id = ? ORDER BY id", {"st"}, {"local_sales"},
      [](std::vector<std::string>& ids, const db::Statement& row) { ids.push_back(row.columnText(0)); },
      [&](const std::vector<std::string>& ids) { inPlace.push_back(ids); });
  ASSERT_EQ(typed.size(), 1u);  // the first read is always at once
  ASSERT_EQ(counted.size(), 1u);
  ASSERT_EQ(inPlace.size(), 1u);

  constexpr int kWrites = 12;
  std::vector<std::string> expected;
  for (int i = 0; i < kWrites; ++i) {
    const std::string id = "s" + std::to_string(10 + i);
    await(db().insert(awaySale(id)));
    expected.push_back(id);
    if (i % 3 == 0) QCoreApplication::processEvents();  // let some reads start between writes
  }
  ASSERT_TRUE(spinUntil([&] { return !typed.empty() && typed.back() == expected; }));
  ASSERT_TRUE(spinUntil([&] { return !counted.empty() && counted.back() == kWrites; }));
  ASSERT_TRUE(spinUntil([&] { return inPlace.back() == expected; }));
  // Each result holds every row of the one before it: none goes back.
  for (std::size_t i = 1; i < typed.size(); ++i) {
    EXPECT_TRUE(std::includes(typed[i].begin(), typed[i].end(), typed[i - 1].begin(), typed[i - 1].end())) << i;
  }
  EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
  EXPECT_EQ(rows.latest()->size(), expected.size());

  // A read asked for now delivers at once, wherever the re-reads run.
  const auto before = typed.size();
  rows.refresh();
  EXPECT_EQ(typed.size(), before + 1);
  drainEvents();
  ASSERT_TRUE(spinUntil([&] { return typed.back() == expected; }));
}

INSTANTIATE_TEST_SUITE_P(Reads, WatchReadPlacementTest,
                         ::testing::Values(Placement{"here", false}, Placement{"away", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A re-read sent away runs on the reader thread and delivers what a read
// here gives; the first read is here, at once.
TEST_F(WatchReaderTest, AReReadRunsOffTheWindowsThreadAndDeliversTheSameRows) {
  readEveryReReadAway();
  ThreadTrail trail;
  const auto ui = std::this_thread::get_id();
  await(db().insert(awaySale("a")));
  const std::string sql = "SELECT id, ran_on() AS tag FROM local_sales WHERE store_id = ? ORDER BY id";
  const auto ids = [](const std::vector<QueryRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.readText("id"));
    return out;
  };
  std::vector<std::vector<std::string>> seen;
  auto watch = db().watchCustomSelectMapped(sql, {"st"}, {"local_sales"}, ids,
                                            [&](const std::vector<std::string>& r) { seen.push_back(r); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(trail.taken(), std::vector<std::thread::id>{ui});

  for (const char* id : {"c", "b"}) await(db().insert(awaySale(id)));
  ASSERT_TRUE(spinUntil([&] { return seen.back().size() == 3; }));
  const auto reReads = trail.taken();
  ASSERT_FALSE(reReads.empty());
  for (const auto& thread : reReads) EXPECT_NE(thread, ui);
  EXPECT_EQ(seen.back(), ids(await(db().customSelect(sql, {"st"}))));
}

// A raw select sent away runs its statement on the reader thread and gives
// what customSelect gives here; a database in memory has no reader thread
// and reads here.
TEST_F(WatchReaderTest, ARawSelectAwayRunsOffTheWindowsThreadAndGivesTheSameRows) {
  ThreadTrail trail;
  const auto ui = std::this_thread::get_id();
  const std::string sql =
      "SELECT id, grand_total, remote_id, ran_on() AS tag FROM local_sales WHERE store_id = ? ORDER BY id";
  const auto cells = [](const std::vector<QueryRow>& rows) {
    std::vector<std::pair<std::vector<std::string>, std::vector<SqlValue>>> out;
    for (const auto& r : rows) out.emplace_back(r.names(), r.values());
    return out;
  };

  struct Case {
    const char* name;
    bool inMemory;
  };
  for (const Case& c : {Case{"file", false}, Case{"in memory", true}}) {
    SCOPED_TRACE(c.name);
    LadderFlag flag;
    std::unique_ptr<AppDatabase> memory;
    if (c.inMemory) {
      memory = std::make_unique<AppDatabase>(
          [] { return std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE); },
          AppDatabaseOptions{.ladderFlag = &flag});
    }
    AppDatabase& database = c.inMemory ? *memory : db();
    for (const char* id : {"b", "a", "c"}) await(database.insert(awaySale(id)));
    const LocalSalesCompanion elsewhere{
        .id = "x", .storeId = "other", .subtotal = 7, .grandTotal = 7, .remoteId = "r-x"};
    await(database.insert(elsewhere));
    trail.reset();

    const auto away = await(database.customSelectAway(sql, {"st"}));
    const auto awayThreads = trail.taken();
    const auto here = await(database.customSelect(sql, {"st"}));
    ASSERT_EQ(trail.taken(), std::vector<std::thread::id>(3, ui));
    ASSERT_EQ(away.size(), 3u);
    EXPECT_EQ(cells(away), cells(here));
    ASSERT_EQ(awayThreads.size(), 3u);
    for (const auto& thread : awayThreads) {
      if (c.inMemory) {
        EXPECT_EQ(thread, ui);
      } else {
        EXPECT_NE(thread, ui);
      }
    }
  }
}

// However long a re-read keeps the reader thread busy, the next change is
// read again as soon as it has ended: only what a result costs the UI
// thread is paced.
TEST_F(WatchReaderTest, AReReadThatKeptTheReaderLongDoesNotHoldTheNextBack) {
  readEveryReReadAway();
  ThreadTrail trail(60ms);  // longer than a paced read
  std::vector<std::int64_t> seen;
  auto watch = db().watchCustomSelectMapped(
      "SELECT COUNT(*) AS n, ran_on() AS tag FROM local_sales", {}, {"local_sales"},
      [](const std::vector<QueryRow>& r) { return r.front().readInt("n"); },
      [&](const std::int64_t& n) { seen.push_back(n); });
  for (std::int64_t written = 1; written <= 3; ++written) {
    await(db().insert(awaySale("s" + std::to_string(written))));
    drainEvents();  // runs what is due now; a paced read would wait on a timer
    EXPECT_EQ(seen.back(), written);
  }
}

TEST_F(WatchReaderTest, AWatchFirstReadAwayDeliversLaterThenFollowsTheWrites) {
  const auto& sales = db().localSales;
  await(db().insert(awaySale("before")));
  std::vector<std::vector<std::string>> seen;
  auto watch = db().watch(
      sales, {.orderBy = {sales.id.asc()}}, [&](const std::vector<LocalSale>& r) { seen.push_back(idsOf(r)); }, {},
      FirstRead::away);
  EXPECT_TRUE(seen.empty());  // nothing read on the UI thread
  EXPECT_FALSE(watch.latest().has_value());
  ASSERT_TRUE(spinUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen.front(), std::vector<std::string>{"before"});
  await(db().insert(awaySale("after")));
  ASSERT_TRUE(spinUntil([&] { return seen.back() == std::vector<std::string>{"after", "before"}; }));
}

TEST_F(WatchReaderTest, AWatchTheReaderCannotReadIsReadHere) {
  readEveryReReadAway();
  LogCapture log;
  // A temporary table exists on the UI connection only.
  await(db().customStatement("CREATE TEMP TABLE tally (n INTEGER)"));
  std::vector<std::int64_t> seen;
  auto watch = db().watchCustomSelectMapped(
      "SELECT COUNT(*) AS n FROM tally", {}, {"tally"}, [](const std::vector<QueryRow>& r) { return r.front().readInt("n"); },
      [&](const std::int64_t& n) { seen.push_back(n); });
  std::vector<std::exception_ptr> failures;
  watch.setOnError([&](std::exception_ptr e) { failures.push_back(e); });
  for (int i = 1; i <= 3; ++i) {
    await(db().customInsert("INSERT INTO tally (n) VALUES (?)", {i}, {"tally"}));
    ASSERT_TRUE(spinUntil([&] { return !seen.empty() && seen.back() == i; })) << i;
  }
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("reader thread") != std::string::npos; }),
            1);
}

TEST_F(WatchReaderTest, AnAwayReadStillRunningWhenTheDatabaseEndsDeliversNothing) {
  readEveryReReadAway();
  for (const bool closeFirst : {false, true}) {
    SCOPED_TRACE(closeFirst ? "closed, then deleted" : "deleted");
    auto database = openDatabase();
    int runs = 0;
    auto watch = database->watch(database->localSales, {}, [&](const auto&) { ++runs; });
    await(database->insert(awaySale(closeFirst ? "closed" : "deleted")));
    QCoreApplication::processEvents();  // the re-read is on its way
    if (closeFirst) await(database->close());
    database.reset();
    drainEvents();
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(WatchReaderTest, ASelectAwayReadsWhatIsCommittedAndFailsOnceTheDatabaseHasEnded) {
  const auto& sales = db().localSales;
  for (const char* id : {"b", "a", "c"}) await(db().insert(awaySale(id)));
  const SelectSpec newestFirst{.orderBy = {sales.id.desc()}};
  EXPECT_EQ(idsOf(await(db().selectAway(sales, newestFirst))), idsOf(await(db().select(sales, newestFirst))));

  auto database = openDatabase();
  await(database->customSelect("SELECT 1"));
  std::string failure;
  bool ended = false;
  auto read = [&]() -> Task<> {
    try {
      co_await database->selectAway(database->localSales);
    } catch (const std::exception& e) {
      failure = e.what();
    }
    ended = true;
  };
  detach(read());
  database.reset();  // the read is queued or running
  ASSERT_TRUE(spinUntil([&] { return ended; }));
  EXPECT_NE(failure.find("closed"), std::string::npos) << failure;
}

}  // namespace
}  // namespace qiro::test
