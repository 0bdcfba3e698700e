// The sale pull: the store's sales and their lines into local_sales and
// local_sale_items.
//
// Each server sale is merged with the local row that stands for it (a sale
// made here and since uploaded, or an earlier pulled copy); further local
// rows standing for the same server sale are duplicates and are deleted with
// their lines. Lines a sale already has locally are never replaced.
//
// Paging: on a device without any sale of the store, or without a cursor,
// the whole history is read (until an empty page, or page 200, after which
// the next run goes on from the last page read); otherwise the changes since
// the cursor, page after page while they come full, so that more than one
// page of changes is not skipped.
//
// Memory: one decoded page at a time; what is kept across pages are the
// mapped rows, staged in the temporary database page by page and all
// written in one transaction after the last page. On a device without any
// sale of the store the pages are written while they arrive instead, in
// slices sized by time (runFirstSales), keeping the ids of the sales met and
// at most two pages' worth of rows waiting.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/staged_rows.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/sync/pull/sliced_writes.h"
#include "core/utils/money_bound.h"
#include "core/utils/on_worker.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

constexpr std::string_view kCursorKey = "sales";
constexpr std::string_view kCollectionKey = "sales";
constexpr std::int64_t kPageLimit = 500;

// A local sale row stands for server sale `serverId` by its remote id while
// being a row of its own (made on this device, not a pulled copy).
bool isMapped(const LocalSale& sale, const std::string& serverId) {
  return sale.remoteId && text::trimmedView(*sale.remoteId) == serverId && sale.id != serverId;
}

// Whether candidate `a` stands for the server sale rather than `b`: the row
// made on this device first, then a synced row over one with unsent changes,
// then the later recording.
bool preferCanonicalSale(const LocalSale& a, const LocalSale& b, const std::string& serverId) {
  const bool aMapped = isMapped(a, serverId);
  if (aMapped != isMapped(b, serverId)) return aMapped;
  const bool aPending = isPendingStatus(a.syncStatus);
  if (aPending != isPendingStatus(b.syncStatus)) return !aPending;
  return a.recordedAt > b.recordedAt;
}

// The candidate that the server sale updates; on a tie the earlier one.
const LocalSale* pickCanonicalSale(const std::vector<const LocalSale*>& candidates, const std::string& serverId) {
  if (candidates.empty()) return nullptr;
  const LocalSale* chosen = candidates.front();
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    if (preferCanonicalSale(*candidates[i], *chosen, serverId)) chosen = candidates[i];
  }
  return chosen;
}

// Everything the pull has read, keyed by local sale id.
struct SaleMerge {
  explicit SaleMerge(AppDatabase& db) : sales(db), lines(db) {}

  // Local state, read once before the first request.
  std::map<std::string, const LocalSale*, std::less<>> localById;
  std::map<std::string, std::int64_t, std::less<>> productCosts;

  // Per local id met: where its sale columns are in `sales` (a later record
  // for the same local id replaces the earlier), and whether the sale has
  // lines (locally, or from an earlier record of this pull) once known.
  struct Entry {
    std::size_t position;
    std::optional<bool> hasLines;
  };
  std::map<std::string, Entry> output;
  StagedRows<LocalSalesCompanion> sales;
  // The line rows to insert, of every sale that gets lines.
  StagedRows<LocalSaleItemsCompanion> lines;
  std::set<std::string> duplicates;
  // The refunds the server's records carry, by local sale id.
  std::map<std::string, SaleRefund, std::less<>> refunds;

  Entry& putSale(const std::string& localId, const LocalSalesCompanion& row) {
    const auto it = output.find(localId);
    if (it == output.end()) return output.emplace(localId, Entry{sales.push(row), std::nullopt}).first->second;
    sales.replace(it->second.position, row);
    return it->second;
  }
};

