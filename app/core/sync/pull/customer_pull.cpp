// The customer-book pulls: customers, credits with their repayments, and
// change IOUs, each one request with its change cursor.
//
// Every record is matched with the store's local row through the remote-id
// index; a row with unsent local changes ("pending...") is left alone and the
// record skipped, so the next upload is not undone. Every other record is
// written under the matched row's id (the server id when none matched), as
// "synced".
//
// A credit or change IOU in a status the device does not know is not
// written: its local row (and a credit's repayments) stay, and the pull fails
// once the others are written.
//
// Customers are replaced whole, but for the total debt of a customer whose
// credits or repayments made here the answer may not count yet (still to be
// sent, on their way, or sent after the pull's request): that customer keeps
// the debt the device holds, as a product sent after the request keeps its
// values, and the next pull brings the server's.
//
// Credits and change IOUs are upserted: the columns the record fills are
// written, and the ones a record may lack keep the local value: a credit's
// employee, description, settle time and sale link; an IOU's issuer and
// settler. An IOU's customer and sale links are local ids and are never
// written by the pull.
//
// Repayments are matched like the records: through the remote-id index of
// the store's repayments, so a repayment made here and since uploaded is
// rewritten in place rather than stored a second time under the server id.
//
// A credit's amount paid, balance and status count the repayments made
// here that the record has not counted yet (queued, in flight, or sent after
// the answer was read), as a pulled count counts the movements not yet sent.
//
// Credits arrive with the server's customer ids; the run repoints them at
// the local customers once all three pulls are done.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/error/http_failure.h"
#include "core/models/change_iou_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/sync/pull/sliced_writes.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

std::string synced() { return sync::textOf(sync::RowSyncStatus::Synced); }

// Fetches one collection answer: GET /stores/<store>/<segment> with the cursor.
Task<Json> fetchCollection(PullContext& ctx, std::string_view segment, std::string_view cursorKey) {
  QueryParams query = co_await ctx.delta.query(ctx.storeId, std::string(cursorKey));
  std::string path = apiPath({"stores", ctx.storeId, segment});
  co_return co_await fetchJson(ctx, std::move(path), std::move(query));
}

// The record's status (`absent` when it has none) when the device knows it;
// otherwise the record is noted in `unread` and nothing comes back.
template <class Status>
std::optional<std::string> knownStatus(const PullRecord& r, Status absent, std::vector<std::string>& unread) {
  std::string status = r.strictText("status").value_or(textOf(absent));
  if (fromText<Status>(status)) return status;
  unread.push_back(r.serverId() + " (unknown status)");
  return std::nullopt;
}

// ---- customers ----

// Customers written per step of the slices.
constexpr std::size_t kCustomerStep = 100;

// Adds to `moved` the customers among `ids` with a record of `table` (their
// credits, or their repayments) that moved their debt here while the
// server's answer may not count it: one still to be sent or on its way
// ("pending..."), or whose upload of `uploads` began or ended since
// `readMark`.
template <class Table>
Task<> addDebtsMovedHere(AppDatabase& db, const Table& table, sync::EntityType uploads,
                         const std::vector<std::string>& ids, std::uint64_t readMark, std::set<std::string>& moved) {
  SelectSpec spec{.where = table.customerId.isIn(ids)};
  const std::string entityType = sync::textOf(uploads);
  for (const auto& row : co_await db.select(table, std::move(spec))) {
    if (isPendingStatus(row.syncStatus) || db.sync().uploadedSince(readMark, entityType, row.id)) {
      moved.insert(row.customerId);
    }
  }
}

