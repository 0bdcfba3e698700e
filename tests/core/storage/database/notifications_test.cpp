// Change notifications, watched queries, transactions and the rule that no
// other task's statement gets into a transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <QTimer>

#include <functional>

#include "core/storage/database/table_change_signal.h"
#include "core/utils/clock.h"
#include "database_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// A sale with just enough fields to be accepted by an insert; the tests tell rows apart by id
// alone.
LocalSalesCompanion sale(std::string id) {
  return LocalSalesCompanion{.id = std::move(id), .storeId = "st", .subtotal = 10, .grandTotal = 10};
}

class NotificationTest : public DatabaseTest {
 protected:
  // The subscription is kept in a member so that it lasts for the whole test. Each call of the
  // callback appends one batch, so the size of the list counts deliveries while an inner list
  // shows what one delivery carried.
  void listen(TableUpdateQuery query) {
    subscription = db().tableUpdates(std::move(query), [this](const std::vector<TableUpdate>& u) {
      notifications.push_back(u);
    });
  }
  // Sorted by id, so that a comparison does not depend on the order in which rows were written.
  std::vector<std::string> saleIds() {
    std::vector<std::string> out;
    for (const auto& s : await(db().select(db().localSales, {.orderBy = {db().localSales.id.asc()}}))) {
      out.push_back(s.id);
    }
    return out;
  }
  Subscription subscription;
  std::vector<std::vector<TableUpdate>> notifications;
};

TEST_F(NotificationTest, TypedWritesAndDeclaredRawWritesNotifyRawStatementsDoNot) {
  struct Case {
    const char* name;
    std::function<Task<>(AppDatabase&)> action;
    std::vector<TableUpdate> expected;  // empty: no notification at all
  };
  // The cases share one database and run in this order, so later ones build on earlier ones: "a"
  // is inserted, written again, updated, then deleted. The insert-or-update finds "a" already
  // there and is still reported as an insert, because the kind follows the call and not what
  // happened to the row.
  const std::vector<Case> cases{
      {"typed insert", [](AppDatabase& d) -> Task<> { co_await d.insert(sale("a")); },
       {{"local_sales", UpdateKind::Insert}}},
      {"insert or update", [](AppDatabase& d) -> Task<> { co_await d.insertOnConflictUpdate(sale("a")); },
       {{"local_sales", UpdateKind::Insert}}},
      {"typed update",
       [](AppDatabase& d) -> Task<> {
         // Braced records stay out of co_await operands: GCC 12 destroys
         // such temporaries twice in a coroutine.
         const LocalSalesCompanion synced{.syncStatus = "synced"};
         co_await d.update(synced, d.localSales.id.equals("a"));
       },
       {{"local_sales", UpdateKind::Update}}},
      {"typed delete",
       [](AppDatabase& d) -> Task<> { co_await d.deleteWhere(d.localSales, d.localSales.id.equals("a")); },
       {{"local_sales", UpdateKind::Delete}}},
      {"raw update with declared tables",
       [](AppDatabase& d) -> Task<> {
         // Lists are built outside the co_await: GCC 12 cannot keep an
         // initializer list's array in a coroutine frame.
         SqlArgs args{"pending", "x"};
         TableSet tables{"sync_queue"};
         // No row has the id "x", so nothing changes in the table, yet a notification is expected:
         // the declared tables decide, not the number of rows touched.
         co_await d.customUpdate("UPDATE sync_queue SET status = ? WHERE id = ?", std::move(args), std::move(tables));
       },
       {{"sync_queue", UpdateKind::Update}}},
      {"raw insert with declared tables",
       [](AppDatabase& d) -> Task<> {
         SqlArgs args{"m1", "st", "p", 1, "intake", 5};
         TableSet tables{"stock_movements"};
         // The row "m1" stored here is the one that the safe statement deletes further down.
         co_await d.customInsert(
             "INSERT INTO stock_movements (id, store_id, product_id, delta, reason, created_at) VALUES (?, ?, ?, ?, ?, ?)",
             std::move(args), std::move(tables));
       },
       {{"stock_movements", UpdateKind::Insert}}},
      {"raw statement",
       [](AppDatabase& d) -> Task<> {
         SqlArgs args{"x"};
         co_await d.customStatement("UPDATE sync_queue SET status = 'in_progress' WHERE id = ?", std::move(args));
       },
       {}},
      {"safe statement",
       [](AppDatabase& d) -> Task<> {
         SqlArgs args{"m1"};
         // This removes the row "m1" of the earlier case, so a real change goes by without a
         // notification.
         co_await d._safeSql2("DELETE FROM stock_movements WHERE id = ?", std::move(args));
       },
       {}},
      {"raw query", [](AppDatabase& d) -> Task<> { co_await d.customSelect("SELECT * FROM local_sales"); }, {}},
      {"refused typed insert",
       [](AppDatabase& d) -> Task<> {
         // The record lacks its required columns. The refusal is caught inside the task, so the
         // case ends normally and the check is about the absence of a notification.
         try {
           const LocalSalesCompanion incomplete{.id = "z"};
           co_await d.insert(incomplete);
         } catch (const InvalidDataError&) {
         }
       },
       {}},
  };
  listen({.tables = {"local_sales", "sync_queue", "stock_movements"}});
  for (const auto& c : cases) {
    // Cleared before each action so that a batch is charged to the case that caused it.
    notifications.clear();
    await(c.action(db()));
    if (c.expected.empty()) {
      EXPECT_TRUE(notifications.empty()) << c.name;
    } else {
      // The expected updates are wrapped in one outer list: a single batch must arrive, neither
      // two nor one with extra entries.
      EXPECT_EQ(notifications, std::vector<std::vector<TableUpdate>>{c.expected}) << c.name;
    }
  }
}

