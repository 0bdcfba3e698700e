/*
 * Turns plain column lists into C++ types by expanding each list several times with a different X:
 * as column metadata, typed column objects, record fields, companion fields and visitor calls. A
 * record holds a whole row and a companion a partial write, and both reach the qiro::db helpers
 * through their static visit, which walks the columns in list order. The schema list then applies
 * the table macros once per table. A column is therefore added, moved or retyped in its list
 * alone, and every shape follows; its position also sets the order for aggregate initialisation.
 */
#pragma once
// The fifteen generated row tables, each described once as its column list:
//   X(field, "sql_name", kind, nullability, "SQL default or empty")
// in column order. The table class, the row record and the companion of each
// table are produced from that one description (row_table.h).
#include <array>
#include <string>

#include "core/storage/database/row_table.h"
#include "core/storage/database/table_names.h"

// ---- descriptions -------------------------------------------------------------

#define QIRO_COLUMNS_LOCAL_PRODUCTS(X)                                  \
  X(id, "id", Text, NotNull, "")                                        \
  X(storeId, "store_id", Text, NotNull, "")                             \
  X(globalProductId, "global_product_id", Text, Nullable, "")           \
  X(customName, "custom_name", Text, Nullable, "")                      \
  X(minPrice, "min_price", Integer, Nullable, "")                       \
  X(costPrice, "cost_price", Integer, NotNull, "")                      \
  X(sellingPrice, "selling_price", Integer, NotNull, "")                \
  X(quantity, "quantity", Integer, NotNull, "")                         \
  X(lowStockThreshold, "low_stock_threshold", Integer, NotNull, "5")    \
  X(tracksStock, "tracks_stock", Boolean, NotNull, "1")                 \
  X(category, "category", Text, Nullable, "")                           \
  X(unit, "unit", Text, Nullable, "")                                   \
  X(globalNameEn, "global_name_en", Text, Nullable, "")                 \
  X(globalNameFr, "global_name_fr", Text, Nullable, "")                 \
  X(imageUrl, "image_url", Text, Nullable, "")                          \
  X(imagePublicId, "image_public_id", Text, Nullable, "")               \
  X(expiryDate, "expiry_date", Text, Nullable, "")                      \
  X(isActive, "is_active", Boolean, NotNull, "1")                       \
  X(remoteId, "remote_id", Text, Nullable, "")                          \
  X(syncStatus, "sync_status", Text, NotNull, "'synced'")               \
  X(deletedAt, "deleted_at", DateTime, Nullable, "")                    \
  X(createdAt, "created_at", DateTime, NotNull, QIRO_SQL_NOW)           \
  X(updatedAt, "updated_at", DateTime, NotNull, QIRO_SQL_NOW)

// Has no remote_id, sync_status or time columns, so a row cannot tell by itself whether the server
// has it or when it changed. A service inserted without a price costs 0, while an unknown duration
// stays null.
#define QIRO_COLUMNS_LOCAL_SERVICES(X)                         \
  X(id, "id", Text, NotNull, "")                               \
  X(storeId, "store_id", Text, NotNull, "")                    \
  X(name, "name", Text, NotNull, "")                           \
  X(description, "description", Text, Nullable, "")            \
  X(price, "price", Integer, NotNull, "0")                     \
  X(durationMinutes, "duration_minutes", Integer, Nullable, "") \
  X(category, "category", Text, Nullable, "")                  \
  X(isActive, "is_active", Boolean, NotNull, "1")

// A sale inserted without a sync status starts as 'pending_create', whereas a product starts as
// 'synced'; code that stores a sale already known to the server must set the status itself.
// Subtotal and grand total have no default, so an insert has to supply both. The customer is kept
// as a name only, with no id to join to customers_table.
#define QIRO_COLUMNS_LOCAL_SALES(X)                                  \
  X(id, "id", Text, NotNull, "")                                     \
  X(storeId, "store_id", Text, NotNull, "")                          \
  X(salespersonId, "salesperson_id", Text, Nullable, "")             \
  X(subtotal, "subtotal", Integer, NotNull, "")                      \
  X(discountAmount, "discount_amount", Integer, NotNull, "0")        \
  X(discountType, "discount_type", Text, Nullable, "")               \
  X(grandTotal, "grand_total", Integer, NotNull, "")                 \
  X(customerName, "customer_name", Text, Nullable, "")               \
  X(paymentMethod, "payment_method", Text, NotNull, "'cash'")        \
  X(paymentNote, "payment_note", Text, Nullable, "")                 \
  X(belowMinAmount, "below_min_amount", Integer, NotNull, "0")       \
  X(remoteId, "remote_id", Text, Nullable, "")                       \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(recordedAt, "recorded_at", DateTime, NotNull, QIRO_SQL_NOW)