// The sale columns of a record. The columns a new row alone takes (its
// payment method, note, customer and below-minimum amount) are set too;
// an update of an existing row leaves them out.
LocalSalesCompanion saleColumns(const PullRecord& r, const std::string& localId, const std::string& storeId) {
  LocalSalesCompanion row;
  row.id = localId;
  row.storeId = storeId;
  row.salespersonId = r.textForm("salespersonId");
  row.subtotal = r.amountOr("subtotal", "totalAmount");
  row.discountAmount = r.amount("discountAmount");
  row.discountType = r.strictText("discountType");
  row.grandTotal = r.amountOr("grandTotal", "totalAmount");
  row.remoteId = std::optional<std::string>(r.serverId());
  row.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  row.recordedAt = r.requiredTime(r.has("recordedAt") ? "recordedAt" : "createdAt");

  std::string method = r.textForm("paymentMethod").value_or("");
  if (text::trimmedView(method).empty()) method = "cash";
  row.paymentMethod = std::move(method);
  row.customerName = r.textForm("customerName");
  row.paymentNote = r.textForm("paymentNote");
  row.belowMinAmount = r.amount("belowMinAmount");
  return row;
}

LocalSalesCompanion asUpdate(LocalSalesCompanion row) {
  row.id = Value<std::string>::absent();
  row.customerName = Value<std::optional<std::string>>::absent();
  row.paymentMethod = Value<std::string>::absent();
  row.paymentNote = Value<std::optional<std::string>>::absent();
  row.belowMinAmount = Value<std::int64_t>::absent();
  return row;
}

// The id a line names, read from the first of `keys` that is present and
// not null; none when that is blank.
std::optional<std::string> lineIdOf(const PullRecord& line, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (!line.has(key)) continue;
    std::optional<std::string> id = line.textForm(key);
    if (!id || text::trimmedView(*id).empty()) return std::nullopt;
    return id;
  }
  return std::nullopt;
}

// The line rows of a record's `items`: one per object entry that names a
// product or, failing that, a service, or whose `itemType` is "service". A
// service line keeps an empty product id, as a service sold on this device
// does; its id takes the service id, else "service", before the position.
std::vector<LocalSaleItemsCompanion> saleLineRows(const Json& items, const std::string& saleId, const SaleMerge& merge) {
  std::vector<LocalSaleItemsCompanion> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Json& entry = items[i];
    if (!entry.is_object()) continue;
    const PullRecord line(entry, std::string());  // a line's own id is not read
    std::optional<std::string> productId = lineIdOf(line, {"productId", "storeProductId"});
    std::optional<std::string> serviceId;
    if (!productId) serviceId = lineIdOf(line, {"storeServiceId", "serviceId"});
    const bool service = !productId && (serviceId || line.textForm("itemType") == kServiceLine);
    if (!productId && !service) continue;
    const std::string itemId = productId ? *productId : serviceId.value_or(std::string(kServiceLine));

    const std::int64_t quantity = line.wholeNumber("quantity");
    const std::int64_t unitPrice = line.amount("unitPrice");
    std::int64_t cost = line.amount("costPrice");
    if (cost < 1 && productId) {
      const auto known = merge.productCosts.find(*productId);
      cost = known == merge.productCosts.end() ? 0 : known->second;
    }
    LocalSaleItemsCompanion row;
    std::string id;
    id.reserve(saleId.size() + itemId.size() + 8);
    id.append(saleId).append("_").append(itemId).append("_").append(std::to_string(i));
    row.id = std::move(id);
    row.saleId = saleId;
    if (service) {
      row.productId = std::string();
      row.storeServiceId = std::move(serviceId);
      row.itemType = std::string(kServiceLine);
      row.performedBy = line.textForm("performedBy");
    } else {
      row.productId = std::move(*productId);
    }
    row.productName = line.textForm("productName").value_or("");
    row.quantity = quantity;
    row.unitPrice = unitPrice;
    row.costPrice = cost;
    row.totalPrice = line.amount("totalPrice", money::require(money::times(unitPrice, quantity), "totalPrice"));
    rows.push_back(std::move(row));
  }
  return rows;
}

Task<bool> saleHasLines(AppDatabase& db, const std::string& saleId) {
  const auto& items = AppDatabase::localSaleItems;
  SelectSpec spec{.where = items.saleId.equals(saleId), .limit = 1};
  const auto found = co_await db.select(items, std::move(spec));
  co_return !found.empty();
}

