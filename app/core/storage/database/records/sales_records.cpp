/*
 * Converts query rows into purchase lines and swap records. The factories read cells through three
 * small helpers that turn a missing column or a NULL into an absent text or a 0, so a narrower
 * SELECT still gives a usable record. What differs between the factories is the time unit of the
 * date column and whether a text is trimmed.
 */
#include "core/storage/database/records/sales_records.h"

#include "core/utils/text.h"

namespace qiro {

namespace {

// Empty text stays present here; only trimmedTextOf turns it into an absent value.
std::optional<std::string> textOf(const QueryRow& row, std::string_view column) {
  const SqlValue* v = row.find(column);
  return v ? v->toText() : std::nullopt;
}

// The text form trimmed; absent when missing, NULL or empty.
std::optional<std::string> trimmedTextOf(const QueryRow& row, std::string_view column) {
  auto t = textOf(row, column);
  if (!t) return std::nullopt;
  auto trimmed = text::trimmed(*t);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

// A cell that cannot be read as an integer also gives 0, and a date built from that 0 is the
// epoch.
std::int64_t intOf(const QueryRow& row, std::string_view column) {
  const SqlValue* v = row.find(column);
  return v ? v->toInt().value_or(0) : 0;
}

}  // namespace

// Sales store seconds and invoices milliseconds: 1700000000 here and 1700000000000 in
// fromInvoiceRow are the same moment, so the two conversions must not be swapped.
CustomerPurchase CustomerPurchase::fromSaleRow(const QueryRow& row) {
  return CustomerPurchase{.id = textOf(row, "id").value_or(""),
                          .kind = PurchaseKind::sale,
                          .match = PurchaseMatch::byName,
                          .grandTotal = intOf(row, "grand_total"),
                          .date = DateTime::fromSecondsSinceEpoch(intOf(row, "recorded_at")),
                          .number = std::nullopt,
                          .status = std::nullopt,
                          .currency = std::nullopt};
}

// Number and status are passed on as stored, while a currency of blanks becomes absent so that the
// reader falls back to the store's.
CustomerPurchase CustomerPurchase::fromInvoiceRow(const QueryRow& row, PurchaseMatch match) {
  return CustomerPurchase{.id = textOf(row, "id").value_or(""),
                          .kind = PurchaseKind::invoice,
                          .match = match,
                          .grandTotal = intOf(row, "grand_total"),
                          .date = DateTime::fromMillisSinceEpoch(intOf(row, "issued_at")),
                          .number = textOf(row, "number"),
                          .status = textOf(row, "status"),
                          .currency = trimmedTextOf(row, "currency")};
}

SwapRecord SwapRecord::fromRow(const QueryRow& row) {
  auto word = trimmedTextOf(row, "direction");
  // The second column counts only when the first is missing or blank. A direction of "other"
  // beside a swap_type of "upgrade" therefore gives an even swap, as does a row with neither. The
  // words must match exactly, including case.
  if (!word) word = trimmedTextOf(row, "swap_type");
  SwapDirection direction = SwapDirection::even;
  if (word == "upgrade") direction = SwapDirection::upgrade;
  if (word == "downgrade") direction = SwapDirection::downgrade;
  // The cash difference is taken as stored, not worked out from the two values, so the three
  // amounts need not agree. Some fields differ in name from their column: customerCniNumber reads
  // customer_cni and manualCheckNote reads imei_check_note.
  return SwapRecord{.id = textOf(row, "id").value_or(""),
                    .direction = direction,
                    .incomingValue = intOf(row, "incoming_value"),
                    .outgoingPrice = intOf(row, "outgoing_price"),
                    .cashDifference = intOf(row, "cash_difference"),
                    .createdAt = DateTime::fromMillisSinceEpoch(intOf(row, "created_at")),
                    .incomingImei = trimmedTextOf(row, "incoming_imei"),
                    .outgoingImei = trimmedTextOf(row, "outgoing_imei"),
                    .incomingUnitId = trimmedTextOf(row, "incoming_unit_id"),
                    .outgoingUnitId = trimmedTextOf(row, "outgoing_unit_id"),
                    .paymentMethod = trimmedTextOf(row, "payment_method"),
                    .customerId = trimmedTextOf(row, "customer_id"),
                    .customerName = trimmedTextOf(row, "customer_name"),
                    .customerPhone = trimmedTextOf(row, "customer_phone"),
                    .customerCniNumber = trimmedTextOf(row, "customer_cni"),
                    .customerCniName = trimmedTextOf(row, "customer_cni_name"),
                    .manualCheckNote = trimmedTextOf(row, "imei_check_note"),
                    .note = trimmedTextOf(row, "note")};
}

}  // namespace qiro
