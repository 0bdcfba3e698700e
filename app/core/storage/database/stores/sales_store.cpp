#include "core/storage/database/stores/sales_store.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_tables.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/table_names.h"
#include "core/utils/date_time.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

namespace table = db::table;
using sync::EntityType;
using sync::RowSyncStatus;

constexpr std::int64_t kLedgerLimit = 100;

constexpr auto kFindFullRefund =
    QIRO_SQL("SELECT 1 FROM ", table::kSaleRefunds, " WHERE sale_id = ? AND is_full_refund = 1 LIMIT 1");

constexpr auto kFindRefundById = QIRO_SQL("SELECT 1 FROM ", table::kSaleRefunds, " WHERE id = ? LIMIT 1");

constexpr auto kInsertRefund =
    QIRO_SQL("INSERT INTO ", table::kSaleRefunds,
             " (id, sale_id, store_id, refunded_by_employee_id, amount, reason, is_full_refund, restock, remote_id, "
             "sync_status, refunded_at, voided_refund_id) VALUES (?, ?, ?, NULL, ?, ?, 1, ?, ?, ?, ?, ?)");
constexpr auto kVoidedRefundOfSale =
    QIRO_SQL("SELECT voided_refund_id FROM ", table::kSaleRefunds,
             " WHERE sale_id = ? AND voided_refund_id IS NOT NULL LIMIT 1");

constexpr auto kRefundById = QIRO_SQL("SELECT * FROM ", table::kSaleRefunds, " WHERE id = ? LIMIT 1");
constexpr auto kDeleteRefund = QIRO_SQL("DELETE FROM ", table::kSaleRefunds, " WHERE id = ?");
constexpr auto kNoteRestoredUnits =
    QIRO_SQL("UPDATE ", table::kSaleRefunds, " SET restored_unit_ids = ? WHERE id = ?");
constexpr auto kUnsentRefundOfSale =
    QIRO_SQL("SELECT id FROM ", table::kSaleRefunds, " WHERE sale_id = ? AND is_full_refund = 1 AND sync_status = ",
             sync::sql(RowSyncStatus::PendingCreate), " LIMIT 1");
// The restock of a sale's refund: its movements "refund_" + sale id + "_" +
// product id (refundSale).
constexpr auto kRestockOfSale =
    QIRO_SQL("SELECT id FROM ", table::kStockMovements,
             " WHERE ref_id = ?1 AND store_id = ?2 AND reason = 'refund' AND id = 'refund_' || ?1 || '_' || product_id "
             "ORDER BY rowid");

constexpr auto kRefundedSaleIds =
    QIRO_SQL("SELECT sale_id FROM ", table::kSaleRefunds, " WHERE store_id = ? AND is_full_refund = 1");

// The sales that settled an invoice in another currency than the one given
// (?1 store, ?2 currency). An invoice names its sale by the device's id until
// a pull brings the server's, so the local sale whose server id it names is
// one of them too.
constexpr std::string_view kForeignInvoice =
    " v.store_id = ?1 AND v.sale_id IS NOT NULL AND v.currency IS NOT NULL AND TRIM(v.currency) <> '' AND "
    "UPPER(TRIM(v.currency)) <> UPPER(?2)";
constexpr auto kOtherCurrencySaleIds =
    QIRO_SQL("SELECT v.sale_id AS sale_id FROM ", table::kInvoices, " v WHERE", kForeignInvoice,
             " UNION SELECT s.id FROM ", table::kInvoices, " v JOIN ", table::kLocalSales,
             " s ON s.store_id = v.store_id AND s.remote_id = v.sale_id WHERE", kForeignInvoice);

// The rows a de-duplication of a store's sales from a time on needs: the
// sales recorded since, and every other row of the store whose key (the
// trimmed server id, else for a synced row the trimmed id:
// sale_deduplication.h) is the key of one of them. ?1 store, ?2 Unix
// seconds, ?3 "!", ?4 "\x7f", ?5 "\xff", ?6 the white space trimming
// removes.
//
// The keys of the rows since are trimmed by SQL's TRIM, the same cut for
// well-formed UTF-8. Every white-space character begins with a byte below
// "!" or from "\x7f" on. An id trimmed to a key is then the key itself,
// the key followed by such a byte (both looked up by the primary key), or
// an id beginning with such a byte (the few of them, taken whatever their
// key). Of the older rows, those whose server id is a key are looked up by
// the store's server ids, and those whose server id does not begin and end
// with printable ASCII other than space (the few of them) are read by their
// own partial index and taken whatever their key. So rows are taken that
// the keys do not need, never fewer than they need, and no step walks the
// store's older sales. The rows come in rowid order, as a scan of the
// store's rows meets them: rows recorded at the same second keep the order
// the whole history's read gives them.
// A sale's row and key (its server id, else its own id once synced; ?6 the
// white space trimming removes), as the week's reads pick them.
constexpr auto kRowAndKey = QIRO_SQL(
    "SELECT rowid AS row, COALESCE(NULLIF(TRIM(remote_id, ?6), ''), CASE WHEN sync_status = ",
    sync::sql(RowSyncStatus::Synced), " THEN NULLIF(TRIM(id, ?6), '') END) AS key FROM ", table::kLocalSales);
