/*
 * Sends one queued expense change to the server, and builds the queue entries that describe such
 * changes. syncExpense picks the create, update or delete path from the row's operation; the entry
 * builders at the end write the payload keys those paths read, so the two sides must change
 * together. A create stores the server's id on the local row as remoteId, which later updates and
 * deletes need for their path. Failures leave as exceptions, while a normal return means the
 * change was sent or no longer needs sending.
 */
#include "core/sync/expense_upload.h"

#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/utils/date_time.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kExpenseIdNotReady = "DEPENDENCY_NOT_READY_EXPENSE_REMOTE_ID";
constexpr std::string_view kExpenseIdStranded = "DEPENDENCY_STRANDED_EXPENSE_REMOTE_ID: ";
constexpr std::string_view kNoExpenseServerId = "SERVER_ID_MISSING_FOR_EXPENSE";

// An absent key gives JSON null, so a request body built from this keeps the key with a null value
// instead of leaving it out.
Json valueOf(const Json& payload, const char* key) {
  const auto it = payload.find(key);
  return it == payload.end() ? Json(nullptr) : *it;
}

bool isBlank(const std::optional<std::string>& text) { return !text || text::trimmedView(*text).empty(); }

Task<std::optional<LocalExpense>> localExpense(AppDatabase& db, const std::string& id) {
  Expr where = AppDatabase::localExpenses.id.equals(id);
  co_return co_await db.selectSingle(AppDatabase::localExpenses, std::move(where));
}

// Without a serverId, as when updateExpense calls, remoteId is not assigned, so the id the row
// already has is no part of this write.
Task<> markSynced(AppDatabase& db, const std::string& id, std::optional<std::string> serverId) {
  LocalExpensesCompanion synced;
  if (serverId) synced.remoteId = serverId;
  synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  std::optional<Expr> where = AppDatabase::localExpenses.id.equals(id);
  co_await db.update(synced, std::move(where));
}

