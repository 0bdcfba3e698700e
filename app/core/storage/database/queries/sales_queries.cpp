/*
 * Keeps a store's sales, refunds and expenses in the local database and builds the lists shown
 * from them. Checkout and refund each run as one transaction that writes the record, moves stock
 * and queues a sync entry, so none of these can exist without the others. Reads come either once
 * or as watches that deliver again when their tables change. The ledger watch merges sales with
 * swaps by hand: table changes raise a counter in a shared state, and a single drain loop works
 * that counter off one read at a time.
 */
#include "core/storage/database/queries/sales_queries.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/utils/date_time.h"
#include "core/utils/text.h"

namespace qiro {

namespace {

// Named both when a refund is inserted and when the refunded-ids watch lists what it reads; the
// two must match for the watch to notice the insert.
constexpr std::string_view kSaleRefunds = "sale_refunds_table";
constexpr std::string_view kSwapTransactions = "swap_transactions";
// Caps the sales read for the ledger and then the merged list as well.
constexpr std::int64_t kLedgerLimit = 100;

// Shared by insertSaleRefund and isSaleRefunded, so both mean the same by "refunded". A refund row
// whose is_full_refund is not 1 does not count. LIMIT 1 is enough because only the existence of a
// row matters.
constexpr std::string_view kFindFullRefund =
    "SELECT 1 FROM sale_refunds_table WHERE sale_id = ? AND is_full_refund = 1 LIMIT 1";

// The texts of one column over every row, as a set.
std::set<std::string> columnTexts(const std::vector<QueryRow>& rows, std::string_view column) {
  // A null in the column is skipped, and repeated texts collapse into one.
  std::set<std::string> out;
  for (const auto& r : rows) {
    if (auto t = r.readOptionalText(column)) out.insert(std::move(*t));
  }
  return out;
}

// The text that a receipt prints for an attribute value; nullopt for null.
std::optional<std::string> attributeText(const Json& v) {
  // A string is returned bare, because dumping it would add JSON quotes. Other kinds are dumped,
  // so the number 123 becomes the text 123.
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) return v.get<std::string>();
  return json::dump(v);
}

// Product ids with the quantities of their lines summed, in the order of each
// product's first line; lines without a product (services) are left out.
ProductQuantities quantitiesByProduct(const std::vector<LocalSaleItem>& lines) {
  // A vector with a linear search keeps the order of first appearance, which a map would lose.
  // Lines A x 2, B x 1, A x 3 give (A, 5), (B, 1).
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
  // The time column must belong to the same table as the first argument; the template does not
  // check that.
  return SelectSpec{.where = table.storeId.equals(storeId), .orderBy = {time.desc()}};
}

// Builds a "create" entry with status "pending" for either a sale or a refund; the caller still
// has to pass it to enqueueSync.
SyncQueueCompanion queueEntry(std::string id, std::string entityType, std::string localId, const Json& payload,
                              std::optional<TimePoint> createdAt) {
  SyncQueueCompanion entry;
  entry.id = std::move(id);
  entry.entityType = std::move(entityType);
  entry.operation = std::string("create");
  entry.localId = std::move(localId);
  entry.payload = json::dump(payload);
  entry.status = std::string("pending");
  // Without a time the column stays absent in the companion instead of being set to some made-up
  // value.
  if (createdAt) entry.createdAt = *createdAt;
  return entry;
}

}  // namespace

AppDatabase& SalesQueries::db() { return static_cast<AppDatabase&>(*this); }

// ---- sales -------------------------------------------------------------------------

Task<std::string> SalesQueries::recordLocalSale(LocalSalesCompanion sale,
                                                       std::vector<LocalSaleItemsCompanion> lines) {
  // The sale goes in before its lines, and a line that fails takes the sale back out with it. The
  // companion must carry an id, as its value is the result. Under checkoutSale this runs inside
  // that method's transaction.
  std::function<Task<>()> body = [this, &sale, &lines]() -> Task<> {
    co_await db().insert(sale);
    for (const auto& line : lines) co_await db().insert(line);
  };
  co_await db().transaction(std::move(body));
  co_return sale.id.value();
}

