/*
 * Keeps invoices, their lines and each store's payment details in the local database. Pulled
 * records pass through three steps: those with a line amount out of bounds are dropped, number
 * clashes with local invoices are settled, and the rest are merged with their lines replaced. The
 * last two steps share one transaction, so a number given up by a local invoice and the record
 * that takes it land together. Unpaid invoices are what holds stock and handset units back, so a
 * change of status frees them without any other write. Pending invoices that have lost their queue
 * entry are put back in the upload queue from the state of their row.
 */
#include "core/storage/database/stores/invoice_store.h"

#include <algorithm>
#include <charconv>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/store_support.h"
#include "core/storage/database/records/row_writes.h"
#include "core/storage/database/sql_text.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/storage/database/table_names.h"
#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"

namespace qiro {

namespace {

using namespace db::column_terms;
using sync::Operation;
using sync::RowSyncStatus;

// A pull sets the store being pulled, whatever the record says; the number,
// customer and issue time of a stored invoice never change.
//   column, server key, device source, pull source, absent text, device write replaces, pull replaces
constexpr ColumnSource kInvoiceColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"store_id", "storeId", S::Skip, S::Owner, kNone, false, false},
    {"number", "number", S::Skip, S::Text, kNone, false, false},
    {"customer_id", "customerId", S::Skip, S::Text, kNone, false, false},
    {"customer_name", "customerName", S::Skip, S::Text, kNone, false, true},
    {"customer_phone", "customerPhone", S::Skip, S::Text, kNone, false, true},
    {"customer_address", "customerAddress", S::Skip, S::Text, kNone, false, true},
    {"subtotal", "subtotal", S::Skip, S::Amount, kNone, false, true},
    {"discount_amount", "discountAmount", S::Skip, S::Amount, kNone, false, true},
    {"tax_amount", "taxAmount", S::Skip, S::Amount, kNone, false, true},
    {"grand_total", "grandTotal", S::Skip, S::Amount, kNone, false, true},
    {"payment_method", "paymentMethod", S::Skip, S::Text, {"cash"}, false, true},
    {"status", "status", S::Skip, S::Text, {"unpaid"}, false, true},
    {"notes", "notes", S::Skip, S::Text, kNone, false, true},
    {"due_date", "dueDate", S::Skip, S::Iso, kNone, false, true},
    {"sale_id", "saleId", S::Skip, S::Text, kNone, false, true},
    {"currency", "currency", S::Skip, S::Text, kNone, false, true},
    {"issued_at", "issuedAt", S::Skip, S::IsoOrNow, kNone, false, false},
    {"settled_at", "settledAt", S::Skip, S::Iso, kNone, false, true},
    {"cancelled_at", "cancelledAt", S::Skip, S::Iso, kNone, false, true},
    {"updated_at", "updatedAt", S::Skip, S::Now, kNone, false, true},
};

// A pulled line holds the handset unit the server names, as the line of the
// device that issued it does: an unpaid invoice holds it back on every device.
constexpr ColumnSource kLineColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"invoice_id", "invoiceId", S::Skip, S::Owner, kNone, false, false},
    {"product_id", "productId", S::Skip, S::Text, kNone, false, false},
    {"unit_id", "unitId", S::Skip, S::Text, kNone, false, false},
    {"item_name", "itemName", S::Skip, S::Text, {""}, false, false},
    {"quantity", "quantity", S::Skip, S::Integer, kNone, false, false},
    {"unit_price", "unitPrice", S::Skip, S::Amount, kNone, false, false},
    {"total_price", "totalPrice", S::Skip, S::Amount, kNone, false, false},
};

constexpr db::PulledRecords kPulledInvoices{{table::kInvoices, "id", kInvoiceColumns, db::Writer::Pulled}, "id",
                                            "number"};
// Both replace flags are off for every line column, so a stored line is never edited by a pull:
// mergeInvoices deletes the invoice's lines and inserts them anew.
constexpr db::RowWrite kPulledLine{table::kInvoiceItems, "", kLineColumns, db::Writer::Pulled, false, true};

