/*
 * Turns database rows into invoices and lines, maps statuses and payment methods to and from their
 * stored text, and reads the store's pay-into record. Row reading goes through small cell helpers
 * that keep an absent or NULL column (none) apart from a value of the wrong kind (TypeError). The
 * caller reads the lines first and hands them to Invoice::fromRow. Nothing here keeps state; the
 * clock is read just for a missing issue time and for the overdue check without an argument.
 */
#include "features/invoices/domain/invoice.h"

#include <cmath>
#include <string>

#include "core/utils/clock.h"
#include "core/utils/errors.h"
#include "core/utils/text.h"

namespace qiro::invoices {

namespace invoice_model_detail {

// Being noreturn lets numberCell end on this call without a return value.
[[noreturn]] void wrongKind(std::string_view column, std::string_view wanted) {
  throw TypeError("invoice column " + std::string(column) + " does not hold " + std::string(wanted));
}

// A text column: text or NULL (or absent).
std::optional<std::string> textCell(const QueryRow& row, std::string_view column) {
  const SqlValue* v = row.find(column);
  if (!v || v->isNull()) return std::nullopt;
  if (!v->isText()) wrongKind(column, "a text");
  return std::get<std::string>(v->storage());
}

// Only NULL or an absent column throws; an empty text passes.
std::string requiredText(const QueryRow& row, std::string_view column) {
  auto value = textCell(row, column);
  if (!value) throw TypeError("invoice row without " + std::string(column));
  return std::move(*value);
}

// A number column made whole by truncation: an integer or a real, NULL or absent.
std::optional<std::int64_t> numberCell(const QueryRow& row, std::string_view column) {
  const SqlValue* v = row.find(column);
  if (!v || v->isNull()) return std::nullopt;
  if (v->isInteger()) return std::get<std::int64_t>(v->storage());
  if (v->isReal()) {
    const double d = std::get<double>(v->storage());
    // NaN and the infinities have no defined integer cast, so they are refused before it. A real
    // is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (!std::isfinite(d)) wrongKind(column, "a finite number");
    return static_cast<std::int64_t>(std::trunc(d));
  }
  wrongKind(column, "a number");
}

// A stored 0 is a time, the epoch itself; only NULL or an absent column gives none.
std::optional<DateTime> timeCell(const QueryRow& row, std::string_view column) {
  const auto millis = numberCell(row, column);
  if (!millis) return std::nullopt;
  return DateTime::fromMillisSinceEpoch(*millis);
}

const InvoicePaymentMethodInfo& infoOf(InvoicePaymentMethod method) {
  for (const auto& info : kInvoicePaymentMethods) {
    if (info.method == method) return info;
  }
  // Reached only by a value outside the enum, which is treated as cash, the first entry.
  return kInvoicePaymentMethods[0];
}

// The keys whose values customers need for each method.
std::vector<std::string_view> shownKeys(InvoicePaymentMethod method) {
  switch (method) {
    case InvoicePaymentMethod::cash:
      return {};
    case InvoicePaymentMethod::mtnMomo:
      return {"momoName", "momoNumber"};
    case InvoicePaymentMethod::orangeMoney:
      return {"omName", "omNumber"};
    case InvoicePaymentMethod::bank:
      return {"bankName", "bankAccountName", "bankAccountNumber"};
  }
  return {};
}

std::vector<std::string_view> requiredKeys(InvoicePaymentMethod method) {
  // The account name is shown to customers but not demanded, so a bank record without it still
  // counts as complete.
  if (method == InvoicePaymentMethod::bank) return {"bankName", "bankAccountNumber"};
  return shownKeys(method);
}

}  // namespace invoice_model_detail

namespace imd = invoice_model_detail;

std::string_view toText(InvoiceStatus status) {
  switch (status) {
    case InvoiceStatus::unpaid:
      return "unpaid";
    case InvoiceStatus::paid:
      return "paid";
    case InvoiceStatus::cancelled:
      return "cancelled";
  }
  return "unpaid";
}

InvoiceStatus invoiceStatusFromId(std::optional<std::string_view> id) {
  // An empty optional equals no text, so a NULL status falls through to unpaid. The match is
  // exact: "Paid" is read as unpaid as well.
  if (id == "paid") return InvoiceStatus::paid;
  if (id == "cancelled") return InvoiceStatus::cancelled;
  return InvoiceStatus::unpaid;
}

std::string_view methodId(InvoicePaymentMethod method) { return imd::infoOf(method).id; }

std::string_view methodLabel(InvoicePaymentMethod method, Language language) {
  const auto& info = imd::infoOf(method);
  return inLanguage(language, info.englishLabel, info.frenchLabel);
}

InvoicePaymentMethod invoicePaymentMethodFromId(std::optional<std::string_view> id) {
  if (id) {
    for (const auto& info : kInvoicePaymentMethods) {
      if (info.id == *id) return info.method;
    }
  }
  return InvoicePaymentMethod::cash;
}

InvoiceLine InvoiceLine::fromRow(const QueryRow& row) {
  InvoiceLine line;
  line.id = imd::requiredText(row, "id");
  line.productId = imd::textCell(row, "product_id");
  line.itemName = imd::requiredText(row, "item_name");
  // A missing quantity or price becomes 0, which makes the line's total 0 instead of failing the
  // read.
  line.quantity = imd::numberCell(row, "quantity").value_or(0);
  line.unitPrice = imd::numberCell(row, "unit_price").value_or(0);
  line.unitId = imd::textCell(row, "unit_id");
  return line;
}

// The first bad cell throws, so the caller gets a whole invoice or none. Absent amounts become 0,
// and the totals are taken as stored, not worked out again from the lines.
Invoice Invoice::fromRow(const QueryRow& row, std::vector<InvoiceLine> lines) {
  Invoice v;
  v.id = imd::requiredText(row, "id");
  v.storeId = imd::requiredText(row, "store_id");
  v.number = imd::requiredText(row, "number");
  v.status = invoiceStatusFromId(imd::textCell(row, "status"));
  v.paymentMethod = invoicePaymentMethodFromId(imd::textCell(row, "payment_method"));
  v.customerId = imd::textCell(row, "customer_id");
  v.customerName = imd::textCell(row, "customer_name");
  v.customerPhone = imd::textCell(row, "customer_phone");
  v.customerAddress = imd::textCell(row, "customer_address");
  v.subtotal = imd::numberCell(row, "subtotal").value_or(0);
  v.discountAmount = imd::numberCell(row, "discount_amount").value_or(0);
  v.taxAmount = imd::numberCell(row, "tax_amount").value_or(0);
  v.grandTotal = imd::numberCell(row, "grand_total").value_or(0);
  v.notes = imd::textCell(row, "notes");
  v.dueDate = imd::timeCell(row, "due_date");
  v.saleId = imd::textCell(row, "sale_id");
  v.currency = imd::textCell(row, "currency");
  // Two reads of a row without an issue time get different times, so the two invoices may compare
  // unequal.
  v.issuedAt = imd::timeCell(row, "issued_at").value_or(DateTime::now());
  v.settledAt = imd::timeCell(row, "settled_at");
  v.cancelledAt = imd::timeCell(row, "cancelled_at");
  v.lines = std::move(lines);
  return v;
}

bool Invoice::isOverdue(const DateTime& now) const {
  if (status != InvoiceStatus::unpaid || !dueDate) return false;
  // Late from the first moment of the day after the due day (local time).
  const auto due = dueDate->toLocal().parts();
  // On the last day of a month this asks for a day past its end, such as 32 January, and relies on
  // DateTime::local carrying it into 1 February.
  const DateTime dayAfter = DateTime::local({.year = due.year, .month = due.month, .day = due.day + 1});
  // Midnight itself counts as late: an invoice due on 10 March is on time at 23:59 that day and
  // overdue at 00:00 on the 11th.
  return !now.isBefore(dayAfter);
}

bool Invoice::isOverdue() const { return isOverdue(DateTime::now()); }

std::string detailText(const Json& details, std::string_view key) {
  if (!details.is_object()) return {};
  const auto it = details.find(std::string(key));
  if (it == details.end() || it->is_null()) return {};
  if (it->is_string()) return text::trimmed(it->get<std::string>());
  // A number or boolean typed into the record still counts as filled in: 650 gives "650".
  return text::trimmed(json::dump(*it));
}

std::vector<std::string> accountLines(const Json& details, InvoicePaymentMethod method) {
  std::vector<std::string> lines;
  for (const auto key : imd::shownKeys(method)) {
    auto value = detailText(details, key);
    if (!value.empty()) lines.push_back(std::move(value));
  }
  return lines;
}

bool missingDetails(const Json& details, InvoicePaymentMethod method) {
  for (const auto key : imd::requiredKeys(method)) {
    // Values are trimmed first, so one made of spaces is missing too. Cash requires no keys, so
    // the loop does not run and the answer is false.
    if (detailText(details, key).empty()) return true;
  }
  return false;
}

Json cleanedDetails(const std::vector<std::pair<std::string, std::string>>& typed) {
  Json out = Json::object();
  for (const auto& [key, value] : typed) {
    auto trimmedValue = text::trimmed(value);
    // When a key comes twice the later non-blank value wins; a later blank does not remove the
    // earlier one.
    if (!trimmedValue.empty()) out[key] = std::move(trimmedValue);
  }
  return out;
}

}  // namespace qiro::invoices
