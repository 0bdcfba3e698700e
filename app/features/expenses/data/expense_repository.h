#pragma once
// The store's expense book. Rows live in local_expenses; every change is
// written together with its sync-queue entry in one transaction, so an
// expense is never stored without its upload (nor an upload queued for a
// row that was not written), and asks for a sync pass without waiting.
//
// Add: the id is "exp_" + the epoch milliseconds, or the next free
// millisecond when that id is taken; the row takes the remote id, sync
// status and created-at defaults; the create entry ("sync_<id>") names the
// store, so the expense goes to its own store whatever store is current at
// upload.
// Edit: category, description and amount, "pending_update"; the update entry
// "sync_update_<id>" (a second edit before the upload overwrites it). The
// row's store and date stay.
// Delete: the row goes; an expense with a server id queues "sync_delete_<id>"
// with it, one that never reached the server has its "sync_<id>" and
// "sync_update_<id>" entries removed and queues nothing. (A create already on
// its way when the row goes is settled by its upload, which queues the delete
// with the server id it was given.)
//
// Descriptions are stored trimmed, null when empty. Errors of the database
// reach the caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::expenses {

struct ExpenseInput {
  std::string category;
  std::optional<std::string> description;  // trimmed by the repository
  std::int64_t amount = 0;
};

class ExpenseRepository {
 public:
  // `requestSync` runs after every change.
  explicit ExpenseRepository(AppDatabase& db, std::function<void()> requestSync = {});

  // The store's expenses, newest expense date first; delivered now and after
  // every change of the table.
  Watch<std::vector<LocalExpense>> watchExpensesForStore(std::string storeId);

  // The new expense's id.
  Task<std::string> addExpense(std::string storeId, ExpenseInput input);
  // False (nothing written) when the expense is gone.
  Task<bool> updateExpense(std::string expenseId, ExpenseInput input);
  // Nothing happens for an expense that is gone.
  Task<> deleteExpense(std::string expenseId);

 private:
  AppDatabase& db_;
  std::function<void()> requestSync_;
};

}  // namespace qiro::expenses
