// The customer book under load, against raw SQLite doing the same work.
#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/utils/task.h"
#include "features/customers/data/customer_repository.h"
#include "features/customers/domain/credit_rules.h"

namespace qiro::bench {
namespace {

using Clock = std::chrono::steady_clock;
// Customer 0 is kept apart for the profile runs, so the other kCustomers - 1 = 1,999 share the
// credits that are not its own.
constexpr int kCustomers = 2'000;
constexpr int kCredits = 10'000;
// Credits below this index start with a payment. The book runs work down from the last credit and
// stay above it, so they meet credits with nothing paid yet.
constexpr int kPayments = 5'000;
constexpr int kProfileCredits = 500;
// Each run takes kRounds credits of its own, and its raw counterpart takes the next kRounds. The
// profile pair therefore needs 2 * kRounds <= kProfileCredits (120 of 500), and the book pair 2 *
// kRounds <= kCredits - kPayments (120 of 5,000).
constexpr int kRounds = 60;
// Has to equal the 'st' written out in the SQL of seed and rawBook, or the watches would look at a
// store with no rows.
const std::string kStore = "st";

// Ends the program on a failed statement, so no figures are printed for a store that was only
// partly set up.
void exec(sqlite3* raw, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "?");
    sqlite3_free(error);
    std::exit(1);
  }
}