// product_id may not be null even when item_type and store_service_id describe a service, so such
// a line still needs a text there. An omitted cost_price is stored as 0, which cannot be told from
// a real cost of 0. The lines carry no sync columns of their own; the sale they point to does.
#define QIRO_COLUMNS_LOCAL_SALE_ITEMS(X)                       \
  X(id, "id", Text, NotNull, "")                               \
  X(saleId, "sale_id", Text, NotNull, "")                      \
  X(productId, "product_id", Text, NotNull, "")                \
  X(productName, "product_name", Text, NotNull, "")            \
  X(quantity, "quantity", Integer, NotNull, "")                \
  X(unitPrice, "unit_price", Integer, NotNull, "")             \
  X(costPrice, "cost_price", Integer, NotNull, "0")            \
  X(totalPrice, "total_price", Integer, NotNull, "")           \
  X(storeServiceId, "store_service_id", Text, Nullable, "")    \
  X(itemType, "item_type", Text, NotNull, "'product'")         \
  X(performedBy, "performed_by", Text, Nullable, "")

// The expense's own date and the row's creation time are separate columns that both default to
// now. A back-dated expense must therefore set expense_date explicitly, or it lands on the moment
// of the insert.
#define QIRO_COLUMNS_LOCAL_EXPENSES(X)                               \
  X(id, "id", Text, NotNull, "")                                     \
  X(storeId, "store_id", Text, NotNull, "")                          \
  X(category, "category", Text, NotNull, "")                         \
  X(description, "description", Text, Nullable, "")                 \
  X(amount, "amount", Integer, NotNull, "")                          \
  X(expenseDate, "expense_date", DateTime, NotNull, QIRO_SQL_NOW)    \
  X(remoteId, "remote_id", Text, Nullable, "")                       \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(createdAt, "created_at", DateTime, NotNull, QIRO_SQL_NOW)

// These are the columns SyncQueueData carries. The store also works with started_at, last_error
// and last_status_code, which are not in this list, so a row read as SyncQueueData does not show
// them. With the defaults a new row is 'pending', has no retry time and is due at once; it stays
// eligible at 4 attempts and is exhausted at 5, because the test is attempts below max_attempts.
// created_at decides the upload order, so changing it moves the row in the queue.
#define QIRO_COLUMNS_SYNC_QUEUE(X)                                \
  X(id, "id", Text, NotNull, "")                                  \
  X(entityType, "entity_type", Text, NotNull, "")                 \
  X(operation, "operation", Text, NotNull, "")                    \
  X(localId, "local_id", Text, NotNull, "")                       \
  X(payload, "payload", Text, NotNull, "")                        \
  X(status, "status", Text, NotNull, "'pending'")                 \
  X(attempts, "attempts", Integer, NotNull, "0")                  \
  X(maxAttempts, "max_attempts", Integer, NotNull, "5")           \
  X(createdAt, "created_at", DateTime, NotNull, QIRO_SQL_NOW)     \
  X(nextRetryAt, "next_retry_at", DateTime, Nullable, "")

// There is no store_id here: the store of an entry is found only through its product. The reason
// is required and the note optional, and a sync_status left out becomes 'pending_create'. There is
// no remote_id to hold a server id.
#define QIRO_COLUMNS_STOCK_HISTORY(X)                                \
  X(id, "id", Text, NotNull, "")                                     \
  X(productId, "product_id", Text, NotNull, "")                      \
  X(changeAmount, "change_amount", Integer, NotNull, "")             \
  X(reason, "reason", Text, NotNull, "")                             \
  X(note, "note", Text, Nullable, "")                                \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(recordedAt, "recorded_at", DateTime, NotNull, QIRO_SQL_NOW)