Task<> runCustomers(PullContext& ctx) {
  const std::uint64_t readMark = ctx.db.sync().uploadMark();
  const Json body = co_await fetchCollection(ctx, "customers", "customers");
  const Json& records = recordsOf(body, "customers");
  if (records.empty()) co_return;

  const auto& table = AppDatabase::customersTable;
  SelectSpec spec{.where = table.storeId.equals(ctx.storeId)};
  const RemoteIdIndex<CustomersTableData> index(co_await ctx.db.select(table, std::move(spec)));

  std::vector<CustomersTableCompanion> rows;
  rows.reserve(records.size());
  const TimePoint now = clock().now();
  // A store's customers come in one answer: read in slices as well.
  std::function<void(const PullRecord&)> visit = [&](const PullRecord& r) {
    const CustomersTableData* found = index.find(r.serverId());
    if (found && isPendingStatus(found->syncStatus)) return;
    CustomersTableCompanion row;
    row.id = found ? found->id : r.serverId();
    row.storeId = ctx.storeId;
    row.name = r.strictText("name").value_or("");
    row.phone = r.strictText("phone").value_or("");
    row.totalDebt = r.amount("totalDebt");
    row.trustLevel = r.strictText("trustLevel").value_or("unknown");
    row.notes = r.strictText("notes");
    row.email = r.strictText("email");
    row.address = r.strictText("address");
    row.birthday = r.textForm("birthday");
    row.remoteId = std::optional<std::string>(r.serverId());
    row.syncStatus = synced();
    row.createdAt = found ? found->createdAt : now;
    row.updatedAt = now;
    rows.push_back(std::move(row));
  };
  co_await forEachRecordSliced(records, std::move(visit), kSliceBudget);
  if (ctx.stopped()) throw PullStopped();
  if (rows.empty()) co_return;

  // In slices, the event loop turning between them. A customer changed on
  // this device meanwhile (now "pending...") keeps its changes: each step
  // reads its rows as they stand and leaves the pending ones alone; one whose
  // debt moved here keeps its debt.
  const std::size_t count = rows.size();
  SlicedWrites<CustomersTableCompanion> writes(
      ctx, kCustomerStep, [&](std::vector<CustomersTableCompanion>& step) -> Task<> {
        std::vector<std::string> ids;
        ids.reserve(step.size());
        for (const auto& row : step) ids.push_back(row.id.value());
        std::set<std::string> moved;
        co_await addDebtsMovedHere(ctx.db, AppDatabase::creditTransactionsTable, sync::EntityType::Credit, ids,
                                   readMark, moved);
        co_await addDebtsMovedHere(ctx.db, AppDatabase::creditPaymentsTable, sync::EntityType::CreditPayment, ids,
                                   readMark, moved);
        SelectSpec nowSpec{.where = table.id.isIn(std::move(ids))};
        std::set<std::string> pending;
        std::map<std::string, std::int64_t> localDebt;
        for (const auto& row : co_await ctx.db.select(table, std::move(nowSpec))) {
          if (isPendingStatus(row.syncStatus)) pending.insert(row.id);
          localDebt.emplace(row.id, row.totalDebt);
        }
        for (auto& row : step) {
          const std::string& id = row.id.value();
          if (pending.contains(id)) continue;
          if (const auto debt = localDebt.find(id); debt != localDebt.end() && moved.contains(id)) {
            row.totalDebt = debt->second;
          }
          co_await ctx.db.insert(row, InsertMode::InsertOrReplace);
        }
      });
  writes.addAll(std::move(rows));
  co_await writes.finish();
  co_await ctx.delta.commit("customers", body, ctx.storeId);
  ctx.log("Pulled " + std::to_string(count) + " customers");
}

// ---- credits ----

struct CreditRows {
  std::vector<CreditTransactionsTableCompanion> credits;
  std::vector<CreditPaymentsTableCompanion> payments;
  // Earlier pulled copies of repayments that were made on this device.
  std::vector<std::string> staleCopies;
};

using PaymentIndex = RemoteIdIndex<CreditPaymentsTableData>;

// The local row a pulled repayment stands for: a repayment made here and
// since uploaded (its own id, the server's as remote id) before an earlier
// pulled copy written under the server id. Copies beside a repayment made
// here are added to `staleCopies`.
const CreditPaymentsTableData* matchPayment(const PaymentIndex& index, const std::string& serverId,
                                            std::vector<std::string>& staleCopies) {
  const auto candidates = index.candidates(serverId);
  const CreditPaymentsTableData* chosen = nullptr;
  for (const auto* candidate : candidates) {
    if (candidate->id != serverId) chosen = candidate;
  }
  if (!chosen) return candidates.empty() ? nullptr : candidates.back();
  for (const auto* candidate : candidates) {
    if (candidate != chosen && !isPendingStatus(candidate->syncStatus)) staleCopies.push_back(candidate->id);
  }
  return chosen;
}

