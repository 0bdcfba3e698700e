/*
 * Keeps service jobs in the local database and lines up each change for upload. A write runs in
 * one transaction that stores the change and calls touch, which marks the job row and queues the
 * job; createJob queues its new row itself. kickSync comes after the transaction, so a refusal,
 * raised as an exception, does not wake the sync. Reads build their models in modelOfRows, for one
 * job through hydrateJob or for a list through hydrateInto. The watches follow job rows, so a
 * change of lines or payments reaches them through the row that touch writes.
 */
#include "features/services/data/job_repository.h"

#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/invoice_store.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/service_job_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/clock.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"
#include "core/utils/text.h"

namespace qiro::services {

namespace job_repository_detail {

// A random UUID in lower case without braces. Jobs, payments and sales take their ids from here,
// so a record has its id before it is stored and needs no server for it.
std::string newJobRecordId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Trims the text and turns a blank one into none: "  Ann " becomes "Ann", while "   " is stored
// like a field that was never filled in.
std::optional<std::string> presentText(const std::optional<std::string>& s) {
  if (!s) return std::nullopt;
  std::string t = text::trimmed(*s);
  if (t.empty()) return std::nullopt;
  return t;
}

// Joins a job row with its lines and payments, keeping the order in which they are passed.
// amountPaid is copied from the job row, not added up from the payments, so whoever adds a payment
// must also bring that column up to date.
JobModel modelOfRows(const LocalServiceJob& job, const std::vector<LocalServiceJobItem>& items,
                     const std::vector<LocalServiceJobPayment>& payments) {
  JobModel m;
  m.id = job.id;
  m.storeId = job.storeId;
  m.customerName = job.customerName;
  m.customerPhone = job.customerPhone;
  m.label = job.label;
  m.status = job.status;
  m.discountAmount = job.discountAmount;
  m.discountType = job.discountType;
  m.amountPaid = job.amountPaid;
  for (const LocalServiceJobItem& i : items) {
    m.items.push_back(JobItemModel{.id = i.id,
                                   .jobId = i.jobId,
                                   .itemType = i.itemType,
                                   .storeServiceId = i.storeServiceId,
                                   .productId = i.productId,
                                   .itemName = i.itemName,
                                   .quantity = i.quantity,
                                   .unitPrice = i.unitPrice,
                                   .totalPrice = i.totalPrice,
                                   .performedBy = i.performedBy});
  }
  for (const LocalServiceJobPayment& p : payments) {
    m.payments.push_back(JobPaymentModel{.amount = p.amount, .method = p.method, .paidAt = p.paidAt});
  }
  return m;
}

// "completed" is left out on purpose of the rule: a job reaches it through completeJob, which
// books the sale in the same transaction. Setting it here would close a job without a sale.
bool isSettableStatus(std::string_view status) {
  return status == job_status::open || status == job_status::inProgress || status == job_status::ready ||
         status == job_status::cancelled;
}

// The hydrating watch's own state: the row watch it follows and the number
// of the latest delivery, so that only the newest hydration is delivered.
struct HydratingWatch {
  Watch<std::vector<LocalServiceJob>> rows;
  // Starts at 0 and is raised before use, so the first delivery has number 1.
  std::uint64_t generation = 0;
};

// Hydrates the rows of one delivery and hands the models on, unless a newer
// delivery came meanwhile or the watch ended.
Task<> hydrateInto(AppDatabase& db, std::weak_ptr<Watch<std::vector<JobModel>>::State> weakState,
                   std::weak_ptr<HydratingWatch> weakInner, std::vector<LocalServiceJob> rows) {
  // The rows are taken by value because this task is detached and outlives the callback that
  // passed them. The strong pointer below is released before the first co_await, so a running read
  // does not keep an ended watch alive.
  std::uint64_t generation = 0;
  if (auto holder = weakInner.lock()) {
    generation = ++holder->generation;
  } else {
    co_return;
  }
  std::vector<JobModel> models;
  models.reserve(rows.size());
  try {
    // The lines and payments of every listed job in a few reads by the jobs'
    // index (not two reads per job); each job's rows keep their stored order.
    // The first list is read at once, so that the screen opens on it rather
    // than on an empty list; every later one on the reader thread.
    const bool first = generation == 1;
    // Rows are grouped by job id, because one read returns the rows of many jobs together.
    std::map<std::string, std::vector<LocalServiceJobItem>> itemsOf;
    std::map<std::string, std::vector<LocalServiceJobPayment>> paymentsOf;
    constexpr std::size_t kIdsPerRead = 500;
    const auto& itemTable = AppDatabase::localServiceJobItems;
    const auto& paymentTable = AppDatabase::localServiceJobPayments;
    // Ids go out in blocks to keep each query's list bounded: 1200 jobs take three rounds of 500,
    // 500 and 200 ids, with two reads in each. An empty list skips the loop and is still
    // delivered, so a view learns that the last job has gone.
    for (std::size_t from = 0; from < rows.size(); from += kIdsPerRead) {
      std::vector<std::string> ids;
      for (std::size_t i = from; i < std::min(rows.size(), from + kIdsPerRead); ++i) ids.push_back(rows[i].id);
      // Each spec built apart from its co_await (GCC 12 would destroy a
      // temporary there twice).
      SelectSpec itemSpec{.where = itemTable.jobId.isIn(ids)};
      SelectSpec paymentSpec{.where = paymentTable.jobId.isIn(ids)};
      std::vector<LocalServiceJobItem> items;
      std::vector<LocalServiceJobPayment> payments;
      if (first) {
        items = co_await db.select(itemTable, std::move(itemSpec));
        payments = co_await db.select(paymentTable, std::move(paymentSpec));
      } else {
        items = co_await db.selectAway(itemTable, std::move(itemSpec));
        payments = co_await db.selectAway(paymentTable, std::move(paymentSpec));
      }
      for (LocalServiceJobItem& item : items) itemsOf[item.jobId].push_back(std::move(item));
      for (LocalServiceJobPayment& payment : payments) paymentsOf[payment.jobId].push_back(std::move(payment));
      // Once the watch has ended nobody takes the result, so the remaining blocks are not read.
      if (weakState.expired()) co_return;
    }
    static const std::vector<LocalServiceJobItem> kNoItems;
    static const std::vector<LocalServiceJobPayment> kNoPayments;
    for (const LocalServiceJob& row : rows) {
      // Models are built in the order of the job rows, not of the maps, which sort by id. A job
      // without lines or payments has no map entry and gets the shared empty list; find is used so
      // that the lookup adds none.
      const auto items = itemsOf.find(row.id);
      const auto payments = paymentsOf.find(row.id);
      models.push_back(modelOfRows(row, items == itemsOf.end() ? kNoItems : items->second,
                                   payments == paymentsOf.end() ? kNoPayments : payments->second));
    }
  } catch (...) {
    // The task is detached and has no caller to catch the error, so it is passed to the watch.
    if (auto s = weakState.lock()) s->fail(std::current_exception());
    co_return;
  }
  auto s = weakState.lock();
  auto h = weakInner.lock();
  // The number is compared after the reads because another delivery may have started meanwhile. If
  // delivery 1 is still reading when delivery 2 raises the number to 2, delivery 1 finds 2 instead
  // of 1 and drops its older list.
  if (!s || !h || h->generation != generation) co_return;
  s->deliver(std::move(models));
}

}  // namespace job_repository_detail

namespace jrd = job_repository_detail;

// The database is held by reference and must outlive the repository, its watches and any hydration
// still running.
JobRepository::JobRepository(AppDatabase& db, std::function<void()> triggerSync)
    : db_(db), triggerSync_(std::move(triggerSync)) {}

void JobRepository::kickSync() const {
  // The trigger is optional, and calling an empty std::function would throw.
  if (triggerSync_) triggerSync_();
}

// Reads the job row first and stops there for an unknown id, so the lines and payments are read
// only for a job that exists. The id is taken by value, which keeps it valid across the three
// awaits.
Task<std::optional<JobModel>> JobRepository::hydrateJob(std::string jobId) {
  ServiceJobStore& jobs = db_.serviceJobs();
  const std::optional<LocalServiceJob> row = co_await jobs.getJob(jobId);
  if (!row) co_return std::nullopt;
  const std::vector<LocalServiceJobItem> items = co_await jobs.getJobItems(jobId);
  const std::vector<LocalServiceJobPayment> payments = co_await jobs.getJobPayments(jobId);
  co_return jrd::modelOfRows(*row, items, payments);
}

// Turns an unknown job into a JobRefused. Called inside a transaction, the exception leaves the
// body before anything is written. The id is a reference, so the caller must keep the string alive
// until the task has finished.
Task<JobModel> JobRepository::requireJob(const std::string& jobId) {
  std::optional<JobModel> job = co_await hydrateJob(jobId);
  if (!job) throw JobRefused("no job " + jobId);
  co_return std::move(*job);
}

// Opens no transaction of its own: callers run it as the last step inside theirs, so that the
// change, the row's mark and the queue entry are stored together or not at all.
Task<> JobRepository::touch(const std::string& jobId, const std::string& storeId) {
  const LocalServiceJobsCompanion changed{.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate),
                                          .updatedAt = clock().now()};
  std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
  co_await db_.update(changed, std::move(where));
  Json payload = Json::object();
  payload["storeId"] = storeId;
  SyncQueueCompanion entry;
  // The id depends on the job alone, so repeated changes of one job name the same queue entry. The
  // payload can stay this small because it describes no particular change.
  entry.id = "syncjob_" + jobId;
  entry.entityType = sync::textOf(sync::EntityType::Job);
  entry.operation = sync::textOf(sync::Operation::Upsert);
  entry.localId = jobId;
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  co_await db_.sync().enqueueSync(entry);
}