// Every pull source is Skip, so these columns are filled by the device alone. A later save
// replaces everything but the store id, which is the row's key.
constexpr ColumnSource kPaymentDetailsColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"details_json", "", S::Json, S::Skip, kNone, true, false},
    {"sync_status", "", S::Text, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
constexpr db::RowWrite kPaymentDetails{table::kInvoicePaymentDetails, "store_id", kPaymentDetailsColumns,
                                        db::Writer::Local, false};

constexpr auto kMarkInvoiceSynced = QIRO_SQL("UPDATE ", table::kInvoices, " SET sync_status = ",
                                            sync::sql(RowSyncStatus::Synced), " WHERE id = ?");
constexpr auto kMarkInvoiceSyncFailed = QIRO_SQL("UPDATE ", table::kInvoices, " SET sync_status = ",
                                                sync::sql(RowSyncStatus::SyncFailed), " WHERE id = ?");
constexpr auto kInvoiceById = QIRO_SQL("SELECT * FROM ", table::kInvoices, " WHERE id = ?");
// Row order is insertion order, which for a pulled invoice is the order of the server's list,
// because mergeInvoices inserts the lines one after the other.
constexpr auto kItemsOfInvoice =
    QIRO_SQL("SELECT * FROM ", table::kInvoiceItems, " WHERE invoice_id = ? ORDER BY rowid ASC");
constexpr auto kInvoicesOfStore =
    QIRO_SQL("SELECT * FROM ", table::kInvoices, " WHERE store_id = ? ORDER BY issued_at DESC");
// There is no filter on status, so the number of a cancelled invoice still counts as used and is
// not given out again.
constexpr auto kNumbersWithPrefix =
    QIRO_SQL("SELECT number FROM ", table::kInvoices, " WHERE store_id = ? AND substr(number, 1, ?) = ?");
// Only unpaid invoices hold stock: once one is paid or cancelled its lines drop out of the sum.
// Two unpaid invoices with 2 and 3 of a product give one row of 5. Free-text lines, which have no
// product id, hold nothing.
constexpr auto kReservedQuantities =
    QIRO_SQL("SELECT i.product_id AS product_id, SUM(i.quantity) AS quantity FROM ", table::kInvoiceItems, " i JOIN ",
             table::kInvoices,
             " v ON v.id = i.invoice_id WHERE v.store_id = ? AND v.status = 'unpaid' AND i.product_id IS NOT NULL "
             "GROUP BY i.product_id");
constexpr auto kReservedUnits =
    QIRO_SQL("SELECT DISTINCT i.unit_id AS unit_id FROM ", table::kInvoiceItems, " i JOIN ", table::kInvoices,
             " v ON v.id = i.invoice_id WHERE v.store_id = ? AND v.status = 'unpaid' AND i.unit_id IS NOT NULL AND "
             "i.unit_id <> ''");
// Blank currencies are filtered out here, so the caller gets either a trimmed, non-empty text or
// no row at all.
constexpr auto kCurrencyOfSale =
    QIRO_SQL("SELECT TRIM(currency) AS currency FROM ", table::kInvoices,
             " WHERE sale_id = ? AND currency IS NOT NULL AND TRIM(currency) <> '' LIMIT 1");
constexpr auto kPaymentDetailsOfStore =
    QIRO_SQL("SELECT details_json FROM ", table::kInvoicePaymentDetails, " WHERE store_id = ?");
// The last condition leaves out the record's own row, so pulling an invoice that is already stored
// under the same id is not taken for a clash.
constexpr auto kNumberHolder = QIRO_SQL("SELECT id, sync_status, issued_at FROM ", table::kInvoices,
                                        " WHERE store_id = ? AND number = ? AND id <> ? LIMIT 1");
// The sync status is left as it is, so a renumbered invoice that was waiting to be created is
// still waiting.
constexpr auto kSetNumber = QIRO_SQL("UPDATE ", table::kInvoices, " SET number = ?, updated_at = ? WHERE id = ?");
// The sale that settled an invoice names it in its note (which its upload
// sends): ?1 the new number, ?2 the sale id, ?3 the old number (a note
// changed since is left alone).
constexpr auto kRenoteSale =
    QIRO_SQL("UPDATE ", table::kLocalSales, " SET payment_note = ?1 WHERE id = ?2 AND payment_note = ?3");
// An invoice whose upload was refused for good waits in the rejected items
// instead of going up again on every pass.
constexpr auto kRejectedInvoice = QIRO_SQL("SELECT 1 FROM ", table::kSyncDeadLetter, " WHERE entity_type = ",
                                           sync::sql(sync::EntityType::Invoice), " AND local_id = ? LIMIT 1");
constexpr auto kDeleteLines = QIRO_SQL("DELETE FROM ", table::kInvoiceItems, " WHERE invoice_id = ?");
// Pending invoices of a store that have no invoice entry in the queue.
constexpr auto kStrandedInvoices =
    QIRO_SQL("SELECT id, status, sync_status, settled_at, cancelled_at FROM ", table::kInvoices,
             " v WHERE store_id = ? AND substr(sync_status, 1, 8) = 'pending_' AND NOT EXISTS (SELECT 1 FROM ",
             table::kSyncQueue, " q WHERE q.entity_type = ", sync::sql(sync::EntityType::Invoice),
             " AND q.local_id = v.id) ORDER BY issued_at ASC, rowid ASC");

// Whether every line of a pulled invoice has its amounts within the money bound.
bool linesInBounds(const Json& record) {
  // A record that is not an object, or one without a list of lines, has no line amount to judge
  // and passes on to the merge.
  if (!record.is_object()) return true;
  const auto items = record.find("items");
  if (items == record.end() || !items->is_array()) return true;
  for (const Json& item : *items) {
    if (!item.is_object()) continue;
    // The conversion is run only for the exception it may raise. Its result is thrown away, which
    // is why an empty owner and a zero time will do here.
    try {
      (void)db::pulledArgs(kPulledLine, item, std::string(), 0);
    } catch (const money::AmountOutOfBounds& e) {
      logLine("InitialSync", "invoice " + JsonReader(record)["id"].textForm().value_or("") + " skipped: " + e.what());
      // One line out of bounds refuses the whole invoice, since writing the others would leave
      // lines that do not add up to its totals.
      return false;
    }
  }
  return true;
}

// The sequence after the prefix: a whole decimal number, else 0.
std::int64_t sequenceOf(std::string_view rest) {
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  // The whole rest must be digits: "0042" gives 42, while "42-B" stops early, "-5" is negative and
  // a value too large for 64 bits sets an error, so each of these gives 0. The empty check comes
  // before front(), which must not be called on an empty view.
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || rest.front() == '-') return 0;
  return n;
}

