#include "core/storage/database/stores/store_wipe.h"

#include <set>
#include <string_view>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"

namespace qiro {

namespace {

namespace table = db::table;
using sync::EntityType;

using TableNames = std::set<std::string, std::less<>>;

// What the wipe of a store deletes, in order: rows that belong to the store
// through another row go before that row. Every condition reads the store id
// as its one parameter, ?1.
struct WipeStep {
  std::string_view table;
  std::string_view where;
};
constexpr std::string_view kOwnRows = "store_id = ?1";

constexpr auto kItemsOfSales = QIRO_SQL("sale_id IN (SELECT id FROM ", table::kLocalSales, " WHERE store_id = ?1)");
constexpr auto kPartsOfJobs =
    QIRO_SQL("job_id IN (SELECT id FROM ", table::kLocalServiceJobs, " WHERE store_id = ?1)");
constexpr auto kHistoryOfProducts =
    QIRO_SQL("product_id IN (SELECT id FROM ", table::kLocalProducts, " WHERE store_id = ?1)");
constexpr auto kLinesOfInvoices =
    QIRO_SQL("invoice_id IN (SELECT id FROM ", table::kInvoices, " WHERE store_id = ?1)");
constexpr auto kLinesOfDrafts =
    QIRO_SQL("draft_id IN (SELECT id FROM ", table::kVoiceDrafts, " WHERE store_id = ?1)");

constexpr WipeStep kWipeSteps[] = {
    {table::kLocalSaleItems, kItemsOfSales},
    {table::kLocalServiceJobItems, kPartsOfJobs},
    {table::kLocalServiceJobPayments, kPartsOfJobs},
    {table::kStockHistory, kHistoryOfProducts},
    {table::kInvoiceItems, kLinesOfInvoices},
    {table::kVoiceDraftLines, kLinesOfDrafts},
    {table::kLocalSales, kOwnRows},
    {table::kLocalServiceJobs, kOwnRows},
    {table::kLocalProducts, kOwnRows},
    {table::kLocalServices, kOwnRows},
    {table::kLocalExpenses, kOwnRows},
    {table::kPendingSales, kOwnRows},
    {table::kCustomers, kOwnRows},
    {table::kCreditTransactions, kOwnRows},
    {table::kCreditPayments, kOwnRows},
    {table::kChangeIous, kOwnRows},
    {table::kSaleRefunds, kOwnRows},
    {table::kStockMovements, kOwnRows},
    {table::kCategoryTemplates, kOwnRows},
    {table::kProductAttributes, kOwnRows},
    {table::kProductUnits, kOwnRows},
    {table::kDevicePassports, kOwnRows},
    {table::kSwapTransactions, kOwnRows},
    {table::kPendingPhotoUploads, kOwnRows},
    {table::kReceiptTemplates, kOwnRows},
    {table::kAiConversationsCache, kOwnRows},
    {table::kInvoices, kOwnRows},
    {table::kInvoicePaymentDetails, kOwnRows},
    {table::kVoiceDrafts, kOwnRows},
    {table::kStoreMembers, kOwnRows},
    {table::kSyncCursors, kOwnRows},
};

constexpr std::string_view kPayloadStore = "CASE WHEN json_valid(payload) THEN json_extract(payload, '$.storeId') END";
constexpr std::string_view kPayloadSale = "CASE WHEN json_valid(payload) THEN json_extract(payload, '$.saleId') END";

// The condition under which an upload whose payload names no store belongs
// to the store: the local row it names is the store's. Only tables this
// file has are asked; "0" when none can tell.
std::string storeOfNamedRow(const TableNames& present) {
  std::string refund;
  if (present.contains(table::kSaleRefunds)) {
    refund += "local_id IN (SELECT id FROM " + std::string(table::kSaleRefunds) + " WHERE store_id = ?1)";
  }
  if (present.contains(table::kLocalSales)) {
    if (!refund.empty()) refund += " OR ";
    refund += std::string(kPayloadSale) + " IN (SELECT id FROM " + std::string(table::kLocalSales) +
              " WHERE store_id = ?1)";
  }
  std::string condition;
  if (!refund.empty()) condition = "entity_type = " + std::string(sync::sql(EntityType::Refund)) + " AND (" + refund + ")";
  if (present.contains(table::kChangeIous)) {
    if (!condition.empty()) condition += " OR ";
    condition += "entity_type = " + std::string(sync::sql(EntityType::ChangeIou)) +
                 " AND local_id IN (SELECT id FROM " + std::string(table::kChangeIous) + " WHERE store_id = ?1)";
  }
  return condition.empty() ? "0" : condition;
}

// Queued uploads of the store: by the payload's store, else by the named row.
std::string queuedOfStore(const TableNames& present) {
  return std::string(kPayloadStore) + " = ?1 OR " + std::string(kPayloadStore) + " IS NULL AND (" +
         storeOfNamedRow(present) + ")";
}

// Parked uploads of the store: by their store column, else as queued ones.
std::string parkedOfStore(const TableNames& present) {
  return "store_id = ?1 OR store_id IS NULL AND (" + queuedOfStore(present) + ")";
}

}  // namespace

StoreWipe::StoreWipe(AppDatabase& db) : db_(db) {}

Task<> StoreWipe::wipeStoreData(std::string storeId) {
  // A table whose creation step failed on this file holds nothing to wipe
  // and must not stop the wipe of the others.
  const auto tables = co_await db_.customSelect("SELECT name FROM sqlite_master WHERE type = 'table'");
  TableNames present;
  for (const auto& t : tables) present.insert(t.readText("name"));

  // Uploads first: finding the store of some of them reads rows the later
  // steps delete.
  std::vector<std::pair<std::string_view, std::string>> steps;
  steps.emplace_back(table::kSyncQueue, queuedOfStore(present));
  steps.emplace_back(table::kSyncDeadLetter, parkedOfStore(present));
  for (const auto& step : kWipeSteps) steps.emplace_back(step.table, std::string(step.where));

  co_await db_.transaction([&]() -> Task<> {
    for (const auto& [name, where] : steps) {
      if (!present.contains(name)) continue;
      const std::string sql = "DELETE FROM " + std::string(name) + " WHERE " + where;
      const SqlArgs args{storeId};
      const TableSet announced{std::string(name)};
      co_await db_.customUpdate(sql, args, announced, UpdateKind::Delete);
    }
  });
}

}  // namespace qiro
