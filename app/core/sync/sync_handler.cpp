/*
 * Joins the upload worker to the request handlers. The table turns an entry's stored type text
 * into its handler, and the coroutine helpers serve that handler: they turn a failed HTTP result
 * into an exception, pick the new record's id out of the answer, and leave the closing write and
 * the dependency lookup to the sync queue store.
 */
#include "core/sync/sync_handler.h"

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/expense_upload.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/sale_upload.h"
#include "core/utils/errors.h"
#include "core/utils/text.h"

namespace qiro {

// A text that names no entity type gives null just like a type without a handler. The pointer
// refers into the map itself, so the handler must not be replaced while it runs.
const SyncHandler* SyncHandlerTable::find(std::string_view entityType) const {
  const auto type = sync::fromText<sync::EntityType>(entityType);
  if (!type) return nullptr;
  const auto it = handlers_.find(*type);
  return it == handlers_.end() ? nullptr : &it->second;
}

SyncHandlerTable defaultSyncHandlers() {
  SyncHandlerTable table;
  table.set(sync::EntityType::Sale, syncSale);
  table.set(sync::EntityType::Expense, syncExpense);
  addProductHandlers(table);
  addCustomerHandlers(table);
  addInvoiceHandlers(table);
  addHandsetHandlers(table);
  addServiceHandlers(table);
  return table;
}

Task<ApiResponse> requireOk(Task<HttpResult> call) {
  HttpResult result = co_await std::move(call);
  if (!result) throw result.error();
  co_return std::move(*result);
}

namespace {

// The `id` member of an object: nullopt when absent, null or blank.
std::optional<std::string> idMember(const Json& object) {
  const auto it = object.find("id");
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw TypeError("the server id of a created record is not a text");
  // Trimming is only for the blank test: " " counts as no id, while " 42 " is returned with its
  // spaces.
  auto id = it->get<std::string>();
  if (text::trimmedView(id).empty()) return std::nullopt;
  return id;
}

}  // namespace

// With nested "sale", {"data":{"sale":{"id":"s9"}}} gives "s9". An id directly in data wins, and a
// numeric one there throws before the nested object is looked at.
std::optional<std::string> createdServerId(const Json& body, std::string_view nested) {
  if (!body.is_object()) return std::nullopt;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return std::nullopt;
  if (auto id = idMember(*data)) return id;
  const auto inner = data->find(nested);
  if (inner == data->end() || !inner->is_object()) return std::nullopt;
  return idMember(*inner);
}

Task<bool> finishUpload(SyncContext& context, const SyncQueueData& row, UploadWriteBack writeBack) {
  co_return co_await context.db.sync().finishSyncItem(row, std::move(writeBack));
}

Task<SyncError> missingDependency(AppDatabase& db, sync::EntityType type, sync::Operation operation,
                                  std::string localId, std::string notReadyText, std::string strandedText) {
  // The queue is asked at the moment of the call. The error is returned, not thrown, so the caller
  // has to throw it.
  const bool queued = co_await db.sync().hasQueuedUpload(type, operation, std::move(localId));
  co_return SyncError::plain(queued ? std::move(notReadyText) : std::move(strandedText));
}

}  // namespace qiro