// Maps one page of records into the merge.
Task<> mergePage(PullContext& ctx, const Json& records, const RemoteIdIndex<LocalSale>& index, SaleMerge& merge) {
  if (!records.is_array()) co_return;
  for (const Json& entry : records) {
    std::optional<std::string> serverId = serverIdOf(entry);
    if (!serverId) continue;
    const PullRecord r(entry, std::move(*serverId));

    const std::vector<const LocalSale*> candidates = index.candidates(r.serverId());
    const LocalSale* canonical = pickCanonicalSale(candidates, r.serverId());
    const std::string localId = canonical ? canonical->id : r.serverId();
    // A sale with an amount beyond the bound, its own or a line's, is
    // refused whole: nothing of it is kept.
    LocalSalesCompanion columns;
    std::optional<SaleRefund> refund;
    const Json* items = r.strictList("items");
    try {
      columns = saleColumns(r, localId, ctx.storeId);
      refund = pulledRefund(r, localId, ctx.storeId);
      if (items) (void)saleLineRows(*items, localId, merge);  // the lines' amounts
    } catch (const money::AmountOutOfBounds& e) {
      ctx.log("sale " + r.serverId() + " skipped: " + e.what());
      continue;
    }
    if (candidates.size() >= 2) {
      for (const LocalSale* c : candidates) {
        if (c != canonical) merge.duplicates.insert(c->id);
      }
    }
    SaleMerge::Entry& sale = merge.putSale(localId, columns);
    if (refund) {
      merge.refunds.insert_or_assign(localId, std::move(*refund));
    } else {
      merge.refunds.erase(localId);
    }

    if (!items || items->empty()) continue;
    if (!sale.hasLines) {
      bool has = false;
      if (merge.localById.contains(localId)) has = co_await saleHasLines(ctx.db, localId);
      sale.hasLines = has;
    }
    if (*sale.hasLines) continue;  // lines that exist locally are never replaced
    const std::vector<LocalSaleItemsCompanion> rows = saleLineRows(*items, localId, merge);
    if (rows.empty()) continue;
    for (const auto& row : rows) merge.lines.push(row);
    sale.hasLines = true;
  }
}

// Updates, inserts and duplicate removals, as one transaction. Rows are
// read back from the stage one at a time, in the order they were met.
Task<> writeMerge(AppDatabase& db, SaleMerge& merge) {
  co_await db.transaction([&]() -> Task<> {
    const auto& sales = AppDatabase::localSales;
    const auto& items = AppDatabase::localSaleItems;
    for (std::size_t i = 0; i < merge.sales.size(); ++i) {
      LocalSalesCompanion row = co_await merge.sales.at(i);
      const std::string id = row.id.value();
      if (merge.localById.contains(id)) {
        const LocalSalesCompanion update = asUpdate(std::move(row));
        std::optional<Expr> where = sales.id.equals(id);
        co_await db.update(update, std::move(where));
      } else {
        co_await db.insert(row, InsertMode::InsertOrReplace);
      }
    }
    for (std::size_t i = 0; i < merge.lines.size(); ++i) {
      const LocalSaleItemsCompanion row = co_await merge.lines.at(i);
      co_await db.insert(row, InsertMode::InsertOrReplace);
    }
    for (const auto& id : merge.duplicates) {
      std::optional<Expr> ofSale = items.saleId.equals(id);
      co_await db.deleteWhere(items, std::move(ofSale));
      std::optional<Expr> sale = sales.id.equals(id);
      co_await db.deleteWhere(sales, std::move(sale));
    }
    // A sale refunded here already keeps its own refund.
    for (const auto& [id, refund] : merge.refunds) co_await db.sales().insertSaleRefund(refund);
  });
}

// Sales (each with its lines) written per step of a first pull's slices.
constexpr std::size_t kFirstPullSaleStep = 8;
// Sales of a first pull that may wait for their slices: two pages.
constexpr std::size_t kFirstSalesWaiting = 2 * static_cast<std::size_t>(kPageLimit);

// A sale of a first pull with the lines it brings.
struct FirstPullSale {
  LocalSalesCompanion sale;
  std::vector<LocalSaleItemsCompanion> lines;
  std::optional<SaleRefund> refund;
};