// The keys of the rows picked, and the rows whose own id is a key followed by
// a suffix (?3 "!", ?4 "\x7f", ?5 "\xff"), after the rows picked.
constexpr auto kPickedAndTheirKeys = QIRO_SQL(
    "keys AS MATERIALIZED (SELECT DISTINCT key FROM picked WHERE key IS NOT NULL) "
    "SELECT row FROM picked "
    "UNION ALL SELECT s.rowid FROM keys k JOIN ", table::kLocalSales,
    " s ON s.id >= k.key AND s.id < k.key || ?3 WHERE +s.store_id = ?1 "
    "UNION ALL SELECT s.rowid FROM keys k JOIN ", table::kLocalSales,
    " s ON s.id >= k.key || ?4 AND s.id < k.key || ?5 WHERE +s.store_id = ?1 ");
constexpr auto kSalesSinceWithTheirKeys = QIRO_SQL(
    "rowid IN (WITH picked AS MATERIALIZED (", kRowAndKey, " WHERE store_id = ?1 AND recorded_at >= ?2), ",
    kPickedAndTheirKeys,
    "UNION ALL SELECT rowid FROM ", table::kLocalSales, " WHERE (id < ?3 OR id >= ?4) AND +store_id = ?1 "
    // The recorded times are left out of the index choice (+): by them, the
    // store's older sales would be walked one by one.
    "UNION ALL SELECT s.rowid FROM keys k JOIN ", table::kLocalSales,
    " s ON s.store_id = ?1 AND s.remote_id = k.key WHERE +s.recorded_at < ?2 "
    "UNION ALL SELECT rowid FROM ", table::kLocalSales, " WHERE store_id = ?1 AND ", db::sql::kOddSaleServerId,
    " AND +recorded_at < ?2)");

// The store's rows added after a row id (?2) and every row of the store
// sharing its key with one of them, found as kSalesSinceWithTheirKeys finds
// them (?1 store, ?3 "!", ?4 "\x7f", ?5 "\xff", ?6 the white space trimming
// removes). The rows with an odd id or server id, which that read takes
// whatever their key, are among the earlier rows already or among the added.
constexpr auto kSalesAddedWithTheirKeys = QIRO_SQL(
    "rowid IN (WITH picked AS MATERIALIZED (", kRowAndKey, " WHERE store_id = ?1 AND rowid > ?2), ",
    kPickedAndTheirKeys,
    "UNION ALL SELECT s.rowid FROM keys k JOIN ", table::kLocalSales, " s ON s.store_id = ?1 AND s.remote_id = k.key)");

constexpr auto kLastSaleRowid = QIRO_SQL("SELECT COALESCE(MAX(rowid), 0) FROM ", table::kLocalSales);

// The sales' columns after their row id, for NumberedSales.
std::string numberedSalesSelect(std::string_view where) {
  std::string sql = "SELECT rowid";
  for (const auto& column : AppDatabase::localSales.info().columns) sql += ", " + db::quoted(column.sql);
  sql += " FROM " + db::quoted(table::kLocalSales) + " WHERE " + std::string(where) +
         " ORDER BY recorded_at DESC, rowid";
  return sql;
}

SalesStore::NumberedSales numbered(std::vector<std::pair<std::int64_t, LocalSale>>&& read) {
  SalesStore::NumberedSales out;
  out.rows.reserve(read.size());
  out.rowids.reserve(read.size());
  for (auto& [rowid, sale] : read) {
    out.rowids.push_back(rowid);
    out.rows.push_back(std::move(sale));
  }
  return out;
}

std::pair<std::int64_t, LocalSale> numberedSaleOf(const db::Statement& s) {
  return {db::requiredCell<std::int64_t>(s, 0), db::mapStatementRow<LocalSale>(s, 1)};
}

constexpr auto kMarkRefundSynced =
    QIRO_SQL("UPDATE ", table::kSaleRefunds, " SET sync_status = ", sync::sql(RowSyncStatus::Synced),
             ", remote_id = ? WHERE id = ?");

// Sale lines recorded with cost 0 take the cost of their product, for the
// store's products that cost at least 1 (a product id is one product).
constexpr auto kRepairSaleItemCosts =
    QIRO_SQL("UPDATE ", table::kLocalSaleItems, " SET cost_price = (SELECT p.cost_price FROM ",
             table::kLocalProducts, " p WHERE p.id = ", table::kLocalSaleItems,
             ".product_id) WHERE cost_price = 0 AND product_id IN (SELECT id FROM ", table::kLocalProducts,
             " WHERE store_id = ? AND cost_price >= 1)");

