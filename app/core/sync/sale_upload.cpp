/*
 * Builds the request for one sale from its local lines and the queued payload, posts it and stores
 * the server's id. Every line is turned into its JSON entry first, and a product that cannot be
 * named yet throws there, so nothing has been sent when a dependency is missing. Only an answer
 * that carries an id reaches the write-back, which is handed to finishUpload.
 */
#include "core/sync/sale_upload.h"

#include <string_view>

#include "core/network/api_client.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/sync/server_ids.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

// The two NOT_READY texts hold the marker that isDependencyNotReady looks for, so classifyFailure
// defers them without counting. The STRANDED texts lack it and count as ordinary failures, which
// is why the two families must keep different wording.
constexpr std::string_view kProductForSale = "DEPENDENCY_NOT_READY_PRODUCT_FOR_SALE";
constexpr std::string_view kSaleProductTempId = "DEPENDENCY_NOT_READY_PRODUCT_TEMP_ID";
constexpr std::string_view kStrandedProductForSale = "DEPENDENCY_STRANDED_PRODUCT_FOR_SALE: ";
constexpr std::string_view kSaleStrandedProductTempId = "DEPENDENCY_STRANDED_PRODUCT_TEMP_ID: ";
constexpr std::string_view kNoSaleServerId = "SERVER_ID_MISSING_FOR_SALE";

// The payload's value, or `fallback` when absent or null.
Json valueOr(const Json& payload, const char* key, Json fallback) {
  const auto it = payload.find(key);
  return it == payload.end() || it->is_null() ? std::move(fallback) : *it;
}

// An absent value becomes an explicit JSON null, so the key stays in the request.
Json saleOptionalText(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// The sale line as the server takes it.
Task<Json> itemEntry(SyncContext& context, const LocalSaleItem& line) {
  Json entry = Json::object();
  // Service lines return before any product lookup, so a sale made only of services never waits
  // for a product.
  if (line.itemType == kServiceLine) {
    entry["storeServiceId"] = saleOptionalText(line.storeServiceId);
    entry["quantity"] = line.quantity;
    entry["unitPrice"] = line.unitPrice;
    // The trimmed view only decides whether a performer is named; the text is sent as stored.
    if (line.performedBy && !text::trimmedView(*line.performedBy).empty()) entry["performedBy"] = *line.performedBy;
    co_return entry;
  }
  Json storeProductId = nullptr;
  const std::string productId = text::trimmed(line.productId);
  if (!productId.empty()) {
    const std::optional<std::string> remote = co_await resolveRemoteProductId(context.db, productId);
    // No id means the product's create is still pending. An id that is not UUID-shaped, such as
    // "opening_5" on a product without a remote id, came back as the product's own local id and
    // must not be sent.
    if (!remote || !looksLikeServerId(*remote)) {
      const bool waitsForCreate = !remote;
      // Both texts are passed because the choice between them depends on whether the product's
      // create is still queued.
      SyncError missing = co_await missingDependency(
          context.db, sync::EntityType::Product, sync::Operation::Create, productId,
          std::string(waitsForCreate ? kProductForSale : kSaleProductTempId),
          std::string(waitsForCreate ? kStrandedProductForSale : kSaleStrandedProductTempId) + productId);
      throw missing;
    }
    storeProductId = *remote;
  }
  entry["storeProductId"] = std::move(storeProductId);
  entry["itemName"] = line.productName;
  entry["quantity"] = line.quantity;
  entry["unitPrice"] = line.unitPrice;
  entry["costPrice"] = line.costPrice;
  co_return entry;
}

}  // namespace

// The parameters are references held across every suspension, so the caller must keep the context,
// row, payload and store id alive until the task ends.
Task<> syncSale(SyncContext& context, const SyncQueueData& row, const Json& payload, const std::string& storeId) {
  const std::vector<LocalSaleItem> lines = co_await context.db.sales().getSaleItems(row.localId);
  Json items = Json::array();
  for (const LocalSaleItem& line : lines) {
    // Awaited one line at a time, which keeps the items in the order of the stored lines.
    Json entry = co_await itemEntry(context, line);
    items.push_back(std::move(entry));
  }

  Json body = Json::object();
  body["storeId"] = storeId;
  body["salespersonId"] = valueOr(payload, "salespersonId", nullptr);
  body["items"] = std::move(items);
  body["discountAmount"] = valueOr(payload, "discountAmount", 0);
  body["discountType"] = valueOr(payload, "discountType", nullptr);
  body["customerName"] = valueOr(payload, "customerName", nullptr);
  body["paymentMethod"] = valueOr(payload, "paymentMethod", "cash");
  // The note as the sale holds it now: an invoice renumbered after the sale
  // was queued has given its sale the new number.
  Expr byId = AppDatabase::localSales.id.equals(row.localId);
  const std::optional<LocalSale> sale = co_await context.db.selectSingle(AppDatabase::localSales, std::move(byId));
  // A stored note wins even when it is an empty text; the payload is used only when the sale or
  // its note is missing.
  body["paymentNote"] = sale && sale->paymentNote ? Json(*sale->paymentNote) : valueOr(payload, "paymentNote", nullptr);
  body["belowMinAmount"] = valueOr(payload, "belowMinAmount", 0);
  body["localId"] = row.localId;
  // A sale that settled an invoice in another currency says so, or the
  // server would count it in the store's money.
  if (std::optional<std::string> currency = co_await context.db.invoices().currencyOfSale(row.localId)) {
    body["currency"] = std::move(*currency);
  }

  Task<HttpResult> call = context.api.http().post("/sales", std::move(body));
  const ApiResponse answer = co_await requireOk(std::move(call));
  const std::optional<std::string> serverId = createdServerId(answer.data, "sale");
  // This text has no dependency marker, so classifyFailure counts the attempt instead of deferring
  // it.
  if (!serverId) throw SyncError::plain(std::string(kNoSaleServerId));

  // The server id and the end of the entry in one commit.
  UploadWriteBack writeBack = [&](bool /*current*/) -> Task<> {
    // The remote id and the synced status go into the same update, so the row cannot read as
    // synced while its server id is still unwritten.
    LocalSalesCompanion synced;
    synced.remoteId = std::optional<std::string>(*serverId);
    synced.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
    std::optional<Expr> where = AppDatabase::localSales.id.equals(row.localId);
    co_await context.db.update(synced, std::move(where));
  };
  co_await finishUpload(context, row, std::move(writeBack));
}

}  // namespace qiro
