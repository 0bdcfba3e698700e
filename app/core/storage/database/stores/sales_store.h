#pragma once
// Sales, sale items, refunds, the transactions ledger and expenses.
//
// Times: `local_sales`, `local_sale_items` and `local_expenses` hold Unix
// seconds; `sale_refunds_table` holds epoch milliseconds.
//
// As with every database call: build the argument records in a statement of
// their own, then co_await the call (see app_database.h).
#include "core/utils/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/records/sales_records.h"
#include "core/storage/database/records/stock_movement.h"
#include "core/storage/database/sql_value.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

// One group of `salesByPaymentMethod`.
struct PaymentMethodTotal {
  std::string method;
  std::int64_t count = 0;
  std::int64_t total = 0;
  bool operator==(const PaymentMethodTotal&) const = default;
};

// A customer's contact as the customer book holds it.
struct CustomerContact {
  std::optional<std::string> address;
  std::optional<std::string> phone;
  bool operator==(const CustomerContact&) const = default;
};

// Whether a dependent upload can name the sale: its server id once known, and
// whether one is still to come.
struct SaleLink {
  std::optional<std::string> remoteId;
  bool stillComing = false;
  bool operator==(const SaleLink&) const = default;
};

// Everything a checkout writes, committed together by `checkoutSale`.
struct SaleCheckout {
  LocalSalesCompanion sale;                    // carries its id, "pending_create" and its recording time
  std::vector<LocalSaleItemsCompanion> lines;  // inserted in this order
  // Payload of the sale's queue entry ("sync_" + sale id), with "storeId".
  Json queuePayload = Json::object();
  // The entry's creation time; now when absent.
  std::optional<TimePoint> queuedAt;
  // Units sold per stock-tracked product, in cart order: one "sale" movement each.
  ProductQuantities stockQuantities;
};

// The `item_type` of a sale line that sells a service (its product id is
// empty and `store_service_id` names the service).
inline constexpr std::string_view kServiceLine = "service";

// A full refund of one sale.
struct SaleRefund {
  std::int64_t amount = 0;  // the sale's grand total
  std::string id;           // made by the caller
  std::optional<std::string> reason;
  TimePoint refundedAt;
  bool restock = true;
  std::string saleId;
  std::string storeId;
  // The server's id of a refund it already holds (made on another device):
  // recorded as synced. None for a refund made here, recorded as unsent.
  std::optional<std::string> remoteId;
  // The refund this device made of the sale that this one, the server's,
  // replaced (takeServerRefund): void, and its credit note with it.
  std::optional<std::string> voidedRefundId;
};

class SalesStore {
 public:
  template <class T>
  using OnData = typename Watch<T>::OnData;
  using OnError = std::function<void(std::exception_ptr)>;

  explicit SalesStore(AppDatabase& db);

  // ---- sales ----

  // Inserts the sale and then each line, in order, in one transaction (plain
  // inserts: an existing id fails and nothing is kept); returns the sale id.
  // Writes exactly what the companions carry. Inside a caller's transaction
  // it commits or rolls back with it.
  Task<std::string> recordLocalSale(LocalSalesCompanion sale, std::vector<LocalSaleItemsCompanion> lines);

  // A checkout as one unit: the sale and its lines, its queue entry (id
  // "sync_" + sale id, entity "sale", operation "create") and one "sale" stock
  // movement per product commit together, or nothing is kept and the error
  // reaches the caller. Returns the sale id.
  Task<std::string> checkoutSale(SaleCheckout checkout);