// The repayments of the record's `payments` list, by the ids the server
// knows them under (its own, and the device's own id sent as `localId`);
// nothing when the record carries no list.
std::optional<std::set<std::string>> listedPaymentIds(const PullRecord& credit) {
  const Json* payments = credit.strictList("payments");
  if (!payments) return std::nullopt;
  std::set<std::string> ids;
  for (const Json& entry : *payments) {
    if (!entry.is_object()) continue;
    for (const char* key : {"id", "localId"}) {
      if (const auto id = JsonReader(entry)[key].textForm()) {
        std::string trimmed = text::trimmed(*id);
        if (!trimmed.empty()) ids.insert(std::move(trimmed));
      }
    }
  }
  return ids;
}

// The sum of the repayments of the local credit `creditId` that the record's
// `payments` list lacks (queued, in flight, or sent after the server's
// answer was read): the record's amounts come from before them, as a pulled
// count comes from before the movements not yet sent. Nothing when the
// record carries no list (it cannot tell).
std::int64_t paymentsNotCounted(const PullRecord& credit, const std::string& creditId,
                                const std::vector<const CreditPaymentsTableData*>& local) {
  const std::optional<std::set<std::string>> listed = listedPaymentIds(credit);
  if (!listed) return 0;
  std::int64_t sum = 0;
  for (const CreditPaymentsTableData* payment : local) {
    if (payment->creditTransactionId != creditId) continue;
    const std::string remote = payment->remoteId ? text::trimmed(*payment->remoteId) : std::string();
    const bool counted = listed->contains(payment->id) || (!remote.empty() && listed->contains(remote));
    if (!counted) sum = money::add(sum, payment->amountPaid).value_or(sum);
  }
  return sum;
}

void addPayments(const PullRecord& credit, const std::string& creditId, TimePoint creditDate,
                 const std::string& storeId, const PaymentIndex& index, CreditRows& out) {
  const Json* payments = credit.strictList("payments");
  if (!payments) return;
  const std::string customerId = credit.textForm("customerId").value_or("");
  for (const Json& entry : *payments) {
    if (!entry.is_object()) continue;
    const std::optional<std::string> rawId = JsonReader(entry)["id"].textForm();
    const std::string id = rawId ? text::trimmed(*rawId) : std::string();
    if (id.empty()) continue;
    const CreditPaymentsTableData* found = matchPayment(index, id, out.staleCopies);
    // A repayment with unsent local changes is left as it is.
    if (found && isPendingStatus(found->syncStatus)) continue;
    const PullRecord p(entry, id);
    std::int64_t paid = 0;
    try {
      paid = p.amount("amountPaid");
    } catch (const money::AmountOutOfBounds& e) {
      logLine("InitialSync", "repayment " + id + " skipped: " + e.what());
      continue;
    }
    CreditPaymentsTableCompanion row;
    row.id = found ? found->id : id;
    row.creditTransactionId = creditId;
    row.storeId = storeId;
    // A repayment made here keeps the local customer it names.
    row.customerId = found ? found->customerId : customerId;
    row.collectedByEmployeeId = p.textForm("collectedByEmployeeId");
    row.amountPaid = paid;
    row.paymentMethod = p.textForm("paymentMethod").value_or("cash");
    row.notes = p.textForm("notes");
    row.remoteId = std::optional<std::string>(id);
    row.syncStatus = synced();
    row.paidAt = p.optionalTime("paidAt").value_or(creditDate);
    out.payments.push_back(std::move(row));
  }
}

