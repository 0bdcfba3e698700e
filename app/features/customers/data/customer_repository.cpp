/*
 * Reads and changes customers, their credits and their payments in the local database. Writes
 * follow one path: take the time once, open a transaction, check the request against rows read
 * inside it, write the rows, enqueue the payload, and call requestSync once the transaction has
 * returned. findOrCreateInside and giveCreditInside open no transaction of their own, which lets
 * recordCreditSale join them in a single one. Reads are either watches, which turn rows into
 * models for callbacks, or one-time lookups.
 */
#include "features/customers/data/customer_repository.h"

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/statement.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/money_bound.h"
#include "core/utils/task.h"
#include "features/customers/domain/ledger_errors.h"

namespace qiro::customers {

namespace customer_repository_detail {

// Ten placeholders, bound in this order by giveCreditInside. A new credit starts with amount_paid
// 0 and status 'outstanding', and its amount is bound twice, as original_amount and as
// remaining_balance.
constexpr const char* kInsertCredit =
    "INSERT INTO credit_transactions_table (id, store_id, customer_id, employee_id, original_amount, amount_paid, "
    "remaining_balance, status, description, sync_status, credit_date, updated_at, sale_id) "
    "VALUES (?, ?, ?, ?, ?, 0, ?, 'outstanding', ?, 'pending_create', ?, ?, ?)";

// Run by purchases for the listed invoices; the store condition keeps an invoice of another store
// from matching.
constexpr const char* kSettlingSale = "SELECT sale_id FROM invoices WHERE id = ? AND store_id = ?";

// The status of each of a store's credits. One plain pass over the table:
// the few distinct statuses of a customer are kept as the rows are read,
// which costs less than SQLite sorting every pair to drop the repeats.
constexpr auto kCreditStatuses =
    QIRO_SQL("SELECT customer_id, status FROM ", db::table::kCreditTransactions, " WHERE store_id = ?");

// A store's customers as their lists show them, in the book's order; the
// columns left out (the profile's) are never read by a list.
constexpr auto kListedCustomers =
    QIRO_SQL("SELECT id, name, phone, total_debt, trust_level FROM ", db::table::kCustomers,
             " WHERE store_id = ? ORDER BY total_debt DESC, name ASC, id ASC");

// A cell of a NOT NULL text column in place; a NULL fails the read as the
// typed reads fail it.
std::string_view requiredTextView(const db::Statement& row, int column) {
  if (row.isNull(column)) (void)db::requiredCell<std::string>(row, column);  // throws
  return row.columnTextView(column);
}

// Ids are made before the insert, so the same id can go into the row, the queue entry's localId
// and the returned model without reading anything back.
std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// The operation's instant, to the whole second the tables keep.
TimePoint wholeSecondNow() { return std::chrono::floor<std::chrono::seconds>(clock().now()); }

// Exact for the times wholeSecondNow gives. The cast cuts toward zero, so a fractional time before
// 1970 would land one second later than floor puts it.
std::int64_t unixSeconds(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

std::string localIso(TimePoint t) { return DateTime::fromTimePoint(t).toIso8601(); }

// An absent value becomes an explicit JSON null, so its key stays in the payload.
Json textOrNull(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

// The same choice for bound SQL arguments: an absent value binds NULL, while an empty string is
// kept as an empty string.
SqlValue sqlTextOrNull(const std::optional<std::string>& value) {
  return value ? SqlValue(*value) : SqlValue(nullptr);
}

// `id` names the queue entry and `localId` the row it is about; they differ in every call here.
// New rows pass a fresh uuid as `id`, a profile edit passes one derived from the customer. Each
// entry starts as pending, and `now` should be the instant written to the row so that both agree.
SyncQueueCompanion queueEntry(std::string id, sync::EntityType type, sync::Operation operation, std::string localId,
                              const Json& payload, TimePoint now) {
  SyncQueueCompanion entry;
  entry.id = std::move(id);
  entry.entityType = sync::textOf(type);
  entry.operation = sync::textOf(operation);
  entry.localId = std::move(localId);
  entry.payload = json::dump(payload);
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.createdAt = now;
  return entry;
}

// Keeps the order of the rows, so the query's sorting reaches the caller. watchCustomerCredits
// passes this function as its mapper.
std::vector<CreditTransactionModel> creditsOf(const std::vector<CreditTransactionsTableData>& rows) {
  std::vector<CreditTransactionModel> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.push_back(CreditTransactionModel::fromDrift(r));
  return out;
}

}  // namespace customer_repository_detail

namespace crd = customer_repository_detail;

// The database is held by reference and must outlive the repository. `requestSync` may be an empty
// function; changes then still queue their entries, and no pass is asked for.
CustomerRepository::CustomerRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

// Called after the awaited transaction, never inside it. A transaction that throws leaves the
// calling method before this point, so a failed change asks for nothing.
void CustomerRepository::requestSync() {
  if (requestSync_) requestSync_();
}

// The lambda reads by position, so its column numbers 0 to 4 must follow the select list of
// kListedCustomers; moving a column there means changing the reader too. The store id is not
// selected, as the WHERE clause already fixes it. The table name is passed separately because the
// query is plain SQL text.
CustomerRepository::CustomersWatch CustomerRepository::watchCustomers(std::string storeId,
                                                                      CustomersWatch::OnData onData,
                                                                      CustomersWatch::OnError onError) {
  // Each customer is made once, in place, from the statement's row.
  auto readRow = [storeId](std::vector<CustomerModel>& list, const db::Statement& row) {
    list.push_back(CustomerModel{.id = db::requiredCell<std::string>(row, 0),
                                 .storeId = storeId,  // the row matched it
                                 .name = db::requiredCell<std::string>(row, 1),
                                 .phone = db::requiredCell<std::string>(row, 2),
                                 .totalDebt = db::requiredCell<std::int64_t>(row, 3),
                                 .trustLevel = db::requiredCell<std::string>(row, 4)});
  };
  SqlArgs args{storeId};
  return db_.watchCustomSelectInto<std::vector<CustomerModel>>(
      crd::kListedCustomers.str(), std::move(args), TableSet{std::string(db::table::kCustomers)}, std::move(readRow),
      std::move(onData), std::move(onError));
}

// Rows are folded one at a time into a single CreditStatuses value, so no list of credits is
// built. Column 0 is the customer and column 1 the status. A NULL in either one throws.
CustomerRepository::StatusesWatch CustomerRepository::watchCreditStatuses(std::string storeId,
                                                                          StatusesWatch::OnData onData,
                                                                          StatusesWatch::OnError onError) {
  auto readRow = [](CreditStatuses& statuses, const db::Statement& row) {
    // Both texts are passed as views of the current row, not as copies, so they should not be kept
    // as views beyond this row.
    addCreditStatus(statuses, crd::requiredTextView(row, 0), crd::requiredTextView(row, 1));
  };
  return db_.watchCustomSelectInto<CreditStatuses>(crd::kCreditStatuses.str(), SqlArgs{std::move(storeId)},
                                                   TableSet{std::string(db::table::kCreditTransactions)},
                                                   std::move(readRow), std::move(onData), std::move(onError));
}

// Credits are stamped to the whole second, so two of them can share a date; the id then decides
// and the list keeps a steady order.
CustomerRepository::CreditsWatch CustomerRepository::watchCustomerCredits(std::string customerId,
                                                                          CreditsWatch::OnData onData,
                                                                          CreditsWatch::OnError onError) {
  const auto& t = AppDatabase::creditTransactionsTable;
  SelectSpec spec{.where = t.customerId.equals(customerId), .orderBy = {t.creditDate.desc(), t.id.asc()}};
  return db_.watchMapped(t, std::move(spec), &crd::creditsOf, std::move(onData), std::move(onError));
}

Watch<std::optional<CustomerModel>> CustomerRepository::watchCustomer(
    std::string customerId, Watch<std::optional<CustomerModel>>::OnData onData,
    Watch<std::optional<CustomerModel>>::OnError onError) {
  const auto& t = AppDatabase::customersTable;
  SelectSpec spec{.where = t.id.equals(customerId), .limit = 1};
  // A missing row is a normal result here: it maps to an empty optional and not to an error.
  auto first = [](const std::vector<CustomersTableData>& rows) -> std::optional<CustomerModel> {
    if (rows.empty()) return std::nullopt;
    return CustomerModel::fromDrift(rows.front());
  };
  return db_.watchMapped(t, std::move(spec), std::move(first), std::move(onData), std::move(onError));
}

Watch<std::vector<ChangeIouModel>> CustomerRepository::watchCustomerChangeIous(
    std::string customerId, Watch<std::vector<ChangeIouModel>>::OnData onData,
    Watch<std::vector<ChangeIouModel>>::OnError onError) {
  const auto& t = AppDatabase::changeIousTable;
  // The id breaks ties between IOUs issued at the same time, as in the credit list.
  SelectSpec spec{.where = t.customerId.equals(customerId), .orderBy = {t.issuedAt.desc(), t.id.asc()}};
  auto map = [](const std::vector<ChangeIousTableData>& rows) {
    std::vector<ChangeIouModel> out;
    out.reserve(rows.size());
    for (const auto& r : rows) out.push_back(ChangeIouModel::fromDrift(r));
    return out;
  };
  return db_.watchMapped(t, std::move(spec), std::move(map), std::move(onData), std::move(onError));
}

// Must run inside the caller's transaction: the phone search, the insert and the queue entry
// belong together. `created` is set to true after both writes and is never set to false, so the
// caller has to start it at false.
Task<CustomerModel> CustomerRepository::findOrCreateInside(const std::string& name, const std::string& phone,
                                                           const std::string& storeId, TimePoint now,
                                                           bool& created) {
  const auto& t = AppDatabase::customersTable;
  // An empty phone identifies nobody. Without this test, the second customer saved without a phone
  // would be taken for the first.
  if (!phone.empty()) {
    // Two rows are enough to tell the cases apart: none means create, one means reuse, two means
    // the phone is ambiguous and the call fails. Further matches would change nothing.
    SelectSpec spec{.where = t.storeId.equals(storeId) && t.phone.equals(phone), .limit = 2};
    const auto rows = co_await db_.select(t, std::move(spec));
    if (rows.size() > 1) throw PhoneTaken("more than one customer of the store has this phone");
    if (rows.size() == 1) co_return CustomerModel::fromDrift(rows.front());
  }
  const std::string id = crd::newUuid();
  // The debt starts at 0; giveCreditInside raises it later when the customer is made as part of a
  // credit sale.
  const CustomersTableCompanion row{.id = id,
                                    .storeId = storeId,
                                    .name = name,
                                    .phone = phone,
                                    .totalDebt = 0,
                                    .trustLevel = std::string("unknown"),
                                    .syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate),
                                    .createdAt = now,
                                    .updatedAt = now};
  co_await db_.insert(row);
  Json payload = Json::object();
  payload["storeId"] = storeId;
  payload["name"] = name;
  payload["phone"] = phone;
  const auto entry =
      crd::queueEntry(crd::newUuid(), sync::EntityType::Customer, sync::Operation::Create, id, payload, now);
  co_await db_.sync().enqueueSync(entry);
  created = true;
  // Built from the values just written, so it matches the row without another select.
  co_return CustomerModel{.id = id, .storeId = storeId, .name = name, .phone = phone, .totalDebt = 0,
                          .trustLevel = "unknown"};
}

Task<CustomerModel> CustomerRepository::findOrCreateCustomer(std::string name, std::string phone,
                                                             std::string storeId) {
  // Taken once, before the transaction, so the row's createdAt and updatedAt and the queue entry's
  // createdAt are the same second.
  const TimePoint now = crd::wholeSecondNow();
  bool created = false;
  // The lambda holds references to this coroutine's parameters and locals. They stay valid because
  // the coroutine is suspended here until the transaction ends.
  CustomerModel customer = co_await db_.transaction([&]() -> Task<CustomerModel> {
    co_return co_await findOrCreateInside(name, phone, storeId, now, created);
  });
  // Finding an existing customer writes nothing, so there is nothing new to upload.
  if (created) requestSync();
  co_return customer;
}

// Throws for an unknown customer instead of returning 0. Credits and payments call this after
// their first write, so the exception is what makes the transaction drop that write.
Task<std::int64_t> CustomerRepository::customerTotalDebt(const std::string& customerId) {
  const auto& t = AppDatabase::customersTable;
  const auto row = co_await db_.selectSingle(t, t.id.equals(customerId));
  if (!row) throw NoSuchRecord("no customer " + customerId);
  co_return row->totalDebt;
}

// Must run inside a transaction, because the credit row is inserted before the customer is known
// to exist. With an unknown customerId the insert comes first, then customerTotalDebt throws, and
// only the rollback removes the credit.
Task<CreditTransactionModel> CustomerRepository::giveCreditInside(const CreditGrant& grant, TimePoint now) {
  // Zero and negative amounts stop here. A negative credit would otherwise lower the customer's
  // debt without any payment being recorded.
  if (grant.amount < 1) throw AmountOutOfRange("amount", grant.amount, "must be at least 1");
  if (!money::inBounds(grant.amount)) throw money::AmountOutOfBounds("amount");
  const std::string id = crd::newUuid();
  const std::int64_t seconds = crd::unixSeconds(now);
  // The order must match the placeholders of kInsertCredit. The two amounts are the original
  // amount and the remaining balance, the two times are credit_date and updated_at. Swapping
  // neighbours of the same type would still compile.
  const SqlArgs args{id,
                     grant.storeId,
                     grant.customerId,
                     crd::sqlTextOrNull(grant.employeeId),
                     grant.amount,
                     grant.amount,
                     crd::sqlTextOrNull(grant.description),
                     seconds,
                     seconds,
                     crd::sqlTextOrNull(grant.saleId)};
  TableSet credits{std::string(db::table::kCreditTransactions)};
  co_await db_.customInsert(crd::kInsertCredit, args, std::move(credits));

  // Read within the same transaction as the update below, so the sum starts from the current debt.
  // With a debt of 5000 and a grant of 2000, the customer is written back with 7000.
  const std::int64_t debt = co_await customerTotalDebt(grant.customerId);
  const auto& customers = AppDatabase::customersTable;
  // A debt beyond the bound undoes the credit: the transaction fails.
  const std::int64_t newDebt = money::require(money::add(debt, grant.amount), "totalDebt");
  // Only the debt and the update time are set. The customer's syncStatus is left out, in line with
  // the rule that a credit does not queue the customer row.
  const CustomersTableCompanion raised{.totalDebt = newDebt, .updatedAt = now};
  co_await db_.update(raised, customers.id.equals(grant.customerId));

  Json payload = Json::object();
  payload["storeId"] = grant.storeId;
  payload["customerId"] = grant.customerId;
  payload["employeeId"] = crd::textOrNull(grant.employeeId);
  payload["amount"] = grant.amount;
  payload["description"] = crd::textOrNull(grant.description);
  payload["date"] = crd::localIso(now);
  // Unlike employeeId and description, which are sent as null when absent, this key is left out
  // completely for a credit without a sale.
  if (grant.saleId) payload["saleId"] = *grant.saleId;
  const auto entry =
      crd::queueEntry(crd::newUuid(), sync::EntityType::Credit, sync::Operation::Create, id, payload, now);
  co_await db_.sync().enqueueSync(entry);

  // Filled from the grant and `now`, not read back. The values repeat the literals of
  // kInsertCredit, so a change to the starting status or paid amount there has to be made here as
  // well.
  co_return CreditTransactionModel{.id = id,
                                   .storeId = grant.storeId,
                                   .customerId = grant.customerId,
                                   .employeeId = grant.employeeId,
                                   .originalAmount = grant.amount,
                                   .amountPaid = 0,
                                   .remainingBalance = grant.amount,
                                   .status = "outstanding",
                                   .creditDate = DateTime::fromTimePoint(now),
                                   .updatedAt = DateTime::fromTimePoint(now)};
}

Task<CreditTransactionModel> CustomerRepository::giveCreditToCustomer(CreditGrant grant) {
  const TimePoint now = crd::wholeSecondNow();
  CreditTransactionModel credit = co_await db_.transaction(
      [&]() -> Task<CreditTransactionModel> { co_return co_await giveCreditInside(grant, now); });
  // No condition is needed, since a credit that gets this far has always added a queue entry.
  requestSync();
  co_return credit;
}

// The amount is checked here, before a transaction is opened or a customer looked up.
// giveCreditInside repeats both checks because giveCreditToCustomer reaches it without them.
Task<CreditSale> CustomerRepository::recordCreditSale(std::string name, std::string phone, CreditGrant grant) {
  const TimePoint now = crd::wholeSecondNow();
  if (grant.amount < 1) throw AmountOutOfRange("amount", grant.amount, "must be at least 1");
  if (!money::inBounds(grant.amount)) throw money::AmountOutOfBounds("amount");
  CreditSale sale = co_await db_.transaction([&]() -> Task<CreditSale> {
    // Needed only to satisfy findOrCreateInside. The credit always queues an entry, so the sync
    // request below does not depend on whether the customer is new.
    bool created = false;
    CustomerModel customer = co_await findOrCreateInside(name, phone, grant.storeId, now, created);
    // `grant` is this coroutine's own copy, so replacing the id does not touch the caller's
    // object. It has to happen before giveCreditInside, which uses the id for the credit row, the
    // debt and the payload.
    grant.customerId = customer.id;
    CreditTransactionModel credit = co_await giveCreditInside(grant, now);
    co_return CreditSale{.customer = std::move(customer), .credit = std::move(credit)};
  });
  requestSync();
  co_return sale;
}

// The balance is checked inside the transaction, against the row that the later steps build on. A
// check made before it could pass on a balance that another payment has since lowered.
Task<RecordedPayment> CustomerRepository::recordCreditPayment(PaymentEntry entry) {
  const TimePoint now = crd::wholeSecondNow();
  RecordedPayment recorded = co_await db_.transaction([&]() -> Task<RecordedPayment> {
    const auto& credits = AppDatabase::creditTransactionsTable;
    const auto row = co_await db_.selectSingle(credits, credits.id.equals(entry.creditTransactionId));
    if (!row) throw NoSuchRecord("no credit " + entry.creditTransactionId);
    const std::int64_t amount = entry.amountPaid;
    // With 4000 still owed, 1 to 4000 are accepted and 4001 throws. A credit with nothing left
    // rejects every amount, so a settled credit cannot be paid again.
    if (amount < 1 || amount > row->remainingBalance) {
      throw AmountOutOfRange("amountPaid", amount,
                             "must be between 1 and the " + std::to_string(row->remainingBalance) + " still owed");
    }
    const std::int64_t left = row->remainingBalance - amount;
    // After the check above `left` is at least 0, so the lower limit is a second guard. The upper
    // one acts when the stored balance is above the original amount: original 10000, balance 12000
    // and payment 1000 leave 11000, stored as 10000.
    const std::int64_t remaining = std::clamp<std::int64_t>(left, 0, row->originalAmount);
    // Decided from the unclamped difference. With 4000 owed, paying 1500 leaves 2500 and gives
    // "partial"; paying 4000 leaves 0 and gives "settled".
    const bool settled = left <= 0;
    const std::string status = settled ? "settled" : "partial";

    const std::string paymentId = crd::newUuid();
    // Store and customer are copied from the credit row, so a payment cannot be filed under a
    // different customer than its credit.
    const CreditPaymentsTableCompanion payment{.id = paymentId,
                                               .creditTransactionId = row->id,
                                               .storeId = row->storeId,
                                               .customerId = row->customerId,
                                               .collectedByEmployeeId = entry.collectedByEmployeeId,
                                               .amountPaid = amount,
                                               .paymentMethod = entry.paymentMethod,
                                               .notes = entry.notes,
                                               .syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate),
                                               .paidAt = now};
    co_await db_.insert(payment);

    CreditTransactionsTableCompanion changed;
    // Adds to what was already paid. RecordedPayment::paidBefore depends on this sum: 2500 paid
    // earlier plus 1500 now stores 4000, and 4000 less 1500 gives 2500 again.
    changed.amountPaid = row->amountPaid + amount;
    changed.remainingBalance = remaining;
    changed.status = status;
    // A time is given only for the payment that clears the credit, and it equals that payment's
    // paidAt.
    changed.settledAt = settled ? std::optional<TimePoint>(now) : std::nullopt;
    changed.updatedAt = now;
    co_await db_.update(changed, credits.id.equals(row->id));

    // The debt follows the payment down to 0, never below; a debt the server
    // reported above any credit's reach stays as large as it is less the
    // payment.
    const std::int64_t debt = co_await customerTotalDebt(row->customerId);
    const auto& customers = AppDatabase::customersTable;
    // With a debt of 3000 and a payment of 5000 the result is 0, not -2000. This can happen
    // because the customer's total is stored on its own and may be smaller than the balance of a
    // single credit.
    const CustomersTableCompanion lowered{.totalDebt = std::max<std::int64_t>(debt - amount, 0), .updatedAt = now};
    co_await db_.update(lowered, customers.id.equals(row->customerId));

    // Carries the amount paid, not the resulting balance, status or debt, which are written to the
    // local rows only.
    Json payload = Json::object();
    payload["storeId"] = row->storeId;
    payload["creditTransactionId"] = row->id;
    payload["customerId"] = row->customerId;
    payload["amountPaid"] = amount;
    payload["paymentMethod"] = entry.paymentMethod;
    payload["notes"] = crd::textOrNull(entry.notes);
    payload["collectedByEmployeeId"] = crd::textOrNull(entry.collectedByEmployeeId);
    payload["date"] = crd::localIso(now);
    const auto queued = crd::queueEntry(crd::newUuid(), sync::EntityType::CreditPayment, sync::Operation::Create,
                                        paymentId, payload, now);
    co_await db_.sync().enqueueSync(queued);

    // Read after the update and inside the same transaction, so it shows the new paid amount,
    // balance and status. The result is dereferenced without a test because the row was found at
    // the start of this transaction.
    const auto after = co_await db_.selectSingle(credits, credits.id.equals(row->id));
    co_return RecordedPayment{.id = paymentId,
                              .amountPaid = amount,
                              .paymentMethod = entry.paymentMethod,
                              .paidAt = DateTime::fromTimePoint(now),
                              .creditAfter = CreditTransactionModel::fromDrift(*after)};
  });
  requestSync();
  co_return recorded;
}

// The customer must exist before anything is written. The phone is compared within the store of
// the stored row; the store id of the edit plays no part in that search.
Task<> CustomerRepository::updateCustomerProfile(ProfileEdit edit) {
  const TimePoint now = crd::wholeSecondNow();
  co_await db_.transaction([&]() -> Task<> {
    const auto& t = AppDatabase::customersTable;
    const auto current = co_await db_.selectSingle(t, t.id.equals(edit.customerId));
    if (!current) throw NoSuchRecord("no customer " + edit.customerId);
    if (!edit.phone.empty()) {
      // The customer's own row is excluded, otherwise saving a profile with an unchanged phone
      // would fail. One match is enough to refuse the edit, hence the limit of 1.
      SelectSpec sharing{.where = t.storeId.equals(current->storeId) && t.phone.equals(edit.phone) &&
                                  !t.id.equals(edit.customerId),
                         .limit = 1};
      const auto others = co_await db_.select(t, std::move(sharing));
      if (!others.empty()) throw PhoneTaken("another customer of the store has this phone");
    }
    CustomersTableCompanion row;
    row.name = edit.name;
    row.phone = edit.phone;
    row.email = edit.email;
    row.address = edit.address;
    row.birthday = edit.birthday;
    row.notes = edit.notes;
    row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingUpdate);
    row.updatedAt = now;
    co_await db_.update(row, t.id.equals(edit.customerId));

    // Holds the whole profile and not just the changed fields. Since a later edit replaces a
    // waiting entry, a payload of differences would lose the earlier changes.
    Json payload = Json::object();
    payload["storeId"] = edit.storeId;
    payload["name"] = edit.name;
    payload["phone"] = edit.phone;
    payload["email"] = crd::textOrNull(edit.email);
    payload["address"] = crd::textOrNull(edit.address);
    payload["birthday"] = crd::textOrNull(edit.birthday);
    payload["notes"] = crd::textOrNull(edit.notes);
    // The fixed id gives one waiting entry per customer, where a fresh uuid would add an entry for
    // every edit.
    const auto entry = crd::queueEntry("customer_update_" + edit.customerId, sync::EntityType::Customer,
                                       sync::Operation::Update, edit.customerId, payload, now);
    co_await db_.sync().enqueueSync(entry);
  });
  requestSync();
}