// Pads but never cuts: 7 at width 4 becomes "0007", and 12345 stays "12345". Sequences are
// compared as integers, so growing past the width does not upset the numbering.
std::string zeroPadded(std::int64_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// A pulled line without an id is named by its invoice, its name and its place
// in the list, so two lines of one name stay two lines.
std::string pulledLineId(const std::string& invoiceId, const Json& line, std::size_t position) {
  const JsonReader r(line);
  if (auto id = r["id"].textForm(); id && !id->empty()) return *id;
  // For example the third entry of invoice "a1", named "Case", becomes "a1_Case_2". The name is
  // the same on each pull as long as the list keeps its order.
  return invoiceId + "_" + r["itemName"].textForm().value_or("null") + "_" + std::to_string(position);
}

// The ISO-8601 UTC text of an epoch-millisecond column, or nothing.
std::optional<std::string> isoOf(const QueryRow& row, std::string_view column) {
  const auto millis = row.readOptionalInt(column);
  if (!millis) return std::nullopt;
  return DateTime::fromMillisSinceEpoch(*millis, true).toIso8601();
}

}  // namespace

// What can still be sold once the held quantity is set aside, never below zero nor above the
// stock. Stock 5 with 2 held gives 3, and with 7 held gives 0. A negative stock of -3 gives 0: the
// upper bound is itself raised to zero, because std::clamp needs it to be no lower than the lower
// one.
std::int64_t freeQuantity(std::int64_t stock, std::int64_t held) {
  return std::clamp<std::int64_t>(stock - held, 0, std::max<std::int64_t>(stock, 0));
}

InvoiceStore::InvoiceStore(AppDatabase& db) : db_(db) {}

Task<std::optional<QueryRow>> InvoiceStore::getInvoice(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  co_return co_await db::selectFirst(db_, kInvoiceById.str(), args);
}

// Touches the sync status alone, so updated_at keeps the time of the last real change. An id that
// is not stored matches no row and changes nothing.
Task<> InvoiceStore::markInvoiceSynced(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  co_await db_.customStatement(kMarkInvoiceSynced.str(), args);
}

