#pragma once
// The read forms that the sales queries hand out besides the row records: a
// line of a customer's purchase history, a recorded swap as the ledger reads
// it, and the two kinds of transactions-ledger lines.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/storage/database/sql_value.h"
#include "core/storage/database/tables.h"
#include "core/utils/date_time.h"

namespace qiro {

enum class PurchaseKind { sale, invoice };
// exact: an invoice tied to the customer by id; byName: a sale, or an invoice
// without customer id, whose customer name equals the customer's.
enum class PurchaseMatch { exact, byName };

// One line of a customer's purchase history.
struct CustomerPurchase {
  std::string id;  // "" when the row has none
  PurchaseKind kind = PurchaseKind::sale;
  PurchaseMatch match = PurchaseMatch::byName;
  std::int64_t grandTotal = 0;
  DateTime date;                      // local time
  std::optional<std::string> number;  // invoices only
  std::optional<std::string> status;  // invoices only
  // Invoices only: the invoice's own currency when it has one (else the
  // store's).
  std::optional<std::string> currency;

  // A `local_sales` row (recorded_at in Unix seconds): kind sale, match byName.
  static CustomerPurchase fromSaleRow(const QueryRow& row);
  // An `invoices` row (issued_at in epoch milliseconds, the epoch when NULL).
  static CustomerPurchase fromInvoiceRow(const QueryRow& row, PurchaseMatch match);

  bool operator==(const CustomerPurchase&) const = default;
};

// "upgrade" and "downgrade" are recognised; any other word is an even swap.
enum class SwapDirection { upgrade, downgrade, even };

// One `swap_transactions` row as read back. Optional texts are trimmed and
// absent when empty; amounts are 0 when absent.
struct SwapRecord {
  std::string id;
  SwapDirection direction = SwapDirection::even;
  std::int64_t incomingValue = 0;
  std::int64_t outgoingPrice = 0;
  std::int64_t cashDifference = 0;  // positive when the customer paid the shop
  DateTime createdAt;               // local time; the epoch when NULL
  std::optional<std::string> incomingImei;
  std::optional<std::string> outgoingImei;
  std::optional<std::string> incomingUnitId;
  std::optional<std::string> outgoingUnitId;
  std::optional<std::string> paymentMethod;
  std::optional<std::string> customerId;
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  std::optional<std::string> customerCniNumber;
  std::optional<std::string> customerCniName;
  std::optional<std::string> manualCheckNote;
  std::optional<std::string> note;

  // Never fails on missing or NULL columns.
  static SwapRecord fromRow(const QueryRow& row);

  bool operator==(const SwapRecord&) const = default;
};

// A ledger line of one sale, dated by its recording time.
struct SaleEntry {
  LocalSale sale;
  DateTime date() const { return DateTime::fromTimePoint(sale.recordedAt); }
  bool operator==(const SaleEntry&) const = default;
};

// A ledger line of one swap, dated by its creation time.
struct SwapEntry {
  SwapRecord swap;
  DateTime date() const { return swap.createdAt; }
  bool operator==(const SwapEntry&) const = default;
};

// One line of the transactions ledger: exactly one of the two kinds.
struct LedgerEntry : std::variant<SaleEntry, SwapEntry> {
  using std::variant<SaleEntry, SwapEntry>::variant;
  DateTime date() const {
    return std::visit([](const auto& e) { return e.date(); }, *this);
  }
  const SaleEntry* sale() const { return std::get_if<SaleEntry>(this); }
  const SwapEntry* swap() const { return std::get_if<SwapEntry>(this); }
};

}  // namespace qiro