// The one table without a companion, so it can only be described by a whole PendingSale and no
// partial write type exists for it. created_at has no SQL default, unlike in local_sales, and the
// writer must supply it. Its upload state is the Boolean synced, not a sync_status text, so
// queries written for the other tables do not carry over.
#define QIRO_COLUMNS_PENDING_SALES(X)                             \
  X(id, "id", Text, NotNull, "")                                  \
  X(storeId, "store_id", Text, NotNull, "")                       \
  X(salespersonId, "salesperson_id", Text, NotNull, "")           \
  X(itemsJson, "items_json", Text, NotNull, "")                   \
  X(discountAmount, "discount_amount", Integer, NotNull, "0")     \
  X(discountType, "discount_type", Text, Nullable, "")            \
  X(totalAmount, "total_amount", Integer, NotNull, "")            \
  X(createdAt, "created_at", DateTime, NotNull, "")               \
  X(synced, "synced", Boolean, NotNull, "0")

// The phone is required, so a customer without one still needs a non-null text. Neither created_at
// nor updated_at has a SQL default: an insert must give both, and an update must set updated_at
// itself. total_debt is a stored figure that starts at 0, and nothing in this description derives
// it from the credit rows.
#define QIRO_COLUMNS_CUSTOMERS_TABLE(X)                              \
  X(id, "id", Text, NotNull, "")                                     \
  X(storeId, "store_id", Text, NotNull, "")                          \
  X(name, "name", Text, NotNull, "")                                 \
  X(phone, "phone", Text, NotNull, "")                               \
  X(totalDebt, "total_debt", Integer, NotNull, "0")                  \
  X(trustLevel, "trust_level", Text, NotNull, "'unknown'")           \
  X(notes, "notes", Text, Nullable, "")                              \
  X(email, "email", Text, Nullable, "")                              \
  X(address, "address", Text, Nullable, "")                          \
  X(birthday, "birthday", Text, Nullable, "")                        \
  X(remoteId, "remote_id", Text, Nullable, "")                       \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(createdAt, "created_at", DateTime, NotNull, "")                  \
  X(updatedAt, "updated_at", DateTime, NotNull, "")

// The original amount, the amount paid and the remaining balance are three stored columns, and the
// schema does not tie them together. A write that records a payment has to set the last two in
// step: for 1000 with 300 paid, the row should read 300 and 700. remaining_balance has no default,
// so a new credit must state it even when nothing is paid yet. status describes the credit and
// sync_status its upload; the two move independently.
#define QIRO_COLUMNS_CREDIT_TRANSACTIONS_TABLE(X)                    \
  X(id, "id", Text, NotNull, "")                                     \
  X(storeId, "store_id", Text, NotNull, "")                          \
  X(customerId, "customer_id", Text, NotNull, "")                    \
  X(employeeId, "employee_id", Text, Nullable, "")                   \
  X(originalAmount, "original_amount", Integer, NotNull, "")         \
  X(amountPaid, "amount_paid", Integer, NotNull, "0")                \
  X(remainingBalance, "remaining_balance", Integer, NotNull, "")     \
  X(status, "status", Text, NotNull, "'outstanding'")                \
  X(description, "description", Text, Nullable, "")                  \
  X(remoteId, "remote_id", Text, Nullable, "")                       \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(creditDate, "credit_date", DateTime, NotNull, "")                \
  X(settledAt, "settled_at", DateTime, Nullable, "")                 \
  X(updatedAt, "updated_at", DateTime, NotNull, "")

// Each payment repeats the store and customer ids of its credit, so it can be filtered by either
// without a join, but the writer must keep them in agreement with the credit. paid_at has no
// default and must be given, unlike the paid_at of a job payment.
#define QIRO_COLUMNS_CREDIT_PAYMENTS_TABLE(X)                                 \
  X(id, "id", Text, NotNull, "")                                              \
  X(creditTransactionId, "credit_transaction_id", Text, NotNull, "")          \
  X(storeId, "store_id", Text, NotNull, "")                                   \
  X(customerId, "customer_id", Text, NotNull, "")                             \
  X(collectedByEmployeeId, "collected_by_employee_id", Text, Nullable, "")    \
  X(amountPaid, "amount_paid", Integer, NotNull, "")                          \
  X(paymentMethod, "payment_method", Text, NotNull, "'cash'")                 \
  X(notes, "notes", Text, Nullable, "")                                       \
  X(remoteId, "remote_id", Text, Nullable, "")                                \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")             \
  X(paidAt, "paid_at", DateTime, NotNull, "")