Task<> InvoiceStore::markInvoiceSyncFailed(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  co_await db_.customStatement(kMarkInvoiceSyncFailed.str(), args);
}

Task<std::vector<QueryRow>> InvoiceStore::getInvoiceItems(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  co_return co_await db_.customSelect(kItemsOfInvoice.str(), args);
}

Task<std::vector<QueryRow>> InvoiceStore::loadInvoices(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db_.customSelect(kInvoicesOfStore.str(), args);
}

// One more than the greatest sequence used by the store in that year: with INV-2025-0007 and
// INV-2025-0012 stored the next is INV-2025-0013, and a year without invoices starts at 0001. Gaps
// are not filled. Nothing is reserved, so two calls with no write between them return the same
// number; read and store it in one transaction, as renumberInvoice does.
Task<std::string> InvoiceStore::nextInvoiceNumber(std::string storeId, DateTime date) {
  const std::string prefix = "INV-" + std::to_string(date.parts().year) + "-";
  // substr keeps the match exact and case-sensitive, unlike LIKE.
  const SqlArgs args{storeId, static_cast<long long>(prefix.size()), prefix};
  const auto rows = co_await db_.customSelect(kNumbersWithPrefix.str(), args);
  std::int64_t greatest = 0;
  for (const auto& r : rows) {
    const std::string number = r.readText("number");
    // The query returned only numbers that begin with the prefix, so this cut cannot run past the
    // end. A number whose rest is not a plain sequence counts as 0 and does not affect the result.
    greatest = std::max(greatest, sequenceOf(std::string_view(number).substr(prefix.size())));
  }
  co_return prefix + zeroPadded(greatest + 1, 4);
}

// Products that no unpaid invoice holds are absent from the map, so a missing key means zero. The
// query groups by product, so no assignment overwrites another.
Task<std::map<std::string, std::int64_t>> InvoiceStore::reservedQuantities(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kReservedQuantities.str(), args);
  std::map<std::string, std::int64_t> reserved;
  for (const auto& r : rows) reserved[r.readText("product_id")] = r.readInt("quantity");
  co_return reserved;
}

Task<std::set<std::string>> InvoiceStore::reservedUnitIds(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db_.customSelect(kReservedUnits.str(), args);
  std::set<std::string> units;
  for (const auto& r : rows) units.insert(r.readText("unit_id"));
  co_return units;
}

Task<std::optional<std::string>> InvoiceStore::currencyOfSale(std::string saleId) {
  const SqlArgs args{saleId};
  const auto row = co_await db::selectFirst(db_, kCurrencyOfSale.str(), args);
  if (!row) co_return std::nullopt;
  co_return row->readOptionalText("currency");
}

// A store that has saved nothing gets an empty object, and so does one whose stored value is valid
// JSON of another kind, such as a list. Callers can therefore read keys from the result without
// checking its type.
Task<Json> InvoiceStore::invoicePaymentDetails(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row =
      co_await db::selectFirst(db_, kPaymentDetailsOfStore.str(), args);
  if (!row) co_return Json::object();
  auto details = json::tryParse(row->readText("details_json"));
  // Unreadable text is an error and not an empty object, which would look the same as details that
  // were never entered.
  if (!details) throw FormatError("The stored payment details are not JSON");
  if (!details->is_object()) co_return Json::object();
  co_return std::move(*details);
}

// The details are replaced whole, not merged with the stored ones, so the caller must pass every
// key it wants to keep. The row is marked as a pending update even on the first save.
Task<> InvoiceStore::saveInvoicePaymentDetails(std::string storeId, Json details) {
  const RowMap row{{"store_id", storeId}, {"details_json", json::dump(details)}, {"sync_status", sync::toText(RowSyncStatus::PendingUpdate)}};
  const SqlArgs args = db::localArgs(kPaymentDetails, row, clock().nowMillis());
  co_await db_.customStatement(db::writeSql(kPaymentDetails), args);
}