namespace {

// The jobs of a watch of job rows, each with its lines and payments.
using RowWatchOf = std::function<Watch<std::vector<LocalServiceJob>>(Watch<std::vector<LocalServiceJob>>::OnData,
                                                                     Watch<std::vector<LocalServiceJob>>::OnError)>;
// Turns a watch of job rows into a watch of full models. Each delivery of rows starts a detached
// hydration, and the outer state owns the inner watch through its registration, so both end
// together.
Watch<std::vector<JobModel>> hydratingWatch(AppDatabase& db, const RowWatchOf& rowWatch) {
  using Out = Watch<std::vector<JobModel>>;
  auto state = std::make_shared<Out::State>();
  auto inner = std::make_shared<jrd::HydratingWatch>();
  std::weak_ptr<Out::State> weakState = state;
  std::weak_ptr<jrd::HydratingWatch> weakInner = inner;
  // The callbacks hold weak pointers. Strong ones would close a ring, from the state through its
  // registration and the row watch back to the callbacks, and the watch could never be freed.
  inner->rows = rowWatch(
      [db = &db, weakState, weakInner](const std::vector<LocalServiceJob>& rows) {
        detach(jrd::hydrateInto(*db, weakState, weakInner, rows));
      },
      [weakState](std::exception_ptr error) {
        if (auto s = weakState.lock()) s->fail(error);
      });
  // A refresh is passed to the row watch, whose next delivery then hydrates the list again.
  state->refresh = [weakInner]() {
    if (auto h = weakInner.lock()) h->rows.refresh();
  };
  // This capture is what keeps the inner watch alive after the function returns; without it the
  // row watch would be gone at once.
  state->registration = Subscription([inner]() mutable { inner->rows.stop(); });
  return Out(std::move(state));
}

}  // namespace