// The default status 'pending' belongs to the IOU itself. It has the same text as a waiting queue
// row, but it says nothing about the upload, which sync_status tracks. The customer's name is
// required while the id may be null, so an IOU can be kept for someone who has no row in
// customers_table.
#define QIRO_COLUMNS_CHANGE_IOUS_TABLE(X)                                   \
  X(id, "id", Text, NotNull, "")                                            \
  X(storeId, "store_id", Text, NotNull, "")                                 \
  X(customerId, "customer_id", Text, Nullable, "")                          \
  X(customerName, "customer_name", Text, NotNull, "")                       \
  X(code, "code", Text, NotNull, "")                                        \
  X(amount, "amount", Integer, NotNull, "")                                 \
  X(issuedByEmployeeId, "issued_by_employee_id", Text, Nullable, "")        \
  X(settledByEmployeeId, "settled_by_employee_id", Text, Nullable, "")      \
  X(status, "status", Text, NotNull, "'pending'")                           \
  X(saleId, "sale_id", Text, Nullable, "")                                  \
  X(remoteId, "remote_id", Text, Nullable, "")                              \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")           \
  X(issuedAt, "issued_at", DateTime, NotNull, "")                           \
  X(settledAt, "settled_at", DateTime, Nullable, "")

// The job stores its discount and the amount paid but no total, so a total has to be worked out
// from the job's items. status starts as 'open' and is separate from sync_status. updated_at takes
// the current time only on an insert that leaves it out; a later update does not refresh it,
// because a SQL default plays no part in updates.
#define QIRO_COLUMNS_LOCAL_SERVICE_JOBS(X)                           \
  X(id, "id", Text, NotNull, "")                                     \
  X(storeId, "store_id", Text, NotNull, "")                          \
  X(customerId, "customer_id", Text, Nullable, "")                   \
  X(customerName, "customer_name", Text, Nullable, "")               \
  X(customerPhone, "customer_phone", Text, Nullable, "")             \
  X(label, "label", Text, Nullable, "")                              \
  X(status, "status", Text, NotNull, "'open'")                       \
  X(discountAmount, "discount_amount", Integer, NotNull, "0")        \
  X(discountType, "discount_type", Text, Nullable, "")               \
  X(amountPaid, "amount_paid", Integer, NotNull, "0")                \
  X(saleId, "sale_id", Text, Nullable, "")                           \
  X(remoteId, "remote_id", Text, Nullable, "")                       \
  X(syncStatus, "sync_status", Text, NotNull, "'pending_create'")    \
  X(createdAt, "created_at", DateTime, NotNull, QIRO_SQL_NOW)        \
  X(updatedAt, "updated_at", DateTime, NotNull, QIRO_SQL_NOW)        \
  X(completedAt, "completed_at", DateTime, Nullable, "")

// The defaults differ from those of a sale item: the type is 'service' instead of 'product', and
// product_id may be null. An insert with only id, job_id and item_name gives one service (quantity
// 1) with unit price 0 and total 0. total_price is stored on its own, so changing the quantity or
// the unit price does not change it.
#define QIRO_COLUMNS_LOCAL_SERVICE_JOB_ITEMS(X)                \
  X(id, "id", Text, NotNull, "")                               \
  X(jobId, "job_id", Text, NotNull, "")                        \
  X(itemType, "item_type", Text, NotNull, "'service'")         \
  X(storeServiceId, "store_service_id", Text, Nullable, "")    \
  X(productId, "product_id", Text, Nullable, "")               \
  X(itemName, "item_name", Text, NotNull, "")                  \
  X(quantity, "quantity", Integer, NotNull, "1")               \
  X(unitPrice, "unit_price", Integer, NotNull, "0")            \
  X(totalPrice, "total_price", Integer, NotNull, "0")          \
  X(performedBy, "performed_by", Text, Nullable, "")

// The payment columns are named differently from those of a credit payment: amount and method
// here, amount_paid and payment_method there, so SQL cannot be shared between them unchanged.
// There are no sync columns, so the row itself does not record whether it was uploaded.
#define QIRO_COLUMNS_LOCAL_SERVICE_JOB_PAYMENTS(X)             \
  X(id, "id", Text, NotNull, "")                               \
  X(jobId, "job_id", Text, NotNull, "")                        \
  X(amount, "amount", Integer, NotNull, "")                    \
  X(method, "method", Text, NotNull, "'cash'")                 \
  X(note, "note", Text, Nullable, "")                          \
  X(paidAt, "paid_at", DateTime, NotNull, QIRO_SQL_NOW)

