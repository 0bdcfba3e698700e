/*
 * Issues, settles and cancels invoices in the local database and serves the reads around them.
 * Each of these three writes runs in one transaction that also puts an entry in the sync queue, so
 * a stored change and its delivery to the server go together. After the transaction, changed()
 * asks for a sync and wakes the listeners on a later turn of the event loop. The lists from
 * watchAll() are such listeners: each notice makes drainList() read the store's invoices again
 * through all(). Settling also books a sale and marks handsets as sold, while the invoice must
 * still be unpaid.
 */
#include "features/invoices/data/invoice_repository.h"

#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/models/payment_method.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/money_bound.h"
#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro::invoices {

namespace invoice_book_detail {

namespace table = db::table;

TableSet invoiceTables() { return TableSet{std::string(table::kInvoices), std::string(table::kInvoiceItems)}; }

// The 15 placeholders are filled by position from invoiceArgs in issue(), so a new column must be
// added in the same place in both. Customer id and issuer are stored as NULL and the tax as 0.
const std::string kInsertInvoice =
    "INSERT INTO " + std::string(table::kInvoices) +
    " (id, store_id, number, customer_id, customer_name, customer_phone, customer_address, subtotal, "
    "discount_amount, tax_amount, grand_total, payment_method, status, notes, due_date, issued_by, currency, "
    "sync_status, issued_at, updated_at) VALUES (?, ?, ?, NULL, ?, ?, ?, ?, ?, 0, ?, ?, 'unpaid', ?, ?, NULL, ?, "
    "'pending_create', ?, ?)";
const std::string kInsertLine = "INSERT INTO " + std::string(table::kInvoiceItems) +
                                " (id, invoice_id, product_id, item_name, quantity, unit_price, total_price, "
                                "unit_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// Only an unpaid invoice changes; the sync status stays "pending_create"
// while the server has not seen the invoice.
const std::string kSettleInvoice =
    "UPDATE " + std::string(table::kInvoices) +
    " SET status = 'paid', sale_id = ?, settled_at = ?, updated_at = ?, sync_status = CASE sync_status WHEN "
    "'pending_create' THEN 'pending_create' ELSE 'pending_update' END WHERE id = ? AND status = 'unpaid'";
// A paid or already cancelled invoice matches no row, and cancel() reads that from the number of
// changed rows.
const std::string kCancelInvoice =
    "UPDATE " + std::string(table::kInvoices) +
    " SET status = 'cancelled', cancelled_at = ?, updated_at = ?, sync_status = CASE sync_status WHEN "
    "'pending_create' THEN 'pending_create' ELSE 'pending_update' END WHERE id = ? AND status = 'unpaid'";

std::string uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Local ISO-8601 without a zone, as the payloads carry times.
std::string localIso(const DateTime& at) {
  std::string iso = at.toLocal().toIso8601();
  return iso;
}

// Only an absent value becomes null; an empty text stays "". present() below is stricter and
// counts an empty text as absent.
Json nullable(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

SyncQueueCompanion invoiceEntry(sync::Operation operation, const std::string& invoiceId, const Json& payload,
                                TimePoint at) {
  // The entry's id is built from the operation and the invoice, not drawn at random, so issuing
  // and settling one invoice are told apart by the operation.
  SyncQueueCompanion entry;
  entry.id = sync::invoiceQueueId(operation, invoiceId);
  entry.entityType = sync::textOf(sync::EntityType::Invoice);
  entry.operation = sync::textOf(operation);
  entry.localId = invoiceId;
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.createdAt = at;
  return entry;
}

bool present(const std::optional<std::string>& v) { return v && !v->empty(); }

}  // namespace invoice_book_detail

namespace ibd = invoice_book_detail;

// The book's listeners, shared with the queued deliveries so that a
// delivery after the book went away finds nobody.
struct InvoiceRepository::Listeners {
  std::map<int, std::function<void()>> byId;
  // Numbers are handed out once and not reused, so a registration that ends late cannot remove
  // another listener.
  int next = 0;
};

// The state of one watched list, shared by its callbacks and the running read. The watch is held
// weakly because its own callbacks hold this reader; a strong pointer would close a cycle and
// neither would be freed. `book` is a plain pointer and may be used only while `alive` has not
// expired.
struct InvoiceRepository::ListReader {
  InvoiceRepository* book;
  std::string storeId;
  std::weak_ptr<Watch<std::vector<Invoice>>::State> watch;
  std::weak_ptr<Listeners> alive;
  // Reads asked for and not yet begun; `reading` below keeps a second loop from starting beside
  // the first.
  int due = 0;
  bool reading = false;
};

InvoiceRepository::InvoiceRepository(AppDatabase& db, ProductUnitRepository& units,
                                     std::function<void()> requestSync, std::function<std::string()> newId)
    : db_(db),
      units_(units),
      requestSync_(std::move(requestSync)),
      newId_(std::move(newId)),
      listeners_(std::make_shared<Listeners>()) {}

InvoiceRepository::~InvoiceRepository() = default;

std::string InvoiceRepository::makeId() const { return newId_ ? newId_() : ibd::uuid(); }

// The returned subscription holds the listeners weakly, so ending it after the book is gone does
// nothing.
Subscription InvoiceRepository::onChanged(std::function<void()> listener) {
  const int id = listeners_->next++;
  listeners_->byId.emplace(id, std::move(listener));
  std::weak_ptr<Listeners> weak = listeners_;
  return Subscription([weak, id] {
    if (auto l = weak.lock()) l->byId.erase(id);
  });
}

void InvoiceRepository::changed() {
  std::weak_ptr<Listeners> weak = listeners_;
  // Listeners run from the event loop and not inside the write that caused the change, whereas
  // requestSync_ is called directly, and so before them.
  QTimer::singleShot(0, [weak] {
    auto l = weak.lock();
    if (!l) return;
    // The ids are copied first because a listener may add or erase entries, which could invalidate
    // an iterator over the map.
    std::vector<int> ids;
    for (const auto& [id, _] : l->byId) ids.push_back(id);
    for (int id : ids) {
      // A listener may end its own or another's registration.
      const auto it = l->byId.find(id);
      if (it == l->byId.end()) continue;
      // The function is copied out of the map, since a listener that ends its own registration
      // would otherwise destroy the function while it runs.
      auto call = it->second;
      call();
    }
  });
  if (requestSync_) requestSync_();
}

// Reads the invoices without their lines; byId() is the one that loads them. The store id is taken
// by value, as in the other coroutines here, so that it outlives a suspension.
Task<std::vector<Invoice>> InvoiceRepository::all(std::string storeId) {
  const auto rows = co_await db_.invoices().loadInvoices(storeId);
  std::vector<Invoice> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(Invoice::fromRow(row));
  co_return out;
}

// Works off the requested reads one after another, so lists are delivered in the order they were
// read. A call made while a read is running returns at once and leaves its request in `due`. If
// three changes arrive during a read, `due` stands at 3 and three more reads follow, the last of
// which starts after the last change.
Task<> InvoiceRepository::drainList(std::shared_ptr<ListReader> reader) {
  if (reader->reading) co_return;
  reader->reading = true;
  while (reader->due > 0) {
    // Checked again before each read, because the book may have gone during the previous one and
    // the call below goes through the plain pointer.
    if (reader->alive.expired()) break;
    auto watch = reader->watch.lock();
    if (!watch || watch->ended) break;
    --reader->due;
    // The strong pointer is let go during the read, so that the watch can end meanwhile; it is
    // locked and tested again afterwards, and a result for an ended watch is dropped.
    watch.reset();
    std::vector<Invoice> list;
    std::exception_ptr failure;
    try {
      list = co_await reader->book->all(reader->storeId);
    } catch (...) {
      failure = std::current_exception();
    }
    watch = reader->watch.lock();
    if (!watch || watch->ended) break;
    if (failure) {
      // A failed read is reported; the next change reads again.
      watch->fail(failure);
      continue;
    }
    watch->deliver(std::move(list));
  }
  reader->reading = false;
}

Watch<std::vector<Invoice>> InvoiceRepository::watchAll(const std::string& storeId) {
  using State = Watch<std::vector<Invoice>>::State;
  auto state = std::make_shared<State>();
  auto reader = std::make_shared<ListReader>(
      ListReader{.book = this, .storeId = storeId, .watch = state, .alive = listeners_});
  // The request is counted before the loop is started. In the other order a new loop would find
  // nothing due and stop, and the request would wait for the next one.
  state->refresh = [reader] {
    ++reader->due;
    detach(drainList(reader));
  };
  state->registration = onChanged([reader] {
    ++reader->due;
    detach(drainList(reader));
  });
  // The first list is read at once, without waiting for a change.
  reader->due = 1;
  detach(drainList(reader));
  return Watch<std::vector<Invoice>>(std::move(state));
}

// Gives nullopt for an unknown invoice; otherwise the invoice together with its lines.
Task<std::optional<Invoice>> InvoiceRepository::byId(std::string invoiceId) {
  const auto row = co_await db_.invoices().getInvoice(invoiceId);
  if (!row) co_return std::nullopt;
  const auto itemRows = co_await db_.invoices().getInvoiceItems(invoiceId);
  std::vector<InvoiceLine> lines;
  lines.reserve(itemRows.size());
  for (const auto& r : itemRows) lines.push_back(InvoiceLine::fromRow(r));
  co_return Invoice::fromRow(*row, std::move(lines));
}

// Checks the lines and amounts and throws before anything is written, then stores the invoice, its
// lines and the queue entry in one transaction. The returned invoice is read back from the
// database, so it carries the number given there.
Task<Invoice> InvoiceRepository::issue(IssueRequest request) {
  if (request.lines.empty()) throw std::invalid_argument("an invoice with no lines is not an invoice");
  for (const auto& line : request.lines) {
    if (line.quantity < 1) throw std::invalid_argument("an invoice line needs a quantity of at least 1");
    if (line.unitPrice < 0) throw std::invalid_argument("an invoice line cannot have a negative price");
  }
  const DateTime issuedAt = DateTime::now();
  const std::int64_t at = issuedAt.millisSinceEpoch();
  const std::string id = makeId();
  // Every line, the subtotal and the discount stay within the money bound.
  money::Sum lineSum;
  // Each product of price and quantity is checked before it is added, and the sum is checked again
  // below: 2 at 1500 and 1 at 500 give 3000 and 500, then a subtotal of 3500.
  for (const auto& line : request.lines) {
    lineSum += money::require(money::times(line.unitPrice, line.quantity), "totalPrice");
  }
  const std::int64_t subtotal = money::require(lineSum.value(), "subtotal");
  if (!money::inBounds(request.discountAmount)) throw money::AmountOutOfBounds("discountAmount");
  // A discount above the subtotal brings the total to 0 and not below: 3500 less 4000 is -500,
  // stored as 0. The row keeps the 4000 as asked, while settle() books subtotal less total, here
  // 3500, as the sale's discount.
  const std::int64_t grandTotal = std::clamp<std::int64_t>(subtotal - request.discountAmount, 0, kGrandTotalCeiling);
  const std::optional<std::int64_t> due =
      request.dueDate ? std::optional<std::int64_t>(request.dueDate->millisSinceEpoch()) : std::nullopt;
  const std::string method(methodId(request.paymentMethod));

  // The closure refers to this coroutine's locals, which stay alive because the transaction is
  // awaited here. The next number is read inside it, together with the insert that uses it up.
  co_await db_.transaction([&]() -> Task<bool> {
    const std::string number = co_await db_.invoices().nextInvoiceNumber(request.storeId, issuedAt);
    const SqlArgs invoiceArgs{id,
                              request.storeId,
                              number,
                              SqlValue(request.customerName),
                              SqlValue(request.customerPhone),
                              SqlValue(request.customerAddress),
                              subtotal,
                              request.discountAmount,
                              grandTotal,
                              method,
                              SqlValue(request.notes),
                              SqlValue(due),
                              request.currency,
                              at,
                              at};
    co_await db_.customInsert(ibd::kInsertInvoice, invoiceArgs, ibd::invoiceTables());
    Json items = Json::array();
    for (const auto& line : request.lines) {
      // The stored line id is prefixed with the invoice's, while the payload carries the bare one:
      // line "l1" of invoice "a1" is stored as "a1_l1" and sent as "l1".
      const SqlArgs lineArgs{id + "_" + line.id,     id,        SqlValue(line.productId), line.itemName,
                             line.quantity,          line.unitPrice, line.total(),         SqlValue(line.unitId)};
      co_await db_.customInsert(ibd::kInsertLine, lineArgs, ibd::invoiceTables());
      Json item = Json::object();
      item["id"] = line.id;
      item["productId"] = ibd::nullable(line.productId);
      item["unitId"] = ibd::nullable(line.unitId);
      item["itemName"] = line.itemName;
      item["quantity"] = line.quantity;
      item["unitPrice"] = line.unitPrice;
      item["totalPrice"] = line.total();
      items.push_back(std::move(item));
    }
    Json payload = Json::object();
    payload["storeId"] = request.storeId;
    payload["number"] = number;
    payload["customerId"] = nullptr;
    payload["customerName"] = ibd::nullable(request.customerName);
    payload["customerPhone"] = ibd::nullable(request.customerPhone);
    payload["customerAddress"] = ibd::nullable(request.customerAddress);
    payload["subtotal"] = subtotal;
    payload["discountAmount"] = request.discountAmount;
    payload["taxAmount"] = 0;
    payload["grandTotal"] = grandTotal;
    payload["paymentMethod"] = method;
    payload["currency"] = request.currency;
    payload["notes"] = ibd::nullable(request.notes);
    // The row keeps times as milliseconds since the epoch; the payload carries the same instants
    // as local text.
    payload["dueDate"] = request.dueDate ? Json(ibd::localIso(*request.dueDate)) : Json(nullptr);
    payload["issuedAt"] = ibd::localIso(issuedAt);
    payload["items"] = std::move(items);
    const auto entry = ibd::invoiceEntry(sync::Operation::Create, id, payload, issuedAt.toTimePoint());
    co_await db_.sync().enqueueSync(entry);
    co_return true;
  });
  // Called only after the transaction, so that a listener reading again finds the new invoice.
  changed();
  auto stored = co_await byId(id);
  if (!stored) throw std::runtime_error("the issued invoice was not found");
  co_return std::move(*stored);
}

// Turns an unpaid invoice into a sale and returns the sale's id, or nullopt when the invoice is
// unknown or no longer unpaid. Within one transaction it books the sale, marks the handsets sold,
// sets the invoice to paid and queues the settlement.
Task<std::optional<std::string>> InvoiceRepository::settle(std::string invoiceId,
                                                           std::optional<std::string> salespersonId,
                                                           std::string storeName) {
  const DateTime settledAt = DateTime::now();
  const std::int64_t at = settledAt.millisSinceEpoch();
  const std::string saleId = makeId();
  ProductUnitRepository& units = units_;
  AppDatabase& db = db_;

  const bool booked = co_await db.transaction([&]() -> Task<bool> {
    // The status as it is now, inside the transaction.
    const auto current = co_await byId(invoiceId);
    // Settling the same invoice a second time ends here, before anything is written, so no second
    // sale is booked.
    if (!current || current->status != InvoiceStatus::unpaid) co_return false;
    const Invoice& invoice = *current;

    SaleCheckout write;
    LocalSalesCompanion& sale = write.sale;
    sale.id = saleId;
    sale.storeId = invoice.storeId;
    sale.salespersonId = salespersonId;
    sale.subtotal = invoice.subtotal;
    // What the sale really gave, as at the till: never more than the subtotal.
    sale.discountAmount = invoice.subtotal - invoice.grandTotal;
    sale.grandTotal = invoice.grandTotal;
    sale.customerName = invoice.customerName;
    // The sale speaks the point of sale's vocabulary of methods ("momo_mtn",
    // not the invoice's "mtn_momo").
    const std::string saleMethod(paymentMethodId(recordedPaymentMethodFromId(methodId(invoice.paymentMethod))));
    sale.paymentMethod = saleMethod;
    // The invoice's number goes into the sale's note, which is how the sale points back to its
    // invoice.
    sale.paymentNote = invoice.number;
    sale.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
    sale.recordedAt = settledAt.toTimePoint();

    // Product costs found so far, so that several lines of one product read it once. A product
    // that is not found is remembered with a cost of 0.
    std::map<std::string, std::int64_t> productCosts;
    for (const InvoiceLine& line : invoice.lines) {
      const bool hasProduct = ibd::present(line.productId);
      std::int64_t cost = 0;
      if (hasProduct) {
        auto found = productCosts.find(*line.productId);
        if (found == productCosts.end()) {
          const auto product = co_await db.products().getProduct(*line.productId);
          found = productCosts.emplace(*line.productId, product ? product->costPrice : 0).first;
        }
        cost = found->second;
        if (ibd::present(line.unitId)) {
          const auto unit = co_await units.byId(*line.unitId);
          // The handset's own cost replaces the product's only from 1 up: with a product cost of
          // 400, a unit cost of 450 gives 450 and a unit cost of 0 leaves 400.
          if (unit && unit->costPrice >= 1) cost = unit->costPrice;
        }
      }
      LocalSaleItemsCompanion item;
      item.id = saleId + "_" + line.id;
      item.saleId = saleId;
      item.productId = hasProduct ? *line.productId : std::string();
      item.productName = line.itemName;
      item.quantity = line.quantity;
      item.unitPrice = line.unitPrice;
      item.totalPrice = line.total();
      item.costPrice = cost;
      item.itemType = std::string(hasProduct ? "product" : "custom");
      write.lines.push_back(std::move(item));
      if (hasProduct) {
        // Lines of the same product are added up into one stock entry: quantities of 2 and 3
        // become a single 5. Lines without a product do not touch the stock.
        auto& quantities = write.stockQuantities;
        auto it = std::find_if(quantities.begin(), quantities.end(),
                               [&](const auto& e) { return e.first == *line.productId; });
        if (it == quantities.end()) {
          quantities.emplace_back(*line.productId, line.quantity);
        } else {
          it->second += line.quantity;
        }
      }
    }
    Json payload = Json::object();
    payload["storeId"] = invoice.storeId;
    payload["salespersonId"] = ibd::nullable(salespersonId);
    payload["discountAmount"] = invoice.subtotal - invoice.grandTotal;
    payload["customerName"] = ibd::nullable(invoice.customerName);
    payload["paymentMethod"] = saleMethod;
    payload["paymentNote"] = invoice.number;
    write.queuePayload = std::move(payload);
    write.queuedAt = settledAt.toTimePoint();
    co_await db.sales().checkoutSale(write);

    // The handsets the invoice names, once each.
    std::set<std::string> soldUnits;
    for (const InvoiceLine& line : invoice.lines) {
      // The set filled here also keeps these handsets from being picked again for the plain lines
      // further down.
      if (!ibd::present(line.unitId) || !soldUnits.insert(*line.unitId).second) continue;
      UnitSale sold{.unitId = *line.unitId,
                    .saleId = saleId,
                    .storeId = invoice.storeId,
                    .storeName = storeName,
                    .customerName = invoice.customerName};
      co_await units.markSold(std::move(sold));
    }
    // Plain lines of a product with handsets: its first in-stock units that
    // no other unpaid invoice holds.
    std::vector<std::pair<std::string, std::int64_t>> plain;
    // Quantities are summed per product first, so the stock of handsets is read once for each
    // product.
    for (const InvoiceLine& line : invoice.lines) {
      if (!ibd::present(line.productId) || ibd::present(line.unitId)) continue;
      auto it = std::find_if(plain.begin(), plain.end(), [&](const auto& e) { return e.first == *line.productId; });
      if (it == plain.end()) {
        plain.emplace_back(*line.productId, line.quantity);
      } else {
        it->second += line.quantity;
      }
    }
    if (!plain.empty()) {
      const auto held = co_await db.invoices().reservedUnitIds(invoice.storeId);
      for (const auto& [productId, quantity] : plain) {
        const auto inStock = co_await units.forProduct(productId, true);
        // Handsets still to be marked. When too few are free the rest is left without an error:
        // for a quantity of 3 with one of three units held, two are marked, `left` ends at 1 and
        // the settlement goes on.
        std::int64_t left = quantity;
        for (const ProductUnit& unit : inStock) {
          if (left <= 0) break;
          if (held.contains(unit.id) || soldUnits.contains(unit.id)) continue;
          UnitSale sold{.unitId = unit.id,
                        .saleId = saleId,
                        .storeId = invoice.storeId,
                        .storeName = storeName,
                        .customerName = invoice.customerName};
          co_await units.markSold(std::move(sold));
          soldUnits.insert(unit.id);
          --left;
        }
      }
    }

    const SqlArgs settleArgs{saleId, at, at, invoiceId};
    const int changedRows = co_await db.customUpdate(ibd::kSettleInvoice, settleArgs, ibd::invoiceTables());
    // Throws instead of returning false, because the sale and the handsets are already written in
    // this transaction and must not stand without a paid invoice.
    if (changedRows != 1) throw std::runtime_error("the invoice changed while it was settled");
    Json settle = Json::object();
    settle["storeId"] = invoice.storeId;
    settle["saleId"] = saleId;
    settle["settledAt"] = ibd::localIso(settledAt);
    const auto entry = ibd::invoiceEntry(sync::Operation::Settle, invoiceId, settle, settledAt.toTimePoint());
    co_await db.sync().enqueueSync(entry);
    co_return true;
  });
  // Nothing was written in this case, so neither the listeners nor the sync are called.
  if (!booked) co_return std::nullopt;
  changed();
  co_return saleId;
}

// Cancels an unpaid invoice; false when it is unknown, already paid or already cancelled. The row
// alone is read, as the lines are not needed for the status and the store.
Task<bool> InvoiceRepository::cancel(std::string invoiceId) {
  const DateTime cancelledAt = DateTime::now();
  const std::int64_t at = cancelledAt.millisSinceEpoch();
  AppDatabase& db = db_;
  const bool done = co_await db.transaction([&]() -> Task<bool> {
    const auto row = co_await db.invoices().getInvoice(invoiceId);
    if (!row) co_return false;
    const Invoice invoice = Invoice::fromRow(*row);
    if (invoice.status != InvoiceStatus::unpaid) co_return false;
    const SqlArgs args{at, at, invoiceId};
    const int changedRows = co_await db.customUpdate(ibd::kCancelInvoice, args, ibd::invoiceTables());
    // Returning false is enough here, unlike in settle(), since this update is the first write of
    // the transaction.
    if (changedRows != 1) co_return false;
    Json payload = Json::object();
    payload["storeId"] = invoice.storeId;
    payload["cancelledAt"] = ibd::localIso(cancelledAt);
    const auto entry = ibd::invoiceEntry(sync::Operation::Cancel, invoiceId, payload, cancelledAt.toTimePoint());
    co_await db.sync().enqueueSync(entry);
    co_return true;
  });
  if (done) changed();
  co_return done;
}

Task<std::map<std::string, std::int64_t>> InvoiceRepository::reserved(std::string storeId) {
  co_return co_await db_.invoices().reservedQuantities(storeId);
}

Task<std::set<std::string>> InvoiceRepository::reservedUnits(std::string storeId) {
  co_return co_await db_.invoices().reservedUnitIds(storeId);
}

// The in-stock handsets of a product that no invoice of the store holds, by the same reserved ids
// settle() uses for plain lines: of u1, u2 and u3 with u2 held, u1 and u3 remain.
Task<std::vector<ProductUnit>> InvoiceRepository::freeUnits(std::string storeId, std::string productId) {
  auto units = co_await units_.forProduct(productId, true);
  const auto held = co_await db_.invoices().reservedUnitIds(storeId);
  std::erase_if(units, [&](const ProductUnit& u) { return held.contains(u.id); });
  co_return units;
}

Task<std::vector<LocalProduct>> InvoiceRepository::products(std::string storeId) {
  auto products = co_await db_.products().getProductsForStoreAway(storeId);
  // Products marked as deleted are dropped here, after the read.
  std::erase_if(products, [](const LocalProduct& p) { return p.deletedAt.has_value(); });
  co_return products;
}

Task<Json> InvoiceRepository::paymentDetails(std::string storeId) {
  co_return co_await db_.invoices().invoicePaymentDetails(storeId);
}

// Does not call changed(), so saving these details neither makes the watched lists read again nor
// asks for a sync from here.
Task<> InvoiceRepository::savePaymentDetails(std::string storeId, Json details) {
  co_await db_.invoices().saveInvoicePaymentDetails(storeId, std::move(details));
}

}  // namespace qiro::invoices