Watch<std::vector<JobModel>> JobRepository::watchActiveJobs(std::string storeId) {
  // The lambda is called once, before hydratingWatch returns, so capturing this does not tie the
  // returned watch to the repository object.
  return hydratingWatch(db_, [this, storeId](auto onData, auto onError) {
    return db_.serviceJobs().watchActiveJobsForStore(storeId, std::move(onData), std::move(onError));
  });
}

Watch<std::vector<JobModel>> JobRepository::watchClosedJobs(std::string storeId) {
  return hydratingWatch(db_, [this, storeId](auto onData, auto onError) {
    // The limit equals the block size in hydrateInto, so a full closed list is hydrated in one
    // round.
    return db_.serviceJobs().watchClosedJobsForStore(storeId, kClosedJobsShown, std::move(onData),
                                                     std::move(onError));
  });
}

Task<std::optional<JobModel>> JobRepository::getJob(std::string jobId) { co_return co_await hydrateJob(jobId); }

// Stores the row and its queue entry together, then reads the job back so that the caller gets
// what was stored. The row is marked as a pending create, unlike the pending update that touch
// writes, which is why touch is not used here.
Task<JobModel> JobRepository::createJob(std::optional<std::string> customerName,
                                        std::optional<std::string> customerPhone, std::optional<std::string> label,
                                        std::string storeId) {
  const std::string id = jrd::newJobRecordId();
  const TimePoint now = clock().now();
  co_await db_.transaction([&]() -> Task<> {
    LocalServiceJobsCompanion row;
    row.id = id;
    row.storeId = storeId;
    row.customerName = jrd::presentText(customerName);
    row.customerPhone = jrd::presentText(customerPhone);
    row.label = jrd::presentText(label);
    row.status = std::string(job_status::open);
    row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
    row.createdAt = now;
    row.updatedAt = now;
    co_await db_.serviceJobs().upsertJob(row);
    Json payload = Json::object();
    payload["storeId"] = storeId;
    SyncQueueCompanion entry;
    entry.id = "syncjob_" + id;
    entry.entityType = sync::textOf(sync::EntityType::Job);
    entry.operation = sync::textOf(sync::Operation::Upsert);
    entry.localId = id;
    entry.payload = json::dump(payload);
    entry.status = sync::textOf(sync::QueueStatus::Pending);
    co_await db_.sync().enqueueSync(entry);
  });
  // Runs after the transaction, so the sync pass is not asked for before the new job is stored.
  kickSync();
  co_return co_await requireJob(id);
}