// A device without any sale of the store: nothing local to merge with, so
// the pages are written while they arrive, in slices sized by time
// (SlicedWrites) while the next page is fetched, and the history fills
// while the pull goes on. A later record of a sale already written replaces
// its columns; its lines come from the first record that had any, as in the
// one-transaction write.
//
// Once every sale of a page has been written, the page's cursor is kept: a
// pull cut short (a failure, the application closed or killed) leaves the
// pages written before it and the cursor of the last page wholly written,
// and the next run (a device with sales and a cursor) asks for the changes
// after it, page after page while they come full: the history goes on
// where it stopped instead of starting over.
Task<> runFirstSales(PullContext& ctx, const SaleMerge& merge, QueryParams query, PagePlan plan) {
  std::unordered_map<std::string, bool> hasLines;  // by sale id, every sale met
  // Sales handed to the writes and written so far, and the pages read whose
  // sales are not all written yet: (sales handed over with it, its cursor).
  std::size_t handedOver = 0;
  std::size_t written = 0;
  std::deque<std::pair<std::size_t, Json>> unwrittenPages;
  SlicedWrites<FirstPullSale> writes(
      ctx, kFirstPullSaleStep,
      [&](std::vector<FirstPullSale>& step) -> Task<> {
        for (const FirstPullSale& entry : step) {
          co_await ctx.db.insert(entry.sale, InsertMode::InsertOrReplace);
          for (const LocalSaleItemsCompanion& row : entry.lines) {
            co_await ctx.db.insert(row, InsertMode::InsertOrReplace);
          }
          if (entry.refund) co_await ctx.db.sales().insertSaleRefund(*entry.refund);
        }
      },
      [&](std::size_t committed) { written += committed; });
  // Keeps the cursor of the last page whose sales are all written.
  const auto keepWrittenPages = [&]() -> Task<> {
    std::optional<Json> cursorPart;
    while (!unwrittenPages.empty() && unwrittenPages.front().first <= written) {
      cursorPart = std::move(unwrittenPages.front().second);
      unwrittenPages.pop_front();
    }
    if (cursorPart && !ctx.stopped()) co_await ctx.delta.commit(std::string(kCursorKey), *cursorPart, ctx.storeId);
  };
  plan.pageApplied = [&](int, const Json& cursorPart) -> Task<> {
    unwrittenPages.emplace_back(handedOver, cursorPart);
    co_await keepWrittenPages();
  };
  const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
    if (!records.is_array()) co_return;
    std::vector<FirstPullSale> page;
    page.reserve(records.size());
    for (const Json& entry : records) {
      std::optional<std::string> serverId = serverIdOf(entry);
      if (!serverId) continue;
      const PullRecord r(entry, std::move(*serverId));
      FirstPullSale sale;
      const Json* items = r.strictList("items");
      try {
        sale = FirstPullSale{saleColumns(r, r.serverId(), ctx.storeId), {}, pulledRefund(r, r.serverId(), ctx.storeId)};
        if (items && !items->empty()) sale.lines = saleLineRows(*items, r.serverId(), merge);
      } catch (const money::AmountOutOfBounds& e) {
        ctx.log("sale " + r.serverId() + " skipped: " + e.what());
        continue;
      }
      bool& has = hasLines[r.serverId()];
      if (has) sale.lines.clear();
      has = has || !sale.lines.empty();
      page.push_back(std::move(sale));
    }
    handedOver += page.size();
    writes.addAll(std::move(page));
    co_await writes.writeBehind(kFirstSalesWaiting);  // written while the next page is asked for
  };
  Json cursorPart;
  std::exception_ptr failure;
  try {
    cursorPart = co_await fetchPages(ctx, "/sales", std::move(query), std::string(kCollectionKey), std::move(plan),
                                     onPage);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // The pages read whole before the failure are written (none of a page
    // that failed to read was handed over) and not asked for again.
    bool allWritten = false;
    try {
      co_await writes.finish();
      co_await keepWrittenPages();
      allWritten = true;
    } catch (...) {
      // The pull's own failure is the news.
    }
    if (!allWritten) co_await writes.abandon();
    std::rethrow_exception(failure);
  }
  co_await writes.finish();
  if (ctx.stopped()) throw PullStopped();  // the cursors go with the service
  co_await ctx.delta.commit(std::string(kCursorKey), cursorPart, ctx.storeId);
  if (!hasLines.empty()) ctx.log("Pulled " + std::to_string(hasLines.size()) + " sales");
  releaseOnWorker(std::move(hasLines));
}

}  // namespace

