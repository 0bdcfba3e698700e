/*
 * Stores each change to an expense together with its upload entry in one database transaction, and
 * calls the sync hook once that transaction has returned. The amount check and the description
 * clean-up run before the transaction opens, so a refused amount touches nothing. Edit and delete
 * first read the row by id: it supplies the store id and, for a delete, the server id, and a
 * missing row ends the work without a write. The transaction lambdas capture by reference, which
 * holds because each is awaited inside the coroutine that owns the captured values.
 */
#include "features/expenses/data/expense_repository.h"

#include <chrono>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/expense_upload.h"
#include "core/utils/clock.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro::expenses {

namespace {

constexpr std::string_view kExpenseIdPrefix = "exp_";

// Gives a missing description one stored form: null, empty text and plain blanks become nullopt,
// while "  taxi " becomes "taxi". Add and edit both use the result for the row and for the queue
// entry, so the two agree.
std::optional<std::string> cleanDescription(const std::optional<std::string>& description) {
  if (!description) return std::nullopt;
  std::string trimmed = text::trimmed(*description);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

ExpenseRepository::ExpenseRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

Watch<std::vector<LocalExpense>> ExpenseRepository::watchExpensesForStore(std::string storeId) {
  return db_.sales().watchExpensesForStore(storeId);
}

Task<std::string> ExpenseRepository::addExpense(std::string storeId, ExpenseInput input) {
  if (!money::inBounds(input.amount)) throw money::AmountOutOfBounds("amount");
  // One clock reading feeds both the id and the date: 1700000000123 starts the id at
  // exp_1700000000123 and, by integer division, dates the row at 1700000000 seconds.
  const std::int64_t millis = clock().nowMillis();
  // Whole seconds: the table keeps seconds, and the payload names the same instant.
  const TimePoint createdAt = TimePoint(std::chrono::seconds(millis / 1000));
  const std::optional<std::string> description = cleanDescription(input.description);
  std::string id = co_await db_.transaction([&]() -> Task<std::string> {
    // Two expenses made within one millisecond would share an id: the later
    // one takes the next free millisecond.
    std::int64_t stamp = millis;
    std::string candidate;
    // With exp_1000 and exp_1001 stored, a start at 1000 ends with exp_1002. Only the id moves on;
    // createdAt keeps the original reading.
    while (true) {
      candidate = std::string(kExpenseIdPrefix) + std::to_string(stamp);
      Expr taken = AppDatabase::localExpenses.id.equals(candidate);
      if (!co_await db_.selectSingle(AppDatabase::localExpenses, std::move(taken))) break;
      ++stamp;
    }
    LocalExpensesCompanion row;
    row.id = candidate;
    row.storeId = storeId;
    row.category = input.category;
    row.description = description;
    row.amount = input.amount;
    row.expenseDate = createdAt;
    co_await db_.sales().insertExpense(row);

    const ExpenseValues values{.expenseId = candidate,
                               .storeId = storeId,
                               .category = input.category,
                               .description = description,
                               .amount = input.amount};
    const SyncQueueCompanion entry = expenseCreateEntry(values, createdAt);
    co_await db_.sync().enqueueSync(entry);
    co_return candidate;
  });
  // An exception from the transaction leaves the coroutine before this line, so no sync is asked
  // for a change that was not stored. The hook may be empty, as the constructor's default leaves
  // it.
  if (requestSync_) requestSync_();
  co_return id;
}

Task<bool> ExpenseRepository::updateExpense(std::string expenseId, ExpenseInput input) {
  if (!money::inBounds(input.amount)) throw money::AmountOutOfBounds("amount");
  const std::optional<std::string> description = cleanDescription(input.description);
  const bool updated = co_await db_.transaction([&]() -> Task<bool> {
    Expr which = AppDatabase::localExpenses.id.equals(expenseId);
    const auto row = co_await db_.selectSingle(AppDatabase::localExpenses, std::move(which));
    if (!row) co_return false;
    co_await db_.sales().updateExpenseLocal(input.amount, input.category, description, expenseId);
    // The entry carries the full set of values, not a difference, so a later edit that overwrites
    // it loses nothing. The store id comes from the row because the input has none.
    const ExpenseValues values{.expenseId = expenseId,
                               .storeId = row->storeId,
                               .category = input.category,
                               .description = description,
                               .amount = input.amount};
    const SyncQueueCompanion entry = expenseUpdateEntry(values);
    co_await db_.sync().enqueueSync(entry);
    co_return true;
  });
  if (updated && requestSync_) requestSync_();
  co_return updated;
}

Task<> ExpenseRepository::deleteExpense(std::string expenseId) {
  // One transaction, so that an upload finishing meanwhile either gave the
  // row its server id before it is read here, or finds the row gone.
  const bool deleted = co_await db_.transaction([&]() -> Task<bool> {
    Expr which = AppDatabase::localExpenses.id.equals(expenseId);
    // Must come before the deletion, since the store id and server id for the queue entry are
    // taken from this row.
    const auto row = co_await db_.selectSingle(AppDatabase::localExpenses, std::move(which));
    if (!row) co_return false;
    co_await db_.sales().deleteExpenseLocal(expenseId);
    // Null, empty and blank server ids all count as having no server copy.
    const std::string remoteId = row->remoteId ? text::trimmed(*row->remoteId) : std::string();
    if (!remoteId.empty()) {
      const SyncQueueCompanion entry = expenseDeleteEntry(expenseId, row->storeId, remoteId);
      co_await db_.sync().enqueueSync(entry);
    } else {
      // Left in the queue, these entries would still send an expense the user has deleted. For
      // exp_1000 they are sync_exp_1000 and sync_update_exp_1000, so the prefixes must match those
      // used when queueing.
      co_await db_.sync().deleteSyncItem("sync_" + expenseId);
      co_await db_.sync().deleteSyncItem("sync_update_" + expenseId);
    }
    co_return true;
  });
  // Also after a delete that queued nothing: a create on its way queues the
  // delete when it lands, and this pass request brings it out.
  if (deleted && requestSync_) requestSync_();
}

}  // namespace qiro::expenses