// An unknown id gives an empty optional here, while the methods that change a row throw
// NoSuchRecord for it.
Task<std::optional<CreditTransactionModel>> CustomerRepository::credit(std::string creditId) {
  const auto& t = AppDatabase::creditTransactionsTable;
  const auto row = co_await db_.selectSingle(t, t.id.equals(creditId));
  if (!row) co_return std::nullopt;
  co_return CreditTransactionModel::fromDrift(*row);
}

Task<std::optional<CustomerModel>> CustomerRepository::customer(std::string customerId) {
  const auto& t = AppDatabase::customersTable;
  const auto row = co_await db_.selectSingle(t, t.id.equals(customerId));
  if (!row) co_return std::nullopt;
  co_return CustomerModel::fromDrift(*row);
}

// The list comes from the sales store; this method then adds the settling sales with one extra
// query per listed invoice, so its cost grows with the number of invoices.
Task<PurchaseHistory> CustomerRepository::purchases(std::string storeId, std::string customerId,
                                                    std::string customerName) {
  PurchaseHistory history;
  history.purchases = co_await db_.sales().customerPurchases(storeId, customerId, customerName);
  for (const auto& p : history.purchases) {
    // Only invoices can have a settling sale in this lookup, and an entry without an id has
    // nothing to search for.
    if (p.kind != PurchaseKind::invoice || p.id.empty()) continue;
    const SqlArgs args{p.id, storeId};
    const auto rows = co_await db_.customSelect(crd::kSettlingSale, args);
    // No invoice with that id in this store: the purchase stays in the list and adds no settling
    // sale.
    if (rows.empty()) continue;
    // A NULL or empty sale_id means no sale is recorded on the invoice. The set keeps an id once
    // even if several invoices name the same sale.
    if (auto sale = rows.front().readOptionalText("sale_id"); sale && !sale->empty()) {
      history.settlingSales.insert(std::move(*sale));
    }
  }
  co_return history;
}

}  // namespace qiro::customers