// The id is declared outside the lambda so that it survives the transaction. The sale must carry a
// store id as well as its own id, since value() is called on both.
Task<std::string> SalesQueries::checkoutSale(SaleCheckout checkout) {
  std::string saleId;
  std::function<Task<>()> body = [this, &checkout, &saleId]() -> Task<> {
    saleId = co_await recordLocalSale(checkout.sale, checkout.lines);
    // The entry id is derived from the sale id, so sale s1 is always queued as sync_s1 and can be
    // traced back to it.
    const auto entry = queueEntry("sync_" + saleId, "sale", saleId, checkout.queuePayload, checkout.queuedAt);
    co_await db().enqueueSync(entry);
    // The sale id goes along with the stock change. Since this is the last step of the
    // transaction, an exception here also undoes the sale and its queue entry.
    co_await db().decrementProductQuantities(checkout.sale.storeId.value(), checkout.stockQuantities, saleId);
  };
  co_await db().transaction(std::move(body));
  co_return saleId;
}

Task<std::vector<LocalSale>> SalesQueries::getSalesForStore(std::string storeId) {
  const auto& sales = AppDatabase::localSales;
  auto spec = storeRowsNewestFirst(sales, sales.recordedAt, storeId);
  co_return co_await db().select(sales, std::move(spec));
}

WatchedQuery<std::vector<LocalSale>> SalesQueries::watchSalesForStore(const std::string& storeId,
                                                                      OnData<std::vector<LocalSale>> onData,
                                                                      OnError onError) {
  const auto& sales = AppDatabase::localSales;
  return db().watch(sales, storeRowsNewestFirst(sales, sales.recordedAt, storeId), std::move(onData),
                    std::move(onError));
}

// Turns a list watch into a watch of one row. The returned handle keeps the list type, while the
// callback receives an optional that is empty when no sale has this id, for instance after its
// deletion.
WatchedQuery<std::vector<LocalSale>> SalesQueries::watchSale(const std::string& saleId,
                                                             OnData<std::optional<LocalSale>> onData,
                                                             OnError onError) {
  const auto& sales = AppDatabase::localSales;
  SelectSpec spec{.where = sales.id.equals(saleId), .limit = 1};
  auto deliver = [onData = std::move(onData)](const std::vector<LocalSale>& rows) {
    // Calling an empty std::function throws, so a watch without a data callback has to return
    // early.
    if (!onData) return;
    onData(rows.empty() ? std::nullopt : std::optional<LocalSale>(rows.front()));
  };
  return db().watch(sales, std::move(spec), std::move(deliver), std::move(onError));
}

Task<std::vector<LocalSaleItem>> SalesQueries::getSaleItems(std::string saleId) {
  // No ordering clause: rows come in storage (insertion) order.
  const auto& items = AppDatabase::localSaleItems;
  SelectSpec spec{.where = items.saleId.equals(saleId)};
  co_return co_await db().select(items, std::move(spec));
}

Task<std::vector<PaymentMethodTotal>> SalesQueries::salesByPaymentMethod(std::string storeId, TimePoint start,
                                                                                TimePoint end) {
  // The period is half open: a sale at exactly start counts and one at exactly end does not, so
  // adjoining periods never count a sale twice. Both bounds are bound as Unix seconds to compare
  // with recorded_at.
  const SqlArgs args{storeId, static_cast<long long>(db::toUnixSeconds(start)),
                     static_cast<long long>(db::toUnixSeconds(end))};
  const auto rows = co_await db().customSelect(
      "SELECT payment_method, SUM(grand_total) AS total, COUNT(id) AS count FROM local_sales "
      "WHERE store_id = ? AND recorded_at >= ? AND recorded_at < ? "
      "GROUP BY payment_method ORDER BY total DESC",
      args);
  std::vector<PaymentMethodTotal> out;
  out.reserve(rows.size());
  for (const auto& r : rows) {
    // Sales with a null payment method form a group of their own in SQL, and that group is
    // reported as cash.
    out.push_back({.method = r.readOptionalText("payment_method").value_or("cash"),
                   .count = r.readOptionalInt("count").value_or(0),
                   .total = r.readOptionalInt("total").value_or(0)});
  }
  co_return out;
}

