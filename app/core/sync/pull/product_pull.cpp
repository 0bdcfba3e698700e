// Products and the service catalogue.
//
// Products: pages of 500 (at most 200), each record matched with the local
// rows that stand for its server id (rows made here that carry it as remote
// id, and earlier pulled copies written under it). One of them is the
// canonical row that the record rewrites; the others are local duplicates,
// deleted with their queued product uploads. A canonical row with unsent
// changes keeps its own values and takes only the active flag, the remote id
// and the update time; the global product id and the expiry date follow the
// server when the record carries them (mergePulledProduct). A count taken from the server gets this device's
// stock movements not uploaded yet added (addUnsentStock). Everything is written in one transaction after the
// last page, so a bad record anywhere leaves the products as they were; except on a store's first pull
// (runFirstProducts), where the pages are written while they arrive (in slices sized by time) so that the
// catalogue shows while it comes.
// Records are turned into rows page by page: only one page of decoded JSON
// is held at a time, and the rows wait for the write staged in the
// temporary database.
//
// Services: pages of 500 (at most 200), read through while they come full.
// A full answer replaces the store's catalogue, an incremental one upserts;
// both only once every page has been read as a list of services, so an
// answer the pull cannot read fails it and leaves the catalogue as it was.
#include <algorithm>
#include <exception>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/product_merge.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/staged_rows.h"
#include "core/sync/pull/product_pull.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/sync/pull/sliced_writes.h"
#include "core/utils/money_bound.h"

namespace qiro {
namespace {

constexpr std::string_view kProducts = "products";
constexpr std::string_view kServices = "services";

// Rows to write by local id, in the order first met; a later record for the
// same local id replaces the earlier row in place. Staged in the temporary
// database between the pages.
class OutputRows {
 public:
  explicit OutputRows(AppDatabase& db) : rows_(db) {}
  void put(const LocalProduct& row) {
    const auto it = index_.find(row.id);
    if (it == index_.end()) {
      index_.emplace(row.id, rows_.push(row));
    } else {
      rows_.replace(it->second, row);
    }
  }
  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }
  StagedRows<LocalProduct>& rows() { return rows_; }

