/*
 * Supplies the SQL text that the ladder wraps in its steps and runs in list order, tables before
 * the indexes on them. IF NOT EXISTS skips a table that is already there, so editing a column here
 * does not reach existing files; they need an ADD COLUMN step as well. Key columns say NOT NULL
 * explicitly because SQLite otherwise accepts NULL in a primary key that is not an INTEGER one. No
 * statement declares a foreign key, so the code that writes related rows must keep them
 * consistent.
 */
#pragma once
// DDL of the tables that the upgrade ladder creates by SQL. Times in these
// tables are epoch milliseconds; flags are 0/1 without a check. Columns that a
// later ladder step adds are not part of the CREATE statement.
//
// The second group holds the ladder's own CREATE statements of eight generated
// tables, for files that predate them (plain INTEGER flags, no CHECK).
#include <string_view>

#include "core/storage/database/sql_text.h"

namespace qiro::db::sql {

// Several refunds of one sale can stand side by side, since sale_id is not unique. Both flags
// default to 1, so a partial refund, or one that returns nothing to stock, must write its 0
// explicitly. Step 38 adds voided_refund_id and restored_unit_ids.
inline constexpr std::string_view kCreateSaleRefunds =
    "CREATE TABLE IF NOT EXISTS sale_refunds_table ("
    "id TEXT PRIMARY KEY NOT NULL, sale_id TEXT NOT NULL, store_id TEXT NOT NULL, "
    "refunded_by_employee_id TEXT, amount INTEGER NOT NULL, reason TEXT, "
    "is_full_refund INTEGER NOT NULL DEFAULT 1, restock INTEGER NOT NULL DEFAULT 1, remote_id TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', refunded_at INTEGER NOT NULL)";

// `created_by` is added by a later step.
inline constexpr std::string_view kCreateStockMovements =
    "CREATE TABLE IF NOT EXISTS stock_movements ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, product_id TEXT NOT NULL, unit_id TEXT, "
    "delta INTEGER NOT NULL, reason TEXT NOT NULL, ref_id TEXT, note TEXT, created_at INTEGER NOT NULL, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create')";

// store_id may be NULL here, and a filter such as store_id = ? does not match those rows; a query
// that wants them must ask for IS NULL too.
inline constexpr std::string_view kCreateCategoryTemplates =
    "CREATE TABLE IF NOT EXISTS category_templates ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT, name_en TEXT NOT NULL, name_fr TEXT, "
    "template_json TEXT NOT NULL, is_built_in INTEGER NOT NULL DEFAULT 0, sort_order INTEGER NOT NULL DEFAULT 0, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL)";

// The product is the key, so a product has at most one row holding all its attributes as one JSON
// text. A second plain insert for the same product fails; writers have to update or upsert.
inline constexpr std::string_view kCreateProductAttributes =
    "CREATE TABLE IF NOT EXISTS product_attributes ("
    "product_id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, category_id TEXT, "
    "attributes_json TEXT NOT NULL, sync_status TEXT NOT NULL DEFAULT 'pending_create', "
    "updated_at INTEGER NOT NULL)";

// The default status matters to the unique index of step 23 on (store_id, imei), which covers rows
// that are in_stock with an imei. While one unit with imei A is in stock, a second such row for
// that store is refused; once the first has another status, A can be added again. Rows without an
// imei are not limited.
inline constexpr std::string_view kCreateProductUnits =
    "CREATE TABLE IF NOT EXISTS product_units ("
    "id TEXT PRIMARY KEY NOT NULL, product_id TEXT NOT NULL, store_id TEXT NOT NULL, imei TEXT, "
    "variant_key TEXT, variant_label TEXT, cost_price INTEGER NOT NULL DEFAULT 0, "
    "selling_price INTEGER NOT NULL DEFAULT 0, attributes_json TEXT NOT NULL DEFAULT '{}', "
    "status TEXT NOT NULL DEFAULT 'in_stock', sold_sale_id TEXT, acquired_from TEXT, note TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', created_at INTEGER NOT NULL, "
    "updated_at INTEGER NOT NULL)";

// The imei alone is the key, so a device has one passport across all stores in the file, although
// product_units may hold several rows for the same imei. The JSON columns default to an empty
// object or an empty list, which readers can parse without a NULL case.
inline constexpr std::string_view kCreateDevicePassports =
    "CREATE TABLE IF NOT EXISTS device_passports ("
    "imei TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, unit_id TEXT, product_id TEXT, model TEXT, "
    "variant_label TEXT, sold_by_store_id TEXT, sold_by_store_name TEXT, sale_id TEXT, sale_date INTEGER, "
    "owner_customer_id TEXT, owner_name TEXT, owner_phone TEXT, warranty_months INTEGER NOT NULL DEFAULT 0, "
    "warranty_until INTEGER, warranty_source TEXT NOT NULL DEFAULT 'none', "
    "status TEXT NOT NULL DEFAULT 'active', origin TEXT NOT NULL DEFAULT 'in_network', "
    "external_receipt_note TEXT, condition_json TEXT NOT NULL DEFAULT '{}', "
    "history_json TEXT NOT NULL DEFAULT '[]', sync_status TEXT NOT NULL DEFAULT 'pending_create', "
    "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL)";

// `customer_cni`, `customer_cni_name` and `imei_check_note` are added later.
inline constexpr std::string_view kCreateSwapTransactions =
    "CREATE TABLE IF NOT EXISTS swap_transactions ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, swap_type TEXT NOT NULL, incoming_imei TEXT, "
    "incoming_unit_id TEXT, incoming_value INTEGER NOT NULL DEFAULT 0, outgoing_imei TEXT, "
    "outgoing_unit_id TEXT, outgoing_price INTEGER NOT NULL DEFAULT 0, "
    "cash_difference INTEGER NOT NULL DEFAULT 0, direction TEXT NOT NULL DEFAULT 'even', "
    "payment_method TEXT, customer_id TEXT, customer_name TEXT, customer_phone TEXT, "
    "valuation_json TEXT NOT NULL DEFAULT '{}', note TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', created_at INTEGER NOT NULL)";

// `unit_id` is added later.
inline constexpr std::string_view kCreatePendingPhotoUploads =
    "CREATE TABLE IF NOT EXISTS pending_photo_uploads ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, product_id TEXT NOT NULL, "
    "field_key TEXT NOT NULL, slot TEXT NOT NULL, local_path TEXT NOT NULL, "
    "attempts INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)";

// Keyed by store, so saving a template again must replace or update the row. template_json has no
// default: a store without a template has no row, not an empty one.
inline constexpr std::string_view kCreateReceiptTemplates =
    "CREATE TABLE IF NOT EXISTS receipt_templates ("
    "store_id TEXT PRIMARY KEY NOT NULL, template_json TEXT NOT NULL, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', updated_at INTEGER NOT NULL)";

// Each store has one row with its messages in a single JSON text, so a change rewrites the whole
// text. There is no sync_status column to mark a row as unsent. Step 7 creates this table before
// step 8 indexes its updated_at.
inline constexpr std::string_view kCreateAiConversationsCache =
    "CREATE TABLE IF NOT EXISTS ai_conversations_cache ("
    "store_id TEXT PRIMARY KEY NOT NULL, messages_json TEXT NOT NULL, updated_at INTEGER NOT NULL)";

// `currency` is added later.
inline constexpr std::string_view kCreateInvoices =
    "CREATE TABLE IF NOT EXISTS invoices ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, number TEXT NOT NULL, customer_id TEXT, "
    "customer_name TEXT, customer_phone TEXT, customer_address TEXT, "
    "subtotal INTEGER NOT NULL DEFAULT 0, discount_amount INTEGER NOT NULL DEFAULT 0, "
    "tax_amount INTEGER NOT NULL DEFAULT 0, grand_total INTEGER NOT NULL DEFAULT 0, "
    "payment_method TEXT NOT NULL DEFAULT 'cash', status TEXT NOT NULL DEFAULT 'unpaid', notes TEXT, "
    "due_date INTEGER, sale_id TEXT, issued_by TEXT, remote_id TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', issued_at INTEGER NOT NULL, settled_at INTEGER, "
    "cancelled_at INTEGER, updated_at INTEGER NOT NULL)";

// `unit_id` is added later.
inline constexpr std::string_view kCreateInvoiceItems =
    "CREATE TABLE IF NOT EXISTS invoice_items ("
    "id TEXT PRIMARY KEY NOT NULL, invoice_id TEXT NOT NULL, product_id TEXT, item_name TEXT NOT NULL, "
    "quantity INTEGER NOT NULL DEFAULT 1, unit_price INTEGER NOT NULL DEFAULT 0, "
    "total_price INTEGER NOT NULL DEFAULT 0)";

// sync_status defaults to pending_update here, where the other tables of this group that have the
// column default to pending_create. An insert that leaves it out is thus marked as an update, even
// for the store's first row.
inline constexpr std::string_view kCreateInvoicePaymentDetails =
    "CREATE TABLE IF NOT EXISTS invoice_payment_details ("
    "store_id TEXT PRIMARY KEY NOT NULL, details_json TEXT NOT NULL DEFAULT '{}', "
    "sync_status TEXT NOT NULL DEFAULT 'pending_update', updated_at INTEGER NOT NULL)";

// The defaults let a draft be saved before it has any text: id, store_id, recorded_at and
// updated_at are enough, giving status recorded, an empty transcript and zero attempts.
inline constexpr std::string_view kCreateVoiceDrafts =
    "CREATE TABLE IF NOT EXISTS voice_drafts ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'recorded', "
    "transcript TEXT NOT NULL DEFAULT '', language TEXT NOT NULL DEFAULT 'mixed', "
    "unparsed_json TEXT NOT NULL DEFAULT '[]', audio_path TEXT, audio_seconds INTEGER NOT NULL DEFAULT 0, "
    "attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, recorded_at INTEGER NOT NULL, "
    "updated_at INTEGER NOT NULL)";

// A line has no store_id, so its store is found through draft_id. Deleting a draft does not remove
// its lines; that takes a delete of its own. The quantities, costs and amounts are nullable, which
// keeps a missing number apart from a real 0. product_name is required and has no default, so it
// must be supplied even for an unclear phrase.
inline constexpr std::string_view kCreateVoiceDraftLines =
    "CREATE TABLE IF NOT EXISTS voice_draft_lines ("
    "id TEXT PRIMARY KEY NOT NULL, draft_id TEXT NOT NULL, raw_phrase TEXT NOT NULL DEFAULT '', "
    "product_name TEXT NOT NULL, brand_hint TEXT, intent TEXT NOT NULL DEFAULT 'new_product', "
    "purchase_unit TEXT, purchase_quantity INTEGER, units_per_purchase_unit INTEGER, selling_unit TEXT, "
    "purchase_unit_cost_xaf INTEGER, selling_unit_price_xaf INTEGER, heard_amount_xaf INTEGER, "
    "counted_units INTEGER, system_units INTEGER, confidence REAL NOT NULL DEFAULT 0, "
    "matched_product_id TEXT, candidates_json TEXT NOT NULL DEFAULT '[]', "
    "resolved_json TEXT NOT NULL DEFAULT '[]', status TEXT NOT NULL DEFAULT 'pending', "
    "confirmed_at INTEGER, confirmed_by TEXT, proposed_json TEXT NOT NULL DEFAULT '{}')";

// A sale's server id that does not begin and end with printable ASCII other
// than space: trimmed, it may be another sale's key. Such ids are few; the
// partial index below holds exactly the sales that have one, and a statement
// that reads them by it repeats this condition word for word.
inline constexpr std::string_view kOddSaleServerId =
    "remote_id <> '' AND NOT (remote_id >= '!' AND remote_id < char(127) AND substr(remote_id, -1) BETWEEN '!' "
    "AND '~')";

// SQLite uses a partial index when the query's own WHERE implies the index condition, hence the
// shared constant. An id abc passes both end checks and stays out; abc with a space before or
// after it goes in, as does one that starts or ends with a non-ASCII letter. Empty ids are
// excluded by the first test, and NULL ids because the condition is then not true.
inline constexpr auto kCreateOddSaleServerIdIndex =
    QIRO_SQL("CREATE INDEX IF NOT EXISTS idx_local_sales_odd_remote ON local_sales(store_id) WHERE ",
             kOddSaleServerId);

// settings appears here and again as an ADD COLUMN in step 38, because this statement does nothing
// for a file that already has the table. Keep the two definitions alike.
inline constexpr std::string_view kCreateStoreMembers =
    "CREATE TABLE IF NOT EXISTS store_members ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, full_name TEXT, email TEXT, "
    "role TEXT NOT NULL DEFAULT 'salesperson', status TEXT NOT NULL DEFAULT 'active', "
    "salesperson_code TEXT, commission_rate REAL NOT NULL DEFAULT 0, cached_at INTEGER NOT NULL, settings TEXT)";

// The row carries the operation, the record's local_id and the payload, so it can be read without
// its queue entry. local_id is not unique, so one record may have several failures. status_code
// and store_id may be NULL; a listing by store does not match rows without one.
inline constexpr std::string_view kCreateSyncDeadLetter =
    "CREATE TABLE IF NOT EXISTS sync_dead_letter ("
    "id TEXT PRIMARY KEY NOT NULL, entity_type TEXT NOT NULL, operation TEXT NOT NULL, "
    "local_id TEXT NOT NULL, store_id TEXT, payload TEXT NOT NULL, error TEXT, status_code INTEGER, "
    "failed_at INTEGER NOT NULL)";

// The key is the pair, giving each store one cursor per collection; an upsert must name both
// columns as its conflict target. cursor and synced_through are nullable, so a row can exist
// before either is known.
inline constexpr std::string_view kCreateSyncCursors =
    "CREATE TABLE IF NOT EXISTS sync_cursors ("
    "store_id TEXT NOT NULL, collection TEXT NOT NULL, cursor TEXT, synced_through INTEGER, "
    "updated_at INTEGER NOT NULL, PRIMARY KEY (store_id, collection))";

// ---- the ladder's CREATE statements of generated tables ---------------------------

// Without `email`, `address`, `birthday` (added later).
inline constexpr std::string_view kLadderCreateCustomers =
    "CREATE TABLE IF NOT EXISTS customers_table ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, name TEXT NOT NULL, phone TEXT NOT NULL, "
    "total_debt INTEGER NOT NULL DEFAULT 0, trust_level TEXT NOT NULL DEFAULT 'unknown', notes TEXT, "
    "remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create', created_at INTEGER NOT NULL, "
    "updated_at INTEGER NOT NULL)";

// Without `sale_id` (added later, reached by SQL only).
inline constexpr std::string_view kLadderCreateCreditTransactions =
    "CREATE TABLE IF NOT EXISTS credit_transactions_table ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, customer_id TEXT NOT NULL, employee_id TEXT, "
    "original_amount INTEGER NOT NULL, amount_paid INTEGER NOT NULL DEFAULT 0, "
    "remaining_balance INTEGER NOT NULL, status TEXT NOT NULL DEFAULT 'outstanding', description TEXT, "
    "remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create', credit_date INTEGER NOT NULL, "
    "settled_at INTEGER, updated_at INTEGER NOT NULL)";

// store_id and customer_id repeat what the credit transaction already holds, so payments can be
// filtered without a join. Nothing in the statement checks that they agree; the writer must copy
// them from the same transaction.
inline constexpr std::string_view kLadderCreateCreditPayments =
    "CREATE TABLE IF NOT EXISTS credit_payments_table ("
    "id TEXT PRIMARY KEY NOT NULL, credit_transaction_id TEXT NOT NULL, store_id TEXT NOT NULL, "
    "customer_id TEXT NOT NULL, collected_by_employee_id TEXT, amount_paid INTEGER NOT NULL, "
    "payment_method TEXT NOT NULL DEFAULT 'cash', notes TEXT, remote_id TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', paid_at INTEGER NOT NULL)";

// customer_name is required but customer_id is not, so an IOU can be issued to someone without a
// customer row. The settling employee and time stay NULL until written, and code carries no unique
// constraint.
inline constexpr std::string_view kLadderCreateChangeIous =
    "CREATE TABLE IF NOT EXISTS change_ious_table ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, customer_id TEXT, customer_name TEXT NOT NULL, "
    "code TEXT NOT NULL, amount INTEGER NOT NULL, issued_by_employee_id TEXT, settled_by_employee_id TEXT, "
    "status TEXT NOT NULL DEFAULT 'pending', sale_id TEXT, remote_id TEXT, "
    "sync_status TEXT NOT NULL DEFAULT 'pending_create', issued_at INTEGER NOT NULL, settled_at INTEGER)";

// This table has no remote_id, sync_status or time columns, so a row cannot show whether or when
// it was changed. An omitted price is stored as 0, while an omitted duration stays NULL.
inline constexpr std::string_view kLadderCreateLocalServices =
    "CREATE TABLE IF NOT EXISTS local_services ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, name TEXT NOT NULL, description TEXT, "
    "price INTEGER NOT NULL DEFAULT 0, duration_minutes INTEGER, category TEXT, "
    "is_active INTEGER NOT NULL DEFAULT 1)";

// strftime('%s','now') yields whole Unix seconds as text, which the INTEGER column converts to a
// number: 1700000000, not 1700000000000. That matches how date-time fields of generated tables are
// bound. The defaults apply on insert alone, so an update must write updated_at itself.
inline constexpr std::string_view kLadderCreateServiceJobs =
    "CREATE TABLE IF NOT EXISTS local_service_jobs ("
    "id TEXT PRIMARY KEY NOT NULL, store_id TEXT NOT NULL, customer_id TEXT, customer_name TEXT, "
    "customer_phone TEXT, label TEXT, status TEXT NOT NULL DEFAULT 'open', "
    "discount_amount INTEGER NOT NULL DEFAULT 0, discount_type TEXT, amount_paid INTEGER NOT NULL DEFAULT 0, "
    "sale_id TEXT, remote_id TEXT, sync_status TEXT NOT NULL DEFAULT 'pending_create', "
    "created_at INTEGER NOT NULL DEFAULT (strftime('%s','now')), "
    "updated_at INTEGER NOT NULL DEFAULT (strftime('%s','now')), completed_at INTEGER)";

// total_price is stored, not computed: changing the quantity of a 500 line from 1 to 3 must also
// write 1500. item_type defaults to service, whereas step 16 gives local_sale_items the default
// product, so code that copies lines between the two should set it explicitly.
inline constexpr std::string_view kLadderCreateServiceJobItems =
    "CREATE TABLE IF NOT EXISTS local_service_job_items ("
    "id TEXT PRIMARY KEY NOT NULL, job_id TEXT NOT NULL, item_type TEXT NOT NULL DEFAULT 'service', "
    "store_service_id TEXT, product_id TEXT, item_name TEXT NOT NULL, quantity INTEGER NOT NULL DEFAULT 1, "
    "unit_price INTEGER NOT NULL DEFAULT 0, total_price INTEGER NOT NULL DEFAULT 0, performed_by TEXT)";

// A job can have several payments, while local_service_jobs keeps its own amount_paid. Neither
// statement ties the two, so they agree only when the writer updates both. paid_at defaults to
// Unix seconds, as in the jobs table.
inline constexpr std::string_view kLadderCreateServiceJobPayments =
    "CREATE TABLE IF NOT EXISTS local_service_job_payments ("
    "id TEXT PRIMARY KEY NOT NULL, job_id TEXT NOT NULL, amount INTEGER NOT NULL, "
    "method TEXT NOT NULL DEFAULT 'cash', note TEXT, "
    "paid_at INTEGER NOT NULL DEFAULT (strftime('%s','now')))";

}  // namespace qiro::db::sql
