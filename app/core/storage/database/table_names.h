/*
 * Holds the SQL names as inline constexpr views, so every file that includes them shares one
 * definition and can use them in constant expressions. The first group of fifteen feeds the schema
 * list in tables.h, while the second has no row types there. A value must match the table in
 * database files that already exist: editing it here changes the statements, not the stored table.
 */
#pragma once
// The name of every table of the local database, defined once. The generated
// tables take theirs from here (tables.h: `T::kName`); SQL statements join
// them in at compile time (sql_text.h), so a misspelt name does not build.
#include <string_view>

namespace qiro::db::table {

// ---- generated row tables ----
inline constexpr std::string_view kLocalProducts = "local_products";
inline constexpr std::string_view kLocalServices = "local_services";
inline constexpr std::string_view kLocalSales = "local_sales";
inline constexpr std::string_view kLocalSaleItems = "local_sale_items";
inline constexpr std::string_view kLocalExpenses = "local_expenses";
inline constexpr std::string_view kSyncQueue = "sync_queue";
inline constexpr std::string_view kStockHistory = "stock_history";
inline constexpr std::string_view kPendingSales = "pending_sales";
// The stored names of this and the next three tables end in "_table", which the constants leave
// out; the same goes for the sale refunds below.
inline constexpr std::string_view kCustomers = "customers_table";
inline constexpr std::string_view kCreditTransactions = "credit_transactions_table";
inline constexpr std::string_view kCreditPayments = "credit_payments_table";
inline constexpr std::string_view kChangeIous = "change_ious_table";
inline constexpr std::string_view kLocalServiceJobs = "local_service_jobs";
inline constexpr std::string_view kLocalServiceJobItems = "local_service_job_items";
inline constexpr std::string_view kLocalServiceJobPayments = "local_service_job_payments";

// ---- tables the upgrade ladder creates by SQL ----
inline constexpr std::string_view kSaleRefunds = "sale_refunds_table";
inline constexpr std::string_view kStockMovements = "stock_movements";
inline constexpr std::string_view kCategoryTemplates = "category_templates";
inline constexpr std::string_view kProductAttributes = "product_attributes";
// Plural, unlike the entity type text "product_unit" that starts a unit's queue id, so neither can
// stand in for the other.
inline constexpr std::string_view kProductUnits = "product_units";
inline constexpr std::string_view kDevicePassports = "device_passports";
inline constexpr std::string_view kSwapTransactions = "swap_transactions";
inline constexpr std::string_view kPendingPhotoUploads = "pending_photo_uploads";
inline constexpr std::string_view kReceiptTemplates = "receipt_templates";
inline constexpr std::string_view kAiConversationsCache = "ai_conversations_cache";
inline constexpr std::string_view kInvoices = "invoices";
inline constexpr std::string_view kInvoiceItems = "invoice_items";
inline constexpr std::string_view kInvoicePaymentDetails = "invoice_payment_details";
inline constexpr std::string_view kVoiceDrafts = "voice_drafts";
inline constexpr std::string_view kVoiceDraftLines = "voice_draft_lines";
inline constexpr std::string_view kStoreMembers = "store_members";
// The sync counts depend on this table as well as sync_queue, so a change to either must be
// notified under its own name.
inline constexpr std::string_view kSyncDeadLetter = "sync_dead_letter";
inline constexpr std::string_view kSyncCursors = "sync_cursors";

}  // namespace qiro::db::table
