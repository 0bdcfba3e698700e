/*
 * Keeps change IOUs in the local table and queues their uploads. Issuing and settling each pair a
 * row change with a sync queue entry inside one transaction, so both are stored or neither is, and
 * the sync request follows only after that transaction has ended. Issuing hands this repository to
 * the code generator as its source of pending codes. Lookup, watching and settling all test for
 * the pending status, so a settled row drops out of all three.
 */
#include "features/change_iou/data/change_iou_repository.h"

#include <QUuid>

#include <chrono>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"

namespace qiro::change_iou {

namespace {

using sync::EntityType;
using sync::Operation;
using sync::QueueStatus;
using sync::RowSyncStatus;

constexpr std::string_view kIouPending = toText(ChangeIouStatus::Pending);
constexpr std::string_view kIouSettled = toText(ChangeIouStatus::Settled);

constexpr auto kPendingCodesOfStore = QIRO_SQL("SELECT code FROM ", db::table::kChangeIous,
                                               " WHERE store_id = ? AND status = ", sql(ChangeIouStatus::Pending));

std::string newIouUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Now in whole seconds: the table keeps seconds, and the payload's time must
// name the same instant.
TimePoint nowInSeconds() {
  // The cast drops the fraction, so 12:00:05.750 becomes 12:00:05.
  return std::chrono::time_point_cast<std::chrono::seconds>(clock().now());
}

std::string localIso(TimePoint at) { return DateTime::fromTimePoint(at).toLocal().toIso8601(); }

Json textOrNull(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// Each entry gets an id of its own; localId ties it back to the IOU row. The payload is dumped to
// text here, so later changes of the row do not reach an entry already queued.
SyncQueueCompanion queueEntry(Operation operation, const std::string& iouId, const Json& payload, TimePoint now) {
  SyncQueueCompanion entry;
  entry.id = newIouUuid();
  entry.entityType = sync::textOf(EntityType::ChangeIou);
  entry.operation = sync::textOf(operation);
  entry.localId = iouId;
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(QueueStatus::Pending);
  entry.createdAt = now;
  return entry;
}

// The same condition as kPendingCodesOfStore in expression form. The two must change together, or
// the code check and the lookups would disagree on which IOUs are open.
Expr pendingOfStore(const std::string& storeId) {
  const auto& t = AppDatabase::changeIousTable;
  return t.storeId.equals(storeId) && t.status.equals(std::string(kIouPending));
}

}  // namespace

// After this random_ holds a source even when none was given, while requestSync_ may stay empty
// and is tested before it is called.
ChangeIouRepository::ChangeIouRepository(AppDatabase& db, std::function<void()> requestSync,
                                         CodeGenerator::RandomBelow random)
    : db_(db), requestSync_(std::move(requestSync)), random_(random ? std::move(random) : CodeGenerator::systemRandom()) {}

// Two pending rows sharing a code, say 4821 drawn here and 4821 pulled from another device, give
// one element, which is enough to tell that the code is taken. A row whose code reads as null is
// skipped.
Task<std::unordered_set<std::string>> ChangeIouRepository::pendingCodes(const std::string& storeId) {
  SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(std::string(kPendingCodesOfStore), std::move(args));
  std::unordered_set<std::string> codes;
  codes.reserve(rows.size());
  for (const auto& row : rows) {
    if (auto code = row.values().at(0).toText()) codes.insert(std::move(*code));
  }
  co_return codes;
}

Task<ChangeIouModel> ChangeIouRepository::issueChangeIou(IssueRequest request) {
  // Checked before the transaction opens, so an amount out of bounds draws no code and writes
  // nothing.
  if (!money::inBounds(request.amount)) throw money::AmountOutOfBounds("amount");
  const std::string id = newIouUuid();
  const TimePoint issuedAt = nowInSeconds();
  // The lambda captures by reference: request, id and issuedAt live in this coroutine's frame,
  // which stays suspended until the transaction ends.
  const ChangeIouModel issued = co_await db_.transaction([&]() -> Task<ChangeIouModel> {
    // Drawn inside the transaction, so that the codes read as taken still hold when the row is
    // inserted below.
    std::string code = co_await CodeGenerator::generateChangeCode(*this, request.storeId, random_);

    ChangeIousTableCompanion row;
    row.id = id;
    row.storeId = request.storeId;
    row.customerId = request.customerId;
    row.customerName = request.customerName;
    row.code = code;
    row.amount = request.amount;
    row.issuedByEmployeeId = request.issuedByEmployeeId;
    row.status = std::string(kIouPending);
    row.saleId = request.saleId;
    row.syncStatus = sync::textOf(RowSyncStatus::PendingCreate);
    row.issuedAt = issuedAt;
    co_await db_.insert(row);

    Json payload = Json::object();
    payload["storeId"] = request.storeId;
    payload["customerName"] = request.customerName;
    payload["customerId"] = nullptr;
    payload["amount"] = request.amount;
    payload["code"] = code;
    payload["issuedByEmployeeId"] = textOrNull(request.issuedByEmployeeId);
    payload["saleId"] = textOrNull(request.saleId);
    payload["issuedAt"] = localIso(issuedAt);
    const SyncQueueCompanion entry = queueEntry(Operation::Create, id, payload, issuedAt);
    co_await db_.sync().enqueueSync(entry);

    ChangeIouModel model;
    model.id = id;
    model.storeId = request.storeId;
    model.customerName = request.customerName;
    // Moved only here, after the row and the payload have taken their copies.
    model.code = std::move(code);
    model.amount = request.amount;
    model.status = std::string(kIouPending);
    model.issuedAt = DateTime::fromTimePoint(issuedAt);
    co_return model;
  });
  if (requestSync_) requestSync_();
  co_return issued;
}

Task<std::vector<ChangeIouModel>> ChangeIouRepository::lookupByCode(std::string code, std::string storeId) {
  const auto& t = AppDatabase::changeIousTable;
  // Issue times are whole seconds, so two IOUs issued within the same second tie; the rowid then
  // decides their order.
  SelectSpec spec{.where = pendingOfStore(storeId) && t.code.equals(code),
                  .orderBy = {t.issuedAt.desc(), OrderingTerm{"rowid", true}}};
  const auto rows = co_await db_.select(t, std::move(spec));
  std::vector<ChangeIouModel> out;
  out.reserve(rows.size());
  for (const auto& row : rows) out.push_back(ChangeIouModel::fromDrift(row));
  co_return out;
}

Task<bool> ChangeIouRepository::settleChangeIou(std::string id, std::optional<std::string> settledByEmployeeId) {
  const auto& t = AppDatabase::changeIousTable;
  const TimePoint settledAt = nowInSeconds();
  const bool settled = co_await db_.transaction([&]() -> Task<bool> {
    // One condition serves both the read and the update, so a second settlement of the same id
    // finds no row and stops before anything is queued.
    Expr which = t.id.equals(id) && t.status.equals(std::string(kIouPending));
    const auto row = co_await db_.selectSingle(t, which);
    if (!row) co_return false;

    ChangeIousTableCompanion change;
    change.settledByEmployeeId = settledByEmployeeId;
    change.status = std::string(kIouSettled);
    change.syncStatus = sync::textOf(RowSyncStatus::PendingUpdate);
    change.settledAt = std::optional<TimePoint>(settledAt);
    std::optional<Expr> where = std::move(which);
    if (co_await db_.update(change, std::move(where)) != 1) co_return false;

    // `storeId` routes the upload to the IOU's store; the body sent is the
    // first two keys.
    Json payload = Json::object();
    payload["settledByEmployeeId"] = textOrNull(settledByEmployeeId);
    payload["settledAt"] = localIso(settledAt);
    payload["storeId"] = row->storeId;
    const SyncQueueCompanion entry = queueEntry(Operation::Update, id, payload, settledAt);
    co_await db_.sync().enqueueSync(entry);
    co_return true;
  });
  // Asked for after the transaction, so that the sync pass can find the new entry; a settlement
  // that changed nothing asks for none.
  if (settled && requestSync_) requestSync_();
  co_return settled;
}

Watch<std::vector<ChangeIouModel>> ChangeIouRepository::watchPendingChangeIous(std::string storeId) {
  const auto& t = AppDatabase::changeIousTable;
  SelectSpec spec{.where = pendingOfStore(storeId), .orderBy = {t.issuedAt.desc(), OrderingTerm{"rowid", true}}};
  // The mapper captures nothing, so the watch can keep running it after this call has returned.
  return db_.watchMapped(t, std::move(spec), [](const std::vector<ChangeIousTableData>& rows) {
    std::vector<ChangeIouModel> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(ChangeIouModel::fromDrift(row));
    return out;
  });
}

}  // namespace qiro::change_iou
