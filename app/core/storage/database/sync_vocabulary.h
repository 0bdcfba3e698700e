#pragma once
// The words the sync engine and the local database share, each defined once
// with its stored text: queue statuses, the sync status of a local row, the
// entity types with their queue-id schemes, and the operations. Code names
// them by enum; only `toText`, `sql` and `fromText` (text_vocabulary.h) turn
// them into text and back, so a misspelt status does not build.
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/text_vocabulary.h"

// X(enumerator, "stored text")
#define QIRO_QUEUE_STATUSES(X) \
  X(Pending, "pending")        \
  X(InProgress, "in_progress") \
  X(Failed, "failed")          \
  X(Deferred, "deferred")

#define QIRO_ROW_SYNC_STATUSES(X)      \
  X(PendingCreate, "pending_create") \
  X(PendingUpdate, "pending_update") \
  X(PendingDelete, "pending_delete") \
  X(PendingConfirm, "pending_confirm") \
  X(Synced, "synced")                \
  X(SyncFailed, "sync_failed")       \
  X(Abandoned, "abandoned")

#define QIRO_ENTITY_TYPES(X)                    \
  X(Sale, "sale")                               \
  X(Expense, "expense")                         \
  X(Product, "product")                         \
  X(Restock, "restock")                         \
  X(StockMovement, "stock_movement")            \
  X(Customer, "customer")                       \
  X(Credit, "credit")                           \
  X(CreditPayment, "credit_payment")            \
  X(ChangeIou, "change_iou")                    \
  X(Refund, "refund")                           \
  X(Job, "job")                                 \
  X(Invoice, "invoice")                         \
  X(StoreSettings, "store_settings")            \
  X(Service, "service")                         \
  X(ReceiptTemplate, "receipt_template")        \
  X(CategoryTemplate, "category_template")      \
  X(ProductAttributes, "product_attributes")    \
  X(ProductUnit, "product_unit")                \
  X(DevicePassport, "device_passport")          \
  X(Swap, "swap")

#define QIRO_SYNC_OPERATIONS(X) \
  X(Create, "create")           \
  X(Update, "update")           \
  X(Delete, "delete")           \
  X(Upsert, "upsert")           \
  X(Settle, "settle")           \
  X(Cancel, "cancel")

namespace qiro::sync {

// Status of a `sync_queue` row.
QIRO_VOCABULARY(QueueStatus, QIRO_QUEUE_STATUSES)
// `sync_status` of a local row: whether the server has it as it is here.
QIRO_VOCABULARY(RowSyncStatus, QIRO_ROW_SYNC_STATUSES)
// `entity_type` of a queue row: which kind of record it uploads.
QIRO_VOCABULARY(EntityType, QIRO_ENTITY_TYPES)
// `operation` of a queue row: what the upload does with the record.
QIRO_VOCABULARY(Operation, QIRO_SYNC_OPERATIONS)

using qiro::fromText;
using qiro::textOf;

// ---- queue ids: which changes share one queue row ----

// entity type + "_" + local id: the generic scheme (`enqueueEntity`), the
// stock ledger's "stock_movement_" + movement id, "product_unit_" + unit id.
std::string entityQueueId(EntityType type, std::string_view localId);
// "sync_" + record id: a sale, a refund, a restock, a created product.
std::string recordQueueId(std::string_view recordId);
// "invoice_" + operation + "_" + invoice id.
std::string invoiceQueueId(Operation operation, std::string_view invoiceId);

}  // namespace qiro::sync