constexpr auto kSalesByCustomerName =
    QIRO_SQL("SELECT * FROM ", table::kLocalSales,
             " WHERE store_id = ? AND TRIM(LOWER(customer_name)) = TRIM(LOWER(?)) ORDER BY recorded_at DESC");
constexpr auto kInvoicesByCustomerId =
    QIRO_SQL("SELECT * FROM ", table::kInvoices, " WHERE store_id = ? AND customer_id = ? ORDER BY issued_at DESC");
constexpr auto kInvoicesByCustomerName =
    QIRO_SQL("SELECT * FROM ", table::kInvoices,
             " WHERE store_id = ? AND (customer_id IS NULL OR customer_id = '') "
             "AND TRIM(LOWER(customer_name)) = TRIM(LOWER(?)) ORDER BY issued_at DESC");
constexpr auto kTotalsByPaymentMethod =
    QIRO_SQL("SELECT payment_method, SUM(grand_total) AS total, COUNT(id) AS count FROM ", table::kLocalSales,
             " WHERE store_id = ? AND recorded_at >= ? AND recorded_at < ? GROUP BY payment_method ORDER BY total DESC");
constexpr auto kContactByName =
    QIRO_SQL("SELECT address, phone FROM ", table::kCustomers,
             " WHERE store_id = ? AND LOWER(TRIM(name)) = LOWER(TRIM(?)) LIMIT 1");

// The texts of one column over every row, as a set.
std::set<std::string> columnTexts(const std::vector<QueryRow>& rows, std::string_view column) {
  std::set<std::string> out;
  for (const auto& r : rows) {
    if (auto t = r.readOptionalText(column)) out.insert(std::move(*t));
  }
  return out;
}

// The text that a receipt prints for an attribute value; nullopt for null.
std::optional<std::string> attributeText(const Json& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  return json::dump(v);
}

// Product ids with the quantities of their lines summed, in the order of each
// product's first line; lines without a product (services) are left out.
ProductQuantities quantitiesByProduct(const std::vector<LocalSaleItem>& lines) {
  ProductQuantities out;
  for (const auto& line : lines) {
    if (line.productId.empty()) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first == line.productId; });
    if (it == out.end()) {
      out.emplace_back(line.productId, line.quantity);
    } else {
      it->second += line.quantity;
    }
  }
  return out;
}

// A store's rows of a generated table, newest first by one of its times.
template <class T>
SelectSpec storeRowsNewestFirst(const T& table, const db::Column<TimePoint>& time, const std::string& storeId) {
  return SelectSpec{.where = table.storeId.equals(storeId), .orderBy = {time.desc()}};
}

// The create entry "sync_" + record id of a sale or a refund.
SyncQueueCompanion createEntry(EntityType entityType, std::string localId, const Json& payload,
                               std::optional<TimePoint> createdAt) {
  SyncQueueCompanion entry;
  entry.id = sync::recordQueueId(localId);
  entry.entityType = sync::textOf(entityType);
  entry.operation = sync::textOf(sync::Operation::Create);
  entry.localId = std::move(localId);
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  if (createdAt) entry.createdAt = *createdAt;
  return entry;
}

// The handset units a refund row notes as put back in stock by it; none
// when it notes none or the note is not a list of ids.
std::vector<std::string> restoredUnitIds(const QueryRow& refund) {
  const std::optional<std::string> noted = refund.readOptionalText("restored_unit_ids");
  const std::optional<Json> ids = noted ? json::tryParse(*noted) : std::nullopt;
  std::vector<std::string> out;
  if (!ids || !ids->is_array()) return out;
  for (const Json& id : *ids) {
    if (id.is_string()) out.push_back(id.get<std::string>());
  }
  return out;
}

}  // namespace

SalesStore::SalesStore(AppDatabase& db) : db_(db) {}

// ---- sales -------------------------------------------------------------------------

Task<std::string> SalesStore::recordLocalSale(LocalSalesCompanion sale,
                                                       std::vector<LocalSaleItemsCompanion> lines) {
  co_await db_.transaction([&]() -> Task<> {
    co_await db_.insert(sale);
    for (const auto& line : lines) co_await db_.insert(line);
  });
  co_return sale.id.value();
}

Task<std::string> SalesStore::checkoutSale(SaleCheckout checkout) {
  co_return co_await db_.transaction([&]() -> Task<std::string> {
    std::string saleId = co_await recordLocalSale(checkout.sale, checkout.lines);
    const auto entry = createEntry(EntityType::Sale, saleId, checkout.queuePayload, checkout.queuedAt);
    co_await db_.sync().enqueueSync(entry);
    co_await db_.products().decrementProductQuantities(checkout.sale.storeId.value(), checkout.stockQuantities,
                                                       saleId);
    co_return saleId;
  });
}

