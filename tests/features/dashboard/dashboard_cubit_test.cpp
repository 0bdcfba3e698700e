// The dashboard's live figures over a real database at a fixed fake time
// (Thursday 11 December 2025, 10:00 in Douala).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/stores/sales_store.h"
#include "core/utils/text.h"
#include "features/dashboard/dashboard_fixture.h"
#include "features/dashboard/domain/dashboard_cubit.h"

namespace qiro::test {
namespace {

using dashboard::DashboardCubit;
using dashboard::DashboardState;
using dashboard::TopProduct;

class DashboardCubitTest : public DatabaseTest {
 protected:
  DashboardCubitTest() { fake.setNow(localAt(2025, 12, 11, 10).toTimePoint()); }

  void exec(const std::string& sql) { await(db().customStatement(sql)); }
  void insert(const std::string& table, const std::string& sql, SqlArgs args) {
    await(db().customInsert(sql, std::move(args), TableSet{table}));
  }
  void product(const std::string& id, std::int64_t cost, std::int64_t quantity, std::int64_t threshold,
               const std::string& store = "s1", bool tracks = true, bool active = true, bool deleted = false) {
    insert("local_products",
           "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, "
           "low_stock_threshold, tracks_stock, is_active, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           SqlArgs{id, store, "Product " + id, cost, cost * 2, quantity, threshold, tracks ? 1 : 0, active ? 1 : 0,
                   deleted ? SqlValue(std::int64_t{1'700'000'000}) : SqlValue()});
  }
  void sale(const std::string& id, std::int64_t total, const DateTime& at, const std::string& store = "s1",
            std::optional<std::string> remoteId = std::nullopt) {
    insert("local_sales",
           "INSERT INTO local_sales (id, store_id, subtotal, grand_total, remote_id, sync_status, recorded_at) "
           "VALUES (?, ?, ?, ?, ?, 'synced', ?)",
           SqlArgs{id, store, total, total, remoteId ? SqlValue(*remoteId) : SqlValue(), at.secondsSinceEpoch()});
  }
  void line(const std::string& saleId, const std::string& productId, const std::string& name, std::int64_t quantity,
            std::int64_t cost, std::int64_t total) {
    static int next = 0;
    insert("local_sale_items",
           "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
           "total_price) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           SqlArgs{"line" + std::to_string(++next), saleId, productId, name, quantity, total / quantity, cost, total});
  }
  void refund(const std::string& saleId) {
    SaleRefund r{.amount = 0, .id = "r_" + saleId, .refundedAt = fake.now(), .restock = false, .saleId = saleId,
                 .storeId = "s1"};
    await(db().sales().insertSaleRefund(std::move(r)));
  }

  // Waits until the cubit shows a loaded (or failed) state.
  const DashboardState& settled(DashboardCubit& cubit) {
    spinUntil([&] { return !cubit.state().isLoading; });
    return cubit.state();
  }

  qiro::test::ScopedTimeZone zone{"Africa/Douala"};
  FakeClock fake;
  ScopedClock scopedClock{fake};
};

TEST_F(DashboardCubitTest, AStoreWithoutSalesShowsZerosAndItsLowStock) {
  product("p1", 100, 2, 5);
  product("p2", 100, 50, 5);
  DashboardCubit cubit(db());
  EXPECT_TRUE(cubit.state().isLoading);
  cubit.bindStore("s1");
  const DashboardState& s = settled(cubit);
  ASSERT_TRUE(s.isLoaded());
  EXPECT_EQ(s.todayRevenue, 0);
  EXPECT_EQ(s.todayProfit, 0);
  EXPECT_EQ(s.todaySalesCount, 0);
  EXPECT_EQ(s.weeklyRevenue, std::vector<double>(7, 0.0));
  EXPECT_TRUE(s.topProducts.empty());
  ASSERT_EQ(s.lowStockProducts.size(), 1u);
  EXPECT_EQ(s.lowStockProducts[0].id, "p1");
  EXPECT_EQ(s.healthScore(), 75);
}

TEST_F(DashboardCubitTest, TodaysFiguresCountFromLocalMidnight) {
  product("p1", 300, 40, 5);
  sale("yesterday", 1000, localAt(2025, 12, 10, 23, 59, 59));
  line("yesterday", "p1", "Savon", 1, 300, 1000);
  sale("midnight", 2000, localAt(2025, 12, 11, 0, 0, 0));
  line("midnight", "p1", "Savon", 2, 300, 2000);
  sale("other-store", 9000, localAt(2025, 12, 11, 9), "s2");
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  const DashboardState& s = settled(cubit);
  ASSERT_TRUE(s.isLoaded());
  EXPECT_EQ(s.todayRevenue, 2000);
  EXPECT_EQ(s.todaySalesCount, 1);
  EXPECT_EQ(s.todayProfit, 2000 - 600);
  EXPECT_EQ(s.weeklyRevenue, (std::vector<double>{0, 0, 1000, 2000, 0, 0, 0}));
  EXPECT_EQ(s.topProducts, (std::vector<TopProduct>{{"Savon", 2, 2000}}));
}

TEST_F(DashboardCubitTest, UnitCostFallsBackToTheProductsThenToNothing) {
  product("p1", 400, 40, 5);
  sale("s", 3000, localAt(2025, 12, 11, 9));
  line("s", "p1", "Own cost", 1, 250, 1000);     // 250
  line("s", "p1", "Product cost", 2, 0, 1000);  // 2 x 400
  line("s", "gone", "Deleted product", 3, 0, 1000);  // 0
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  const DashboardState& s = settled(cubit);
  ASSERT_TRUE(s.isLoaded());
  EXPECT_EQ(s.todayProfit, 3000 - 250 - 800);
}

TEST_F(DashboardCubitTest, MirroredRowsCountOnceAndFullRefundsLeaveAtOnce) {
  sale("A", 1500, localAt(2025, 12, 11, 8));
  sale("B", 1500, localAt(2025, 12, 11, 8), "s1", "A");  // the same sale, remapped
  line("B", "p1", "Riz", 1, 0, 1500);
  sale("C", 800, localAt(2025, 12, 11, 9));
  line("C", "p2", "Sel", 1, 0, 800);
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  EXPECT_EQ(cubit.state().todayRevenue, 2300);
  EXPECT_EQ(cubit.state().todaySalesCount, 2);

  refund("C");  // while bound
  spinUntil([&] { return cubit.state().todaySalesCount == 1; });
  const DashboardState& s = cubit.state();
  EXPECT_EQ(s.todayRevenue, 1500);
  EXPECT_EQ(s.todaySalesCount, 1);
  EXPECT_EQ(s.weeklyRevenue[3], 1500.0);
  EXPECT_EQ(s.topProducts, (std::vector<TopProduct>{{"Riz", 1, 1500}}));
}

// Settling a 120 EUR invoice in a store that counts in francs once raised
// today's revenue by 120.
TEST_F(DashboardCubitTest, SalesOfInvoicesInAnotherCurrencyAreNotTheStoresMoney) {
  const auto settledInvoice = [&](const std::string& saleId, std::int64_t total, const char* currency) {
    sale(saleId, total, localAt(2025, 12, 11, 9));
    insert("invoices",
           "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, sale_id, issued_at, updated_at) "
           "VALUES (?, 's1', ?, ?, ?, 'paid', ?, 1, 1)",
           SqlArgs{"inv-" + saleId, "INV-" + saleId, total, currency ? SqlValue(currency) : SqlValue(), saleId});
  };
  sale("till", 1000, localAt(2025, 12, 11, 8));
  settledInvoice("in-euros", 120, "EUR");
  settledInvoice("in-francs", 5000, "XAF");
  settledInvoice("no-currency", 300, nullptr);
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  const DashboardState& s = settled(cubit);
  ASSERT_TRUE(s.isLoaded());
  EXPECT_EQ(s.todayRevenue, 6300);
  EXPECT_EQ(s.todaySalesCount, 3);
  EXPECT_EQ(s.weeklyRevenue[3], 6300.0);
}

// The figures read only the week's sales and the rows their de-duplication
// weighs; each case gives the figures of the whole history. Monday is
// 8 December, today Thursday 11 December.
TEST_F(DashboardCubitTest, TheWeeksReadGivesTheFiguresOfTheWholeHistory) {
  struct Row {
    std::string id;
    std::optional<std::string> remoteId;
    std::string status;
    DateTime at;
    std::int64_t total;
    std::optional<std::string> salesperson = std::nullopt;
    bool refunded = false;
    const char* currency = nullptr;  // of the invoice the sale settled
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::int64_t todayRevenue;
    std::int64_t todayCount;
    std::vector<double> week;
  };
  const DateTime thursday = localAt(2025, 12, 11, 9);
  const DateTime sunday = localAt(2025, 12, 7, 12);
  const std::vector<double> none(7, 0.0);
  const Case cases[] = {
      {"a remapped row from before the week outranks the week's row",
       {{"A", std::nullopt, "synced", thursday, 1000}, {"B", "A", "synced", sunday, 1000}}, 0, 0, none},
      {"so does one whose server id is padded with white space",
       {{"A", std::nullopt, "synced", thursday, 1000}, {"B", " A\u00a0", "synced", sunday, 1000}}, 0, 0, none},
      {"and one whose server id is padded after only",
       {{"A", std::nullopt, "synced", thursday, 1000}, {"B", "A\u3000", "synced", sunday, 1000}}, 0, 0, none},
      {"a synced row from before the week, id padded after, outranks a pending one",
       {{"A", "A", "pending_update", thursday, 1000}, {"A\u00a0", std::nullopt, "synced", sunday, 1000}}, 0, 0,
       none},
      {"the same with a tab after the id",
       {{"A", "A", "pending_update", thursday, 1000}, {"A\t", std::nullopt, "synced", sunday, 1000}}, 0, 0, none},
      {"the same with a space before the id",
       {{"A", "A", "pending_update", thursday, 1000}, {" A", std::nullopt, "synced", sunday, 1000}}, 0, 0, none},
      {"a row from before the week of another key leaves the week's row counted",
       {{"A", std::nullopt, "synced", thursday, 1000}, {"AB", "AB", "synced", sunday, 1000}}, 1000, 1,
       {0, 0, 0, 1000, 0, 0, 0}},
      {"a legacy copy on Monday is a copy of a sale 25 s before midnight",
       {{"K", std::nullopt, "synced", localAt(2025, 12, 7, 23, 59, 40), 700, "e1"},
        {"sale_1", std::nullopt, "pending_create", localAt(2025, 12, 8, 0, 0, 5), 700, "e1"}},
       0, 0, none},
      {"a legacy copy 35 s later is a sale of its own",
       {{"K", std::nullopt, "synced", localAt(2025, 12, 7, 23, 59, 40), 700, "e1"},
        {"sale_1", std::nullopt, "pending_create", localAt(2025, 12, 8, 0, 0, 15), 700, "e1"}},
       0, 0, {700, 0, 0, 0, 0, 0, 0}},
      {"the week starts at Monday's midnight",
       {{"M", std::nullopt, "synced", localAt(2025, 12, 8), 300},
        {"S", std::nullopt, "synced", localAt(2025, 12, 7, 23, 59, 59), 400}},
       0, 0, {300, 0, 0, 0, 0, 0, 0}},
      {"today starts at midnight",
       {{"T", std::nullopt, "synced", localAt(2025, 12, 11), 200},
        {"W", std::nullopt, "synced", localAt(2025, 12, 10, 23, 59, 59), 100}},
       200, 1, {0, 0, 100, 200, 0, 0, 0}},
      {"refunded sales and sales in another currency are left out",
       {{"R", std::nullopt, "synced", localAt(2025, 12, 11, 8), 900, std::nullopt, true},
        {"E", std::nullopt, "synced", localAt(2025, 12, 11, 8, 30), 120, std::nullopt, false, "EUR"},
        {"F", std::nullopt, "synced", localAt(2025, 12, 11, 8, 45), 80, std::nullopt, false, "xaf"},
        {"X", std::nullopt, "synced", thursday, 50}},
       130, 2, {0, 0, 0, 130, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"local_sales", "sale_refunds_table", "invoices"}) exec(std::string("DELETE FROM ") + table);
    for (const Row& r : c.rows) {
      insert("local_sales",
             "INSERT INTO local_sales (id, store_id, salesperson_id, subtotal, grand_total, remote_id, sync_status, "
             "recorded_at) VALUES (?, 's1', ?, ?, ?, ?, ?, ?)",
             SqlArgs{r.id, r.salesperson, r.total, r.total, r.remoteId, r.status, r.at.secondsSinceEpoch()});
      if (r.refunded) refund(r.id);
      if (r.currency) {
        insert("invoices",
               "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, sale_id, issued_at, "
               "updated_at) VALUES (?, 's1', ?, ?, ?, 'paid', ?, 1, 1)",
               SqlArgs{"inv-" + r.id, "INV-" + r.id, r.total, r.currency, r.id});
      }
    }
    DashboardCubit cubit(db());
    cubit.bindStore("s1");
    const DashboardState& s = settled(cubit);
    ASSERT_TRUE(s.isLoaded());
    EXPECT_EQ(s.todayRevenue, c.todayRevenue);
    EXPECT_EQ(s.todaySalesCount, c.todayCount);
    EXPECT_EQ(s.weeklyRevenue, c.week);
  }
}

// After each change the bound dashboard shows what a dashboard bound afresh
// shows: a sale on the next day, a sale, its mirrored row under a second id,
// a sale settling an invoice in euros (none of the store's money), a legacy
// copy, a refund, and changes to the week's older sales: an edit, a row
// written again in place of its id, a pull's burst of rows, a delete, a
// refund, and a row whose key an older sale outside the week holds.
TEST_F(DashboardCubitTest, AfterEachChangeTheFiguresAreThoseOfAFreshRead) {
  product("p1", 300, 50, 5);
  sale("till-1", 2000, localAt(2025, 12, 11, 8));
  line("till-1", "p1", "Riz", 2, 0, 2000);
  sale("monday", 400, localAt(2025, 12, 8, 9));
  sale("tuesday", 300, localAt(2025, 12, 9, 9));
  sale("x-old", 800, localAt(2025, 12, 3, 12), "s1", "srv-9");  // last week, under its server id
  fake.setNow(localAt(2025, 12, 10, 23, 55).toTimePoint());  // bound the evening before
  DashboardCubit bound(db());
  bound.bindStore("s1");
  ASSERT_TRUE(settled(bound).isLoaded());

  const auto fresh = [&] {
    DashboardCubit cubit(db());
    cubit.bindStore("s1");
    return settled(cubit);
  };
  const std::function<void()> changes[] = {
      [&] {
        fake.setNow(localAt(2025, 12, 11, 10).toTimePoint());
        sale("late-evening", 700, localAt(2025, 12, 10, 23, 56));
      },
      [&] {
        sale("till-2", 1500, localAt(2025, 12, 11, 9));
        line("till-2", "p1", "Riz", 1, 400, 1500);
      },
      [&] { sale("server-2", 1500, localAt(2025, 12, 11, 9), "s1", "till-2"); },
      [&] {
        sale("euro-sale", 120, localAt(2025, 12, 11, 9, 30));
        line("euro-sale", "p1", "Riz", 1, 0, 120);
      },
      [&] {
        insert("invoices",
               "INSERT INTO invoices (id, store_id, number, grand_total, currency, status, sale_id, issued_at, "
               "updated_at) VALUES ('inv-e', 's1', 'INV-E', 120, 'EUR', 'paid', 'euro-sale', 1, 1)",
               SqlArgs{});
      },
      [&] {
        insert("local_sales",
               "INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) "
               "VALUES ('sale_copy', 's1', 2000, 2000, 'pending_create', ?)",
               SqlArgs{localAt(2025, 12, 11, 8, 0, 20).secondsSinceEpoch()});
      },
      [&] { refund("till-1"); },
      [&] {
        await(db().customUpdate("UPDATE local_sales SET subtotal = 900, grand_total = 900 WHERE id = 'monday'", {},
                                TableSet{"local_sales"}));
      },
      [&] {
        insert("local_sales",
               "INSERT OR REPLACE INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) "
               "VALUES ('tuesday', 's1', 350, 350, 'synced', ?)",
               SqlArgs{localAt(2025, 12, 9, 9).secondsSinceEpoch()});
      },
      [&] {
        // More rows at once than a till records between two reads, in one write.
        insert("local_sales",
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 149) "
               "INSERT INTO local_sales (id, store_id, subtotal, grand_total, sync_status, recorded_at) "
               "SELECT 'pulled-' || i, 's1', 10, 10, 'synced', ? + i FROM n",
               SqlArgs{localAt(2025, 12, 10, 8).secondsSinceEpoch()});
      },
      [&] {
        await(db().customUpdate("DELETE FROM local_sales WHERE id = 'tuesday'", {}, TableSet{"local_sales"},
                                UpdateKind::Delete));
      },
      [&] { refund("monday"); },
      // The server's row of last week's sale, recorded in this week: last
      // week's row, under the server id, is the one kept.
      [&] { sale("srv-9", 800, localAt(2025, 12, 10, 12)); },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE("change " + std::to_string(i));
    changes[i]();
    const DashboardState expected = fresh();
    ASSERT_TRUE(expected.isLoaded());
    EXPECT_TRUE(spinUntil([&] { return bound.state() == expected; }))
        << "shown " << bound.state().todayRevenue << " / " << bound.state().todaySalesCount << ", fresh "
        << expected.todayRevenue << " / " << expected.todaySalesCount;
  }
  // The mirrored row and the copy count once, the euros and the refunded sale not at all.
  EXPECT_EQ(bound.state().todayRevenue, 1500);
  EXPECT_EQ(bound.state().todaySalesCount, 1);
  EXPECT_EQ(bound.state().todayProfit, 1500);  // the server's row came without lines
  // Monday's sale refunded, Tuesday's deleted; Wednesday's late sale and the pulled rows.
  EXPECT_EQ(bound.state().weeklyRevenue, (std::vector<double>{0, 0, 2200, 1500, 0, 0, 0}));
}

// After each sale the week's read runs again: it reaches the store's older
// sales only through the keys of the week's, never by walking them (a store
// with years of sales read all of them each time).
TEST_F(DashboardCubitTest, TheWeeksReadNeverWalksTheStoresOlderSales) {
  const db::Expr week = SalesStore::salesSinceCondition("s1", localAt(2025, 12, 8).toTimePoint());
  const auto plan = await(db().customSelect("EXPLAIN QUERY PLAN SELECT rowid FROM local_sales WHERE " + week.sql,
                                            week.args));
  std::string steps;
  for (const QueryRow& step : plan) steps += step.readText("detail") + "\n";
  EXPECT_EQ(steps.find("SCAN local_sales"), std::string::npos) << steps;
  EXPECT_EQ(steps.find("recorded_at<?"), std::string::npos) << steps;
  EXPECT_NE(steps.find("idx_local_sales_store_remote"), std::string::npos) << steps;
  EXPECT_NE(steps.find("idx_local_sales_odd_remote"), std::string::npos) << steps;
}

// The week's read trims the keys of its sales in SQL: TRIM given the white
// space the application trims cuts every kind of it as the application does.
class SqlTrimTest : public DatabaseTest {};

TEST_F(SqlTrimTest, CutsTheWhiteSpaceTheApplicationTrims) {
  const std::string texts[] = {
      "plain",        " \t\n\v\f\rid\r\n ",       "\u0085\u00a0id\u1680",  "\u2000\u2005\u200aid\u2028\u2029",
      "\u202fid\u205f", "\u3000id\ufeff",           "in \u00a0side",       "\u200bid\u200b",
      "é",            "\u00a0\u3000",                 "",
  };
  for (const std::string& t : texts) {
    const auto rows = await(db().customSelect("SELECT TRIM(?, ?) AS cut", SqlArgs{t, text::whiteSpaceCharacters()}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().readOptionalText("cut").value_or("NULL"), text::trimmed(t)) << t;
  }
}

// Bound on Thursday, the clock set back to the week before and forward again:
// each time the figures are those of the clock's week, and none computed
// from a read that does not reach back to its Monday is shown.
TEST_F(DashboardCubitTest, AClockInAnotherWeekReadsThatWeeksSales) {
  sale("last-week", 1000, localAt(2025, 12, 3, 9));
  sale("this-week", 500, localAt(2025, 12, 11, 9));
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  EXPECT_EQ(cubit.state().todayRevenue, 500);

  std::vector<std::int64_t> shown;
  QObject::connect(&cubit, &DashboardCubit::stateChanged, [&] { shown.push_back(cubit.state().todayRevenue); });
  fake.setNow(localAt(2025, 12, 3, 12).toTimePoint());
  sale("back-then", 200, localAt(2025, 12, 3, 11));
  ASSERT_TRUE(spinUntil([&] { return cubit.state().todayRevenue == 1200; }));
  EXPECT_EQ(cubit.state().todaySalesCount, 2);
  EXPECT_EQ(cubit.state().weeklyRevenue, (std::vector<double>{0, 0, 1200, 0, 0, 0, 0}));
  EXPECT_EQ(shown, std::vector<std::int64_t>{1200});

  fake.setNow(localAt(2025, 12, 11, 10).toTimePoint());
  sale("now-again", 25, localAt(2025, 12, 11, 9, 30));
  ASSERT_TRUE(spinUntil([&] { return cubit.state().todayRevenue == 525; }));
  EXPECT_EQ(cubit.state().weeklyRevenue, (std::vector<double>{0, 0, 0, 525, 0, 0, 0}));
}

// Lines are read for all of today's sales at once; the best sellers still
// meet them sale by sale, newest sale first, each sale's lines in the order
// they were recorded (ties keep that order).
TEST_F(DashboardCubitTest, BestSellersOfEqualRevenueKeepTheOrderTheyAreMet) {
  sale("a-early", 500, localAt(2025, 12, 11, 8));
  line("a-early", "p3", "Huile", 1, 0, 500);
  sale("z-late", 1000, localAt(2025, 12, 11, 9));
  line("z-late", "p2", "Sel", 1, 0, 500);
  line("z-late", "p1", "Riz", 1, 0, 500);
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  EXPECT_EQ(cubit.state().topProducts,
            (std::vector<TopProduct>{{"Sel", 1, 500}, {"Riz", 1, 500}, {"Huile", 1, 500}}));
}

TEST_F(DashboardCubitTest, LowStockKeepsTrackedActiveProductsUncutInWatchOrder) {
  product("untracked", 1, 0, 5, "s1", false);
  product("inactive", 1, 0, 5, "s1", true, false);
  product("deleted", 1, 0, 5, "s1", true, true, true);
  product("at-threshold", 1, 5, 5);
  product("empty-no-threshold", 1, 0, 0);
  for (int i = 0; i < 6; ++i) product("low" + std::to_string(i), 1, 1, 3);
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  const DashboardState& s = settled(cubit);
  ASSERT_TRUE(s.isLoaded());
  std::vector<std::string> ids;
  for (const auto& p : s.lowStockProducts) ids.push_back(p.id);
  EXPECT_EQ(ids.size(), 8u);
  for (const char* absent : {"untracked", "inactive", "deleted"}) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), absent), 0) << absent;
  }
  for (const char* present : {"at-threshold", "empty-no-threshold", "low5"}) {
    EXPECT_EQ(std::count(ids.begin(), ids.end(), present), 1) << present;
  }
  EXPECT_EQ(s.healthScore(), 40);
}

TEST_F(DashboardCubitTest, BindingAnotherStoreFirstPublishesOnlyThatStore) {
  sale("a1", 111, localAt(2025, 12, 11, 9), "A");
  sale("b1", 222, localAt(2025, 12, 11, 9), "B");
  DashboardCubit cubit(db());
  std::vector<std::int64_t> revenues;
  QObject::connect(&cubit, &DashboardCubit::stateChanged, [&] {
    if (cubit.state().isLoaded()) revenues.push_back(cubit.state().todayRevenue);
  });
  cubit.bindStore("A");
  cubit.bindStore("B");
  settled(cubit);
  drainEvents();
  EXPECT_EQ(revenues, std::vector<std::int64_t>{222});
}

TEST_F(DashboardCubitTest, SameStoreAgainIsANoOpAndRetryStartsOver) {
  sale("a1", 500, localAt(2025, 12, 11, 9));
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  QSignalSpy changes(&cubit, &DashboardCubit::stateChanged);
  cubit.bindStore("s1");
  cubit.bindStore("");
  drainEvents();
  EXPECT_EQ(changes.size(), 0);

  bool sawLoading = false;
  QObject::connect(&cubit, &DashboardCubit::stateChanged, [&] { sawLoading |= cubit.state().isLoading; });
  cubit.rebindStore("s1");
  settled(cubit);
  EXPECT_TRUE(sawLoading);
  EXPECT_EQ(cubit.state().todayRevenue, 500);
}

TEST_F(DashboardCubitTest, AFailedComputationShowsTheErrorAndTheWatchesGoOn) {
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  exec("ALTER TABLE local_sale_items RENAME TO local_sale_items_away");
  sale("t1", 700, localAt(2025, 12, 11, 9));
  spinUntil([&] { return cubit.state().error.has_value(); });
  ASSERT_TRUE(cubit.state().error.has_value());
  EXPECT_FALSE(cubit.state().error->empty());
  EXPECT_TRUE(cubit.state().weeklyRevenue.empty());

  exec("ALTER TABLE local_sale_items_away RENAME TO local_sale_items");
  sale("t2", 300, localAt(2025, 12, 11, 9, 30));
  // The restored table may bring back t1's figures before t2's sale is seen.
  spinUntil([&] { return cubit.state().isLoaded() && cubit.state().todayRevenue == 1000; });
  EXPECT_TRUE(cubit.state().isLoaded());
  EXPECT_EQ(cubit.state().todayRevenue, 1000);
}

TEST_F(DashboardCubitTest, AClosedCubitPublishesNothing) {
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  settled(cubit);
  cubit.close();
  QSignalSpy changes(&cubit, &DashboardCubit::stateChanged);
  sale("late", 100, localAt(2025, 12, 11, 9));
  drainEvents();
  EXPECT_EQ(changes.size(), 0);
}

TEST_F(DashboardCubitTest, WhileHiddenTheFiguresWaitAndShowingComputesThemOnce) {
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  settled(cubit);
  cubit.setShown(false);
  QSignalSpy changes(&cubit, &DashboardCubit::stateChanged);
  sale("hidden1", 100, localAt(2025, 12, 11, 9));
  sale("hidden2", 200, localAt(2025, 12, 11, 9, 30));
  drainEvents();
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(cubit.state().todayRevenue, 0);

  cubit.setShown(true);
  ASSERT_TRUE(spinUntil([&] { return cubit.state().todayRevenue == 300; }));
  drainEvents();
  EXPECT_EQ(changes.size(), 1);

  // Hidden and shown again with nothing new: nothing to compute.
  cubit.setShown(false);
  cubit.setShown(true);
  drainEvents();
  EXPECT_EQ(changes.size(), 1);
}

// A store's first pull writes its history in slices (each its own
// transaction, the newest sales last) and ends after the dashboard's first
// read, made on the still empty store: once the pull has ended the figures
// are those of the whole day.
TEST_F(DashboardCubitTest, APullEndingAfterTheFirstReadEndsOnTheDaysFigures) {
  product("p1", 300, 40, 5);
  DashboardCubit cubit(db());
  cubit.bindStore("s1");
  ASSERT_TRUE(settled(cubit).isLoaded());
  ASSERT_EQ(cubit.state().todayRevenue, 0);

  constexpr int kSlices = 12;
  constexpr int kSalesPerSlice = 40;
  for (int slice = 0; slice < kSlices; ++slice) {
    const bool today = slice == kSlices - 1;
    await(db().transaction(
        [&]() -> Task<> {
          for (int k = 0; k < kSalesPerSlice; ++k) {
            const std::string id = "pulled-" + std::to_string(slice) + "-" + std::to_string(k);
            const DateTime at = today ? localAt(2025, 12, 11, 8, k) : localAt(2025, 11, 1 + slice, 12, k);
            const LocalSalesCompanion row{.id = id, .storeId = "s1", .subtotal = 500, .grandTotal = 500,
                                          .remoteId = std::optional<std::string>(id),
                                          .syncStatus = std::string("synced"), .recordedAt = at.toTimePoint()};
            co_await db().insert(row, InsertMode::InsertOrReplace);
            const LocalSaleItemsCompanion line{.id = id + "_p1_0", .saleId = id, .productId = "p1",
                                               .productName = "Savon", .quantity = 1, .unitPrice = 500,
                                               .costPrice = 300, .totalPrice = 500};
            co_await db().insert(line, InsertMode::InsertOrReplace);
          }
        },
        AppDatabase::Durability::deferred));
    QCoreApplication::processEvents();  // the re-reads of the slices before go on meanwhile
  }
  ASSERT_TRUE(spinUntil([&] { return cubit.state().todaySalesCount == kSalesPerSlice; }));
  drainEvents();
  const DashboardState& s = cubit.state();
  EXPECT_EQ(s.todayRevenue, kSalesPerSlice * 500);
  EXPECT_EQ(s.todayProfit, kSalesPerSlice * 200);
  EXPECT_EQ(s.topProducts, (std::vector<TopProduct>{{"Savon", kSalesPerSlice, kSalesPerSlice * 500}}));
}

// A pull writes the store's records in pieces: the catalogue (here with new
// costs) first, then the sales in slices. Figures made in between would
// match neither the start nor the end, so none are shown: the dashboard
// keeps the figures it had before the pull (or stays loading when it had
// none) and, once the pull is over, goes straight to the end's figures.
TEST_F(DashboardCubitTest, WhileAPullWritesTheStoreTheFiguresAreThoseOfItsStartOrLoading) {
  struct Case {
    const char* name;
    bool boundBeforeThePull;
  };
  for (const Case c : {Case{"bound before", true}, Case{"bound during", false}}) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM local_sale_items");
    exec("DELETE FROM local_sales");
    exec("DELETE FROM local_products");
    product("p1", 300, 40, 5);
    sale("before", 1000, localAt(2025, 12, 11, 8));
    line("before", "p1", "Savon", 1, 0, 1000);

    DashboardCubit cubit(db());
    if (c.boundBeforeThePull) {
      cubit.bindStore("s1");
      ASSERT_TRUE(settled(cubit).isLoaded());
      ASSERT_EQ(cubit.state().todayProfit, 1000 - 300);
    }
    const DashboardState start = cubit.state();
    std::vector<DashboardState> shown;
    QObject::connect(&cubit, &DashboardCubit::stateChanged, [&] { shown.push_back(cubit.state()); });

    cubit.setPullUnderWay("s1", true);
    cubit.setPullUnderWay("s2", true);  // another store's pull holds nothing here
    cubit.setPullUnderWay("s2", false);
    cubit.bindStore("s1");  // the screen binds again (a tab, a return): no read meanwhile
    exec("UPDATE local_products SET cost_price = 100 WHERE id = 'p1'");
    product("p2", 50, 1, 5);
    drainEvents();
    for (int slice = 0; slice < 3; ++slice) {
      const std::string id = "pulled-" + std::to_string(slice);
      sale(id, 2000, localAt(2025, 12, 11, 9, slice));
      line(id, "p1", "Savon", 2, 0, 2000);
      drainEvents();
    }
    if (c.boundBeforeThePull) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(cubit.state(), start);
    } else {
      EXPECT_TRUE(cubit.state().isLoading);
      EXPECT_TRUE(shown.empty() || (shown.size() == 1 && shown[0].isLoading));
      shown.clear();
    }

    cubit.setPullUnderWay("s1", false);
    ASSERT_TRUE(spinUntil([&] { return cubit.state().todaySalesCount == 4; }));
    drainEvents();
    const DashboardState& end = cubit.state();
    EXPECT_EQ(end.todayRevenue, 7000);
    EXPECT_EQ(end.todayProfit, 7000 - 7 * 100);
    ASSERT_EQ(end.lowStockProducts.size(), 1u);
    EXPECT_EQ(end.lowStockProducts[0].id, "p2");
    // Nothing between the start and the end: no loading flash, no mix.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], end);
  }
}

}  // namespace
}  // namespace qiro::test