// Gathers purchases in three passes: sales by name, invoices by customer id, then invoices that
// carry no customer id by name. Invoice results are tagged exact or byName, so the caller can tell
// a certain match from a likely one.
Task<std::vector<CustomerPurchase>> SalesQueries::customerPurchases(std::string storeId,
                                                                           std::string customerId,
                                                                           std::string customerName) {
  const std::string name = text::trimmed(customerName);
  const std::string id = text::trimmed(customerId);
  std::vector<CustomerPurchase> out;
  // A blank name must skip the search, because it would otherwise match every sale whose stored
  // name is empty.
  if (!name.empty()) {
    const SqlArgs args{storeId, name};
    const auto rows = co_await db().customSelect(
        "SELECT * FROM local_sales WHERE store_id = ? AND TRIM(LOWER(customer_name)) = TRIM(LOWER(?)) "
        "ORDER BY recorded_at DESC",
        args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromSaleRow(r));
  }
  // A blank id is skipped for the same reason: it would pull in the invoices stored with an empty
  // customer_id.
  if (!id.empty()) {
    const SqlArgs args{storeId, id};
    const auto rows = co_await db().customSelect(
        "SELECT * FROM invoices WHERE store_id = ? AND customer_id = ? ORDER BY issued_at DESC", args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromInvoiceRow(r, PurchaseMatch::exact));
  }
  if (!name.empty()) {
    // An invoice with a customer id is found by that id only, never twice.
    const SqlArgs args{storeId, name};
    const auto rows = co_await db().customSelect(
        "SELECT * FROM invoices WHERE store_id = ? AND (customer_id IS NULL OR customer_id = '') "
        "AND TRIM(LOWER(customer_name)) = TRIM(LOWER(?)) ORDER BY issued_at DESC",
        args);
    for (const auto& r : rows) out.push_back(CustomerPurchase::fromInvoiceRow(r, PurchaseMatch::byName));
  }
  // Each pass is sorted only within itself, so the joined list needs sorting again, newest first.
  // The sort is stable: on equal dates sales stay ahead of invoices, and exact matches ahead of
  // matches by name.
  std::stable_sort(out.begin(), out.end(),
                   [](const CustomerPurchase& a, const CustomerPurchase& b) { return b.date.isBefore(a.date); });
  co_return out;
}

Task<CustomerContact> SalesQueries::customerContactByName(std::string customerName, std::string storeId) {
  const SqlArgs args{storeId, customerName};
  const auto rows = co_await db().customSelect(
      "SELECT address, phone FROM customers_table WHERE store_id = ? AND LOWER(TRIM(name)) = LOWER(TRIM(?)) LIMIT 1",
      args);
  // No match gives an empty contact, not an error. When several customers share the name, LIMIT 1
  // takes one of them with no order set.
  if (rows.empty()) co_return CustomerContact{};
  co_return CustomerContact{.address = rows.front().readOptionalText("address"),
                            .phone = rows.front().readOptionalText("phone")};
}