// A `status` of "refunded" alone is a refund of the sale's grand total, made
// when the record last changed. The refund is kept as the server's: its
// stock came back through the movements its device sent.
std::optional<SaleRefund> pulledRefund(const PullRecord& r, const std::string& localId, const std::string& storeId) {
  const Json* refund = r.value("refund");
  const bool detailed = refund && refund->is_object();
  if (!detailed && r.textForm("status") != "refunded") return std::nullopt;
  static const Json kNoDetail = Json::object();
  const PullRecord detail(detailed ? *refund : kNoDetail, std::string());
  std::optional<std::string> id = detail.textForm("id");
  if (!id || text::trimmedView(*id).empty()) id = "refund_" + r.serverId();
  std::optional<TimePoint> at = detail.optionalTime("refundedAt");
  if (!at) at = r.optionalTime("refundedAt");
  if (!at) at = r.requiredTime("updatedAt");
  const Json* restock = detail.value("restock");
  std::optional<std::string> reason = detail.textForm("reason");
  if (reason && text::trimmedView(*reason).empty()) reason.reset();
  const std::int64_t amount =
      money::require(money::bounded(detail.wholeNumber("amount", r.wholeNumberOr("grandTotal", "totalAmount"))),
                     "refund amount");
  return SaleRefund{.amount = amount,
                    .id = *id,
                    .reason = std::move(reason),
                    .refundedAt = *at,
                    .restock = !(restock && restock->is_boolean() && !restock->get<bool>()),
                    .saleId = localId,
                    .storeId = storeId,
                    .remoteId = *id};
}

namespace {

Task<> runSales(PullContext& ctx, SaleMerge& merge) {
  // A store's whole history and catalogue: read on the reader thread.
  // Each read away ends in a later turn: the service, and the database with
  // it, may have gone meanwhile.
  std::vector<LocalSale> localSales = co_await ctx.db.sales().getSalesForStoreAway(ctx.storeId);
  if (ctx.stopped()) throw PullStopped();
  const RemoteIdIndex<LocalSale> index(std::move(localSales));
  for (const LocalSale& sale : index.rows()) merge.localById.emplace(sale.id, &sale);
  const std::vector<LocalProduct> products = co_await ctx.db.products().getProductsForStoreAway(ctx.storeId);
  if (ctx.stopped()) throw PullStopped();
  for (const LocalProduct& product : products) merge.productCosts.emplace(product.id, product.costPrice);

  QueryParams extra{{"storeId", ctx.storeId}};
  QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kCursorKey), std::move(extra));
  bool sentCursor = false;
  for (const auto& [name, value] : query) sentCursor = sentCursor || name == "updatedSince";

  // The whole history on an empty device, and on one without a cursor (its
  // first pull never ended, or the server refused the cursor): the sales it
  // holds are not the history. Otherwise the changes since the cursor, page
  // after page while they come full.
  PagePlan plan;
  plan.limit = kPageLimit;
  const bool wholeHistory = ctx.firstSalePull || !sentCursor;
  plan.more = [wholeHistory, sentCursor](int, std::size_t count) {
    if (wholeHistory) return true;
    return sentCursor && count >= static_cast<std::size_t>(kPageLimit);
  };
  if (wholeHistory && index.rows().empty()) {
    co_await runFirstSales(ctx, merge, std::move(query), std::move(plan));
    co_return;
  }
  const std::function<Task<>(const Json&, int)> onPage = [&](const Json& records, int) -> Task<> {
    co_await mergePage(ctx, records, index, merge);
    co_await merge.sales.spill();
    co_await merge.lines.spill();
  };
  const Json cursorPart = co_await fetchPages(ctx, "/sales", std::move(query), std::string(kCollectionKey),
                                              std::move(plan), onPage);

  if (merge.output.empty() && merge.duplicates.empty()) {
    co_await ctx.delta.commit(std::string(kCursorKey), cursorPart, ctx.storeId);
    co_return;
  }
  co_await writeMerge(ctx.db, merge);
  co_await ctx.delta.commit(std::string(kCursorKey), cursorPart, ctx.storeId);
  ctx.log("Pulled " + std::to_string(merge.output.size()) + " sales");
}

}  // namespace

Task<> pullSales(PullContext& ctx) {
  SaleMerge merge(ctx.db);
  std::exception_ptr failure;
  try {
    co_await runSales(ctx, merge);
  } catch (...) {
    failure = std::current_exception();
  }
  if (ctx.stopped()) co_return;  // the database may be going too
  co_await merge.sales.drop();
  co_await merge.lines.drop();
  if (failure) ctx.fail("sales", failure);
}

}  // namespace qiro