Task<> createExpense(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const auto expense = co_await localExpense(context.db, row.localId);
  if (!expense) co_return;  // deleted on the device before it was sent

  Json expenseDate = valueOf(payload, "expenseDate");
  // The key "date" is the fallback for a payload whose expenseDate is absent or null; with
  // neither, the body carries null.
  if (expenseDate.is_null()) expenseDate = valueOf(payload, "date");
  Json body = Json::object();
  body["storeId"] = storeId;
  body["category"] = valueOf(payload, "category");
  body["description"] = valueOf(payload, "description");
  body["amount"] = valueOf(payload, "amount");
  body["expenseDate"] = std::move(expenseDate);
  // Lets the server answer a repeated create with the expense it already made.
  body["localId"] = row.localId;

  Task<HttpResult> call = context.api.http().post("/expenses", std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));
  std::optional<std::string> serverId = createdServerId(answer.data, "expense");
  // Without an id the expense must not be marked synced, as later updates and deletes would have
  // nothing to address, so this throws before finishUpload.
  if (!serverId) throw SyncError::plain(std::string(kNoExpenseServerId));
  // The expense may have been deleted on the device while this create was on
  // its way (its delete found no server id and queued nothing): the server
  // now holds it, so its delete is queued here with the new id. Checked and
  // written in one transaction with the device's own delete, and with the
  // end of this entry.
  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    const auto still = co_await localExpense(context.db, row.localId);
    if (still) {
      // Stored even when a newer change is queued, which is why the flag goes unused: without this
      // write that later update would find no remoteId.
      co_await markSynced(context.db, row.localId, serverId);
    } else {
      const SyncQueueCompanion removal = expenseDeleteEntry(row.localId, storeId, *serverId);
      co_await context.db.sync().enqueueSync(removal);
    }
  };
  // writeBack refers to this frame's locals and parameters, so finishUpload has to be awaited here
  // and not detached.
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> updateExpense(SyncContext& context, const SyncQueueData& row, const Json& payload) {
  const auto expense = co_await localExpense(context.db, row.localId);
  if (!expense) co_return;  // deleted since: its delete speaks for it
  if (isBlank(expense->remoteId)) {
    // With no server id there is no path to put to, so nothing is sent. missingDependency gets
    // both texts and gives the error to raise; the stranded text ends in the local id.
    SyncError missing = co_await missingDependency(context.db, EntityType::Expense, Operation::Create, row.localId,
                                                   std::string(kExpenseIdNotReady),
                                                   std::string(kExpenseIdStranded) + row.localId);
    throw missing;
  }
  // An edit sends these three fields alone: the payload's storeId is not passed on, and
  // expenseUpdateEntry records no date.
  Json body = Json::object();
  body["category"] = valueOf(payload, "category");
  body["description"] = valueOf(payload, "description");
  body["amount"] = valueOf(payload, "amount");
  std::string path = apiPath({"expenses", *expense->remoteId});
  Task<HttpResult> call = context.api.http().put(std::move(path), std::move(body));
  co_await requireOk(std::move(call));
  // Synced only when no newer edit was queued during this one.
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await markSynced(context.db, row.localId, std::nullopt);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> deleteExpense(SyncContext& context, const SyncQueueData& row, const Json& payload) {
  // The payload's id comes first because the local row may already be deleted when this runs. An
  // absent, non-string or blank one falls back to a lookup by local id.
  std::optional<std::string> remoteId;
  if (const auto it = payload.find("remoteId"); it != payload.end() && it->is_string()) {
    remoteId = it->get<std::string>();
  }
  if (isBlank(remoteId)) remoteId = co_await context.db.sales().expenseRemoteId(row.localId);
  if (isBlank(remoteId)) {
    // With no id from either place the queue decides: a create still queued may yet bring one, so
    // the delete throws instead of ending as done.
    const bool createQueued =
        co_await context.db.sync().hasQueuedUpload(EntityType::Expense, Operation::Create, row.localId);
    if (createQueued) throw SyncError::plain(std::string(kExpenseIdNotReady));
    co_return;  // never reached the server
  }
  std::string path = apiPath({"expenses", *remoteId});
  Task<HttpResult> call = context.api.http().del(std::move(path));
  co_await requireOk(std::move(call));
}

SyncQueueCompanion freshEntry(std::string id, Operation operation, std::string localId, const Json& payload) {
  SyncQueueCompanion entry;
  entry.id = std::move(id);
  entry.entityType = sync::textOf(EntityType::Expense);
  entry.operation = sync::textOf(operation);
  entry.localId = std::move(localId);
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.attempts = std::int64_t{0};
  // Whole seconds: two entries made within the same second can carry equal times, so createdAt
  // alone does not order them.
  entry.createdAt = TimePoint(std::chrono::seconds(clock().nowSeconds()));
  entry.nextRetryAt = std::optional<TimePoint>();
  return entry;
}

Json valuesPayload(const ExpenseValues& expense) {
  Json payload = Json::object();
  payload["storeId"] = expense.storeId;
  payload["category"] = expense.category;
  payload["description"] = expense.description ? Json(*expense.description) : Json(nullptr);
  payload["amount"] = expense.amount;
  return payload;
}

}  // namespace

Task<> syncExpense(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const auto operation = sync::fromText<Operation>(row.operation);
  if (operation == Operation::Update) {
    co_await updateExpense(context, row, payload);
  } else if (operation == Operation::Delete) {
    co_await deleteExpense(context, row, payload);
  } else {
    // Whatever is neither Update nor Delete is sent as a create, the one path that uses the
    // caller's storeId.
    co_await createExpense(context, row, payload, storeId);
  }
}

SyncQueueCompanion expenseCreateEntry(const ExpenseValues& expense, TimePoint expenseDate) {
  Json payload = valuesPayload(expense);
  payload["expenseDate"] = DateTime::fromTimePoint(expenseDate, true).toIso8601();
  return freshEntry(sync::recordQueueId(expense.expenseId), Operation::Create, expense.expenseId, payload);
}

SyncQueueCompanion expenseUpdateEntry(const ExpenseValues& expense) {
  // The queue id depends on the expense alone: each edit of expense e1 gives sync_update_e1, so
  // repeated edits share one id.
  return freshEntry("sync_update_" + expense.expenseId, Operation::Update, expense.expenseId, valuesPayload(expense));
}

SyncQueueCompanion expenseDeleteEntry(std::string expenseId, std::string storeId, std::string remoteId) {
  Json payload = Json::object();
  payload["storeId"] = std::move(storeId);
  payload["remoteId"] = std::move(remoteId);
  // Joined before the call because the order in which arguments are evaluated is not fixed:
  // written inline, expenseId could be moved from before its text was read.
  auto id = "sync_delete_" + expenseId;
  return freshEntry(std::move(id), Operation::Delete, std::move(expenseId), payload);
}

}  // namespace qiro