// The text is checked before the transaction because it needs no data; the completed check sits
// inside it because it depends on the stored row. A cancelled job passes both, so it can be opened
// again.
Task<> JobRepository::setStatus(std::string jobId, std::string storeId, std::string status) {
  if (!jrd::isSettableStatus(status)) throw JobRefused("a job's status cannot be set to \"" + status + "\"");
  co_await db_.transaction([&]() -> Task<> {
    const JobModel job = co_await requireJob(jobId);
    if (job.status == job_status::completed) throw JobRefused("the job is completed");
    const LocalServiceJobsCompanion changed{.status = status};
    std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
    co_await db_.update(changed, std::move(where));
    co_await touch(jobId, storeId);
  });
  kickSync();
}

// Goes through setStatus, so a completed job is refused here too.
Task<> JobRepository::cancelJob(std::string jobId, std::string storeId) {
  co_await setStatus(std::move(jobId), std::move(storeId), std::string(job_status::cancelled));
}

Task<> JobRepository::updateMeta(std::string jobId, std::string storeId, std::optional<std::int64_t> discount) {
  co_await db_.transaction([&]() -> Task<> {
    const JobModel job = co_await requireJob(jobId);
    LocalServiceJobsCompanion changed;
    changed.discountType = std::string("fixed");
    // With an items total of 500, a discount of 800 is stored as 500 and one of -20 as 0. The
    // inner max keeps the upper limit from falling below 0, since std::clamp requires ordered
    // limits.
    if (discount) changed.discountAmount = std::clamp<std::int64_t>(*discount, 0, std::max<std::int64_t>(job.itemsTotal(), 0));
    std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
    co_await db_.update(changed, std::move(where));
    co_await touch(jobId, storeId);
  });
  kickSync();
}

Task<> JobRepository::addPayment(std::string jobId, std::string storeId, std::int64_t amount) {
  co_await db_.transaction([&]() -> Task<> {
    const JobModel job = co_await requireJob(jobId);
    // With a balance of 300, amounts from 1 to 300 pass while 0 and 301 are refused; with nothing
    // owed, no amount passes. The balance is read in the same transaction that adds the payment.
    if (amount < 1 || amount > job.balance()) throw JobRefused("a payment must lie between 1 and the balance");
    LocalServiceJobPaymentsCompanion payment;
    payment.id = jrd::newJobRecordId();
    payment.jobId = jobId;
    payment.amount = amount;
    payment.method = std::string("cash");
    payment.paidAt = clock().now();
    co_await db_.serviceJobs().insertJobPayment(payment);
    // Must follow the insert so that the new payment is counted. The models take amountPaid from
    // the job row, and the balance would otherwise stay as it was.
    co_await db_.serviceJobs().recomputeJobAmountPaid(jobId);
    co_await touch(jobId, storeId);
  });
  kickSync();
}