  // The store's sales, newest `recorded_at` first.
  Task<std::vector<LocalSale>> getSalesForStore(std::string storeId);
  // The same rows, read on the database's reader thread.
  Task<std::vector<LocalSale>> getSalesForStoreAway(std::string storeId);
  Watch<std::vector<LocalSale>> watchSalesForStore(const std::string& storeId,
                                                   OnData<std::vector<LocalSale>> onData = {}, OnError onError = {});
  // The same rows, shared: a reader that keeps them takes no copy.
  using SharedSales = std::shared_ptr<const std::vector<LocalSale>>;
  Watch<SharedSales> watchSharedSalesForStore(const std::string& storeId, OnData<SharedSales> onData = {},
                                              OnError onError = {}, FirstRead first = FirstRead::now);
  // The same rows narrowed to what de-duplicating the sales recorded at
  // `since` or later needs (sale_deduplication.h): those sales and every
  // other sale sharing its key with one of them, with perhaps a few more
  // older ones. Newest first, as above; rows of one second in the same order.
  Watch<SharedSales> watchSharedSalesForStoreSince(const std::string& storeId, TimePoint since,
                                                   OnData<SharedSales> onData = {}, OnError onError = {},
                                                   FirstRead first = FirstRead::now);
  // The condition on `local_sales` that picks those rows (a rowid set), with
  // its values.
  static db::Expr salesSinceCondition(const std::string& storeId, TimePoint since);
  // Sales rows with their SQLite row ids, position by position. A row
  // written later (an insert, or a replacing insert) has a higher row id
  // than every row there was.
  struct NumberedSales {
    std::vector<LocalSale> rows;
    std::vector<std::int64_t> rowids;
  };
  // The highest row id of the sales table (0 while it has none).
  Task<std::int64_t> lastSaleRowid();
  // The rows watchSharedSalesForStoreSince delivers, with their row ids,
  // read on the reader thread (see AppDatabase::customSelectAway). Newest
  // first, rows of one second by row id.
  Task<NumberedSales> salesForStoreSinceAway(std::string storeId, TimePoint since);
  // The store's rows with a row id above `rowid`, and every row of the store
  // whose key is the key of one of them (as the week's read takes them).
  // Read here: few rows, by the row ids and the keys' indexes. Ordered as
  // above.
  Task<NumberedSales> salesAddedAfter(std::string storeId, std::int64_t rowid);
  // The sale with this id, or nullopt while there is none; re-delivered on
  // every change of `local_sales`.
  Watch<std::optional<LocalSale>> watchSale(const std::string& saleId, OnData<std::optional<LocalSale>> onData = {},
                                            OnError onError = {});
  // The sale's lines in the order they were recorded.
  Task<std::vector<LocalSaleItem>> getSaleItems(std::string saleId);
  // The lines of these sales, each sale's in the order they were recorded
  // (as getSaleItems gives them); the sales come in no set order.
  Task<std::vector<LocalSaleItem>> getItemsOfSales(std::vector<std::string> saleIds);

  // Count and sum of grand totals per stored payment-method text over
  // [start, end) in whole seconds, largest sum first.
  Task<std::vector<PaymentMethodTotal>> salesByPaymentMethod(std::string storeId, TimePoint start,
                                                                    TimePoint end);

  // Sales matching the customer's name, invoices carrying the customer's id,
  // and invoices without customer id matching the name; newest first.
  Task<std::vector<CustomerPurchase>> customerPurchases(std::string storeId, std::string customerId,
                                                               std::string customerName);

  // Address and phone of the store's first customer with that name (case of
  // ASCII letters and surrounding spaces ignored); both null when none.
  Task<CustomerContact> customerContactByName(std::string customerName, std::string storeId);

  // Product id -> IMEI of a unit sold in the sale, else the "imei", "serial"
  // or "serial_number" attribute of the listed products.
  Task<std::map<std::string, std::string>> receiptIdentifiersForSale(std::vector<std::string> productIds,
                                                                            std::string saleId);
  // The same, plus the IMEI of every handset unit sold in the sale under its
  // sale line's id (sale id + "_" + unit id): receipts look a line up by its
  // own id first, so two handsets of one product print their own numbers.
  Task<std::map<std::string, std::string>> receiptIdentifiersByLine(std::vector<std::string> productIds,
                                                                           std::string saleId);

  Task<SaleLink> saleLink(std::string saleId);

  // Gives sale lines that were recorded with cost 0 the cost of their product
  // (products costing at least 1), in one statement.
  Task<> repairSaleItemCostPrices(std::string storeId);

  // ---- refunds and the transactions ledger ----

  // Records the full refund unless the sale already has one (false, nothing
  // written). A refund with a remote id is recorded as synced, and not at
  // all when a refund of that id exists. Announces a change of
  // `sale_refunds_table` at commit.
  Task<bool> insertSaleRefund(SaleRefund refund);

  // A refund as one unit: the refund row, with restock one "refund" movement
  // per product of the sale (quantities summed, service lines left out), and
  // the queue entry "sync_" + refund id commit together. False, with nothing
  // written, when the sale already has a full refund.
  Task<bool> refundSale(SaleRefund refund);

