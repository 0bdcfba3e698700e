// The upload of invoices (entity "invoice"), read from the `invoices` and
// `invoice_items` rows, whose times are epoch milliseconds.
//
// "create" (and any operation but "settle" and "cancel"): POST
// "/stores/{store}/invoices" with the whole invoice and its lines: its store,
// its currency and the handset unit each line holds, so that every device
// that pulls it holds the same units back and counts it in its own currency;
// the times go out as ISO-8601 in UTC with milliseconds (0 is
// 1970-01-01T00:00:00.000Z).
// A line's product is named by its server id; one that is not on the server
// yet holds the invoice back before any request. The customer and the sale
// are named by their server ids when known, else null (they are not waited for).
//
// "settle" and "cancel": PATCH "/stores/{store}/invoices/{id}" with the
// action and the time the payload recorded. A settle waits for the sale that
// paid the invoice while that sale is still to be uploaded, so that the
// server learns which sale it was. A 404 means the server does not have the
// invoice yet: while its create is still queued the entry waits, uncounted;
// once it is not (given up, or never queued) waiting cannot help, and the
// entry fails counted so that it ends among the rejected items.
//
// A create refused because its number was taken on another device first
// (409 with the code INVOICE_NUMBER_TAKEN) renumbers the invoice to the
// store's next free number, and the sale that settled it takes the new number
// in its note; the invoice is then sent once more, and a second refusal ends
// as any other. Any other 409 (an invoice id another store holds) is a
// conflict that no new number mends: it ends as any other failure.
//
// The server keeps the device's invoice id; success only marks the local
// invoice "synced", and only when no newer change of it was queued during
// the upload. An invoice deleted on the device needs no request.
#include <cstdint>
#include <string_view>

#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/handlers/handler_sets.h"
#include "core/sync/handlers/request_body.h"
#include "core/sync/server_ids.h"
#include "core/sync/sync_handler.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

using sync::EntityType;
using sync::Operation;

constexpr std::string_view kSaleForInvoice = "DEPENDENCY_NOT_READY_SALE_FOR_INVOICE";
constexpr std::string_view kInvoiceNotOnServer = "DEPENDENCY_NOT_READY_INVOICE_NOT_ON_SERVER";
constexpr std::string_view kProductForInvoice = "DEPENDENCY_NOT_READY_PRODUCT_FOR_INVOICE";
constexpr std::string_view kInvoiceProductTempId = "DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID";
constexpr std::string_view kStrandedProductForInvoice = "DEPENDENCY_STRANDED_PRODUCT_FOR_INVOICE: ";
constexpr std::string_view kInvoiceStrandedProductTempId = "DEPENDENCY_STRANDED_PRODUCT_TEMP_ID: ";
constexpr std::string_view kStrandedInvoiceNotOnServer = "DEPENDENCY_STRANDED_INVOICE_NOT_ON_SERVER: ";

constexpr int kInvoiceNotFound = 404;
constexpr int kInvoiceConflict = 409;
constexpr std::string_view kNumberTakenCode = "INVOICE_NUMBER_TAKEN";

bool isNumberTaken(const HttpFailure& failure) {
  return failure.statusCode() == kInvoiceConflict && failure.errorCode() == kNumberTakenCode;
}

// The invoice's times, epoch milliseconds.
constexpr std::string_view kTimeColumns[] = {"settled_at", "cancelled_at", "due_date", "issued_at"};

// One line, from its `invoice_items` row; "productId" is the resolved server
// id. A unit keeps its id on the server.
constexpr BodyKey kLineKeys[] = {
    {"id"},
    {"productId"},
    {"unitId", "unit_id"},
    {"itemName", "item_name"},
    {"quantity"},
    {"unitPrice", "unit_price"},
    {"totalPrice", "total_price"},
};

// The invoice, from its `invoices` row; "storeId", "customerId", "saleId"
// and "items" are the handler's own values.
constexpr BodyKey kInvoiceKeys[] = {
    {"id"},
    {"storeId"},
    {"number"},
    {"customerId"},
    {"customerName", "customer_name"},
    {"customerPhone", "customer_phone"},
    {"customerAddress", "customer_address"},
    {"subtotal"},
    {"discountAmount", "discount_amount"},
    {"taxAmount", "tax_amount"},
    {"grandTotal", "grand_total"},
    {"paymentMethod", "payment_method"},
    {"currency"},
    {"status"},
    {"saleId"},
    {"settledAt", "settled_at", ValueForm::IsoUtcFromMillis},
    {"cancelledAt", "cancelled_at", ValueForm::IsoUtcFromMillis},
    {"notes"},
    {"dueDate", "due_date", ValueForm::IsoUtcFromMillis},
    {"issuedAt", "issued_at", ValueForm::IsoUtcFromMillis},
    {"items"},
};

// The action bodies: "action" and "saleId" are the handler's, the time is
// the payload's value as recorded.
constexpr BodyKey kSettleKeys[] = {{"action"}, {"saleId"}, {"settledAt"}};
constexpr BodyKey kCancelKeys[] = {{"action"}, {"cancelledAt"}};