Task<std::map<std::string, std::string>> SalesQueries::receiptIdentifiersForSale(
    std::vector<std::string> productIds, std::string saleId) {
  std::map<std::string, std::string> out;
  // Handset units sold in this sale: the last one read per product wins.
  const auto units = co_await db().loadUnitsBySaleId(saleId);
  // A unit with no product id or a blank imei adds nothing, which leaves its product open to the
  // attribute lookup below.
  for (const auto& unit : units) {
    const auto productId = unit.readOptionalText("product_id");
    const auto imei = text::trimmed(unit.readOptionalText("imei").value_or(""));
    if (productId && !imei.empty()) out[*productId] = imei;
  }
  // Otherwise the identifier kept in the product's attributes.
  for (const auto& productId : productIds) {
    // Units of this sale take precedence over attributes. The check also spares a second lookup
    // when a product id is repeated in the list and was already resolved.
    if (out.contains(productId)) continue;
    // Stored values that are not JSON fail the call.
    const auto record = co_await db().loadProductAttributes(productId);
    if (!record || !record->attributes.is_object()) continue;
    // The keys are tried in order of preference, and null or blank values fall through to the
    // next. With imei " " and serial "S7" the result is S7. A product with none of them gets no
    // entry in the map.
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

// Tells whether a sale has its remote id and, if not, whether one can still be expected.
Task<SaleLink> SalesQueries::saleLink(std::string saleId) {
  const auto& sales = AppDatabase::localSales;
  const auto sale = co_await db().selectSingle(sales, sales.id.equals(saleId));
  if (!sale) co_return SaleLink{};
  auto remote = text::trimmed(sale->remoteId.value_or(""));
  // A remote id that is only spaces counts as missing and falls through to the status check.
  if (!remote.empty()) co_return SaleLink{.remoteId = std::move(remote), .stillComing = true};
  // Only these two statuses end the wait; with any other status and no remote id, stillComing
  // stays true.
  const bool givenUp = sale->syncStatus == "sync_failed" || sale->syncStatus == "abandoned";
  co_return SaleLink{.remoteId = std::nullopt, .stillComing = !givenUp};
}

// Fills in the cost on sale lines that hold 0, using the cost the product has now. All products of
// the store are considered, active or not.
Task<> SalesQueries::repairSaleItemCostPrices(std::string storeId) {
  const auto& products = AppDatabase::localProducts;
  SelectSpec spec{.where = products.storeId.equals(storeId)};
  const auto rows = co_await db().select(products, std::move(spec));
  if (rows.empty()) co_return;
  std::function<Task<>()> body = [this, &rows]() -> Task<> {
    const auto& items = AppDatabase::localSaleItems;
    for (const auto& product : rows) {
      // A product with no positive cost of its own has nothing useful to give its lines.
      if (product.costPrice < 1) continue;
      const LocalSaleItemsCompanion cost{.costPrice = product.costPrice};
      // Restricting the update to lines at 0 protects costs already recorded, and a second run
      // leaves the lines filled by the first alone.
      auto where = items.productId.equals(product.id) && items.costPrice.equals(0);
      co_await db().update(cost, std::move(where));
    }
  };
  co_await db().transaction(std::move(body));
}

// ---- refunds -----------------------------------------------------------------------

Task<bool> SalesQueries::insertSaleRefund(SaleRefund refund) {
  // The raw insert below binds this number as it is, so refunded_at is held in milliseconds,
  // unlike the seconds used for recorded_at in the payment totals.
  const auto refundedAtMillis =
      std::chrono::floor<std::chrono::milliseconds>(refund.refundedAt).time_since_epoch().count();
  bool recorded = false;
  std::function<Task<>()> body = [this, &refund, &recorded, refundedAtMillis]() -> Task<> {
    const SqlArgs find{refund.saleId};
    // The look-up and the insert share one transaction, so the answer still holds when the row is
    // written and a sale gets at most one full refund through here.
    const auto existing = co_await db().customSelect(std::string(kFindFullRefund), find);
    // Leaves only the lambda: the transaction ends normally and the caller gets false, which means
    // "already refunded" and not a failure.
    if (!existing.empty()) co_return;
    const SqlArgs row{refund.id,     refund.saleId,  refund.storeId, static_cast<long long>(refund.amount),
                      refund.reason, refund.restock, static_cast<long long>(refundedAtMillis)};
    // Announced, so that the refunded-ids watch shows the refund at once.
    TableSet tables{std::string(kSaleRefunds)};
    co_await db().customInsert(
        "INSERT INTO sale_refunds_table (id, sale_id, store_id, refunded_by_employee_id, amount, reason, "
        "is_full_refund, restock, sync_status, refunded_at) VALUES (?, ?, ?, NULL, ?, ?, 1, ?, 'pending_create', ?)",
        row, std::move(tables));
    recorded = true;
  };
  co_await db().transaction(std::move(body));
  co_return recorded;
}

// Refunds a sale in full: the refund row, the optional return of stock and the sync entry succeed
// or fail together. Returns false when the sale had already been refunded.
Task<bool> SalesQueries::refundSale(SaleRefund refund) {
  bool recorded = false;
  std::function<Task<>()> body = [this, &refund, &recorded]() -> Task<> {
    recorded = co_await insertSaleRefund(refund);
    // Stopping here keeps a repeated call from returning the stock twice or queueing a second
    // entry.
    if (!recorded) co_return;
    if (refund.restock) {
      const auto lines = co_await getSaleItems(refund.saleId);
      // Quantities are summed first because the movement id below is made from sale and product
      // alone, so two lines of one product would share an id. Lines A x 2 and A x 3 of sale s1
      // give one movement, refund_s1_A, with delta 5.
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
        co_await db().recordStockMovement(std::move(movement));
      }
    }
    Json payload = Json::object();
    payload["saleId"] = refund.saleId;
    // A missing reason is written as an explicit null, so the key is present in every payload.
    payload["reason"] = refund.reason ? Json(*refund.reason) : Json(nullptr);
    payload["restock"] = refund.restock;
    payload["refundedAt"] = DateTime::fromTimePoint(refund.refundedAt).toIso8601();
    const auto entry = queueEntry("sync_" + refund.id, "refund", refund.id, payload, refund.refundedAt);
    co_await db().enqueueSync(entry);
  };
  co_await db().transaction(std::move(body));
  co_return recorded;
}

Task<bool> SalesQueries::isSaleRefunded(std::string saleId) {
  const SqlArgs args{saleId};
  const auto rows = co_await db().customSelect(std::string(kFindFullRefund), args);
  co_return !rows.empty();
}

WatchedQuery<std::vector<QueryRow>> SalesQueries::watchRefundedSaleIds(const std::string& storeId,
                                                                       OnData<std::set<std::string>> onData,
                                                                       OnError onError) {
  SqlArgs args{storeId};
  // Names the table whose changes make this raw query run again; insertSaleRefund announces the
  // same name.
  TableSet reads{std::string(kSaleRefunds)};
  auto deliver = [onData = std::move(onData)](const std::vector<QueryRow>& rows) {
    if (onData) onData(columnTexts(rows, "sale_id"));
  };
  return db().watchCustomSelect("SELECT sale_id FROM sale_refunds_table WHERE store_id = ? AND is_full_refund = 1",
                                std::move(args), std::move(reads), std::move(deliver), std::move(onError));
}

// Touches neither sale_id nor is_full_refund, so the set given by watchRefundedSaleIds is the same
// before and after.
Task<> SalesQueries::markRefundSynced(std::string refundId, std::string serverId) {
  const SqlArgs args{serverId, refundId};
  co_await db().customStatement("UPDATE sale_refunds_table SET sync_status = 'synced', remote_id = ? WHERE id = ?",
                                args);
}

// ---- the transactions ledger ---------------------------------------------------------

struct LedgerWatch::State {
  std::string storeId;
  SalesQueries::OnData<std::vector<LedgerEntry>> onData;
  SalesQueries::OnError onError;
  Subscription subscription;
  // A counter, not a flag: changes that arrive during a read are each kept and served later by the
  // running drain.
  int due = 0;           // reads asked for and not yet started
  bool reading = false;  // a read is running; later requests wait for it
  // Set once and never cleared. It also holds back the result of a read that was already under way
  // when the watch ended.
  bool ended = false;

  void end() {
    ended = true;
    subscription.cancel();
  }
};

// The watch held so far is stopped before its state is replaced; merely dropping the pointer would
// let a drain that still shares the state go on delivering. The self check keeps an assignment to
// itself from ending the watch.
LedgerWatch& LedgerWatch::operator=(LedgerWatch&& other) noexcept {
  if (this != &other) {
    stop();
    state_ = std::move(other.state_);
  }
  return *this;
}

// The state is kept after stopping, so active() can look at its flag. A handle that was moved from
// has no state, and both methods allow for that.
void LedgerWatch::stop() {
  if (state_) state_->end();
}

bool LedgerWatch::active() const { return state_ && !state_->ended; }

// Reading the newest 100 of each kind is enough for the newest 100 overall, since an entry that is
// not among the first 100 of its own kind cannot be among the first 100 of both. With 100 sales
// and 30 swaps, 130 entries are sorted and 30 dropped.
Task<std::vector<LedgerEntry>> SalesQueries::_readLedger(std::string storeId) {
  const auto& sales = AppDatabase::localSales;
  auto spec = storeRowsNewestFirst(sales, sales.recordedAt, storeId);
  spec.limit = kLedgerLimit;
  const auto saleRows = co_await db().select(sales, std::move(spec));
  const auto swapRows = co_await db().loadSwaps(storeId);  // the newest 100

  std::vector<LedgerEntry> entries;
  entries.reserve(saleRows.size() + swapRows.size());
  for (const auto& sale : saleRows) entries.emplace_back(SaleEntry{sale});
  for (const auto& row : swapRows) entries.emplace_back(SwapEntry{SwapRecord::fromRow(row)});
  // On equal dates the stable sort leaves sales before swaps, as they were appended.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const LedgerEntry& a, const LedgerEntry& b) { return b.date().isBefore(a.date()); });
  if (entries.size() > static_cast<std::size_t>(kLedgerLimit)) entries.resize(kLedgerLimit);
  co_return entries;
}

// The state is taken by value as a shared pointer, so it lives until this coroutine ends even if
// the handle is dropped. Its counter and flags have no lock; change callbacks and drains must
// therefore run on the same thread.
Task<> SalesQueries::drainLedger(SalesQueries* self, std::shared_ptr<LedgerWatch::State> state) {
  if (state->reading) co_return;  // the running drain picks the request up
  state->reading = true;
  // Serves one request per turn, so reads never overlap and lists arrive in the order they were
  // read. Three changes during one read leave due at 3 and cause three more reads.
  while (state->due > 0 && !state->ended) {
    --state->due;
    std::vector<LedgerEntry> entries;
    try {
      entries = co_await self->_readLedger(state->storeId);
    } catch (...) {
      // A failed read ends the whole watch, not just this delivery. Ending it first means that
      // active() is already false when the error callback runs.
      state->end();
      if (state->onError) {
        state->onError(std::current_exception());
      } else {
        WatchedQuery<std::vector<LedgerEntry>>::logFailure(std::current_exception());
      }
      break;
    }
    // Checked again because the watch may have been stopped while the read was suspended.
    if (state->onData && !state->ended) state->onData(entries);
  }
  // Also reached after a failure, since the catch block breaks out of the loop and does not
  // return.
  state->reading = false;
}

// Subscribes before it starts the first read, so a change that lands during that read is counted
// and followed by another one.
LedgerWatch SalesQueries::watchLedgerForStore(const std::string& storeId, OnData<std::vector<LedgerEntry>> onData,
                                              OnError onError) {
  auto state = std::make_shared<LedgerWatch::State>();
  state->storeId = storeId;
  state->onData = std::move(onData);
  state->onError = std::move(onError);
  TableUpdateQuery query{.tables = {std::string(AppDatabase::localSales.kName), std::string(kSwapTransactions)}};
  state->subscription =
      db().tableUpdates(std::move(query), [this, weak = std::weak_ptr(state)](const std::vector<TableUpdate>&) {
        auto s = weak.lock();
        if (!s || s->ended) return;
        // Counted before the drain starts: if one is already reading, the new drain returns at
        // once and the running one finds the request.
        ++s->due;
        detach(drainLedger(this, s));
      });
  state->due = 1;  // the first read, delivered at once
  detach(drainLedger(this, state));
  return LedgerWatch(std::move(state));
}

// ---- expenses ------------------------------------------------------------------------

Task<std::int64_t> SalesQueries::insertExpense(LocalExpensesCompanion expense) {
  co_return co_await db().insert(expense);
}

Task<std::vector<LocalExpense>> SalesQueries::getExpensesForStore(std::string storeId) {
  const auto& expenses = AppDatabase::localExpenses;
  auto spec = storeRowsNewestFirst(expenses, expenses.expenseDate, storeId);
  co_return co_await db().select(expenses, std::move(spec));
}

WatchedQuery<std::vector<LocalExpense>> SalesQueries::watchExpensesForStore(const std::string& storeId,
                                                                            OnData<std::vector<LocalExpense>> onData,
                                                                            OnError onError) {
  const auto& expenses = AppDatabase::localExpenses;
  return db().watch(expenses, storeRowsNewestFirst(expenses, expenses.expenseDate, storeId), std::move(onData),
                    std::move(onError));
}

Task<> SalesQueries::updateExpenseLocal(std::int64_t amount, std::string category,
                                               std::optional<std::string> description, std::string expenseId) {
  // Empty text is treated the same as no description at all.
  if (description && description->empty()) description.reset();
  // The new values and the pending_update mark go out in one statement, so an edited expense is
  // never left looking unchanged to the sync.
  const LocalExpensesCompanion changes{.category = std::move(category),
                                       .description = std::move(description),
                                       .amount = amount,
                                       .syncStatus = std::string("pending_update")};
  co_await db().update(changes, AppDatabase::localExpenses.id.equals(expenseId));
}

// Removes the row outright and queues nothing. A caller that needs the remote id must read it with
// expenseRemoteId beforehand.
Task<> SalesQueries::deleteExpenseLocal(std::string expenseId) {
  const auto& expenses = AppDatabase::localExpenses;
  co_await db().deleteWhere(expenses, expenses.id.equals(expenseId));
}

// Replaces rows whose id exists already, where insertExpense does a plain insert. One failure
// undoes the whole batch; of two entries with the same id the later one stays.
Task<> SalesQueries::bulkInsertExpenses(std::vector<LocalExpensesCompanion> expenses) {
  std::function<Task<>()> body = [this, &expenses]() -> Task<> {
    for (const auto& expense : expenses) co_await db().insert(expense, InsertMode::InsertOrReplace);
  };
  co_await db().transaction(std::move(body));
}

// An empty result can mean either that the expense does not exist or that it has no remote id yet.
Task<std::optional<std::string>> SalesQueries::expenseRemoteId(std::string expenseId) {
  const auto& expenses = AppDatabase::localExpenses;
  const auto row = co_await db().selectSingle(expenses, expenses.id.equals(expenseId));
  co_return row ? row->remoteId : std::nullopt;
}

}  // namespace qiro