Task<std::vector<LocalSale>> SalesStore::getSalesForStore(std::string storeId) {
  const auto& sales = AppDatabase::localSales;
  auto spec = storeRowsNewestFirst(sales, sales.recordedAt, storeId);
  co_return co_await db_.select(sales, std::move(spec));
}

Task<std::vector<LocalSale>> SalesStore::getSalesForStoreAway(std::string storeId) {
  const auto& sales = AppDatabase::localSales;
  auto spec = storeRowsNewestFirst(sales, sales.recordedAt, storeId);
  co_return co_await db_.selectAway(sales, std::move(spec));
}

Watch<std::vector<LocalSale>> SalesStore::watchSalesForStore(const std::string& storeId,
                                                             OnData<std::vector<LocalSale>> onData, OnError onError) {
  const auto& sales = AppDatabase::localSales;
  return db_.watch(sales, storeRowsNewestFirst(sales, sales.recordedAt, storeId), std::move(onData),
                    std::move(onError));
}

Watch<SalesStore::SharedSales> SalesStore::watchSharedSalesForStore(const std::string& storeId,
                                                                   OnData<SharedSales> onData, OnError onError,
                                                                   FirstRead first) {
  const auto& sales = AppDatabase::localSales;
  auto share = [](std::vector<LocalSale>&& rows) {
    return std::make_shared<const std::vector<LocalSale>>(std::move(rows));
  };
  return db_.watchMapped(sales, storeRowsNewestFirst(sales, sales.recordedAt, storeId), std::move(share),
                         std::move(onData), std::move(onError), first);
}

db::Expr SalesStore::salesSinceCondition(const std::string& storeId, TimePoint since) {
  return db::Expr{kSalesSinceWithTheirKeys.str(),
                  SqlArgs{storeId, static_cast<long long>(db::toUnixSeconds(since)), "!", "\x7f", "\xff",
                          std::string(text::whiteSpaceCharacters())}};
}

Watch<SalesStore::SharedSales> SalesStore::watchSharedSalesForStoreSince(const std::string& storeId,
                                                                        TimePoint since, OnData<SharedSales> onData,
                                                                        OnError onError, FirstRead first) {
  const auto& sales = AppDatabase::localSales;
  SelectSpec spec{.where = salesSinceCondition(storeId, since), .orderBy = {sales.recordedAt.desc()}};
  auto share = [](std::vector<LocalSale>&& rows) {
    return std::make_shared<const std::vector<LocalSale>>(std::move(rows));
  };
  return db_.watchMapped(sales, std::move(spec), std::move(share), std::move(onData), std::move(onError), first);
}

Task<std::int64_t> SalesStore::lastSaleRowid() {
  const auto rows = co_await db_.customSelectRecords(
      kLastSaleRowid.str(), SqlArgs{}, [](const db::Statement& s) { return db::requiredCell<std::int64_t>(s, 0); });
  co_return rows.empty() ? 0 : rows.front();
}

Task<SalesStore::NumberedSales> SalesStore::salesForStoreSinceAway(std::string storeId, TimePoint since) {
  const db::Expr where = salesSinceCondition(storeId, since);
  auto read = co_await db_.customSelectRecordsAway(numberedSalesSelect(where.sql), where.args, numberedSaleOf);
  co_return numbered(std::move(read));
}

Task<SalesStore::NumberedSales> SalesStore::salesAddedAfter(std::string storeId, std::int64_t rowid) {
  const SqlArgs args{storeId, static_cast<long long>(rowid), "!", "\x7f", "\xff",
                     std::string(text::whiteSpaceCharacters())};
  auto read = co_await db_.customSelectRecords(numberedSalesSelect(kSalesAddedWithTheirKeys.str()), args,
                                               numberedSaleOf);
  co_return numbered(std::move(read));
}

Watch<std::optional<LocalSale>> SalesStore::watchSale(const std::string& saleId,
                                                      OnData<std::optional<LocalSale>> onData, OnError onError) {
  const auto& sales = AppDatabase::localSales;
  SelectSpec spec{.where = sales.id.equals(saleId), .limit = 1};
  auto first = [](const std::vector<LocalSale>& rows) {
    return rows.empty() ? std::nullopt : std::optional<LocalSale>(rows.front());
  };
  return db_.watchMapped(sales, std::move(spec), std::move(first), std::move(onData), std::move(onError));
}

Task<std::vector<LocalSaleItem>> SalesStore::getSaleItems(std::string saleId) {
  // No ordering clause: rows come in storage (insertion) order.
  const auto& items = AppDatabase::localSaleItems;
  SelectSpec spec{.where = items.saleId.equals(saleId)};
  co_return co_await db_.select(items, std::move(spec));
}