// The schema, in creation order:
//   X(table class, "sql name", row record, companion or NO_COMPANION, columns)
#define QIRO_GENERATED_TABLES(X, NO_COMPANION)                                                                     \
  X(LocalProductsTable, ::qiro::db::table::kLocalProducts, LocalProduct, LocalProductsCompanion, QIRO_COLUMNS_LOCAL_PRODUCTS)       \
  X(LocalServicesTable, ::qiro::db::table::kLocalServices, LocalService, LocalServicesCompanion, QIRO_COLUMNS_LOCAL_SERVICES)       \
  X(LocalSalesTable, ::qiro::db::table::kLocalSales, LocalSale, LocalSalesCompanion, QIRO_COLUMNS_LOCAL_SALES)                      \
  X(LocalSaleItemsTable, ::qiro::db::table::kLocalSaleItems, LocalSaleItem, LocalSaleItemsCompanion,                               \
    QIRO_COLUMNS_LOCAL_SALE_ITEMS)                                                                                 \
  X(LocalExpensesTable, ::qiro::db::table::kLocalExpenses, LocalExpense, LocalExpensesCompanion, QIRO_COLUMNS_LOCAL_EXPENSES)       \
  X(SyncQueueTable, ::qiro::db::table::kSyncQueue, SyncQueueData, SyncQueueCompanion, QIRO_COLUMNS_SYNC_QUEUE)                      \
  X(StockHistoryTable, ::qiro::db::table::kStockHistory, StockHistoryData, StockHistoryCompanion, QIRO_COLUMNS_STOCK_HISTORY)       \
  NO_COMPANION(PendingSalesTable, ::qiro::db::table::kPendingSales, PendingSale, QIRO_COLUMNS_PENDING_SALES)                         \
  X(CustomersTableTable, ::qiro::db::table::kCustomers, CustomersTableData, CustomersTableCompanion,                           \
    QIRO_COLUMNS_CUSTOMERS_TABLE)                                                                                  \
  X(CreditTransactionsTableTable, ::qiro::db::table::kCreditTransactions, CreditTransactionsTableData,                        \
    CreditTransactionsTableCompanion, QIRO_COLUMNS_CREDIT_TRANSACTIONS_TABLE)                                      \
  X(CreditPaymentsTableTable, ::qiro::db::table::kCreditPayments, CreditPaymentsTableData, CreditPaymentsTableCompanion,      \
    QIRO_COLUMNS_CREDIT_PAYMENTS_TABLE)                                                                            \
  X(ChangeIousTableTable, ::qiro::db::table::kChangeIous, ChangeIousTableData, ChangeIousTableCompanion,                      \
    QIRO_COLUMNS_CHANGE_IOUS_TABLE)                                                                                \
  X(LocalServiceJobsTable, ::qiro::db::table::kLocalServiceJobs, LocalServiceJob, LocalServiceJobsCompanion,                       \
    QIRO_COLUMNS_LOCAL_SERVICE_JOBS)                                                                               \
  X(LocalServiceJobItemsTable, ::qiro::db::table::kLocalServiceJobItems, LocalServiceJobItem, LocalServiceJobItemsCompanion,      \
    QIRO_COLUMNS_LOCAL_SERVICE_JOB_ITEMS)                                                                          \
  X(LocalServiceJobPaymentsTable, ::qiro::db::table::kLocalServiceJobPayments, LocalServiceJobPayment,                            \
    LocalServiceJobPaymentsCompanion, QIRO_COLUMNS_LOCAL_SERVICE_JOB_PAYMENTS)

// ---- generation -----------------------------------------------------------------

#define QIRO_DB_FIELD_TYPE(kind, nul) \
  ::qiro::db::FieldType<::qiro::db::ColumnKind::kind, ::qiro::db::Nullability::nul>
