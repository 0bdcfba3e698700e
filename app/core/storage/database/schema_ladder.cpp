#include "core/storage/database/schema_ladder.h"

#include <array>

#include "core/storage/database/sql_tables.h"

namespace qiro::db {

namespace {

using S = LadderStatement;

#define QIRO_ADD(table, definition) S{"ALTER TABLE " table " ADD COLUMN " definition}

// Every product without any movement gets an opening movement equal to its
// count; the id makes it idempotent, the status keeps it off the upload queue.
constexpr std::string_view kOpeningBalanceSeed =
    "INSERT OR IGNORE INTO stock_movements "
    "(id, store_id, product_id, unit_id, delta, reason, ref_id, note, created_at, sync_status) "
    "SELECT 'opening_' || p.id, p.store_id, p.id, NULL, p.quantity, 'opening', NULL, NULL, ?, 'synced' "
    "FROM local_products p "
    "WHERE NOT EXISTS (SELECT 1 FROM stock_movements m WHERE m.product_id = p.id)";

constexpr std::array s4{QIRO_ADD("local_products", "image_public_id TEXT")};
constexpr std::array s5{S{sql::kLadderCreateCustomers}, S{sql::kLadderCreateCreditTransactions},
                        S{sql::kLadderCreateCreditPayments}, S{sql::kLadderCreateChangeIous}};
constexpr std::array s6{QIRO_ADD("local_products", "low_stock_threshold INTEGER NOT NULL DEFAULT 5")};
constexpr std::array s7{S{sql::kCreateAiConversationsCache}};
constexpr std::array s8{
    S{"CREATE INDEX IF NOT EXISTS idx_local_products_store_id ON local_products(store_id)"},
    S{"CREATE INDEX IF NOT EXISTS idx_local_sales_store_id ON local_sales(store_id)"},
    S{"CREATE INDEX IF NOT EXISTS idx_ai_conversations_updated ON ai_conversations_cache(updated_at)"}};
constexpr std::array s9{QIRO_ADD("local_products", "global_name_en TEXT"),
                        QIRO_ADD("local_products", "global_name_fr TEXT"),
                        QIRO_ADD("local_products", "image_url TEXT"),
                        QIRO_ADD("local_products", "category TEXT"),
                        QIRO_ADD("local_products", "unit TEXT"),
                        QIRO_ADD("local_products", "is_active INTEGER NOT NULL DEFAULT 1"),
                        QIRO_ADD("local_products", "remote_id TEXT")};
constexpr std::array s12{QIRO_ADD("local_products", "min_price INTEGER")};
constexpr std::array s11{QIRO_ADD("local_products", "global_product_id TEXT")};
constexpr std::array s10{QIRO_ADD("local_products", "image_public_id TEXT"),
                         QIRO_ADD("local_products", "sync_status TEXT NOT NULL DEFAULT 'synced'"),
                         QIRO_ADD("local_products", "low_stock_threshold INTEGER NOT NULL DEFAULT 5"),
                         QIRO_ADD("local_products", "category TEXT"),
                         QIRO_ADD("local_products", "unit TEXT"),
                         QIRO_ADD("local_products", "image_url TEXT"),
                         QIRO_ADD("local_products", "is_active INTEGER NOT NULL DEFAULT 1"),
                         QIRO_ADD("local_products", "remote_id TEXT"),
                         QIRO_ADD("local_products", "global_name_en TEXT"),
                         QIRO_ADD("local_products", "global_name_fr TEXT")};
constexpr std::array s14{
    QIRO_ADD("credit_transactions_table", "sale_id TEXT"),
    S{"CREATE INDEX IF NOT EXISTS idx_credit_transactions_sale_id ON credit_transactions_table(sale_id)"}};
constexpr std::array s15{QIRO_ADD("local_sales", "customer_name TEXT")};
constexpr std::array s16{QIRO_ADD("local_sale_items", "store_service_id TEXT"),
                         QIRO_ADD("local_sale_items", "item_type TEXT NOT NULL DEFAULT 'product'")};
constexpr std::array s17{QIRO_ADD("local_products", "expiry_date TEXT")};
constexpr std::array s18{S{sql::kLadderCreateLocalServices}};
constexpr std::array s19{QIRO_ADD("local_sale_items", "performed_by TEXT"), S{sql::kLadderCreateServiceJobs},
                         S{sql::kLadderCreateServiceJobItems}, S{sql::kLadderCreateServiceJobPayments}};
constexpr std::array s20{QIRO_ADD("local_products", "tracks_stock INTEGER NOT NULL DEFAULT 1")};
constexpr std::array s21{QIRO_ADD("local_products", "deleted_at INTEGER")};
constexpr std::array s13{S{sql::kCreateSaleRefunds},
                         S{"CREATE INDEX IF NOT EXISTS idx_sale_refunds_store ON sale_refunds_table(store_id)"},
                         S{"CREATE INDEX IF NOT EXISTS idx_sale_refunds_sale ON sale_refunds_table(sale_id)"}};
constexpr std::array s22{
    S{sql::kCreateCategoryTemplates},
    S{"CREATE INDEX IF NOT EXISTS idx_category_templates_store ON category_templates(store_id)"},
    S{sql::kCreateProductAttributes},
    S{"CREATE INDEX IF NOT EXISTS idx_product_attributes_store ON product_attributes(store_id)"},
    S{"CREATE INDEX IF NOT EXISTS idx_product_attributes_category ON product_attributes(category_id)"}};
constexpr std::array s23{
    S{sql::kCreateProductUnits},
    S{"CREATE INDEX IF NOT EXISTS idx_product_units_product ON product_units(product_id)"},
    S{"CREATE INDEX IF NOT EXISTS idx_product_units_store_status ON product_units(store_id, status)"},
    S{"CREATE UNIQUE INDEX IF NOT EXISTS idx_product_units_imei_live ON product_units(store_id, imei) "
      "WHERE imei IS NOT NULL AND status = 'in_stock'"},
    S{sql::kCreateDevicePassports},
    S{"CREATE INDEX IF NOT EXISTS idx_passports_owner_phone ON device_passports(owner_phone)"},
    S{"CREATE INDEX IF NOT EXISTS idx_passports_sale ON device_passports(sale_id)"},
    S{"CREATE INDEX IF NOT EXISTS idx_passports_status ON device_passports(store_id, status)"},
    S{sql::kCreateSwapTransactions},
    S{"CREATE INDEX IF NOT EXISTS idx_swaps_store ON swap_transactions(store_id, created_at)"}};
constexpr std::array s24{
    QIRO_ADD("sync_queue", "started_at INTEGER"),
    QIRO_ADD("sync_queue", "last_error TEXT"),
    QIRO_ADD("sync_queue", "last_status_code INTEGER"),
    S{sql::kCreateSyncDeadLetter},
    S{"CREATE INDEX IF NOT EXISTS idx_dead_letter_store ON sync_dead_letter(store_id, failed_at)"},
    S{sql::kCreateSyncCursors},
    S{"CREATE INDEX IF NOT EXISTS idx_sync_queue_drain ON sync_queue(status, next_retry_at)"}};
constexpr std::array s25{S{sql::kCreateReceiptTemplates}};
constexpr std::array s26{QIRO_ADD("local_sales", "payment_method TEXT NOT NULL DEFAULT 'cash'"),
                         QIRO_ADD("local_sales", "payment_note TEXT")};
constexpr std::array s27{QIRO_ADD("customers_table", "email TEXT"), QIRO_ADD("customers_table", "address TEXT"),
                         QIRO_ADD("customers_table", "birthday TEXT")};
constexpr std::array s28{
    S{sql::kCreateStockMovements},
    S{"CREATE INDEX IF NOT EXISTS idx_stock_movements_product ON stock_movements(product_id, created_at)"},
    S{"CREATE INDEX IF NOT EXISTS idx_stock_movements_store ON stock_movements(store_id, created_at)"},
    S{"CREATE UNIQUE INDEX IF NOT EXISTS idx_stock_movements_dedupe ON stock_movements(product_id, reason, "
      "ref_id, unit_id) WHERE ref_id IS NOT NULL"},
    S{kOpeningBalanceSeed, true}};
constexpr std::array s29{QIRO_ADD("swap_transactions", "customer_cni TEXT"),
                         QIRO_ADD("swap_transactions", "customer_cni_name TEXT"),
                         QIRO_ADD("swap_transactions", "imei_check_note TEXT")};
constexpr std::array s30{
    S{sql::kCreatePendingPhotoUploads},
    S{"CREATE UNIQUE INDEX IF NOT EXISTS idx_pending_photo_slot ON pending_photo_uploads(product_id, field_key, "
      "slot)"}};
constexpr std::array s31{QIRO_ADD("local_sales", "below_min_amount INTEGER NOT NULL DEFAULT 0")};
constexpr std::array s32{QIRO_ADD("pending_photo_uploads", "unit_id TEXT")};
constexpr std::array s33{
    S{sql::kCreateInvoices},
    S{"CREATE UNIQUE INDEX IF NOT EXISTS idx_invoice_number ON invoices(store_id, number)"},
    S{"CREATE INDEX IF NOT EXISTS idx_invoice_status ON invoices(store_id, status)"},
    S{sql::kCreateInvoiceItems},
    S{"CREATE INDEX IF NOT EXISTS idx_invoice_items_invoice ON invoice_items(invoice_id)"},
    S{sql::kCreateInvoicePaymentDetails}};
constexpr std::array s34{QIRO_ADD("invoice_items", "unit_id TEXT"),
                         S{"CREATE INDEX IF NOT EXISTS idx_invoice_items_unit ON invoice_items(unit_id)"}};
constexpr std::array s35{S{sql::kCreateVoiceDrafts},
                         S{"CREATE INDEX IF NOT EXISTS idx_voice_drafts_store ON voice_drafts(store_id, status)"},
                         S{sql::kCreateVoiceDraftLines},
                         S{"CREATE INDEX IF NOT EXISTS idx_voice_lines_draft ON voice_draft_lines(draft_id)"}};
constexpr std::array s36{QIRO_ADD("invoices", "currency TEXT")};
constexpr std::array s37{QIRO_ADD("stock_movements", "created_by TEXT")};
// The sale-line index stands in the newest step: a file already at this
// version gains it too, since every start runs the whole ladder once. A sale
// upload reads its lines by sale id, which scanned the whole table before.
// The queue's record index serves the drain's "oldest entry of its record".
constexpr std::array s38{S{sql::kCreateStoreMembers},
                         S{"CREATE INDEX IF NOT EXISTS idx_store_members_store ON store_members(store_id)"},
                         S{"CREATE INDEX IF NOT EXISTS idx_local_sale_items_sale ON local_sale_items(sale_id)"},
                         // The cost repair after a store pull finds a product's lines by it.
                         S{"CREATE INDEX IF NOT EXISTS idx_local_sale_items_product ON local_sale_items(product_id)"},
                         // It reads only the lines without a cost: a whole sales history
                         // priced already costs it nothing.
                         S{"CREATE INDEX IF NOT EXISTS idx_local_sale_items_unpriced ON local_sale_items(product_id) "
                           "WHERE cost_price = 0"},
                         S{"CREATE INDEX IF NOT EXISTS idx_sync_queue_record ON sync_queue(entity_type, local_id, "
                           "created_at)"},
                         // The member's permission flags as the server last listed them
                         // (JSON; NULL while unknown).
                         QIRO_ADD("store_members", "settings TEXT"),
                         // A job's lines and payments are read by their job.
                         S{"CREATE INDEX IF NOT EXISTS idx_service_job_items_job ON local_service_job_items(job_id)"},
                         S{"CREATE INDEX IF NOT EXISTS idx_service_job_payments_job ON "
                           "local_service_job_payments(job_id)"},
                         // The ledger reads a store's newest sales: without it, every
                         // sale of the store was read and sorted to keep 100.
                         S{"CREATE INDEX IF NOT EXISTS idx_local_sales_store_recorded ON local_sales(store_id, "
                           "recorded_at)"},
                         // A catalogue merge reads the movements not sent yet once per
                         // slice of products: only they, not the store's whole ledger.
                         S{"CREATE INDEX IF NOT EXISTS idx_stock_movements_unsent ON stock_movements(store_id, "
                           "product_id) WHERE sync_status = 'pending_create'"},
                         // The week's read of the dashboard finds an older sale that shares
                         // its key with one of the week's by its server id, and the sales
                         // whose server id may trim to another key by theirs: before, it
                         // read every older sale of the store after each sale.
                         S{"CREATE INDEX IF NOT EXISTS idx_local_sales_store_remote ON local_sales(store_id, "
                           "remote_id)"},
                         S{sql::kCreateOddSaleServerIdIndex.view()},
                         // The refund this device made of a sale that the server's
                         // refund, recorded in its place, voided.
                         QIRO_ADD("sale_refunds_table", "voided_refund_id TEXT"),
                         // The handset units a refund made here put back in stock
                         // (a JSON list of unit ids; NULL for none).
                         QIRO_ADD("sale_refunds_table", "restored_unit_ids TEXT")};

#undef QIRO_ADD

constexpr std::array<LadderStep, 35> kSteps{{
    {4, s4},   {5, s5},   {6, s6},   {7, s7},   {8, s8},   {9, s9},   {12, s12}, {11, s11}, {10, s10},
    {14, s14}, {15, s15}, {16, s16}, {17, s17}, {18, s18}, {19, s19}, {20, s20}, {21, s21}, {13, s13},
    {22, s22}, {23, s23}, {24, s24}, {25, s25}, {26, s26}, {27, s27}, {28, s28}, {29, s29}, {30, s30},
    {31, s31}, {32, s32}, {33, s33}, {34, s34}, {35, s35}, {36, s36}, {37, s37}, {38, s38},
}};

}  // namespace

std::span<const LadderStep> additiveUpgradeSteps() { return kSteps; }

}  // namespace qiro::db