Task<std::optional<std::string>> InvoiceStore::renumberInvoice(std::string invoiceId) {
  // Reading the invoice, choosing the number and storing it happen in one transaction, so no other
  // write can take the number in between. The body captures by reference, which holds because this
  // coroutine waits for it to finish.
  co_return co_await db_.transaction([&]() -> Task<std::optional<std::string>> {
    const SqlArgs byId{invoiceId};
    const auto invoice = co_await db::selectFirst(db_, kInvoiceById.str(), byId);
    if (!invoice) co_return std::nullopt;
    // The year comes from the issue time, not from today: an invoice issued in 2024 and renumbered
    // in 2025 keeps the INV-2024- prefix. A missing issue time counts as the epoch.
    const DateTime issued = DateTime::fromMillisSinceEpoch(invoice->readOptionalInt("issued_at").value_or(0));
    // The invoice's present number is still stored and so counts among those in use. If it holds
    // the greatest of its year, say 0010, it gets 0011; it is never given its own number back.
    std::string number = co_await nextInvoiceNumber(invoice->readText("store_id"), issued);
    const SqlArgs args{number, static_cast<long long>(clock().nowMillis()), invoiceId};
    TableSet invoices{std::string(table::kInvoices)};
    co_await db_.customUpdate(kSetNumber.str(), args, std::move(invoices));
    const std::string saleId = invoice->readOptionalText("sale_id").value_or("");
    if (!saleId.empty()) {
      // The row was read before the update, so this is still the old number, which the sale's note
      // must equal for it to be rewritten.
      const std::string previous = invoice->readText("number");
      const SqlArgs sale{number, saleId, previous};
      TableSet sales{std::string(table::kLocalSales)};
      co_await db_.customUpdate(kRenoteSale.str(), sale, std::move(sales));
    }
    co_return number;
  });
}

// A pulled invoice whose number a local invoice of another id holds. The
// local one, while the server has not got it, takes the next free number
// (its own upload then carries that one): true. A holder the server knows
// is left alone and the record is not written: false.
Task<bool> InvoiceStore::freeNumberFor(const std::string& storeId, const Json& record,
                                       const std::set<std::string>& incoming) {
  const JsonReader r(record);
  const auto id = r["id"].textForm();
  const auto number = r["number"].textForm();
  // Without an id or a number there is no clash to look for, and the record is left for the merge
  // to deal with.
  if (!id || id->empty() || !number) co_return true;
  const SqlArgs args{storeId, *number, *id};
  const auto holder = co_await db::selectFirst(db_, kNumberHolder.str(), args);
  if (!holder) co_return true;
  if (holder->readText("sync_status") != sync::toText(RowSyncStatus::PendingCreate)) co_return false;
  // Nor a number another record of the pull brings.
  const std::string holderId = holder->readText("id");
  // Each round stores the number it gives, so the next round starts above it and the loop moves
  // forward. If the pull brings 0010 and 0011 and the local invoice holds 0010, it is first given
  // 0011, which is taken by the pull, and then 0012.
  std::optional<std::string> given = co_await renumberInvoice(holderId);
  while (given && incoming.contains(*given)) given = co_await renumberInvoice(holderId);
  co_return true;
}

Task<int> InvoiceStore::hydrateInvoices(std::string storeId, std::vector<Json> records) {
  AppDatabase& database = db_;
  // An invoice with a line amount beyond the money bound is refused whole,
  // before anything of it is written.
  std::erase_if(records, [](const Json& record) { return !linesInBounds(record); });
  // If the merge fails, the new numbers given to local invoices are rolled back with it. The body
  // moves the store id and the records out of the enclosing method, so it can run only once.
  co_return co_await db_.transaction([&]() -> Task<int> {
    // Numbers are gathered from the whole pull before any invoice is renumbered. Otherwise a local
    // invoice could be moved onto a number that a later record of the same pull brings.
    std::set<std::string> incoming;
    for (const Json& record : records) {
      if (!record.is_object()) continue;
      if (auto number = JsonReader(record)["number"].textForm()) incoming.insert(std::move(*number));
    }
    std::vector<Json> writable;
    writable.reserve(records.size());
    for (Json& record : records) {
      // A refused record is dropped with its lines, while the rest of the pull goes on. Entries
      // that are not objects skip the number check and are passed along as they are.
      if (record.is_object() && !co_await freeNumberFor(storeId, record, incoming)) continue;
      writable.push_back(std::move(record));
    }
    co_return co_await mergeInvoices(database, std::move(storeId), std::move(writable));
  });
}

