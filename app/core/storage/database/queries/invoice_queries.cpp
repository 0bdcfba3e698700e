/*
 * Reads and numbers invoices, works out what unpaid ones hold back from stock, keeps one
 * payment-details document per store, merges invoices pulled from the server and puts unsynced
 * ones back in the sync queue. A pull goes through db::mergePulled, with a callback that replaces
 * an invoice's lines after its row is written. Reservations are not stored: they are derived from
 * the lines of invoices whose status is 'unpaid', so a status change alone releases them.
 * Requeueing compares each invoice's sync_status with the queue table to find those left without
 * an entry.
 */
#include "core/storage/database/queries/invoice_queries.h"

#include <charconv>

#include "core/storage/database/app_database.h"
#include "core/storage/database/records/row_writes.h"
#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "core/utils/json_read.h"

namespace qiro {

namespace {

using db::ColumnSource;
using S = db::Source;
constexpr db::Fallback kNone{};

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
    {"subtotal", "subtotal", S::Skip, S::Integer, kNone, false, true},
    {"discount_amount", "discountAmount", S::Skip, S::Integer, kNone, false, true},
    {"tax_amount", "taxAmount", S::Skip, S::Integer, kNone, false, true},
    {"grand_total", "grandTotal", S::Skip, S::Integer, kNone, false, true},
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

// Pulled lines hold no handset unit.
constexpr ColumnSource kLineColumns[] = {
    {"id", "id", S::Skip, S::Text, kNone, false, false},
    {"invoice_id", "invoiceId", S::Skip, S::Owner, kNone, false, false},
    {"product_id", "productId", S::Skip, S::Text, kNone, false, false},
    {"item_name", "itemName", S::Skip, S::Text, {""}, false, false},
    {"quantity", "quantity", S::Skip, S::Integer, kNone, false, false},
    {"unit_price", "unitPrice", S::Skip, S::Integer, kNone, false, false},
    {"total_price", "totalPrice", S::Skip, S::Integer, kNone, false, false},
};

// The invoice and line lists skip every device source, so they serve pulls only. On a repeated
// pull updated_at takes the time of the merge, not a time from the record.
constexpr db::PulledRecords kPulledInvoices{{"invoices", "id", kInvoiceColumns, db::Writer::Pulled}, "id", "number"};
constexpr db::RowWrite kPulledLine{"invoice_items", "", kLineColumns, db::Writer::Pulled, false, true};

// Only the device writes these columns, so they have no server keys and their pull sources are
// skipped.
constexpr ColumnSource kPaymentDetailsColumns[] = {
    {"store_id", "", S::Text, S::Skip, kNone, false, false},
    {"details_json", "", S::Json, S::Skip, kNone, true, false},
    {"sync_status", "", S::Text, S::Skip, kNone, true, false},
    {"updated_at", "", S::Now, S::Skip, kNone, true, false},
};
// The store id is the key, so a store has one row and a later save replaces its details, sync
// status and time.
constexpr db::RowWrite kPaymentDetails{"invoice_payment_details", "store_id", kPaymentDetailsColumns,
                                        db::Writer::Local, false};

// The sequence after the prefix: a whole decimal number, else 0.
std::int64_t sequenceOf(std::string_view rest) {
  // For "0042" the result is 42. Text with anything after the digits, such as "0042-B", gives 0,
  // and so do an empty rest, a negative number and one too large for 64 bits. Such numbers then
  // have no effect on the maximum in nextInvoiceNumber.
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
  if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || rest.front() == '-') return 0;
  return n;
}

// Pads to at least width digits and never cuts: 43 at width 4 becomes "0043", while 12345 stays
// "12345".
std::string zeroPadded(std::int64_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// A pulled line without an id is named by its invoice, its name and its place
// in the list, so two lines of one name stay two lines.
std::string pulledLineId(const std::string& invoiceId, const Json& line, std::size_t position) {
  const JsonReader r(line);
  // An empty id counts as missing. The third line, at position 2, of invoice "v1" named "Case"
  // then becomes "v1_Case_2"; without a name it would be "v1_null_2". The same list in the same
  // order gives the same ids on every pull.
  if (auto id = r["id"].textForm(); id && !id->empty()) return *id;
  return invoiceId + "_" + r["itemName"].textForm().value_or("null") + "_" + std::to_string(position);
}

// The ISO-8601 UTC text of an epoch-millisecond column, or nothing.
std::optional<std::string> isoOf(const QueryRow& row, std::string_view column) {
  const auto millis = row.readOptionalInt(column);
  if (!millis) return std::nullopt;
  return DateTime::fromMillisSinceEpoch(*millis, true).toIso8601();
}

}  // namespace

// Valid only while this object is the base part of an AppDatabase, since the cast is not checked.
AppDatabase& InvoiceQueries::db() { return static_cast<AppDatabase&>(*this); }

Task<std::optional<QueryRow>> InvoiceQueries::getInvoice(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  co_return co_await db::selectFirst(db(), "SELECT * FROM invoices WHERE id = ?", args);
}

Task<std::vector<QueryRow>> InvoiceQueries::getInvoiceItems(std::string invoiceId) {
  const SqlArgs args{invoiceId};
  // Row order stands in for line order, as the lines carry no position column in this query.
  co_return co_await db().customSelect("SELECT * FROM invoice_items WHERE invoice_id = ? ORDER BY rowid ASC", args);
}

Task<std::vector<QueryRow>> InvoiceQueries::loadInvoices(std::string storeId) {
  const SqlArgs args{storeId};
  co_return co_await db().customSelect("SELECT * FROM invoices WHERE store_id = ? ORDER BY issued_at DESC", args);
}

// Takes the highest sequence used by this store in the year of the date and adds one, so gaps are
// not refilled: after INV-2024-0007 and INV-2024-0042 comes INV-2024-0043. The first of a year is
// 0001. Nothing is reserved here, so a second call before the invoice is stored returns the same
// number.
Task<std::string> InvoiceQueries::nextInvoiceNumber(std::string storeId, DateTime date) {
  const std::string prefix = "INV-" + std::to_string(date.parts().year) + "-";
  // substr keeps the match exact and case-sensitive, unlike LIKE.
  const SqlArgs args{storeId, static_cast<long long>(prefix.size()), prefix};
  const auto rows =
      co_await db().customSelect("SELECT number FROM invoices WHERE store_id = ? AND substr(number, 1, ?) = ?", args);
  std::int64_t greatest = 0;
  for (const auto& r : rows) {
    const std::string number = r.readText("number");
    // The query returns only numbers that start with the prefix, so cutting it off cannot run past
    // the end. Comparing as integers puts 10000 above 9999, which a text comparison would not.
    greatest = std::max(greatest, sequenceOf(std::string_view(number).substr(prefix.size())));
  }
  co_return prefix + zeroPadded(greatest + 1, 4);
}

// Adds up, per product, the quantities on the store's unpaid invoices. Lines without a product are
// left out, and a product with nothing reserved has no entry.
Task<std::map<std::string, std::int64_t>> InvoiceQueries::reservedQuantities(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db().customSelect(
      "SELECT i.product_id AS product_id, SUM(i.quantity) AS quantity FROM invoice_items i "
      "JOIN invoices v ON v.id = i.invoice_id "
      "WHERE v.store_id = ? AND v.status = 'unpaid' AND i.product_id IS NOT NULL GROUP BY i.product_id",
      args);
  std::map<std::string, std::int64_t> reserved;
  for (const auto& r : rows) reserved[r.readText("product_id")] = r.readInt("quantity");
  co_return reserved;
}

// Gives the individual handsets held by unpaid invoices. Lines may have a null or an empty unit id
// when they name no handset, so both are filtered out.
Task<std::set<std::string>> InvoiceQueries::reservedUnitIds(std::string storeId) {
  const SqlArgs args{storeId};
  const auto rows = co_await db().customSelect(
      "SELECT DISTINCT i.unit_id AS unit_id FROM invoice_items i JOIN invoices v ON v.id = i.invoice_id "
      "WHERE v.store_id = ? AND v.status = 'unpaid' AND i.unit_id IS NOT NULL AND i.unit_id <> ''",
      args);
  std::set<std::string> units;
  for (const auto& r : rows) units.insert(r.readText("unit_id"));
  co_return units;
}

Task<Json> InvoiceQueries::invoicePaymentDetails(std::string storeId) {
  const SqlArgs args{storeId};
  const auto row =
      co_await db::selectFirst(db(), "SELECT details_json FROM invoice_payment_details WHERE store_id = ?", args);
  // A store that never saved details gets an empty object, and so does one whose stored JSON is
  // not an object. Text that does not parse throws instead, so damaged details are not mistaken
  // for none.
  if (!row) co_return Json::object();
  auto details = json::tryParse(row->readText("details_json"));
  if (!details) throw FormatError("The stored payment details are not JSON");
  if (!details->is_object()) co_return Json::object();
  co_return std::move(*details);
}

Task<> InvoiceQueries::saveInvoicePaymentDetails(std::string storeId, Json details) {
  const RowMap row{{"store_id", storeId}, {"details_json", json::dump(details)}, {"sync_status", "pending_update"}};
  // The arguments and the SQL must come from the same column list, since the values are bound by
  // position.
  const SqlArgs args = db::localArgs(kPaymentDetails, row, clock().nowMillis());
  co_await db().customStatement(db::writeSql(kPaymentDetails), args);
}

Task<int> InvoiceQueries::hydrateInvoices(std::string storeId, std::vector<Json> records) {
  // Held as a reference so that the callback can reach the database without capturing this object.
  AppDatabase& database = db();
  // The lines of an invoice the pull wrote are replaced when the record lists them.
  const db::AfterPulledRow replaceLines = [&database](const std::string& invoiceId,
                                                      const Json& record) -> Task<> {
    const auto items = record.find("items");
    // A record without an items array leaves the stored lines alone. An empty array is different:
    // the old lines are deleted and none are added.
    if (items == record.end() || !items->is_array()) co_return;
    const std::string insert = db::writeSql(kPulledLine);
    const SqlArgs owner{invoiceId};
    // The old lines go first, so a line dropped on the server disappears here and a line that
    // keeps its id does not meet its former self on insert.
    co_await database.customStatement("DELETE FROM invoice_items WHERE invoice_id = ?", owner);
    for (std::size_t position = 0; position < items->size(); ++position) {
      const Json& item = (*items)[position];
      // An entry that is not an object is passed over but still uses up its position, so the ids
      // made for later lines do not shift.
      if (!item.is_object()) continue;
      // The record is const, so the id is set on a copy.
      Json line = item;
      line["id"] = pulledLineId(invoiceId, item, position);
      // The invoice id is passed as the owner and fills invoice_id, whatever invoice the line
      // itself names.
      const SqlArgs args = db::pulledArgs(kPulledLine, line, invoiceId, clock().nowMillis());
      co_await database.customStatement(insert, args);
    }
  };
  co_return co_await db::mergePulled(database, kPulledInvoices, std::move(storeId), std::move(records), replaceLines);
}

// Finds invoices still marked as pending that have no entry in the sync queue and adds one for
// each, oldest first. Returns the number of entries added.
Task<int> InvoiceQueries::requeueStrandedInvoices(std::string storeId) {
  const SqlArgs args{storeId};
  // substr compares the underscore in 'pending_' literally, where LIKE would take it as a
  // wildcard. An invoice with a queue entry of any operation or status is left out, so it is not
  // queued twice.
  const auto stranded = co_await db().customSelect(
      "SELECT id, status, sync_status, settled_at, cancelled_at FROM invoices v "
      "WHERE store_id = ? AND substr(sync_status, 1, 8) = 'pending_' AND NOT EXISTS "
      "(SELECT 1 FROM sync_queue q WHERE q.entity_type = 'invoice' AND q.local_id = v.id) "
      "ORDER BY issued_at ASC, rowid ASC",
      args);
  int written = 0;
  for (const auto& invoice : stranded) {
    const std::string id = invoice.readOptionalText("id").value_or("");
    // Without an id there is nothing for the queue entry to refer to, so the row is skipped and
    // not counted.
    if (id.empty()) continue;
    const std::string status = invoice.readOptionalText("status").value_or("");
    // Only an invoice the server already has can be settled or cancelled;
    // one it never saw goes up as a create, which carries its status, sale
    // and settlement and cancellation times.
    const bool known = invoice.readOptionalText("sync_status") == "pending_update";
    Json payload = Json::object();
    payload["storeId"] = storeId;
    std::string operation = "create";
    if (known && status == "paid") {
      operation = "settle";
      // When the time is null the key is left out of the payload, not sent as null.
      if (auto at = isoOf(invoice, "settled_at")) payload["settledAt"] = *at;
    } else if (known && status == "cancelled") {
      operation = "cancel";
      if (auto at = isoOf(invoice, "cancelled_at")) payload["cancelledAt"] = *at;
    }
    SyncQueueCompanion entry;
    // Built from the operation and the invoice alone, so the same work gets the same id each time:
    // settling "v7" is "invoice_settle_v7".
    entry.id = "invoice_" + operation + "_" + id;
    entry.entityType = std::string("invoice");
    entry.operation = operation;
    entry.localId = id;
    entry.payload = json::dump(payload);
    entry.status = std::string("pending");
    entry.attempts = std::int64_t{0};
    entry.createdAt = TimePoint(std::chrono::seconds(clock().nowSeconds()));
    entry.nextRetryAt = std::optional<TimePoint>();
    co_await db().enqueueSync(entry);
    ++written;
  }
  co_return written;
}

}  // namespace qiro