  Task<bool> isSaleRefunded(std::string saleId);

  // The store's fully refunded sale ids; re-delivered whenever a refund is
  // recorded.
  Watch<std::set<std::string>> watchRefundedSaleIds(const std::string& storeId,
                                                    OnData<std::set<std::string>> onData = {}, OnError onError = {});

  // The store's sales that settled an invoice in a currency other than
  // `currency` (the store's): such a sale keeps its invoice's currency, so
  // figures in the store's currency leave it out. Read off the UI thread
  // (see AppDatabase::customSelectAway). The sale counts under its own id
  // and under its server id, whichever the invoice names. The watch follows
  // the invoices and the sales.
  Task<std::set<std::string>> otherCurrencySaleIds(std::string storeId, std::string currency);
  Watch<std::set<std::string>> watchOtherCurrencySaleIds(const std::string& storeId, const std::string& currency,
                                                         OnData<std::set<std::string>> onData = {},
                                                         OnError onError = {});

  Task<> markRefundSynced(std::string refundId, std::string serverId);
  // Notes on the refund row the handset units its restock put back in stock
  // (nothing for none), so that a refund the server voids can sell them
  // again. Joins the caller's transaction.
  Task<> noteRestoredUnits(std::string refundId, std::vector<std::string> unitIds);

  // The id of the sale's full refund while the server has not accepted it
  // ("pending_create"); none otherwise. Its restock waits for it.
  Task<std::optional<std::string>> unsentRefundOf(std::string saleId);

  // The server refused refund `refundId` because the sale already had a full
  // refund (made on another device first): this device takes the server's.
  // In one transaction its own refund row goes, its restock is taken back
  // (ProductStore::revokeStockMovement of each "refund" movement of the
  // sale, with `voidNote`) and `server`, when given, is recorded in its place
  // as synced, naming `refundId` as the refund it voided. The handset units
  // the own refund put back in stock (those it noted, and those whose
  // passport says so) follow the server's refund: when that one did not
  // restock, they are sold again under the sale
  // (HandsetStore::returnRestoredUnitsToSale); when it did, or is not
  // known, they stay in stock. False when there is no such refund.
  // Announces the refunds.
  Task<bool> takeServerRefund(std::string refundId, std::optional<SaleRefund> server, std::string voidNote);

  // The id of this device's own refund of the sale that the server's refund
  // replaced (its credit note is void); none when there is none.
  Task<std::optional<std::string>> voidedRefundOf(std::string saleId);

  // The store's newest 100 sales and swaps, merged newest first: delivered
  // at once and after every notification naming `local_sales` or
  // `swap_transactions`, one read at a time. A failed read is delivered to
  // `onError` and ends the watch.
  Watch<std::vector<LedgerEntry>> watchLedgerForStore(const std::string& storeId,
                                                      OnData<std::vector<LedgerEntry>> onData = {},
                                                      OnError onError = {});
  Task<std::vector<LedgerEntry>> _readLedger(std::string storeId);

  // ---- expenses ----

  // Plain insert (an existing id fails); returns the SQLite row id.
  Task<std::int64_t> insertExpense(LocalExpensesCompanion expense);
  // The store's expenses, newest `expense_date` first.
  Task<std::vector<LocalExpense>> getExpensesForStore(std::string storeId);
  Watch<std::vector<LocalExpense>> watchExpensesForStore(const std::string& storeId,
                                                         OnData<std::vector<LocalExpense>> onData = {},
                                                         OnError onError = {});
  // Writes category, description (NULL for null or empty), amount and
  // "pending_update"; nothing else.
  Task<> updateExpenseLocal(std::int64_t amount, std::string category, std::optional<std::string> description,
                                   std::string expenseId);
  Task<> deleteExpenseLocal(std::string expenseId);
  // Insert-or-replace of every expense, in one transaction.
  Task<> bulkInsertExpenses(std::vector<LocalExpensesCompanion> expenses);
  Task<std::optional<std::string>> expenseRemoteId(std::string expenseId);

 private:
  struct LedgerReader;
  static Task<> drainLedger(std::shared_ptr<LedgerReader> reader);

  AppDatabase& db_;
};

}  // namespace qiro