 private:
  StagedRows<LocalProduct> rows_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Rows go to the product store in runs of this many (inside the one
// transaction): only one run is decoded at a time.
constexpr std::size_t kProductWriteRun = 500;

// The row a record describes, under `localId`.
LocalProduct productRow(const PullRecord& r, const std::string& localId, const std::string& storeId) {
  LocalProduct row;
  row.id = localId;
  row.storeId = storeId;
  row.globalProductId = r.textForm("globalProductId");
  row.customName = r.strictText("customName");
  row.minPrice = r.strictNumber("minPrice");
  if (row.minPrice && !money::inBounds(*row.minPrice)) throw money::AmountOutOfBounds("minPrice");
  row.costPrice = r.amount("costPrice");
  row.sellingPrice = r.amount("sellingPrice");
  row.quantity = r.wholeNumber("quantity");
  row.lowStockThreshold = r.wholeNumber("lowStockThreshold", 5);
  row.tracksStock = r.strictFlag("tracksStock").value_or(true);
  row.category = r.strictText("category");
  row.unit = r.strictText("unit");
  row.globalNameEn = r.strictText("globalNameEn");
  row.globalNameFr = r.strictText("globalNameFr");
  row.imageUrl = r.strictText("imageUrl");
  row.imagePublicId = r.strictText("imagePublicId");
  row.expiryDate = r.textForm("expiryDate");
  row.isActive = r.strictFlag("isActive").value_or(true);
  row.remoteId = r.serverId();
  row.syncStatus = sync::textOf(sync::RowSyncStatus::Synced);
  row.deletedAt = r.optionalTime("deletedAt");
  row.createdAt = r.requiredTime("createdAt");
  row.updatedAt = r.requiredTime("updatedAt");
  return row;
}

LocalServicesCompanion serviceRow(const PullRecord& r, const std::string& storeId) {
  LocalServicesCompanion row;
  row.id = r.serverId();
  row.storeId = storeId;
  row.name = r.strictText("name").value_or("");
  row.description = r.strictText("description");
  row.price = r.amount("price", money::kNotNegative);
  row.durationMinutes = r.strictNumber("durationMinutes");
  row.category = r.strictText("category");
  row.isActive = r.strictFlag("isActive").value_or(true);
  return row;
}

// Service rows by id in the order first met; a later record of the same id
// (a page boundary that moved while paging) replaces the earlier.
class ServiceRows {
 public:
  void put(LocalServicesCompanion row) {
    const std::string id = row.id.value();
    const auto [it, added] = index_.try_emplace(id, rows_.size());
    if (added) {
      rows_.push_back(std::move(row));
    } else {
      rows_[it->second] = std::move(row);
    }
  }
  std::size_t size() const { return rows_.size(); }
  std::vector<LocalServicesCompanion> take() { return std::move(rows_); }

 private:
  std::vector<LocalServicesCompanion> rows_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Writes the staged rows (in runs, inside the caller's transaction) and
// removes the duplicates. Each row meets its local row as it stands now: one
// changed here since the local rows were read (now "pending..."), or whose
// upload began or ended after the pull's request (`readMark`), keeps its own
// values, since the server's answer may come from before that change.
Task<> writeProducts(AppDatabase& db, const std::string& storeId, StagedRows<LocalProduct>& staged,
                     const std::set<std::string>& duplicates, std::uint64_t readMark) {
  // Counts follow the server plus what this device has not uploaded yet.
  const auto unsent = co_await db.products().unsentStockDeltas(storeId);
  const std::string productUploads = sync::textOf(sync::EntityType::Product);
  for (std::size_t first = 0; first < staged.size(); first += kProductWriteRun) {
    std::vector<LocalProduct> run;
    const std::size_t end = std::min(staged.size(), first + kProductWriteRun);
    run.reserve(end - first);
    std::vector<std::string> ids;
    for (std::size_t i = first; i < end; ++i) {
      run.push_back(co_await staged.at(i));
      ids.push_back(run.back().id);
    }
    SelectSpec rowsNow{.where = AppDatabase::localProducts.id.isIn(std::move(ids))};
    std::map<std::string, LocalProduct, std::less<>> current;
    for (LocalProduct& row : co_await db.select(AppDatabase::localProducts, std::move(rowsNow))) {
      std::string id = row.id;
      current.emplace(std::move(id), std::move(row));
    }
    for (LocalProduct& row : run) {
      const auto now = current.find(row.id);
      if (now != current.end() && (hasUnsentProductChanges(now->second) ||
                                   db.sync().uploadedSince(readMark, productUploads, now->second.id))) {
        row = keepLocalProduct(std::move(row), now->second);
        continue;
      }
      addUnsentStock(row, unsent);
    }
    co_await db.products().syncProducts(std::move(run));
  }
  for (const std::string& id : duplicates) {
    std::optional<Expr> product = AppDatabase::localProducts.id.equals(id);
    co_await db.deleteWhere(AppDatabase::localProducts, std::move(product));
    std::optional<Expr> uploads = AppDatabase::syncQueue.entityType.equals(sync::textOf(sync::EntityType::Product)) &&
                                  AppDatabase::syncQueue.localId.equals(id);
    co_await db.deleteWhere(AppDatabase::syncQueue, std::move(uploads));
  }
}

// Products written per step of a first pull's slices.
constexpr std::size_t kFirstPullProductStep = 50;
// Rows of a first pull that may wait for their slices: two pages of 500.
constexpr std::size_t kFirstProductsWaiting = 2 * 500;

// A store that had no product before the run: nothing local to merge with
// or protect, so the pages are written while they arrive, in slices sized by
// time (SlicedWrites) while the next page is fetched, and the catalogue
// fills while the pull goes on. A later page's record of a product already
// written replaces it, as in the one-transaction write. A failure leaves the
// slices written before it; the cursor is not committed, so the next run
// asks for everything again.
Task<> runFirstProducts(PullContext& ctx) {
  const auto unsent = co_await ctx.db.products().unsentStockDeltas(ctx.storeId);
  std::unordered_set<std::string> written;
  SlicedWrites<LocalProduct> writes(
      ctx, kFirstPullProductStep,
      [&](std::vector<LocalProduct>& step) -> Task<> {
        for (const LocalProduct& row : step) written.insert(row.id);
        co_await ctx.db.products().syncProducts(std::move(step));
      },
      [&](std::size_t) {
        if (ctx.onFirstProductsWritten) ctx.onFirstProductsWritten(written.size());
      });
  const auto readPage = [&](const Json& records, int) -> Task<> {
    std::vector<LocalProduct> page;
    page.reserve(records.size());
    forEachRecord(records, [&](const PullRecord& r) {
      LocalProduct row = productRow(r, r.serverId(), ctx.storeId);
      addUnsentStock(row, unsent);
      page.push_back(std::move(row));
    });
    writes.addAll(std::move(page));
    co_await writes.writeBehind(kFirstProductsWaiting);  // written while the next page is asked for
  };
  QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kProducts));
  std::string path = apiPath({"stores", ctx.storeId, "products"});
  Json cursorPart;
  std::exception_ptr failure;
  try {
    cursorPart =
        co_await fetchPages(ctx, std::move(path), std::move(query), std::string(kProducts), PagePlan{}, readPage);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    co_await writes.abandon();
    std::rethrow_exception(failure);
  }
  co_await writes.finish();
  if (ctx.stopped()) throw PullStopped();  // the cursors go with the service
  co_await ctx.delta.commit(std::string(kProducts), cursorPart, ctx.storeId);
  if (!written.empty()) ctx.log("Pulled " + std::to_string(written.size()) + " products");
}

Task<> runProducts(PullContext& ctx, OutputRows& output) {
  // Every pull reads the store's whole catalogue: on the reader thread.
  SelectSpec spec{.where = AppDatabase::localProducts.storeId.equals(ctx.storeId)};
  std::vector<LocalProduct> local = co_await ctx.db.selectAway(AppDatabase::localProducts, std::move(spec));
  if (ctx.stopped()) throw PullStopped();  // the read ended in a later turn
  if (local.empty() && ctx.onFirstProductsWritten) {
    co_await runFirstProducts(ctx);
    co_return;
  }
  const RemoteIdIndex<LocalProduct> index(std::move(local));
  const std::uint64_t readMark = ctx.db.sync().uploadMark();

  std::set<std::string> duplicates;
  const auto readPage = [&](const Json& records, int) -> Task<> {
    forEachRecord(records, [&](const PullRecord& r) {
      const auto candidates = index.candidates(r.serverId());
      const LocalProduct* canonical = pickCanonicalProduct(candidates, r.serverId());
      const std::string localId = canonical ? canonical->id : r.serverId();
      LocalProduct row = productRow(r, localId, ctx.storeId);  // a refused record stops here
      if (candidates.size() >= 2) {
        for (const LocalProduct* other : candidates) {
          if (other != canonical) duplicates.insert(other->id);
        }
      }
      output.put(mergePulledProduct(std::move(row), canonical));
    });
    co_await output.rows().spill();
  };
  QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kProducts));
  std::string path = apiPath({"stores", ctx.storeId, "products"});
  const Json cursorPart =
      co_await fetchPages(ctx, std::move(path), std::move(query), std::string(kProducts), PagePlan{}, readPage);