Task<std::vector<LocalSaleItem>> SalesStore::getItemsOfSales(std::vector<std::string> saleIds) {
  // One statement per slice of ids, well within SQLite's limit on bound
  // values. Whether SQLite reads them by the sale id index or by a scan, a
  // sale's lines come in storage order, as getSaleItems reads them.
  constexpr std::size_t kIdsPerRead = 500;
  const auto& items = AppDatabase::localSaleItems;
  std::vector<LocalSaleItem> lines;
  for (std::size_t at = 0; at < saleIds.size(); at += kIdsPerRead) {
    const std::vector<std::string> slice(saleIds.begin() + std::ptrdiff_t(at),
                                         saleIds.begin() + std::ptrdiff_t(std::min(saleIds.size(), at + kIdsPerRead)));
    SelectSpec spec{.where = items.saleId.isIn(slice)};
    std::vector<LocalSaleItem> read = co_await db_.select(items, std::move(spec));
    lines.insert(lines.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
  }
  co_return lines;
}

Task<std::vector<PaymentMethodTotal>> SalesStore::salesByPaymentMethod(std::string storeId, TimePoint start,
                                                                                TimePoint end) {
  const SqlArgs args{storeId, static_cast<long long>(db::toUnixSeconds(start)),
                     static_cast<long long>(db::toUnixSeconds(end))};
  const auto rows = co_await db_.customSelect(kTotalsByPaymentMethod.str(), args);
  std::vector<PaymentMethodTotal> out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    out.push_back({.method = r.readOptionalText("payment_method").value_or("cash"),
                   .count = r.readOptionalInt("count").value_or(0),
                   .total = r.readOptionalInt("total").value_or(0)});
  }
  co_return out;
}

Task<std::vector<CustomerPurchase>> SalesStore::customerPurchases(std::string storeId,
                                                                           std::string customerId,
                                                                           std::string customerName) {
  const std::string name = text::trimmed(customerName);
  const std::string id = text::trimmed(customerId);
  std::vector<CustomerPurchase> out;
  if (!name.empty()) {
    const SqlArgs args{storeId, name};
    const auto rows = co_await db_.customSelect(kSalesByCustomerName.str(), args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromSaleRow(r));
  }
  if (!id.empty()) {
    const SqlArgs args{storeId, id};
    const auto rows = co_await db_.customSelect(kInvoicesByCustomerId.str(), args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromInvoiceRow(r, PurchaseMatch::exact));
  }
  if (!name.empty()) {
    // An invoice with a customer id is found by that id only, never twice.
    const SqlArgs args{storeId, name};
    const auto rows = co_await db_.customSelect(kInvoicesByCustomerName.str(), args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromInvoiceRow(r, PurchaseMatch::byName));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CustomerPurchase& a, const CustomerPurchase& b) { return b.date.isBefore(a.date); });
  co_return out;
}

Task<CustomerContact> SalesStore::customerContactByName(std::string customerName, std::string storeId) {
  const SqlArgs args{storeId, customerName};
  const auto rows = co_await db_.customSelect(kContactByName.str(), args);
  if (rows.empty()) co_return CustomerContact{};
  co_return CustomerContact{.address = rows.front().readOptionalText("address"),
                            .phone = rows.front().readOptionalText("phone")};
}

Task<std::map<std::string, std::string>> SalesStore::receiptIdentifiersForSale(
    std::vector<std::string> productIds, std::string saleId) {
  std::map<std::string, std::string> out;
  // Handset units sold in this sale: the last one read per product wins.
  const auto units = co_await db_.handsets().loadUnitsBySaleId(saleId);
  for (const auto& unit : units) {
    const auto productId = unit.readOptionalText("product_id");
    const auto imei = text::trimmed(unit.readOptionalText("imei").value_or(""));
    if (productId && !imei.empty()) out[*productId] = imei;
  }
  // Otherwise the identifier kept in the product's attributes.
  for (const auto& productId : productIds) {
    if (out.contains(productId)) continue;
    // Stored values that are not JSON fail the call.
    const auto record = co_await db_.catalogue().loadProductAttributes(productId);
    if (!record || !record->attributes.is_object()) continue;
    for (const char* key : {"imei", "serial", "serial_number"}) {
      const auto it = record->attributes.find(key);
      if (it == record->attributes.end()) continue;
      const auto value = attributeText(*it);
      if (!value) continue;
      auto identifier = text::trimmed(*value);
      if (identifier.empty()) continue;
      out[productId] = std::move(identifier);
      break;
    }
  }
  co_return out;
}

