#pragma once
// The upload of an expense (entity "expense"), and the queue entries that
// carry an expense change to it.
//
// By the entry's operation:
//   create (any operation but update and delete): POST "/expenses" with
//     storeId (the resolved store: the payload's, else the current one),
//     category, description, amount and expenseDate (the payload's
//     expenseDate, else its date). The server id is `data.id`, else
//     `data.expense.id`; only then is the local row written (`remote_id`,
//     "synced"). An answer without an id is a counted failure. An expense
//     deleted on the device before its create went out is not sent; one
//     deleted while its create was on its way gets its delete queued
//     ("sync_delete_" + id, with the new server id) when the answer comes.
//   update: PUT "/expenses/" + the expense's server id with category,
//     description and amount; then the row is "synced". An expense deleted
//     meanwhile needs nothing.
//   delete: DELETE "/expenses/" + the payload's remoteId (else the server id
//     the local row still holds).
// An update or delete whose expense has no server id yet waits, uncounted
// ("DEPENDENCY_NOT_READY_EXPENSE_REMOTE_ID"), while the expense's create is
// queued; an update then goes out with the new values instead of being lost.
// With the create no longer queued, an update counts as a failure
// ("DEPENDENCY_STRANDED_EXPENSE_REMOTE_ID: " + id) and ends in the dead
// letters; a delete has nothing to remove on the server and completes.
#include <cstdint>
#include <optional>
#include <string>

#include "core/storage/database/tables.h"
#include "core/sync/sync_handler.h"
#include "core/utils/clock.h"

namespace qiro {

Task<> syncExpense(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId);

// ---- queue entries (fresh and due; every payload names its store) ----

struct ExpenseValues {
  std::string expenseId;
  std::string storeId;
  std::string category;
  std::optional<std::string> description;
  std::int64_t amount = 0;
};

// "sync_" + id, operation create; payload storeId, category, description,
// amount and expenseDate (ISO-8601 in UTC).
SyncQueueCompanion expenseCreateEntry(const ExpenseValues& expense, TimePoint expenseDate);
// "sync_update_" + id, operation update; payload storeId, category,
// description and amount.
SyncQueueCompanion expenseUpdateEntry(const ExpenseValues& expense);
// "sync_delete_" + id, operation delete; payload storeId and remoteId.
SyncQueueCompanion expenseDeleteEntry(std::string expenseId, std::string storeId, std::string remoteId);

}  // namespace qiro
