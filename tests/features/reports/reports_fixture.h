/*
 * Gives report tests a known time and known rows, and computes the device's figures from them. A
 * test sets the clock with at(), writes sales, lines, expenses and refunds through the helpers,
 * then calls localNow(), which reads two calendar years from the database and reduces them to one
 * state. The helpers wait for their statements, so rows are in place when the next line runs. The
 * zone and the clock are replaced for the fixture's lifetime, and local times depend on both being
 * set up first.
 */
#pragma once
// A fake backend, a real database and a fake clock in a chosen zone, with
// helpers that write the rows the analytics figures read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/storage/database/stores/sales_store.h"
#include "features/dashboard/dashboard_fixture.h"
#include "features/reports/data/report_local_source.h"
#include "features/reports/data/report_repository.h"
#include "features/reports/domain/analytics_cubit.h"

namespace qiro::test {

class ReportsTest : public BackendTest {
 protected:
  explicit ReportsTest(const char* zoneName = "Africa/Douala") : zone(zoneName) {}

  void at(const DateTime& now) { fake.setNow(now.toTimePoint()); }

  // Waiting here keeps the tests sequential: a read that follows sees the row.
  void insert(const std::string& table, const std::string& sql, SqlArgs args) {
    await(db().customInsert(sql, std::move(args), TableSet{table}));
  }
  // The selling price is set to twice the cost and the stock to 10; tests that care about cost
  // need to choose only that.
  void product(const std::string& id, std::int64_t cost, bool active = true, const std::string& store = "s1") {
    insert("local_products",
           "INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, is_active) "
           "VALUES (?, ?, ?, ?, ?, 10, ?)",
           SqlArgs{id, store, "Product " + id, cost, cost * 2, active ? 1 : 0});
  }
  // Subtotal and grand total are equal, so a discount is expressed by lines that add up to more
  // than the sale. Without a remote id the column is NULL. The time is stored in whole seconds.
  void sale(const std::string& id, std::int64_t total, const DateTime& when, const std::string& method = "cash",
            const std::string& store = "s1", std::optional<std::string> remoteId = std::nullopt,
            const std::string& status = "synced") {
    insert("local_sales",
           "INSERT INTO local_sales (id, store_id, subtotal, grand_total, payment_method, remote_id, sync_status, "
           "recorded_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           SqlArgs{id, store, total, total, method, remoteId ? SqlValue(*remoteId) : SqlValue(), status,
                   when.secondsSinceEpoch()});
  }
  void line(const std::string& saleId, const std::string& productId, const std::string& name, std::int64_t quantity,
            std::int64_t cost, std::int64_t total) {
    // The unit price is an integer division, so quantity must not be 0 and a remainder is lost: 12
    // 000 for 3 gives 4000, but 100 for 3 gives 33.
    insert("local_sale_items",
           "INSERT INTO local_sale_items (id, sale_id, product_id, product_name, quantity, unit_price, cost_price, "
           "total_price) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
           SqlArgs{"line" + std::to_string(++lines_), saleId, productId, name, quantity, total / quantity, cost,
                   total});
  }
  void expense(std::int64_t amount, const DateTime& when, const std::string& store = "s1") {
    insert("local_expenses",
           "INSERT INTO local_expenses (id, store_id, category, amount, expense_date) VALUES (?, ?, 'rent', ?, ?)",
           SqlArgs{"e" + std::to_string(++lines_), store, amount, when.secondsSinceEpoch()});
  }
  void refund(const std::string& saleId, std::int64_t amount, const DateTime& when, const std::string& store = "s1") {
    // The id is derived from the sale's, so a test can write one refund for a given sale.
    SaleRefund r{.amount = amount, .id = "r_" + saleId, .refundedAt = when.toTimePoint(), .restock = false,
                 .saleId = saleId, .storeId = store};
    // A failed assertion here marks the test as failed but leaves only this helper; the test body
    // goes on.
    ASSERT_TRUE(await(db().sales().insertSaleRefund(std::move(r))));
  }

  // The complete local state for now.
  reports::AnalyticsState localNow() {
    const DateTime now = DateTime::fromTimePoint(fake.now());
    // Growth needs last year's sales too. On 20 February 2024 the span runs from the start of 2023
    // to the end of 2024.
    const reports::Window span{reports::previousYearWindowOf(now).start, reports::yearWindowOf(now).end};
    return reports::localState(await(local.rows("s1", span)), now);
  }

  // Members are built in this order and destroyed in reverse: the zone comes first, and the fake
  // clock must exist before scopedClock takes it and outlive it.
  qiro::test::ScopedTimeZone zone;
  FakeClock fake;
  ScopedClock scopedClock{fake};
  reports::ReportLocalSource local{db()};
  reports::ReportRepository repository{api};

 private:
  // Lines and expenses share this counter, which keeps their generated ids distinct within a test.
  int lines_ = 0;
};

}  // namespace qiro::test