Json invoiceOptionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// The server id of a line's product; holds the invoice back when it has none.
Task<std::string> lineProductServerId(AppDatabase& db, const std::string& productId) {
  const std::optional<std::string> remote = co_await resolveRemoteProductId(db, productId);
  if (remote && looksLikeServerId(*remote)) co_return *remote;
  const bool waitsForCreate = !remote;
  SyncError missing = co_await missingDependency(
      db, EntityType::Product, Operation::Create, productId,
      std::string(waitsForCreate ? kProductForInvoice : kInvoiceProductTempId),
      std::string(waitsForCreate ? kStrandedProductForInvoice : kInvoiceStrandedProductTempId) + productId);
  throw missing;
}

// Ends the entry; the invoice is synced unless a newer change of it was
// queued during the upload.
Task<> markSyncedIfCurrent(SyncContext& context, const SyncQueueData& row) {
  UploadWriteBack writeBack = [&](bool current) -> Task<> {
    if (current) co_await context.db.invoices().markInvoiceSynced(row.localId);
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

Task<> createInvoice(SyncContext& context, const SyncQueueData& row, const QueryRow& invoice,
                     const std::string& storeId) {
  const std::vector<QueryRow> lines = co_await context.db.invoices().getInvoiceItems(row.localId);
  Json items = Json::array();
  for (const QueryRow& line : lines) {
    // A blank product id names no product, as an absent one.
    const std::string productId = text::trimmed(line.readOptionalText("product_id").value_or(""));
    Json resolved = Json::object();
    resolved["productId"] = nullptr;
    if (!productId.empty()) resolved["productId"] = co_await lineProductServerId(context.db, productId);
    items.push_back(buildBody(kLineKeys, rowObject(line), resolved));
  }

  Json source = rowObject(invoice);
  // A time stored as a real number counts by its whole milliseconds.
  for (const std::string_view column : kTimeColumns) {
    Json& time = source[std::string(column)];
    if (time.is_number_float()) time = static_cast<std::int64_t>(time.get<double>());
  }
  Json own = Json::object();
  own["storeId"] = storeId;
  own["customerId"] = invoiceOptionalText(co_await remoteCustomerFor(context.db, source.at("customer_id")));
  own["saleId"] = invoiceOptionalText(co_await remoteSaleFor(context.db, source.at("sale_id")));
  own["items"] = std::move(items);
  Json body = buildBody(kInvoiceKeys, source, own);

  const std::string path = apiPath({"stores", storeId, "invoices"});
  Task<HttpResult> call = context.api.http().post(path, body);
  HttpResult answer = co_await std::move(call);
  if (!answer && isNumberTaken(answer.error())) {
    // Another device took the number first: the invoice takes the next free
    // one here (its screens and documents follow) and goes once more.
    const std::optional<std::string> number = co_await context.db.invoices().renumberInvoice(row.localId);
    if (!number) throw answer.error();
    body["number"] = *number;
    Task<HttpResult> again = context.api.http().post(path, std::move(body));
    answer = co_await std::move(again);
  }
  if (!answer) throw answer.error();
  co_await markSyncedIfCurrent(context, row);
}

// The server id of the sale that paid the invoice: null when the invoice
// names none, the device does not hold it or its upload was given up.
Task<Json> settlingSale(AppDatabase& db, const QueryRow& invoice) {
  const std::string saleId = text::trimmed(invoice.readOptionalText("sale_id").value_or(""));
  if (saleId.empty()) co_return Json(nullptr);
  const SaleLink link = co_await db.sales().saleLink(saleId);
  if (link.remoteId) co_return Json(*link.remoteId);
  if (link.stillComing) throw SyncError::plain(std::string(kSaleForInvoice));
  co_return Json(nullptr);
}

Task<> sendAction(SyncContext& context, const SyncQueueData& row, const QueryRow& invoice, Operation operation,
                  const Json& payload, const std::string& storeId) {
  Json own = Json::object();
  own["action"] = sync::textOf(operation);
  Json body;
  if (operation == Operation::Settle) {
    own["saleId"] = co_await settlingSale(context.db, invoice);
    body = buildBody(kSettleKeys, payload, own);
  } else {
    body = buildBody(kCancelKeys, payload, own);
  }

  std::string path = apiPath({"stores", storeId, "invoices", row.localId});
  Task<HttpResult> call = context.api.http().patch(std::move(path), std::move(body));
  const HttpResult answer = co_await std::move(call);
  if (!answer) {
    const HttpFailure& failure = answer.error();
    if (failure.response() && failure.response()->statusCode == kInvoiceNotFound) {
      // Waiting helps only while the invoice's create is still queued.
      SyncError missing = co_await missingDependency(context.db, EntityType::Invoice, Operation::Create, row.localId,
                                                     std::string(kInvoiceNotOnServer),
                                                     std::string(kStrandedInvoiceNotOnServer) + row.localId);
      throw missing;
    }
    throw failure;
  }
  co_await markSyncedIfCurrent(context, row);
}

Task<> syncInvoice(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const std::optional<QueryRow> invoice = co_await context.db.invoices().getInvoice(row.localId);
  if (!invoice) co_return;  // deleted on the device: nothing left to tell the server
  const auto operation = sync::fromText<Operation>(row.operation);
  if (operation == Operation::Settle || operation == Operation::Cancel) {
    co_await sendAction(context, row, *invoice, *operation, payload, storeId);
  } else {
    co_await createInvoice(context, row, *invoice, storeId);
  }
}

}  // namespace

void addInvoiceHandlers(SyncHandlerTable& table) { table.set(EntityType::Invoice, syncInvoice); }

}  // namespace qiro