Task<> runCredits(PullContext& ctx) {
  const Json body = co_await fetchCollection(ctx, "credits", "credits");
  const Json& records = recordsOf(body, "credits");
  if (records.empty()) co_return;

  const auto& table = AppDatabase::creditTransactionsTable;
  SelectSpec spec{.where = table.storeId.equals(ctx.storeId)};
  const RemoteIdIndex<CreditTransactionsTableData> index(co_await ctx.db.select(table, std::move(spec)));
  const auto& paymentTable = AppDatabase::creditPaymentsTable;
  SelectSpec paymentSpec{.where = paymentTable.storeId.equals(ctx.storeId)};
  const PaymentIndex paymentIndex(co_await ctx.db.select(paymentTable, std::move(paymentSpec)));

  // The repayments of each local credit.
  std::map<std::string, std::vector<const CreditPaymentsTableData*>> paymentsOfCredit;
  for (const CreditPaymentsTableData& payment : paymentIndex.rows()) {
    paymentsOfCredit[payment.creditTransactionId].push_back(&payment);
  }

  CreditRows out;
  // Credits in a status the device does not know: their local rows, and
  // their repayments, stay as they are.
  std::vector<std::string> unread;
  const TimePoint now = clock().now();
  forEachRecord(records, [&](const PullRecord& r) {
    const CreditTransactionsTableData* found = index.find(r.serverId());
    if (found && isPendingStatus(found->syncStatus)) return;
    const std::optional<std::string> status = knownStatus(r, CreditStatus::Outstanding, unread);
    if (!status) return;
    const std::string id = found ? found->id : r.serverId();
    const TimePoint creditDate = r.requiredTime("creditDate");
    CreditTransactionsTableCompanion row;
    row.id = id;
    row.storeId = ctx.storeId;
    row.customerId = r.textForm("customerId").value_or("");
    row.originalAmount = r.amountOr("originalAmount", "amount");
    row.amountPaid = r.amount("amountPaid");
    row.remainingBalance = r.amountOr("remainingBalance", "amount");
    row.status = *status;
    row.remoteId = std::optional<std::string>(r.serverId());
    row.syncStatus = synced();
    row.creditDate = creditDate;
    row.updatedAt = now;
    // Written only when the record carries them; otherwise the local value stays.
    if (auto employee = r.textForm("employeeId")) row.employeeId = std::optional<std::string>(std::move(employee));
    if (auto description = r.strictText("description")) {
      row.description = std::optional<std::string>(std::move(description));
    }
    if (auto settledAt = r.optionalTime("settledAt")) row.settledAt = std::optional<TimePoint>(*settledAt);
    if (const auto local = paymentsOfCredit.find(id); local != paymentsOfCredit.end()) {
      if (const std::int64_t notCounted = paymentsNotCounted(r, id, local->second); notCounted > 0) {
        const std::int64_t paid = money::add(row.amountPaid.value(), notCounted).value_or(row.amountPaid.value());
        const std::int64_t remaining = std::max<std::int64_t>(0, row.remainingBalance.value() - notCounted);
        row.amountPaid = paid;
        row.remainingBalance = remaining;
        // A settle time the record lacks stays the one the repayment set here.
        row.status = std::string(remaining == 0 ? "settled" : "partial");
      }
    }
    out.credits.push_back(std::move(row));
    addPayments(r, id, creditDate, ctx.storeId, paymentIndex, out);
  });
  if (out.credits.empty()) {
    failOnUnreadable("credit", unread);
    co_return;
  }

  // Upserts, so that the columns not written (sale link included) keep their values.
  co_await ctx.db.transaction([&]() -> Task<> {
    for (const auto& row : out.credits) co_await ctx.db.insert(row, InsertMode::InsertOrUpdate);
    for (const auto& row : out.payments) co_await ctx.db.insert(row, InsertMode::InsertOrReplace);
    for (const auto& id : out.staleCopies) {
      std::optional<Expr> copy = paymentTable.id.equals(id);
      co_await ctx.db.deleteWhere(paymentTable, std::move(copy));
    }
  });
  failOnUnreadable("credit", unread);
  co_await ctx.delta.commit("credits", body, ctx.storeId);
  ctx.log("Pulled " + std::to_string(out.credits.size()) + " credits and " + std::to_string(out.payments.size()) +
          " repayment(s)");
}