// One entry of kColumns; the trailing comma lets the expansions follow each other inside the
// braces. The default is a piece of SQL, not a value, which is why a text default carries its own
// quotes: "'cash'" is the string cash, while "0" is a number. For price in local_services it gives
// the field name "price", the SQL name "price", Integer, NotNull and "0".
#define QIRO_DB_COLUMN_INFO(field, sql, kind, nul, def) \
  ::qiro::db::ColumnInfo{#field, sql, ::qiro::db::ColumnKind::kind, ::qiro::db::Nullability::nul, def},
// A static member named after the field, so a query can write LocalSalesTable::grandTotal instead
// of the column's text. Its type comes from the column kind alone; nullability is left out here,
// unlike in the record and companion fields.
#define QIRO_DB_COLUMN_OBJECT(field, sql, kind, nul, def) \
  static constexpr ::qiro::db::Column<::qiro::db::KindType<::qiro::db::ColumnKind::kind>::type> field{sql};
// The braces value-initialise the field, so no member of a fresh record is left indeterminate.
// They do not apply the SQL defaults: the itemType of a default-built LocalSaleItem is not
// 'product'. SQL defaults take effect only when an insert leaves the column out.
#define QIRO_DB_RECORD_FIELD(field, sql, kind, nul, def) QIRO_DB_FIELD_TYPE(kind, nul) field{};
// Wraps the record's field type in Value, which adds "absent" as a state of its own. For a
// nullable column this keeps "do not touch" apart from "set to null", a difference that
// enqueueSync and copyWith depend on.
#define QIRO_DB_COMPANION_FIELD(field, sql, kind, nul, def) ::qiro::Value<QIRO_DB_FIELD_TYPE(kind, nul)> field;
// Relies on the enclosing function naming its parameters s and f. The variadic part swallows the
// rest of the column description.
#define QIRO_DB_VISIT(field, ...) f(s.field);
// Needs r, c and f in scope, and passes the row's field first and the companion's second.
#define QIRO_DB_VISIT_PAIR(field, ...) f(r.field, c.field);

// The row type is declared first and defined after the table class, because each refers to the
// other; map is therefore only declared inside the class and defined once the row is complete.
// validateIntegrity checks a record only if it has a rowid member, which companions have and rows
// lack, so no column field may be called rowid. recordText leaves the closing bracket off, and
// toString adds it. Comments inside the macro must be block comments, since a line comment would
// swallow the continued lines.
#define QIRO_DB_DEFINE_TABLE(TableClass, sqlName, RowName, COLUMNS)                                      \
  struct RowName;                                                                                        \
  struct TableClass {                                                                                    \
    using Row = RowName;                                                                                 \
    static constexpr std::string_view kName = sqlName;                                                   \
    static constexpr ::qiro::db::ColumnInfo kColumns[] = {COLUMNS(QIRO_DB_COLUMN_INFO)};                 \
    COLUMNS(QIRO_DB_COLUMN_OBJECT)                                                                       \
    static const ::qiro::db::TableInfo& info();                                                          \
    /* Builds a row record from a result row keyed by column name. */                                    \
    static RowName map(const ::qiro::QueryRow& row, std::string_view prefix = {});                       \
    /* Throws InvalidDataError when the write may not go ahead. */                                       \
    template <class W>                                                                                   \
    static void validateIntegrity(const W& record, bool isInsert) {                                      \
      if constexpr (requires { record.rowid; }) ::qiro::db::validateCompanion(record, isInsert);         \
    }                                                                                                    \
  };                                                                                                     \
  struct RowName {                                                                                       \
    COLUMNS(QIRO_DB_RECORD_FIELD)                                                                        \
    using Table = TableClass;                                                                            \
    static constexpr std::string_view kClassName = #RowName;                                             \
    template <class Self, class F>                                                                       \
    static void visit(Self& s, F&& f) {                                                                  \
      COLUMNS(QIRO_DB_VISIT)                                                                             \
    }                                                                                                    \
    ::qiro::db::ColumnMap toColumns() const { return ::qiro::db::rowColumns(*this); }                    \
    ::qiro::Json toJson() const { return ::qiro::db::recordJson(*this); }                                \
    std::string toString() const { return ::qiro::db::recordText(*this) + ")"; }                         \
    std::size_t hash() const { return ::qiro::db::recordHash(*this); }                                   \
    bool operator==(const RowName&) const = default;                                                     \
  };                                                                                                     \
  inline RowName TableClass::map(const ::qiro::QueryRow& row, std::string_view prefix) {                 \
    return ::qiro::db::mapRow<RowName>(row, prefix);                                                     \
  }

// The row type must already be defined, as Table is taken from it. rowid is not a column and visit
// does not reach it, so toColumns and toString append it by hand, and any new helper built on
// visit will miss it unless it does the same. Equality, being defaulted, does compare it.
// toColumns adds rowid only when present, whereas toString prints it in either case. There is no
// hash(), so companions get no std::hash below.
#define QIRO_DB_DEFINE_COMPANION(CompanionName, RowName, COLUMNS)                                        \
  struct CompanionName {                                                                                 \
    COLUMNS(QIRO_DB_COMPANION_FIELD)                                                                     \
    ::qiro::Value<std::int64_t> rowid;                                                                   \
    using Table = RowName::Table;                                                                        \
    using Row = RowName;                                                                                 \
    static constexpr std::string_view kClassName = #CompanionName;                                       \
    template <class Self, class F>                                                                       \
    static void visit(Self& s, F&& f) {                                                                  \
      COLUMNS(QIRO_DB_VISIT)                                                                             \
    }                                                                                                    \
    /* f(row field, companion field) for every column, in order. */                                      \
    template <class F>                                                                                   \
    static void visitWithRow(RowName& r, const CompanionName& c, F&& f) {                                \
      COLUMNS(QIRO_DB_VISIT_PAIR)                                                                        \
    }                                                                                                    \
    /* The present values, then the row id when present. */                                              \
    ::qiro::db::ColumnMap toColumns() const {                                                            \
      auto m = ::qiro::db::companionColumns(*this);                                                      \
      if (rowid.present()) m.emplace_back("rowid", ::qiro::db::toSql(rowid.value()));                    \
      return m;                                                                                          \
    }                                                                                                    \
    std::string toString() const {                                                                       \
      std::string t = ::qiro::db::recordText(*this);                                                     \
      t += ", rowid: ";                                                                                  \
      ::qiro::db::appendText(t, rowid);                                                                  \
      return t + ")";                                                                                    \
    }                                                                                                    \
    bool operator==(const CompanionName&) const = default;                                               \
  };

// The order matters: the companion macro uses RowName::Table and needs the complete row type for
// visitWithRow.
#define QIRO_DB_TABLE_WITH_COMPANION(TableClass, sqlName, RowName, CompanionName, COLUMNS) \
  QIRO_DB_DEFINE_TABLE(TableClass, sqlName, RowName, COLUMNS)                              \
  QIRO_DB_DEFINE_COMPANION(CompanionName, RowName, COLUMNS)
// Takes four arguments, not five, which is why the schema list calls a second macro for such a
// table instead of passing an empty companion name.
#define QIRO_DB_TABLE_WITHOUT_COMPANION(TableClass, sqlName, RowName, COLUMNS) \
  QIRO_DB_DEFINE_TABLE(TableClass, sqlName, RowName, COLUMNS)

namespace qiro {

// Defines all the table, row and companion types in qiro. A new table needs its name constant, its
// column list and a line in the schema list, and the array size 15 must be raised here and in
// tables.cpp. With one entry too many the array does not compile, but with one too few it does,
// leaving a null pointer at the end. A line put in the middle shifts the creation order and index
// of every table after it.
QIRO_GENERATED_TABLES(QIRO_DB_TABLE_WITH_COMPANION, QIRO_DB_TABLE_WITHOUT_COMPANION)

// A copy of the product with the companion's present values put in.
LocalProduct copyWith(const LocalProduct& product, const LocalProductsCompanion& changes);

namespace db {

// Every generated table, in the schema's creation order.
const std::array<const TableInfo*, 15>& generatedTables();

// Tells table classes from the records around them: a companion also has a nested Row, but only
// the table class has kName and kColumns.
template <class T>
concept GeneratedTable = requires {
  T::kName;
  T::kColumns;
  typename T::Row;
};

// A companion (present/absent values) rather than a row record.
template <class W>
concept CompanionRecord = requires(const W& w) { w.rowid.present(); };

}  // namespace db
}  // namespace qiro

// Lets row records be keys of unordered containers without a hasher being named. The constraint
// limits this partial specialisation to the generated rows' shape, so other types keep their own
// std::hash.
template <class R>
  requires requires(const R& r) {
    // The nested Table keeps out unrelated types that merely have a hash() method, and the hash()
    // check below keeps out companions, which do have a Table.
    typename R::Table;
    { r.hash() } -> std::convertible_to<std::size_t>;
  }
// Equal rows must give equal hashes. Row equality compares every column, so whatever recordHash
// mixes in has to come from the columns alone.
struct std::hash<R> {
  std::size_t operator()(const R& r) const { return r.hash(); }
};