  if (output.empty() && duplicates.empty()) {
    co_await ctx.delta.commit(std::string(kProducts), cursorPart, ctx.storeId);
    co_return;
  }
  co_await ctx.db.transaction(
      [&]() -> Task<> { co_await writeProducts(ctx.db, ctx.storeId, output.rows(), duplicates, readMark); });
  co_await ctx.delta.commit(std::string(kProducts), cursorPart, ctx.storeId);
  ctx.log("Pulled " + std::to_string(output.size()) + " products");
}

}  // namespace

Task<> pullProducts(PullContext& ctx) {
  OutputRows output(ctx.db);
  std::exception_ptr failure;
  try {
    co_await runProducts(ctx, output);
  } catch (...) {
    failure = std::current_exception();
  }
  if (ctx.stopped()) co_return;  // the database may be going too
  co_await output.rows().drop();
  if (failure) ctx.fail("products", failure);
}

Task<> pullServices(PullContext& ctx) {
  try {
    QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(kServices));
    std::string path = apiPath({"stores", ctx.storeId, "services"});

    // Every page must read as a list of services: an answer that does not
    // (no list, an entry that is no object or has no id) fails the pull, so
    // a broken answer can never pass for an empty catalogue.
    // A service the server lists as deleted is not kept: it never sells
    // and never shows again, not even as inactive. A service whose record
    // cannot be read keeps the device's copy, also when the answer is the
    // whole catalogue; the pull then fails once the others are written.
    ServiceRows rows;
    std::vector<std::string> deleted;
    std::vector<std::string> unreadIds;
    std::vector<std::string> unread;
    const auto readPage = [&](const Json& records, int) -> Task<> {
      for (const Json& entry : records) {
        std::optional<std::string> id = serverIdOf(entry);
        if (!id) throw PullFieldError("a services entry is not a service with an id");
        if (listedAsDeleted(entry)) {
          deleted.push_back(std::move(*id));
          continue;
        }
        const PullRecord record(entry, std::move(*id));
        try {
          rows.put(serviceRow(record, ctx.storeId));
        } catch (const money::AmountOutOfBounds& e) {
          unreadIds.push_back(record.serverId());
          unread.push_back(record.serverId() + " (" + e.what() + ")");
        }
      }
      co_return;
    };
    const Json cursorPart = co_await fetchPages(ctx, std::move(path), std::move(query), std::string(kServices),
                                                PagePlan{}, readPage);

    const std::size_t count = rows.size();
    if (DeltaSync::interpret(cursorPart) == DeltaOutcome::incremental) {
      co_await ctx.db.serviceJobs().upsertServices(rows.take());
      for (std::string& id : deleted) co_await ctx.db.serviceJobs().deleteServiceLocally(std::move(id));
    } else {
      co_await ctx.db.serviceJobs().replaceServicesForStore(ctx.storeId, rows.take(), std::move(unreadIds));
    }
    failOnUnreadable("service", unread);
    co_await ctx.delta.commit(std::string(kServices), cursorPart, ctx.storeId);
    ctx.log("Pulled " + std::to_string(count) + " services");
  } catch (...) {
    ctx.fail("services", std::current_exception());
  }
}

}  // namespace qiro
