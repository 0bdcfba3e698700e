#pragma once
// The contract between the upload worker and the request handler of each
// entity type, and the dispatch table that joins them.
//
// A handler gets the queue row (its operation and local id above all), the
// decoded payload (a JSON object, never changed in place) and the resolved
// store id. It sends its requests through the API client with paths relative
// to the API base and completes normally once the server accepted the change
// and the handler wrote back what the server returned; the worker then removes
// the queue entry. A handler with nothing to do for the entry also completes
// normally. On failure it throws and writes nothing more: HTTP failures
// unchanged (the worker reads their status, body, path and kind), a missing
// precondition as a SyncError raised before any request.
//
// Handlers for further entity types plug into the table without touching the
// worker; an entity type without a handler fails its entry with the state
// error "unknown sync entity type: " + type.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/network/http_request.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/tables.h"
#include "core/sync/sync_error.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {

class AppDatabase;
class ApiClient;
class SecureStorageService;

// What every handler works with; owned by the worker's owner.
struct SyncContext {
  AppDatabase& db;
  ApiClient& api;
  SecureStorageService& storage;
};

using SyncHandler = std::function<Task<>(SyncContext& context, const SyncQueueData& row, const Json& payload,
                                         const std::string& storeId)>;

class SyncHandlerTable {
 public:
  // Installs (or replaces) the handler of an entity type. Not while a pass runs.
  void set(sync::EntityType type, SyncHandler handler) { handlers_[type] = std::move(handler); }
  // The handler of the stored entity type text; null when there is none.
  const SyncHandler* find(std::string_view entityType) const;

 private:
  std::map<sync::EntityType, SyncHandler> handlers_;
};

// The table with the handler of every entity type.
SyncHandlerTable defaultSyncHandlers();

// ---- helpers for handlers ----

// The answer of a call; a failure is thrown unchanged, for the worker.
Task<ApiResponse> requireOk(Task<HttpResult> call);

// The server's id of a created record: `data.id`, else `data.<nested>.id`
// ("sale", "expense"). A present id that is not a text throws TypeError; a
// blank one counts as none.
std::optional<std::string> createdServerId(const Json& body, std::string_view nested);

// Ends the entry together with what the upload writes back to its record, in
// one transaction: `writeBack(current)` learns whether the entry sent is
// still the record's latest queued version. When it is not (the record was
// changed and queued again during the upload), the record must stay pending:
// marked synced, a pull could overwrite the newer local change before it is
// sent. The entry then stays queued and is due at once. Returns `current`.
// The write-back awaits only the database. Build it in a statement of its own:
//   UploadWriteBack writeBack = [&](bool current) -> Task<> { ... };
//   co_await finishUpload(context, row, std::move(writeBack));
using UploadWriteBack = std::function<Task<>(bool current)>;
Task<bool> finishUpload(SyncContext& context, const SyncQueueData& row, UploadWriteBack writeBack);

// The error for a record this entry needs whose server id is not known:
// `notReadyText` (a DEPENDENCY_NOT_READY text, so the entry waits without
// counting) while an upload of `operation` for that record is still queued;
// otherwise `strandedText`, an ordinary counted failure. Waiting cannot help
// once that upload was given up (dead letter) or is gone, so the dependent
// ends in the dead letters, where the user sees it, instead of waiting for ever.
Task<SyncError> missingDependency(AppDatabase& db, sync::EntityType type, sync::Operation operation,
                                  std::string localId, std::string notReadyText, std::string strandedText);

}  // namespace qiro