Task<std::map<std::string, std::string>> SalesStore::receiptIdentifiersByLine(
    std::vector<std::string> productIds, std::string saleId) {
  auto out = co_await receiptIdentifiersForSale(std::move(productIds), saleId);
  const auto units = co_await db_.handsets().loadUnitsBySaleId(saleId);
  for (const auto& unit : units) {
    const auto unitId = unit.readOptionalText("id");
    const auto imei = text::trimmed(unit.readOptionalText("imei").value_or(""));
    if (unitId && !imei.empty()) out[saleId + "_" + *unitId] = imei;
  }
  co_return out;
}

Task<SaleLink> SalesStore::saleLink(std::string saleId) {
  const auto& sales = AppDatabase::localSales;
  const auto sale = co_await db_.selectSingle(sales, sales.id.equals(saleId));
  if (!sale) co_return SaleLink{};
  auto remote = text::trimmed(sale->remoteId.value_or(""));
  if (!remote.empty()) co_return SaleLink{.remoteId = std::move(remote), .stillComing = true};
  const auto status = sync::fromText<RowSyncStatus>(sale->syncStatus);
  const bool givenUp = status == RowSyncStatus::SyncFailed || status == RowSyncStatus::Abandoned;
  co_return SaleLink{.remoteId = std::nullopt, .stillComing = !givenUp};
}

Task<> SalesStore::repairSaleItemCostPrices(std::string storeId) {
  // One statement, so it is all or nothing; the lines are found through the
  // product-id index, one probe per priced product of the store.
  const SqlArgs args{storeId};
  TableSet lines{std::string(table::kLocalSaleItems)};
  co_await db_.customUpdate(kRepairSaleItemCosts.str(), args, std::move(lines));
}

// ---- refunds -----------------------------------------------------------------------

Task<bool> SalesStore::insertSaleRefund(SaleRefund refund) {
  const auto refundedAtMillis =
      std::chrono::floor<std::chrono::milliseconds>(refund.refundedAt).time_since_epoch().count();
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs find{refund.saleId};
    const auto existing = co_await db_.customSelect(kFindFullRefund.str(), find);
    if (!existing.empty()) co_return false;
    if (refund.remoteId) {
      // The server's refund, met again under a sale row of another id.
      const SqlArgs same{refund.id};
      if (!(co_await db_.customSelect(kFindRefundById.str(), same)).empty()) co_return false;
    }
    const RowSyncStatus status = refund.remoteId ? RowSyncStatus::Synced : RowSyncStatus::PendingCreate;
    const SqlArgs row{refund.id,       refund.saleId,  refund.storeId,
                      static_cast<long long>(refund.amount),
                      refund.reason,   refund.restock, refund.remoteId,
                      sync::textOf(status), static_cast<long long>(refundedAtMillis), refund.voidedRefundId};
    // Announced, so that the refunded-ids watch shows the refund at once.
    TableSet tables{std::string(table::kSaleRefunds)};
    co_await db_.customInsert(kInsertRefund.str(), row, std::move(tables));
    co_return true;
  });
}

Task<bool> SalesStore::refundSale(SaleRefund refund) {
  co_return co_await db_.transaction([&]() -> Task<bool> {
    if (!co_await insertSaleRefund(refund)) co_return false;
    // The refund is queued ahead of its restock: the server learns of it
    // first, and a refund it refuses takes its restock back unsent.
    Json payload = Json::object();
    payload["saleId"] = refund.saleId;
    payload["reason"] = refund.reason ? Json(*refund.reason) : Json(nullptr);
    payload["restock"] = refund.restock;
    payload["refundedAt"] = DateTime::fromTimePoint(refund.refundedAt).toIso8601();
    const auto entry = createEntry(EntityType::Refund, refund.id, payload, refund.refundedAt);
    co_await db_.sync().enqueueSync(entry);
    if (refund.restock) {
      const auto lines = co_await getSaleItems(refund.saleId);
      const auto products = quantitiesByProduct(lines);
      for (const auto& [productId, quantity] : products) {
        NewStockMovement movement;
        movement.id = "refund_" + refund.saleId + "_" + productId;
        movement.storeId = refund.storeId;
        movement.productId = productId;
        movement.delta = quantity;
        movement.reason = "refund";
        movement.refId = refund.saleId;
        movement.at = refund.refundedAt;
        co_await db_.products().recordStockMovement(std::move(movement));
      }
    }
    co_return true;
  });
}

Task<bool> SalesStore::isSaleRefunded(std::string saleId) {
  const SqlArgs args{saleId};
  const auto rows = co_await db_.customSelect(kFindFullRefund.str(), args);
  co_return !rows.empty();
}