// 2,000 customers; 10,000 credits of 100,000 each (500 of them on customer
// 0, the rest spread); 5,000 payments of 1,000 on the first credits.
void seed(sqlite3* raw) {
  // One transaction around the whole seed: outside it, each of the 12,000 single-row inserts would
  // be a commit of its own.
  exec(raw, "BEGIN");
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO customers_table (id, store_id, name, phone, total_debt, trust_level, sync_status, "
                     "created_at, updated_at) VALUES (?, 'st', ?, ?, 0, 'good', 'synced', 1700000000, 1700000000)",
                     -1, &s, nullptr);
  for (int i = 0; i < kCustomers; ++i) {
    bindText(s, 1, "c" + std::to_string(i));
    bindText(s, 2, "Customer " + std::to_string(i));
    bindText(s, 3, "6900" + std::to_string(i));
    sqlite3_step(s);
    // Reset makes the statement ready to run again but keeps its bindings, so each pass has to
    // bind every parameter anew.
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO credit_transactions_table (id, store_id, customer_id, original_amount, amount_paid, "
                     "remaining_balance, status, sync_status, credit_date, updated_at) VALUES (?, 'st', ?, 100000, ?, "
                     "?, ?, 'synced', ?, ?)",
                     -1, &s, nullptr);
  for (int i = 0; i < kCredits; ++i) {
    // Credits 0 to 499 go to customer 0. The rest cycle over customers 1 to 1,999: credit 500 goes
    // to 1 + 500 = 501, and credit 1999 to 1 + 0 = 1.
    const int customer = i < kProfileCredits ? 0 : 1 + i % (kCustomers - 1);
    const int paid = i < kPayments ? 1000 : 0;
    bindText(s, 1, "cr" + std::to_string(i));
    bindText(s, 2, "c" + std::to_string(customer));
    sqlite3_bind_int64(s, 3, paid);
    // Keeps amount paid plus balance equal to the original amount: 1,000 + 99,000 for a partly
    // paid credit, 0 + 100,000 for an untouched one.
    sqlite3_bind_int64(s, 4, 100000 - paid);
    bindText(s, 5, paid ? "partial" : "outstanding");
    // Dates rise by one per credit, so no two are equal and an order by date is fixed.
    sqlite3_bind_int64(s, 6, 1700000000 + i);
    sqlite3_bind_int64(s, 7, 1700000000 + i);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  // The payments are derived from the credits just written, one for each with something paid, so
  // the 1000 here must match the paid amount above. Credit cr0 gets payment pcr0.
  sqlite3_prepare_v2(raw,
                     "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
                     "payment_method, sync_status, paid_at) SELECT 'p' || id, id, store_id, customer_id, 1000, 'cash', "
                     "'synced', credit_date FROM credit_transactions_table WHERE amount_paid > 0",
                     -1, &s, nullptr);
  sqlite3_step(s);
  sqlite3_finalize(s);
  // Debts were inserted as 0 and are summed once the balances exist, so this has to follow the
  // credit inserts. Customer 0 ends up with 500 * 99,000 = 49,500,000.
  exec(raw,
       "UPDATE customers_table SET total_debt = (SELECT COALESCE(SUM(remaining_balance), 0) FROM "
       "credit_transactions_table WHERE customer_id = customers_table.id)");
  exec(raw, "COMMIT");
}

// Both values are in milliseconds, as handed to figuresOf.
struct Figures {
  double median = 0;
  double p95 = 0;
};
// Takes its own copy to sort, so the caller's samples stay in round order. There must be at least
// one sample, since the indexes are taken from the size.
Figures figuresOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  // With 60 samples the median is index 30, the upper of the two middle ones, and p95 is index 60
  // * 95 / 100 = 57, the 58th smallest. The min keeps that index within the samples.
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

// The book: a payment, then both watches delivered again and the credit
// book's list and total worked out.
std::vector<double> oursBook(DatabasePair& pair) {
  customers::CustomerRepository book(*pair.db, {});
  // The watch callbacks write to these locals by reference. They are declared before the watches
  // and so are destroyed after them.
  std::vector<CustomerModel> list;
  std::optional<customers::CreditStatuses> statuses;
  int customerDeliveries = 0, creditDeliveries = 0;
  auto customersWatch = book.watchCustomers(kStore, [&](const auto& l) { list = l, ++customerDeliveries; });
  auto creditsWatch = book.watchCreditStatuses(kStore, [&](const auto& s) { statuses = s, ++creditDeliveries; });
  std::vector<double> ms;
  for (int round = 0; round < kRounds; ++round) {
    // Counted before the payment, so that a delivery arriving while waitFor still runs is not
    // missed and then waited for without end.
    const int before = customerDeliveries, creditsBefore = creditDeliveries;
    const auto start = Clock::now();
    QCoro::waitFor(book.recordCreditPayment(customers::PaymentEntry{
        .amountPaid = 10, .creditTransactionId = "cr" + std::to_string(kCredits - 1 - round)}));
    // Both watches must have delivered since the counts were taken. processEvents returns at once
    // when nothing is pending, so this polls without sleeping and adds no wake-up delay to the
    // sample.
    while (customerDeliveries == before || creditDeliveries == creditsBefore) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Working out the view belongs to the sample, as the grouped query does in rawBook.
    const auto view = customers::creditBook(list, statuses, customers::CreditFilter::outstanding);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // Outside the sample: stops the run if the view came out without any debt, since the time
    // would then mean nothing.
    if (view.total.amount <= 0) std::abort();
  }
  return ms;
}

// Raw SQLite: the same four writes in a transaction, then one grouped query
// for the list and its total.
std::vector<double> rawBook(DatabasePair& pair) {
  sqlite3* raw = pair.raw;
  // Prepared once and reused in every round, so the samples hold no SQL parsing for these six;
  // BEGIN and COMMIT go through exec.
  sqlite3_stmt *read, *insertPayment, *updateCredit, *updateCustomer, *queue, *grouped;
  sqlite3_prepare_v2(raw, "SELECT customer_id, remaining_balance, original_amount FROM credit_transactions_table WHERE id = ?",
                     -1, &read, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO credit_payments_table (id, credit_transaction_id, store_id, customer_id, amount_paid, "
                     "payment_method, sync_status, paid_at) VALUES (?, ?, 'st', ?, ?, 'cash', 'pending_create', ?)",
                     -1, &insertPayment, nullptr);
  sqlite3_prepare_v2(raw,
                     "UPDATE credit_transactions_table SET amount_paid = amount_paid + ?, remaining_balance = ?, "
                     "status = ?, updated_at = ? WHERE id = ?",
                     -1, &updateCredit, nullptr);
  // MAX keeps the debt from falling below zero when a payment exceeds it.
  sqlite3_prepare_v2(raw, "UPDATE customers_table SET total_debt = MAX(total_debt - ?, 0), updated_at = ? WHERE id = ?",
                     -1, &updateCustomer, nullptr);
  sqlite3_prepare_v2(raw,
                     "INSERT INTO sync_queue (id, entity_type, operation, local_id, payload, status, created_at) "
                     "VALUES (?, 'credit_payment', 'create', ?, ?, 'pending', ?)",
                     -1, &queue, nullptr);
  // Picks customers with at least one credit still outstanding, but shows their whole debt from
  // the customer row, which includes partly paid credits. The grouping keeps a customer with
  // several such credits to one row.
  sqlite3_prepare_v2(raw,
                     "SELECT c.id, c.name, c.total_debt FROM customers_table c JOIN (SELECT customer_id FROM "
                     "credit_transactions_table WHERE store_id = 'st' AND LOWER(status) = 'outstanding' GROUP BY "
                     "customer_id) t ON t.customer_id = c.id WHERE c.store_id = 'st' "
                     "ORDER BY c.total_debt DESC, c.name, c.id",
                     -1, &grouped, nullptr);
  std::vector<double> ms;
  for (int round = 0; round < kRounds; ++round) {
    // Starts just below the credits oursBook paid: that run used cr9999 down to cr9940, this one
    // uses cr9939 down to cr9880.
    const std::string creditId = "cr" + std::to_string(kCredits - 1 - kRounds - round);
    const std::string paymentId = "raw-p" + std::to_string(round);
    const auto start = Clock::now();
    exec(raw, "BEGIN");
    bindText(read, 1, creditId);
    sqlite3_step(read);
    // Copied out before the reset below, which ends the life of the column's text.
    const std::string customer = columnText(read, 0);
    const std::int64_t left = sqlite3_column_int64(read, 1) - 10;
    sqlite3_reset(read);
    bindText(insertPayment, 1, paymentId);
    bindText(insertPayment, 2, creditId);
    bindText(insertPayment, 3, customer);
    sqlite3_bind_int64(insertPayment, 4, 10);
    sqlite3_bind_int64(insertPayment, 5, 1700000000);
    sqlite3_step(insertPayment);
    sqlite3_reset(insertPayment);
    sqlite3_bind_int64(updateCredit, 1, 10);
    sqlite3_bind_int64(updateCredit, 2, left);
    // With 100,000 owed, 10 paid leaves 99,990, so these rounds write "partial"; "settled" is for
    // a balance of zero or less.
    bindText(updateCredit, 3, left > 0 ? "partial" : "settled");
    sqlite3_bind_int64(updateCredit, 4, 1700000000);
    bindText(updateCredit, 5, creditId);
    sqlite3_step(updateCredit);
    sqlite3_reset(updateCredit);
    sqlite3_bind_int64(updateCustomer, 1, 10);
    sqlite3_bind_int64(updateCustomer, 2, 1700000000);
    bindText(updateCustomer, 3, customer);
    sqlite3_step(updateCustomer);
    sqlite3_reset(updateCustomer);
    bindText(queue, 1, "q" + paymentId);
    bindText(queue, 2, paymentId);
    bindText(queue, 3, "{}");
    sqlite3_bind_int64(queue, 4, 1700000000);
    sqlite3_step(queue);
    sqlite3_reset(queue);
    exec(raw, "COMMIT");
    std::int64_t total = 0;
    int rows = 0;
    // Steps through to the last row, so the whole list is fetched, and adds up the total on the
    // way rather than in a second query.
    while (sqlite3_step(grouped) == SQLITE_ROW) {
      total += sqlite3_column_int64(grouped, 2);
      ++rows;
    }
    sqlite3_reset(grouped);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (rows == 0 || total <= 0) std::abort();
  }
  for (auto* s : {read, insertPayment, updateCredit, updateCustomer, queue, grouped}) sqlite3_finalize(s);
  return ms;
}

// A profile's credit tab: a payment on one of customer 0's 500 credits, then
// its credits watch delivered again.
std::vector<double> oursProfile(DatabasePair& pair) {
  customers::CustomerRepository book(*pair.db, {});
  int deliveries = 0;
  std::size_t shown = 0;
  // Follows customer 0 alone, whose 500 credits are cr0 to cr499; the payments below hit cr0 to
  // cr59, each with 99,000 left.
  auto watch = book.watchCustomerCredits("c0", [&](const auto& l) { shown = l.size(), ++deliveries; });
  std::vector<double> ms;
  for (int round = 0; round < kRounds; ++round) {
    const int before = deliveries;
    const auto start = Clock::now();
    QCoro::waitFor(book.recordCreditPayment(
        customers::PaymentEntry{.amountPaid = 10, .creditTransactionId = "cr" + std::to_string(round)}));
    while (deliveries == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // A payment changes a credit but does not remove it, so the tab must still show all 500.
    if (shown != kProfileCredits) std::abort();
  }
  return ms;
}

// The baseline for oursProfile. Its write is the credit row alone, with no payment, customer or
// queue row as in rawBook; then it reads the tab's list.
std::vector<double> rawProfile(DatabasePair& pair) {
  sqlite3* raw = pair.raw;
  sqlite3_stmt *pay, *list;
  // The status can be fixed to 'partial' because these credits still owe 99,000, far more than the
  // 10 taken off.
  sqlite3_prepare_v2(raw,
                     "UPDATE credit_transactions_table SET amount_paid = amount_paid + 10, remaining_balance = "
                     "remaining_balance - 10, status = 'partial', updated_at = ? WHERE id = ?",
                     -1, &pay, nullptr);
  sqlite3_prepare_v2(raw,
                     "SELECT * FROM credit_transactions_table WHERE customer_id = 'c0' ORDER BY credit_date DESC, id",
                     -1, &list, nullptr);
  std::vector<double> ms;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    exec(raw, "BEGIN");
    sqlite3_bind_int64(pay, 1, 1700000000);
    // Takes cr60 to cr119, the credits after those oursProfile paid, which also belong to customer
    // 0.
    bindText(pay, 2, "cr" + std::to_string(kRounds + round));
    sqlite3_step(pay);
    sqlite3_reset(pay);
    exec(raw, "COMMIT");
    std::size_t rows = 0;
    while (sqlite3_step(list) == SQLITE_ROW) {
      // Asks for every column of every row, so the list is read and not just counted.
      for (int c = 0; c < sqlite3_column_count(list); ++c) (void)sqlite3_column_value(list, c);
      ++rows;
    }
    sqlite3_reset(list);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (rows != kProfileCredits) std::abort();
  }
  sqlite3_finalize(pay);
  sqlite3_finalize(list);
  return ms;
}

// The ratio is ours over raw, so above 1 means ours is slower: medians of 3.00 and 2.00 ms print
// 1.50. Swapping the last two arguments would turn it round.
void report(const char* what, const std::vector<double>& ours, const std::vector<double>& raw) {
  const Figures a = figuresOf(ours), b = figuresOf(raw);
  std::printf("%-34s ours median %.2f ms p95 %.2f ms | raw median %.2f ms p95 %.2f ms | ratio %.2f (p95 %.2f)\n",
              what, a.median, a.p95, b.median, b.p95, a.median / b.median, a.p95 / b.p95);
}

}  // namespace
}  // namespace qiro::bench

int main(int argc, char** argv) {
  // Comes before the runs because their waits process events, which needs the application object.
  QCoreApplication app(argc, argv);
  using namespace qiro::bench;
  DatabasePair pair;
  seed(pair.raw);
  // All four runs share one database and leave their payments in it; they stay comparable because
  // each pays different credits.
  const auto ours = oursBook(pair);
  const auto raw = rawBook(pair);
  report("payment -> credit book list+total", ours, raw);
  const auto profileOurs = oursProfile(pair);
  const auto profileRaw = rawProfile(pair);
  report("payment -> profile credit tab (500)", profileOurs, profileRaw);
  return 0;
}
