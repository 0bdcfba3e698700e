#pragma once
// The invoice as the rest of the feature sees the `invoices` and
// `invoice_items` rows: the invoice with its lines, its state, the way the
// customer will pay, and when it counts as overdue. Amounts are whole units
// of the invoice's currency; the rows hold times as epoch milliseconds.
//
// A row read fails (TypeError) when an id, store or number is missing, when
// a line has no id or name, or when a column holds a value of the wrong kind
// (a text where a number belongs, a number in a text column).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/language.h"

namespace qiro::invoices {

enum class InvoiceStatus { unpaid, paid, cancelled };

std::string_view toText(InvoiceStatus status);
// The status whose name is exactly the text; anything else is unpaid.
InvoiceStatus invoiceStatusFromId(std::optional<std::string_view> id);

enum class InvoicePaymentMethod { cash, mtnMomo, orangeMoney, bank };

struct InvoicePaymentMethodInfo {
  InvoicePaymentMethod method;
  std::string_view id;
  std::string_view englishLabel;
  std::string_view frenchLabel;
};

inline constexpr std::array<InvoicePaymentMethodInfo, 4> kInvoicePaymentMethods = {{
    {InvoicePaymentMethod::cash, "cash", "Cash", "Espèces"},
    {InvoicePaymentMethod::mtnMomo, "mtn_momo", "MTN Mobile Money", "MTN Mobile Money"},
    {InvoicePaymentMethod::orangeMoney, "orange_money", "Orange Money", "Orange Money"},
    {InvoicePaymentMethod::bank, "bank", "Bank transfer", "Virement bancaire"},
}};

std::string_view methodId(InvoicePaymentMethod method);
std::string_view methodLabel(InvoicePaymentMethod method, Language language);
// The method whose id is exactly the text; anything else is cash.
InvoicePaymentMethod invoicePaymentMethodFromId(std::optional<std::string_view> id);

struct InvoiceLine {
  std::string id;
  std::optional<std::string> productId;
  std::string itemName;
  std::int64_t quantity = 0;
  std::int64_t unitPrice = 0;
  std::optional<std::string> unitId;

  std::int64_t total() const { return quantity * unitPrice; }
  // One `invoice_items` row.
  static InvoiceLine fromRow(const QueryRow& row);
  bool operator==(const InvoiceLine&) const = default;
};

struct Invoice {
  std::string id;
  std::string storeId;
  std::string number;
  InvoiceStatus status = InvoiceStatus::unpaid;
  InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::cash;
  std::optional<std::string> customerId;
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  std::optional<std::string> customerAddress;
  std::int64_t subtotal = 0;
  std::int64_t discountAmount = 0;
  std::int64_t taxAmount = 0;
  std::int64_t grandTotal = 0;
  std::optional<std::string> notes;
  std::optional<DateTime> dueDate;
  std::optional<std::string> saleId;
  std::optional<std::string> currency;
  DateTime issuedAt;
  std::optional<DateTime> settledAt;
  std::optional<DateTime> cancelledAt;
  std::vector<InvoiceLine> lines;

  // One `invoices` row with the lines the caller read; an absent issue time
  // is the clock's now.
  static Invoice fromRow(const QueryRow& row, std::vector<InvoiceLine> lines = {});

  // Unpaid, with a due date whose whole local day has passed: an invoice is
  // not late on the day it is due.
  bool isOverdue(const DateTime& now) const;
  bool isOverdue() const;

  bool operator==(const Invoice&) const = default;
};

// ---- the store's pay-into record ----

// The seven keys of the record, in the order of the form.
inline constexpr std::array<std::string_view, 7> kPaymentDetailKeys = {
    "momoName", "momoNumber", "omName", "omNumber", "bankName", "bankAccountName", "bankAccountNumber"};

// A key's value as trimmed text: a JSON text as it is, another value in its
// JSON form; "" for an absent key or a null.
std::string detailText(const Json& details, std::string_view key);

// The record's lines for the method, in key order, blanks skipped: nothing
// for cash; name and number for the mobile moneys; bank name, account name
// and account number for a bank transfer.
std::vector<std::string> accountLines(const Json& details, InvoicePaymentMethod method);

// Whether a non-cash method lacks one of the keys customers need to pay:
// name and number for the mobile moneys, bank name and account number for a
// bank transfer.
bool missingDetails(const Json& details, InvoicePaymentMethod method);

// The record to store from the typed fields: trimmed, blanks left out.
Json cleanedDetails(const std::vector<std::pair<std::string, std::string>>& typed);

}  // namespace qiro::invoices