Watch<std::set<std::string>> SalesStore::watchRefundedSaleIds(const std::string& storeId,
                                                              OnData<std::set<std::string>> onData, OnError onError) {
  SqlArgs args{storeId};
  TableSet reads{std::string(table::kSaleRefunds)};
  auto saleIds = [](const std::vector<QueryRow>& rows) { return columnTexts(rows, "sale_id"); };
  return db_.watchCustomSelectMapped(kRefundedSaleIds.str(), std::move(args), std::move(reads), std::move(saleIds),
                                     std::move(onData), std::move(onError));
}

Task<std::set<std::string>> SalesStore::otherCurrencySaleIds(std::string storeId, std::string currency) {
  SqlArgs args{storeId, currency};
  std::string sql = kOtherCurrencySaleIds.str();
  const std::vector<QueryRow> rows = co_await db_.customSelectAway(std::move(sql), std::move(args));
  co_return columnTexts(rows, "sale_id");
}

Watch<std::set<std::string>> SalesStore::watchOtherCurrencySaleIds(const std::string& storeId,
                                                                   const std::string& currency,
                                                                   OnData<std::set<std::string>> onData,
                                                                   OnError onError) {
  SqlArgs args{storeId, currency};
  TableSet reads{std::string(table::kInvoices), std::string(table::kLocalSales)};
  auto saleIds = [](const std::vector<QueryRow>& rows) { return columnTexts(rows, "sale_id"); };
  return db_.watchCustomSelectMapped(kOtherCurrencySaleIds.str(), std::move(args), std::move(reads),
                                     std::move(saleIds), std::move(onData), std::move(onError));
}

Task<std::optional<std::string>> SalesStore::unsentRefundOf(std::string saleId) {
  const SqlArgs args{saleId};
  const auto rows = co_await db_.customSelect(kUnsentRefundOfSale.str(), args);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().readText("id");
}

Task<> SalesStore::noteRestoredUnits(std::string refundId, std::vector<std::string> unitIds) {
  if (unitIds.empty()) co_return;
  const SqlArgs args{json::dump(Json(unitIds)), refundId};
  co_await db_.customStatement(kNoteRestoredUnits.str(), args);
}

Task<bool> SalesStore::takeServerRefund(std::string refundId, std::optional<SaleRefund> server,
                                        std::string voidNote) {
  co_return co_await db_.transaction([&]() -> Task<bool> {
    const SqlArgs idArg{refundId};
    const auto rows = co_await db_.customSelect(kRefundById.str(), idArg);
    if (rows.empty()) co_return false;
    const std::string saleId = rows.front().readText("sale_id");
    const std::string storeId = rows.front().readText("store_id");
    TableSet refunds{std::string(table::kSaleRefunds)};
    co_await db_.customUpdate(kDeleteRefund.str(), idArg, std::move(refunds));
    const bool restocked = rows.front().readOptionalInt("restock").value_or(0) != 0;
    if (restocked) {
      const SqlArgs sale{saleId, storeId};
      for (const QueryRow& movement : co_await db_.customSelect(kRestockOfSale.str(), sale)) {
        co_await db_.products().revokeStockMovement(movement.readText("id"), voidNote);
      }
    }
    if (server) {
      // The units this refund put back are the ones the other device's
      // refund put back too, or kept sold.
      if (restocked && !server->restock) {
        co_await db_.handsets().returnRestoredUnitsToSale(saleId, storeId, voidNote,
                                                          restoredUnitIds(rows.front()));
      }
      server->saleId = saleId;
      server->storeId = storeId;
      server->voidedRefundId = refundId;
      co_await insertSaleRefund(std::move(*server));
    }
    co_return true;
  });
}

Task<std::optional<std::string>> SalesStore::voidedRefundOf(std::string saleId) {
  const SqlArgs args{saleId};
  const auto rows = co_await db_.customSelect(kVoidedRefundOfSale.str(), args);
  if (rows.empty()) co_return std::nullopt;
  co_return rows.front().readOptionalText("voided_refund_id");
}

Task<> SalesStore::markRefundSynced(std::string refundId, std::string serverId) {
  const SqlArgs args{serverId, refundId};
  co_await db_.customStatement(kMarkRefundSynced.str(), args);
}

// ---- the transactions ledger ---------------------------------------------------------

// What a ledger watch reads and how far it got. Held by the change listener
// and by the running reads; it holds the watch itself weakly.
struct SalesStore::LedgerReader {
  SalesStore* store;
  std::string storeId;
  std::weak_ptr<Watch<std::vector<LedgerEntry>>::State> watch;
  int due = 0;           // reads asked for and not yet started
  bool reading = false;  // a read is running; later requests wait for it
};