bool isForbidden(const HttpFailure& failure) {
  return failure.response() && failure.response()->statusCode == 403;
}

// The user may no longer see credits: the store's repayments and credits go,
// unsent ones included.
Task<> purgeCredits(PullContext& ctx) {
  co_await ctx.db.transaction([&]() -> Task<> {
    const auto& payments = AppDatabase::creditPaymentsTable;
    const auto& credits = AppDatabase::creditTransactionsTable;
    std::optional<Expr> ofPayments = payments.storeId.equals(ctx.storeId);
    co_await ctx.db.deleteWhere(payments, std::move(ofPayments));
    std::optional<Expr> ofCredits = credits.storeId.equals(ctx.storeId);
    co_await ctx.db.deleteWhere(credits, std::move(ofCredits));
  });
}

// ---- change IOUs ----

Task<> runChangeIous(PullContext& ctx) {
  const Json body = co_await fetchCollection(ctx, "change-ious", "change_ious");
  const Json& records = recordsOf(body, "changeIous");
  if (records.empty()) co_return;

  const auto& table = AppDatabase::changeIousTable;
  SelectSpec spec{.where = table.storeId.equals(ctx.storeId)};
  const RemoteIdIndex<ChangeIousTableData> index(co_await ctx.db.select(table, std::move(spec)));

  std::vector<ChangeIousTableCompanion> rows;
  // Change IOUs in a status the device does not know: their local rows stay.
  std::vector<std::string> unread;
  forEachRecord(records, [&](const PullRecord& r) {
    const ChangeIousTableData* found = index.find(r.serverId());
    if (found && isPendingStatus(found->syncStatus)) return;
    std::optional<std::string> status = knownStatus(r, ChangeIouStatus::Pending, unread);
    if (!status) return;
    ChangeIousTableCompanion row;
    row.id = found ? found->id : r.serverId();
    row.storeId = ctx.storeId;
    row.customerName = r.strictText("customerName").value_or("");
    row.code = r.strictText("code").value_or("");
    row.amount = r.amount("amount");
    row.status = std::move(*status);
    row.settledAt = r.optionalTime("settledAt");
    row.remoteId = std::optional<std::string>(r.serverId());
    row.syncStatus = synced();
    row.issuedAt = r.requiredTime("issuedAt");
    // Employees are the server's ids: a value in the record wins.
    if (auto issuer = r.textForm("issuedByEmployeeId")) row.issuedByEmployeeId = std::optional<std::string>(issuer);
    if (auto settler = r.textForm("settledByEmployeeId")) row.settledByEmployeeId = std::optional<std::string>(settler);
    // The customer and sale links hold local ids, which a server id must not
    // replace: they are not written, so the local row keeps them.
    rows.push_back(std::move(row));
  });
  if (rows.empty()) {
    failOnUnreadable("change IOU", unread);
    co_return;
  }

  co_await ctx.db.transaction([&]() -> Task<> {
    for (const auto& row : rows) co_await ctx.db.insert(row, InsertMode::InsertOrUpdate);
  });
  failOnUnreadable("change IOU", unread);
  co_await ctx.delta.commit("change_ious", body, ctx.storeId);
  ctx.log("Pulled " + std::to_string(rows.size()) + " change IOUs");
}

}  // namespace

Task<> pullCustomers(PullContext& ctx) {
  co_await logFailure(ctx, "customers", runCustomers(ctx));
}

Task<> pullCredits(PullContext& ctx) {
  bool forbidden = false;
  try {
    co_await runCredits(ctx);
  } catch (const HttpFailure& failure) {
    forbidden = isForbidden(failure);
    if (!forbidden) ctx.fail("credits", std::current_exception());
  } catch (...) {
    ctx.fail("credits", std::current_exception());
  }
  if (!forbidden) co_return;
  try {
    co_await purgeCredits(ctx);
    ctx.log("credits access revoked, purged locally");
  } catch (...) {
    // The purge is tried again on the next run's 403.
  }
}

Task<> pullChangeIous(PullContext& ctx) {
  co_await logFailure(ctx, "change-ious", runChangeIous(ctx));
}

}  // namespace qiro