// The whole list is checked before the transaction opens, so one bad line refuses all of them and
// the stored lines stay. An empty list is accepted and leaves the job without lines, which
// completeJob then refuses.
Task<> JobRepository::saveItems(std::string jobId, std::string storeId, std::vector<JobItemModel> items) {
  money::Sum sum;
  for (const JobItemModel& item : items) {
    if (item.quantity < 1) throw JobRefused("a line's quantity must be at least 1");
    if (item.unitPrice < 0 || item.totalPrice < 0) throw JobRefused("a line's price cannot be below 0");
    (void)money::require(money::bounded(item.unitPrice), "unitPrice");
    (void)money::require(money::bounded(item.totalPrice), "totalPrice");
    // Each price can lie within the bound while the sum does not, so the total is collected here
    // and checked after the loop.
    sum += item.totalPrice;
  }
  (void)money::require(sum.value(), "job total");
  co_await db_.transaction([&]() -> Task<> {
    (void)co_await requireJob(jobId);
    std::vector<LocalServiceJobItemsCompanion> rows;
    rows.reserve(items.size());
    for (const JobItemModel& item : items) {
      LocalServiceJobItemsCompanion row;
      // Ids come from the caller and are stored as given. completeJob later builds the sale line's
      // id from them.
      row.id = item.id;
      row.jobId = jobId;
      row.itemType = item.itemType;
      row.storeServiceId = item.storeServiceId;
      row.productId = item.productId;
      row.itemName = item.itemName;
      row.quantity = item.quantity;
      row.unitPrice = item.unitPrice;
      row.totalPrice = item.totalPrice;
      row.performedBy = item.performedBy;
      rows.push_back(std::move(row));
    }
    co_await db_.serviceJobs().replaceJobItems(jobId, std::move(rows));
    co_await touch(jobId, storeId);
  });
  kickSync();
}

// Services come first, then products, each kind in the order its query returns. Only products
// carry a stock figure.
Task<std::vector<JobCatalogOption>> JobRepository::catalogOptions(std::string storeId) {
  std::vector<JobCatalogOption> options;
  const std::vector<LocalService> services = co_await db_.serviceJobs().getServicesForStore(storeId);
  for (const LocalService& s : services) {
    options.push_back(JobCatalogOption{.kind = "service", .id = s.id, .name = s.name, .price = s.price});
  }
  const auto& products = AppDatabase::localProducts;
  SelectSpec spec{.where = products.storeId.equals(storeId) && products.isActive.equals(true)};
  const std::vector<LocalProduct> rows = co_await db_.select(products, std::move(spec));
  for (const LocalProduct& p : rows) {
    // The store's own name wins, then the English catalogue name, then a fixed word. Testing for
    // empty after value_or lets a blank name fall through just like a missing one.
    std::string name = p.customName.value_or("");
    if (name.empty()) name = p.globalNameEn.value_or("");
    if (name.empty()) name = "Product";
    options.push_back(JobCatalogOption{
        .kind = "product", .id = p.id, .name = std::move(name), .price = p.sellingPrice, .stock = p.quantity});
  }
  co_return options;
}