TEST_F(NotificationTest, StreamIsFilteredByTableAndKind) {
  // The writes that follow miss the filter in one respect each: the sale has the right table but
  // the wrong kind, the expense deletion the right kind but the wrong table.
  listen({.tables = {"local_sales"}, .kind = UpdateKind::Delete});
  await(db().insert(sale("a")));
  await(db().insert(LocalExpensesCompanion{.id = "e", .storeId = "s", .category = "rent", .amount = 1}));
  await(db().deleteWhere(db().localExpenses, std::nullopt));
  EXPECT_TRUE(notifications.empty());
  await(db().deleteWhere(db().localSales, std::nullopt));
  EXPECT_EQ(notifications, (std::vector<std::vector<TableUpdate>>{{{"local_sales", UpdateKind::Delete}}}));

  // After the cancel a matching deletion still happens, and the count must stay at the one batch
  // received before.
  subscription.cancel();
  await(db().insert(sale("b")));
  await(db().deleteWhere(db().localSales, std::nullopt));
  EXPECT_EQ(notifications.size(), 1u);
}

TEST_F(NotificationTest, TransactionNotifiesOnceAtCommitAndNotAtAllOnRollback) {
  listen({.tables = {"local_sales", "sync_queue"}});
  // Starts at a value that cannot pass the check below, so a body that never reached its last line
  // would be noticed.
  std::size_t seenInside = 99;
  await(db().transaction([&]() -> Task<> {
    co_await db().insert(sale("a"));
    const LocalSalesCompanion synced{.syncStatus = "synced"};
    co_await db().update(synced, db().localSales.id.equals("a"));
    co_await db().insert(sale("b"));
    TableSet queue{"sync_queue"};
    // The kind is given explicitly because a raw update without it is announced as Update, as the
    // case table above shows.
    co_await db().customUpdate("DELETE FROM sync_queue", {}, std::move(queue), UpdateKind::Delete);
    seenInside = notifications.size();
  }));
  EXPECT_EQ(seenInside, 0u);
  // Four writes give three entries: the second sale insert repeats a table and kind already in the
  // batch and is merged with the first.
  EXPECT_EQ(notifications,
            (std::vector<std::vector<TableUpdate>>{{{"local_sales", UpdateKind::Insert},
                                                    {"local_sales", UpdateKind::Update},
                                                    {"sync_queue", UpdateKind::Delete}}}));

  notifications.clear();
  // The exception leaves the body after a successful insert, so there is a pending change to
  // discard. Its message must reach the caller unchanged, and "c" must be missing from the table
  // afterwards.
  const auto error = failureOf(db().transaction([&]() -> Task<> {
    co_await db().insert(sale("c"));
    throw std::runtime_error("checkout failed");
  }));
  EXPECT_EQ(error, "checkout failed");
  EXPECT_TRUE(notifications.empty());
  EXPECT_EQ(saleIds(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(NotificationTest, NestedTransactionJoinsTheEnclosingOne) {
  const auto error = failureOf(db().transaction([&]() -> Task<> {
    co_await db().insert(sale("outer"));
    co_await db().transaction([&]() -> Task<> { co_await db().insert(sale("inner")); });
    // A separate connection sees committed data only. It still counts 0 rows after the inner
    // transaction has returned, which proves that the inner one did not commit by itself.
    EXPECT_EQ(RawDb(file()).scalar("SELECT COUNT(*) FROM local_sales"), 0);  // not committed yet
    throw std::runtime_error("late failure");
  }));
  EXPECT_EQ(error, "late failure");
  // The failure comes after the inner body has succeeded, and still takes both "outer" and "inner"
  // away.
  EXPECT_TRUE(saleIds().empty());
}

TEST_F(NotificationTest, BodyThatAwaitsOnlyTheDatabaseRunsBeforeAnyOtherTask) {
  std::vector<std::string> order;
  // The timer is due before the transaction starts, so it would run at the first return to the
  // event loop. It comes last only if awaiting database calls inside the body does not go back to
  // the loop.
  QTimer::singleShot(0, [&] {
    order.push_back("other task");
    await(db().insert(sale("other")));
  });
  await(db().transaction([&]() -> Task<> {
    co_await db().insert(sale("a"));
    order.push_back("a");
    co_await db().customSelect("SELECT COUNT(*) FROM local_sales");
    co_await db().insert(sale("b"));
    order.push_back("b");
  }));
  // The timer may still be waiting when the transaction has finished, so the loop is turned until
  // the third entry appears.
  ASSERT_TRUE(spinUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "other task"}));
}

TEST_F(NotificationTest, NoOtherStatementGetsIntoASuspendedTransaction) {
  auto transaction = db().transaction([&]() -> Task<> {
    co_await db().insert(sale("a"));
    co_await clock().sleep(20ms);  // not the database
    co_await db().insert(sale("b"));
  });
  // Another task's statement while the body waits is refused, not slipped in.
  const auto refused = failureOf(db().insert(sale("other")));
  // The message is searched for "busy", which tells this refusal apart from other failures of the
  // insert.
  EXPECT_NE(refused.find("busy"), std::string::npos) << refused;
  const auto failed = failureOf(std::move(transaction));
  // The transaction fails with a busy error too, so "a", written before the sleep, has to
  // disappear as well.
  EXPECT_NE(failed.find("busy"), std::string::npos) << failed;
  // The whole transaction was rolled back, and the database is usable again.
  EXPECT_TRUE(saleIds().empty());
  await(db().insert(sale("later")));
  EXPECT_EQ(saleIds(), std::vector<std::string>{"later"});
}

TEST_F(NotificationTest, WatchedSelectDeliversAtOnceThenAfterNotifiedWritesOnly) {
  std::vector<std::vector<std::string>> results;
  const auto& sales = db().localSales;
  // The callback stores the ids of each delivery separately, so the tests below can check both how
  // often the query ran and what it saw.
  auto watch = db().watch(sales, {.orderBy = {sales.id.asc()}}, [&](const std::vector<LocalSale>& rows) {
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    results.push_back(ids);
  });
  ASSERT_EQ(results.size(), 1u);  // first result at once
  EXPECT_TRUE(results[0].empty());
  ASSERT_TRUE(watch.latest().has_value());

  await(db().insert(sale("a")));
  // A re-run is delivered from the event loop and not inside the write, hence the wait instead of
  // an immediate check.
  ASSERT_TRUE(spinUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(results[1], std::vector<std::string>{"a"});

  // A raw statement is not seen until the next notifying write.
  await(db().customStatement("INSERT INTO local_sales (id, store_id, subtotal, grand_total) VALUES ('b', 's', 1, 1)"));
  // This write does notify, but for a table the watch does not read, so the row "b" stays unseen.
  await(db().insert(LocalExpensesCompanion{.id = "e", .storeId = "s", .category = "rent", .amount = 1}));
  // Events are drained first, since a re-run still waiting in the loop would make the unchanged
  // count meaningless.
  drainEvents();
  EXPECT_EQ(results.size(), 2u);
  // The update touches "a" alone, but the whole query is read again, which is how "b" finally
  // shows up.
  await(db().update(LocalSalesCompanion{.syncStatus = "synced"}, sales.id.equals("a")));
  ASSERT_TRUE(spinUntil([&] { return results.size() == 3; }));
  EXPECT_EQ(results[2], (std::vector<std::string>{"a", "b"}));

  watch.stop();
  await(db().insert(sale("c")));
  drainEvents();
  EXPECT_EQ(results.size(), 3u);
}

TEST_F(NotificationTest, WatchedRawQueryRerunsOnlyForItsDeclaredTables) {
  // The callback keeps a reference to the counter; the counters are declared before the watches
  // and so outlive them.
  auto counter = [](int& runs) { return [&runs](const std::vector<QueryRow>&) { ++runs; }; };
  int declaredRuns = 0, undeclaredRuns = 0;
  auto counts = db().watchCustomSelect("SELECT COUNT(*) AS n FROM sync_queue", {}, {"sync_queue"}, counter(declaredRuns));
  // The query text names sync_queue, but no table is declared. The text is not examined for
  // tables, so this watch gives its first result and no more.
  auto blind = db().watchCustomSelect("SELECT COUNT(*) AS n FROM sync_queue", {}, {}, counter(undeclaredRuns));
  ASSERT_EQ(declaredRuns, 1);
  ASSERT_EQ(undeclaredRuns, 1);

  // Marking an item started is a raw statement: the counts do not move.
  await(db().customStatement("UPDATE sync_queue SET status = 'in_progress', started_at = ? WHERE id = ?", {1, "q"}));
  drainEvents();
  EXPECT_EQ(declaredRuns, 1);

  await(db().insert(SyncQueueCompanion{.id = "q", .entityType = "sale", .operation = "create", .localId = "s",
                                       .payload = R"({"storeId":"st"})"}));
  // The first result made one run and the typed insert makes the second; the raw update in between
  // added none.
  ASSERT_TRUE(spinUntil([&] { return declaredRuns == 2; }));
  EXPECT_EQ(counts.latest()->front().readInt("n"), 1);
  drainEvents();
  EXPECT_EQ(undeclaredRuns, 1);
}

TEST_F(NotificationTest, ASlowWatchIsReReadLessOftenAndStillEndsWithTheLastChange) {
  // One watch whose read holds the thread (a whole catalogue, say), one
  // quick one on the same table.
  const std::string count = "SELECT COUNT(*) AS n FROM local_sales";
  std::vector<std::int64_t> slow, quick;
  // Each slow read sleeps for 60 ms, so several writes can land before it is due again.
  auto slowRead = [](const std::vector<QueryRow>& rows) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return rows.front().readInt("n");
  };
  auto quickRead = [](const std::vector<QueryRow>& rows) { return rows.front().readInt("n"); };
  auto slowWatch = db().watchCustomSelectMapped(count, {}, {"local_sales"}, slowRead,
                                                [&](const std::int64_t& n) { slow.push_back(n); });
  auto quickWatch = db().watchCustomSelectMapped(count, {}, {"local_sales"}, quickRead,
                                                 [&](const std::int64_t& n) { quick.push_back(n); });
  constexpr int kWrites = 6;
  for (int i = 1; i <= kWrites; ++i) {
    await(db().insert(sale("s" + std::to_string(i))));
    // Quick reads keep up with every write.
    ASSERT_TRUE(spinUntil([&] { return !quick.empty() && quick.back() == i; })) << i;
  }
  ASSERT_TRUE(spinUntil([&] { return !slow.empty() && slow.back() == kWrites; }));
  // The quick watch reports 0 at first and then each count from 1 to 6, at least seven results;
  // the slow one must have skipped some of these.
  EXPECT_LT(slow.size(), quick.size());  // the first read, then fewer re-reads than writes
  // The counts only grow, so a smaller number after a larger one would mean that an older read was
  // delivered late.
  EXPECT_TRUE(std::is_sorted(slow.begin(), slow.end()));
}

TEST_F(NotificationTest, WatchesAndListenersMayOutliveTheDatabase) {
  auto db = openDatabase();
  int runs = 0;
  auto watch = db->watch(db->localSales, {}, [&](const auto&) { ++runs; });
  auto listener = db->tableUpdates({.tables = {"local_sales"}}, [](const auto&) {});
  await(db->insert(sale("a")));
  // The database goes first, while the watch and the listener are still held and are destroyed at
  // the end of the test. The single run counted below is the first result; the pending one is
  // dropped.
  db.reset();  // a re-run was pending
  drainEvents();
  EXPECT_EQ(runs, 1);
}

TEST_F(NotificationTest, QtSignalCarriesTheChangedTables) {
  // local_services is left out of the filter on purpose, so its insert in the transaction must not
  // appear in the signal.
  TableChangeSignal signal(db(), {.tables = {"local_sales", "local_expenses"}});
  std::vector<QStringList> emitted;
  QObject::connect(&signal, &TableChangeSignal::tablesChanged, [&](const QStringList& t) { emitted.push_back(t); });
  await(db().transaction([&]() -> Task<> {
    co_await db().insert(sale("a"));
    const LocalSalesCompanion total{.grandTotal = 5};
    co_await db().update(total, std::nullopt);
    const LocalServicesCompanion service{.id = "v", .storeId = "s", .name = "n"};
    co_await db().insert(service);
  }));
  // One commit gives one emission. The insert and the update concern the same table, whose name is
  // listed once.
  EXPECT_EQ(emitted, (std::vector<QStringList>{{"local_sales"}}));
}

}  // namespace
}  // namespace qiro::test
