/*
 * Turns the device's sales, lines, expenses and refunds of a span into the rows and payment-method
 * sums the analytics use. Both public calls copy the store currency, gather raw query rows in a
 * shared SpanRead, one awaited read after another, and pass that to a worker. Both filter sales
 * through countedSales, so the figures and the method totals rest on the same choice of sales.
 * Sales and expenses are bounded in epoch seconds, refunds in milliseconds.
 */
#include "features/reports/data/report_local_source.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/sql_value.h"
#include "core/utils/money_bound.h"
#include "core/utils/on_worker.h"
#include "core/utils/sale_deduplication.h"
#include "core/utils/task.h"

namespace qiro::reports {

namespace report_local_source_detail {

// The start is included and the end is not, so a sale recorded exactly at midnight belongs to the
// later of two adjoining days and is not counted in both.
constexpr const char* kSpanSales =
    "SELECT id, salesperson_id, subtotal, discount_amount, grand_total, remote_id, sync_status, recorded_at, "
    "payment_method FROM local_sales WHERE store_id = ? AND recorded_at >= ? AND recorded_at < ?";

// The lines of the span's sales with the cost of their product when it is
// one of the store's active products.
constexpr const char* kSpanLines =
    "SELECT i.sale_id, i.product_id, i.product_name, i.quantity, i.cost_price, i.total_price, "
    "p.cost_price AS product_cost FROM local_sale_items i JOIN local_sales s ON s.id = i.sale_id "
    "LEFT JOIN local_products p ON p.id = i.product_id AND p.store_id = s.store_id AND p.is_active = 1 "
    "WHERE s.store_id = ? AND s.recorded_at >= ? AND s.recorded_at < ? ORDER BY i.rowid";

// Takes its bounds in epoch seconds, as the sales do.
constexpr const char* kSpanExpenses =
    "SELECT amount, expense_date FROM local_expenses WHERE store_id = ? AND expense_date >= ? AND expense_date < ?";

// Takes its bounds in epoch milliseconds; seconds here would select the wrong rows without any
// error.
constexpr const char* kSpanRefunds =
    "SELECT amount, refunded_at FROM sale_refunds_table WHERE store_id = ? AND refunded_at >= ? AND refunded_at < ?";

// Keeps the payment method beside the view the deduplication works on, since that view has no
// field for it.
struct SpanSale {
  SaleMetricsView view;
  std::optional<std::string> method;
};

// The order store, start, end must match the placeholders of the sales, lines and expenses
// queries.
SqlArgs secondsSpan(const std::string& storeId, const Window& span) {
  return SqlArgs{storeId, static_cast<long long>(span.start.secondsSinceEpoch()),
                 static_cast<long long>(span.end.secondsSinceEpoch())};
}

// The sales among `found` with the mirrored rows merged, newest first,
// leaving out those of `elsewhere` (sales that settled an invoice in another
// currency than the store's: not the store's money).
std::vector<SpanSale> countedSales(const std::vector<QueryRow>& found, const std::set<std::string>& elsewhere) {
  // Filled in step with `views`, so that an index into one is an index into the other.
  std::vector<SpanSale> all;
  all.reserve(found.size());
  std::vector<SaleMetricsView> views;
  views.reserve(found.size());
  for (const QueryRow& r : found) {
    SaleMetricsView v{.id = r.readText("id"),
                      .salespersonId = r.readOptionalText("salesperson_id"),
                      .subtotal = r.readOptionalInt("subtotal").value_or(0),
                      .discountAmount = r.readOptionalInt("discount_amount").value_or(0),
                      .grandTotal = r.readOptionalInt("grand_total").value_or(0),
                      .remoteId = r.readOptionalText("remote_id"),
                      .syncStatus = r.readOptionalText("sync_status").value_or(""),
                      .recordedAt = DateTime::fromSecondsSinceEpoch(r.readInt("recorded_at"))};
    // Copied here before the next line moves it; the other way round would leave an emptied view
    // for the deduplication.
    views.push_back(v);
    all.push_back({std::move(v), r.readOptionalText("payment_method")});
  }
  std::vector<SpanSale> kept;
  // The indices come back in the order the result keeps. The currency filter runs after the merge
  // and tests the id of the row that was kept.
  for (std::size_t i : dedupeSaleIndices(views)) {
    if (!elsewhere.contains(all[i].view.id)) kept.push_back(std::move(all[i]));
  }
  return kept;
}

// The rows of a span as read, before they are made into LocalRows.
struct SpanRead {
  // Raw rows, filled by the coroutine between its waits and handed to the worker when the last
  // read is done.
  std::vector<QueryRow> sales, lines, expenses, refunds;
  std::set<std::string> otherCurrencySales;
};

// Builds the sales first, because their ids decide which lines are let in. Expenses and refunds
// are taken as read, without any link to the counted sales.
LocalRows localRowsOf(const SpanRead& read) {
  LocalRows out;
  std::vector<SpanSale> sales = countedSales(read.sales, read.otherCurrencySales);
  std::unordered_set<std::string> counted;
  counted.reserve(sales.size());
  out.sales.reserve(sales.size());
  for (SpanSale& s : sales) {
    // The id must be recorded before the next statement moves it out of the view.
    counted.insert(s.view.id);
    out.sales.push_back({.id = std::move(s.view.id), .recordedAt = s.view.recordedAt, .grandTotal = s.view.grandTotal});
  }
  for (const QueryRow& r : read.lines) {
    std::string saleId = r.readText("sale_id");
    // The lines query covers every sale of the span, including merged duplicates and sales in
    // another currency. Without this check their quantities and costs would be counted though
    // their sales are not.
    if (!counted.contains(saleId)) continue;
    // A null quantity or price becomes 0, but productCost stays empty when the join found no
    // active product, so a missing cost can be told from a cost of 0.
    out.lines[std::move(saleId)].push_back({.productId = r.readOptionalText("product_id").value_or(""),
                                            .productName = r.readOptionalText("product_name").value_or(""),
                                            .quantity = r.readOptionalInt("quantity").value_or(0),
                                            .costPrice = r.readOptionalInt("cost_price").value_or(0),
                                            .productCost = r.readOptionalInt("product_cost"),
                                            .totalPrice = r.readOptionalInt("total_price").value_or(0)});
  }
  for (const QueryRow& r : read.expenses) {
    out.expenses.push_back({DateTime::fromSecondsSinceEpoch(r.readInt("expense_date")),
                            r.readOptionalInt("amount").value_or(0)});
  }
  for (const QueryRow& r : read.refunds) {
    // Refund times are stored in milliseconds, unlike the sale and expense times above.
    out.refunds.push_back({DateTime::fromMillisSinceEpoch(r.readInt("refunded_at")),
                           r.readOptionalInt("amount").value_or(0)});
  }
  return out;
}

// The sales' totals per stored payment-method text, largest first, equal
// sums in the order first met.
std::vector<MethodTotal> methodTotalsOf(const std::vector<SpanSale>& sales) {
  struct Group {
    std::optional<std::string> method;
    money::Sum sum;
    MethodTotal total;
  };
  std::vector<Group> groups;  // in the order met
  for (const SpanSale& s : sales) {
    // Compares the optional itself, so "no method" and "cash" stay apart although both are shown
    // as "cash". Sales of 500 in "cash", 300 without a method and 200 in "cash" give two groups,
    // 700 with count 2 and 300 with count 1.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.method == s.method; });
    if (group == groups.end()) {
      groups.push_back({s.method, {}, MethodTotal{.method = s.method.value_or("cash")}});
      group = std::prev(groups.end());
    }
    group->sum += s.view.grandTotal;
    // Taken again from the running sum after each sale, so the last sale of a group leaves its
    // final amount and exceeded flag.
    const money::Total shown = group->sum.total();
    group->total.total = shown.amount;
    group->total.exceeded = shown.exceeded;
    ++group->total.count;
  }
  // The stable sort is what keeps equal sums in the order first met; a plain sort could swap them.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.total.total > b.total.total; });
  std::vector<MethodTotal> out;
  out.reserve(groups.size());
  for (Group& g : groups) out.push_back(std::move(g.total));
  return out;
}

}  // namespace report_local_source_detail

// Keeps a reference, so the database must outlive this object.
ReportLocalSource::ReportLocalSource(AppDatabase& database) : db_(database) {}

Task<LocalRows> ReportLocalSource::rows(std::string storeId, Window span) {
  using namespace report_local_source_detail;
  // Read on the database's reader thread and made into rows (the mirrored
  // sales merged, the lines grouped) on the thread pool: a year of a busy
  // store's sales would hold the window. Nothing of this object is touched
  // after the first wait.
  AppDatabase& db = db_;
  // Copied before the first wait, so a later setStoreCurrency does not change a read already under
  // way.
  const std::string currency = currency_;
  auto read = std::make_shared<SpanRead>();
  SqlArgs saleArgs = secondsSpan(storeId, span);
  read->sales = co_await db.customSelectAway(kSpanSales, std::move(saleArgs));
  SqlArgs lineArgs = secondsSpan(storeId, span);
  read->lines = co_await db.customSelectAway(kSpanLines, std::move(lineArgs));
  SqlArgs expenseArgs = secondsSpan(storeId, span);
  read->expenses = co_await db.customSelectAway(kSpanExpenses, std::move(expenseArgs));
  // Refund times are epoch milliseconds.
  SqlArgs refundArgs{storeId, static_cast<long long>(span.start.millisSinceEpoch()),
                     static_cast<long long>(span.end.millisSinceEpoch())};
  read->refunds = co_await db.customSelectAway(kSpanRefunds, std::move(refundArgs));
  read->otherCurrencySales = co_await db.sales().otherCurrencySaleIds(storeId, currency);
  // Captures the shared rows and not `this`. The raw rows are emptied inside the worker too, so a
  // large span is not released on the thread that resumes the coroutine.
  std::function<LocalRows()> make = [read] {
    LocalRows rows = localRowsOf(*read);
    *read = {};
    return rows;
  };
  co_return co_await onWorker(std::move(make));
}

Task<std::vector<MethodTotal>> ReportLocalSource::moneyByMethod(std::string storeId, Window span) {
  using namespace report_local_source_detail;
  // Read on the reader thread and summed on the thread pool, as rows() is.
  AppDatabase& db = db_;
  const std::string currency = currency_;
  auto read = std::make_shared<SpanRead>();
  // The excluded sales are read before the sales themselves; the two meet only in the worker, so
  // either order of reading would do.
  read->otherCurrencySales = co_await db.sales().otherCurrencySaleIds(storeId, currency);
  SqlArgs args = secondsSpan(storeId, span);
  read->sales = co_await db.customSelectAway(kSpanSales, std::move(args));
  std::function<std::vector<MethodTotal>()> sum = [read] {
    // The kept sales own their values, which allows the raw rows to be emptied before the summing
    // starts.
    const std::vector<SpanSale> sales = countedSales(read->sales, read->otherCurrencySales);
    *read = {};
    return methodTotalsOf(sales);
  };
  co_return co_await onWorker(std::move(sum));
}

}  // namespace qiro::reports