// Checks the job, gathers its lines into a sale, compares the product sums with the free stock,
// books the sale and closes the job, in that order and in one transaction. A refusal at any step
// therefore leaves neither a sale without a closed job nor the reverse.
Task<std::optional<JobModel>> JobRepository::completeJob(std::string jobId, std::string salespersonId) {
  const bool completed = co_await db_.transaction([&]() -> Task<bool> {
    const std::optional<JobModel> found = co_await hydrateJob(jobId);
    // An unknown job is not a refusal: false leads to an empty answer below, with no sync asked
    // for.
    if (!found) co_return false;
    const JobModel& job = *found;
    if (job.isClosed()) throw JobRefused("the job is closed");
    if (job.items.empty()) throw JobRefused("the job has no lines");
    if (job.balance() > 0) throw JobRefused("the job still has a balance to pay");

    // Made before the sale exists, because its lines and the job row both refer to it.
    const std::string saleId = jrd::newJobRecordId();
    const TimePoint now = clock().now();
    SaleCheckout checkout;
    // Maps a product id to its place in checkout.stockQuantities, so that several lines of one
    // product share an entry. Lines A x2, B x1, A x3 give the entries A 5 and B 1, with A at place
    // 0 and B at 1.
    std::map<std::string, std::size_t> productPlace;
    // Each stocked product's row, to check its lines' sum against the stock.
    std::map<std::string, LocalProduct> stocked;
    for (const JobItemModel& line : job.items) {
      std::int64_t cost = 0;
      const std::string productId = line.productId.value_or("");
      // Services and lines without a product id move no stock and keep a cost of 0.
      if (!line.isService() && !productId.empty()) {
        const auto& products = AppDatabase::localProducts;
        const std::optional<LocalProduct> product = co_await db_.selectSingle(products, products.id.equals(productId));
        if (product) cost = product->costPrice;
        // A product that is missing or does not track stock stays out of this map and so skips the
        // stock check, but its quantity is still handed to the checkout.
        if (product && product->tracksStock) stocked.emplace(productId, *product);
        // The size before the append is the place the new entry will get; emplace ignores it when
        // the product is already known.
        const auto [place, fresh] = productPlace.emplace(productId, checkout.stockQuantities.size());
        if (fresh) {
          checkout.stockQuantities.emplace_back(productId, line.quantity);
        } else {
          checkout.stockQuantities[place->second].second += line.quantity;
        }
      }
      LocalSaleItemsCompanion item;
      // Joining the sale id and the job line's id keeps the lines of one sale apart as long as the
      // job's line ids differ.
      item.id = saleId + "_" + line.id;
      item.saleId = saleId;
      item.productId = productId;
      item.productName = line.itemName;
      item.quantity = line.quantity;
      item.unitPrice = line.unitPrice;
      item.totalPrice = line.totalPrice;
      item.costPrice = line.isService() ? 0 : cost;
      item.storeServiceId = line.storeServiceId;
      item.itemType = line.itemType;
      item.performedBy = line.performedBy;
      checkout.lines.push_back(std::move(item));
    }
    // As at the point of sale, nothing is sold beyond what is free: another
    // job or a sale may have taken the units since they were added, and the
    // store's unpaid invoices hold theirs back.
    const std::map<std::string, std::int64_t> held = co_await db_.invoices().reservedQuantities(job.storeId);
    // Sums are compared, not single lines: with 4 units free, lines of 2 and 3 would each fit
    // alone, but their sum of 5 is refused.
    for (const auto& [productId, quantity] : checkout.stockQuantities) {
      const auto found = stocked.find(productId);
      if (found == stocked.end()) continue;
      const LocalProduct& product = found->second;
      const auto holding = held.find(productId);
      const std::int64_t free = freeQuantity(product.quantity, holding == held.end() ? 0 : holding->second);
      if (quantity > free) {
        throw JobOutOfStock(product.customName.value_or(product.globalNameEn.value_or("Product")), free);
      }
    }
    checkout.sale.id = saleId;
    checkout.sale.storeId = job.storeId;
    checkout.sale.salespersonId = salespersonId;
    // Lines pulled from another device may pass the bound together: such a
    // job is refused before any sale is booked.
    checkout.sale.subtotal = money::require(job.itemsSum().value(), "job total");
    checkout.sale.discountAmount = job.discountAmount;
    checkout.sale.discountType = job.discountType;
    checkout.sale.grandTotal = job.total();
    checkout.sale.customerName = job.customerName;
    checkout.sale.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
    checkout.sale.recordedAt = now;
    checkout.queuePayload = Json::object();
    checkout.queuePayload["storeId"] = job.storeId;
    checkout.queuePayload["salespersonId"] = salespersonId;
    checkout.queuePayload["discountAmount"] = job.discountAmount;
    // A missing discount type is sent as an explicit null, while a missing customer name is left
    // out of the payload.
    checkout.queuePayload["discountType"] = job.discountType ? Json(*job.discountType) : Json(nullptr);
    if (job.customerName) checkout.queuePayload["customerName"] = *job.customerName;
    // The sale's time, the queue time and the job's completion time share one clock reading, so
    // they agree exactly.
    checkout.queuedAt = now;
    co_await db_.sales().checkoutSale(std::move(checkout));

    // Written after the sale has been booked, with the sale's id linking the two. From then on
    // setStatus refuses the job.
    const LocalServiceJobsCompanion closed{.status = std::string(job_status::completed),
                                           .saleId = saleId,
                                           .completedAt = now};
    std::optional<Expr> where = AppDatabase::localServiceJobs.id.equals(jobId);
    co_await db_.update(closed, std::move(where));
    co_await touch(jobId, job.storeId);
    co_return true;
  });
  if (!completed) co_return std::nullopt;
  kickSync();
  // Read again after the transaction, because the model used above still shows the job as open.
  co_return co_await hydrateJob(jobId);
}

}  // namespace qiro::services