Task<std::vector<LedgerEntry>> SalesStore::_readLedger(std::string storeId) {
  const auto& sales = AppDatabase::localSales;
  auto spec = storeRowsNewestFirst(sales, sales.recordedAt, storeId);
  spec.limit = kLedgerLimit;
  const auto saleRows = co_await db_.select(sales, std::move(spec));
  const auto swapRows = co_await db_.handsets().loadSwaps(storeId);  // the newest 100

  std::vector<LedgerEntry> entries;
  entries.reserve(saleRows.size() + swapRows.size());
  for (const auto& sale : saleRows) entries.emplace_back(SaleEntry{sale});
  for (const auto& row : swapRows) entries.emplace_back(SwapEntry{SwapRecord::fromRow(row)});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LedgerEntry& a, const LedgerEntry& b) { return b.date().isBefore(a.date()); });
  if (entries.size() > static_cast<std::size_t>(kLedgerLimit)) entries.resize(kLedgerLimit);
  co_return entries;
}

Task<> SalesStore::drainLedger(std::shared_ptr<LedgerReader> reader) {
  if (reader->reading) co_return;  // the running drain picks the request up
  reader->reading = true;
  while (reader->due > 0) {
    auto watch = reader->watch.lock();
    if (!watch || watch->ended) break;
    --reader->due;
    watch.reset();  // the handle may go away while the read runs
    std::vector<LedgerEntry> entries;
    std::exception_ptr failure;
    try {
      entries = co_await reader->store->_readLedger(reader->storeId);
    } catch (...) {
      failure = std::current_exception();
    }
    watch = reader->watch.lock();
    if (!watch || watch->ended) break;
    if (failure) {
      watch->end();
      watch->fail(failure);
      break;
    }
    watch->deliver(std::move(entries));
  }
  reader->reading = false;
}

Watch<std::vector<LedgerEntry>> SalesStore::watchLedgerForStore(const std::string& storeId,
                                                                OnData<std::vector<LedgerEntry>> onData,
                                                                OnError onError) {
  using State = Watch<std::vector<LedgerEntry>>::State;
  auto state = std::make_shared<State>();
  state->onData = std::move(onData);
  state->onError = std::move(onError);
  auto reader = std::make_shared<LedgerReader>(LedgerReader{.store = this, .storeId = storeId, .watch = state});
  state->refresh = [reader] {
    ++reader->due;
    detach(drainLedger(reader));
  };
  TableUpdateQuery query{.tables = {std::string(table::kLocalSales), std::string(table::kSwapTransactions)}};
  state->registration = db_.tableUpdates(std::move(query), [reader](const std::vector<TableUpdate>&) {
    ++reader->due;
    detach(drainLedger(reader));
  });
  // The first read, delivered at once.
  reader->due = 1;
  detach(drainLedger(reader));
  return Watch<std::vector<LedgerEntry>>(std::move(state));
}

// ---- expenses ------------------------------------------------------------------------

Task<std::int64_t> SalesStore::insertExpense(LocalExpensesCompanion expense) {
  co_return co_await db_.insert(expense);
}

Task<std::vector<LocalExpense>> SalesStore::getExpensesForStore(std::string storeId) {
  const auto& expenses = AppDatabase::localExpenses;
  auto spec = storeRowsNewestFirst(expenses, expenses.expenseDate, storeId);
  co_return co_await db_.select(expenses, std::move(spec));
}

Watch<std::vector<LocalExpense>> SalesStore::watchExpensesForStore(const std::string& storeId,
                                                                   OnData<std::vector<LocalExpense>> onData,
                                                                   OnError onError) {
  const auto& expenses = AppDatabase::localExpenses;
  return db_.watch(expenses, storeRowsNewestFirst(expenses, expenses.expenseDate, storeId), std::move(onData),
                    std::move(onError));
}

Task<> SalesStore::updateExpenseLocal(std::int64_t amount, std::string category,
                                               std::optional<std::string> description, std::string expenseId) {
  if (description && description->empty()) description.reset();
  const LocalExpensesCompanion changes{.category = std::move(category),
                                       .description = std::move(description),
                                       .amount = amount,
                                       .syncStatus = sync::textOf(RowSyncStatus::PendingUpdate)};
  co_await db_.update(changes, AppDatabase::localExpenses.id.equals(expenseId));
}

Task<> SalesStore::deleteExpenseLocal(std::string expenseId) {
  const auto& expenses = AppDatabase::localExpenses;
  co_await db_.deleteWhere(expenses, expenses.id.equals(expenseId));
}

Task<> SalesStore::bulkInsertExpenses(std::vector<LocalExpensesCompanion> expenses) {
  co_await db_.transaction([&]() -> Task<> {
    for (const auto& expense : expenses) co_await db_.insert(expense, InsertMode::InsertOrReplace);
  });
}

Task<std::optional<std::string>> SalesStore::expenseRemoteId(std::string expenseId) {
  const auto& expenses = AppDatabase::localExpenses;
  const auto row = co_await db_.selectSingle(expenses, expenses.id.equals(expenseId));
  co_return row ? row->remoteId : std::nullopt;
}

}  // namespace qiro