Task<int> InvoiceStore::mergeInvoices(AppDatabase& database, std::string storeId, std::vector<Json> records) {
  // The lines of an invoice the pull wrote are replaced when the record lists them.
  const db::AfterPulledRow replaceLines = [&database](const std::string& invoiceId,
                                                      const Json& record) -> Task<> {
    const auto items = record.find("items");
    // A record without a list leaves the stored lines alone, whereas an empty list goes on and
    // removes them all.
    if (items == record.end() || !items->is_array()) co_return;
    const std::string insert = db::writeSql(kPulledLine);
    const SqlArgs owner{invoiceId};
    // Deleting first removes lines the server no longer lists, and lets a line that keeps its id
    // be inserted without meeting its old row.
    co_await database.customStatement(kDeleteLines.str(), owner);
    for (std::size_t position = 0; position < items->size(); ++position) {
      const Json& item = (*items)[position];
      if (!item.is_object()) continue;
      Json line = item;
      // The id is set on a copy because the record is read-only here. The position counts skipped
      // entries too, so it is the place in the server's list and not among the lines written.
      line["id"] = pulledLineId(invoiceId, item, position);
      // The line is tied to the invoice by the owner argument, whatever invoice id the entry
      // itself carries. The same conversion already ran in linesInBounds, so an amount out of
      // bounds does not surface after the old lines are gone.
      const SqlArgs args = db::pulledArgs(kPulledLine, line, invoiceId, clock().nowMillis());
      co_await database.customStatement(insert, args);
    }
  };
  TableSet announced{std::string(table::kInvoices), std::string(table::kInvoiceItems)};
  // The callback is a coroutine that reads its captures from the closure, so the closure has to
  // outlive the merge; waiting here keeps this frame, and the local that holds it, alive until
  // then.
  co_return co_await db::mergePulled(database, kPulledInvoices, std::move(storeId), std::move(records), replaceLines,
                                     std::move(announced));
}

// Can be run again at any time: an invoice that has its queue entry no longer matches the query,
// so a run that stopped partway is completed by the next one. Entries are added in order of issue,
// oldest first.
Task<int> InvoiceStore::requeueStrandedInvoices(std::string storeId) {
  const SqlArgs args{storeId};
  const auto stranded = co_await db_.customSelect(kStrandedInvoices.str(), args);
  int written = 0;
  for (const auto& invoice : stranded) {
    const std::string id = invoice.readOptionalText("id").value_or("");
    if (id.empty()) continue;
    const SqlArgs rejected{id};
    // Skipped invoices stay pending in their row and are not counted in the result.
    if (!(co_await db_.customSelect(kRejectedInvoice.str(), rejected)).empty()) continue;
    const std::string status = invoice.readOptionalText("status").value_or("");
    // Only an invoice the server already has can be settled or cancelled;
    // one it never saw goes up as a create, which carries its status, sale
    // and settlement and cancellation times.
    const bool known = invoice.readOptionalText("sync_status") == sync::toText(RowSyncStatus::PendingUpdate);
    Json payload = Json::object();
    payload["storeId"] = storeId;
    Operation operation = Operation::Create;
    // An invoice stored as pending_update and paid goes up as a settlement, while one stored as
    // pending_create and paid still goes up as a create.
    if (known && status == "paid") {
      operation = Operation::Settle;
      // The time is sent only when the row has one; otherwise the payload carries the store id
      // alone.
      if (auto at = isoOf(invoice, "settled_at")) payload["settledAt"] = *at;
    } else if (known && status == "cancelled") {
      operation = Operation::Cancel;
      if (auto at = isoOf(invoice, "cancelled_at")) payload["cancelledAt"] = *at;
    }
    SyncQueueCompanion entry;
    // The entry's id is built from the operation and the invoice id, so it can be worked out again
    // from those two.
    entry.id = sync::invoiceQueueId(operation, id);
    entry.entityType = sync::textOf(sync::EntityType::Invoice);
    entry.operation = sync::textOf(operation);
    entry.localId = id;
    entry.payload = json::dump(payload);
    entry.status = sync::textOf(sync::QueueStatus::Pending);
    entry.attempts = std::int64_t{0};
    // Queue times are taken in whole seconds, unlike the milliseconds of the invoice columns, so
    // entries added in one run may share the same time.
    entry.createdAt = TimePoint(std::chrono::seconds(clock().nowSeconds()));
    entry.nextRetryAt = std::optional<TimePoint>();
    co_await db_.sync().enqueueSync(entry);
    ++written;
  }
  co_return written;
}

}  // namespace qiro
