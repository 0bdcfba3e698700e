#pragma once
// Receipts and credit notes of a sale, and the receipt of a credit payment,
// written as PDF bytes. Stateless: create one where needed and call one
// operation; the caller names the document and prints or shares the bytes.
//
// The store's ReceiptTemplate chooses the paper: A4 (a branded page that
// flows over as many pages as the lines need) or a 58 mm / 80 mm roll (one
// page as tall as its content). What both share:
//   - Amounts: S (subtotal) is `subtotal` when 1 or more, else the sum of the
//     lines' totals; D (discount) is `discountAmount` when 1 or more, else
//     S − G clamped to 0..S; T (tax) is the part of G (`grandTotal`) that is
//     tax at `taxPercent` (documents::includedTax), where A4 first clamps the
//     rate to 0..100 and the roll uses it unchanged. G is printed as given;
//     nothing is reconciled. A discount line shows when D ≥ 1, a tax line when
//     T > 0.
//   - Texts: optional texts (customer fields, servedBy, storePhone,
//     warrantyText, refundReason, the template's notes) count as absent when
//     blank and print trimmed; `storeAddress` counts as absent only when
//     missing or empty and prints as given; custom lines print as stored.
//   - Language: French labels and month names only for exactly "fr".
//   - Fonts: the bundled Noto Sans (regular, bold) and Liberation Mono where
//     amounts and references are set in a fixed-width face; when the sans
//     faces are missing the writer's default font is used.
//   - Images: undecodable store-logo bytes give no store logo; the product
//     logo is the bundle's assets/graphics/logo_dark.png, and the word "QIRO"
//     stands in when it cannot be read.
//
// Line identifiers (IMEI or serial number under a line): looked up by the
// line's own id first, then by its product id, so that two handsets of one
// product each print their own number when the caller keys them by line.
//
// Failures of the writer end the task with std::runtime_error.
#include <QByteArray>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/utils/date_time.h"
#include "core/utils/task_fwd.h"
#include "features/settings/domain/receipt_template.h"

namespace qiro::documents {

struct ReceiptRequest {
  std::string currencySymbol;
  std::int64_t discountAmount = 0;
  std::int64_t grandTotal = 0;
  // Line id or product id -> identifier printed under the line.
  std::map<std::string, std::string> identifiers;
  std::vector<LocalSaleItem> items;
  std::string languageCode;
  std::string receiptNumber;  // "REFUND-" + number on a credit note
  DateTime recordedAt;
  std::string saleId;
  std::optional<std::string> storeAddress;
  std::string storeName;
  std::int64_t subtotal = 0;
  settings::ReceiptTemplate receiptTemplate = settings::ReceiptTemplate::defaults();
  std::optional<std::int64_t> balanceDue;
  std::optional<std::string> customerAddress;
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  bool isRefund = false;
  std::optional<std::string> paymentMethod;
  std::optional<std::string> refundReason;
  std::optional<DateTime> refundedAt;  // the clock's now when absent
  std::optional<std::string> servedBy;
  std::optional<QByteArray> storeLogoBytes;
  std::optional<std::string> storePhone;
  std::optional<std::string> taxLabel;
  std::optional<double> taxPercent;
  std::optional<std::string> warrantyText;
};

struct PaymentReceiptRequest {
  std::int64_t amountPaid = 0;
  std::string currencySymbol;
  std::string customerName;
  std::string languageCode;
  std::int64_t originalAmount = 0;
  DateTime paidAt;
  std::string paymentMethod;  // empty prints nothing
  std::int64_t previouslyPaid = 0;
  std::string receiptNumber;
  std::int64_t remainingBalance = 0;  // below 1: fully settled
  std::string storeAddress;
  std::optional<QByteArray> storeLogoBytes;
  std::string storeName;
  std::optional<std::string> storePhone;
  settings::ReceiptTemplate receiptTemplate = settings::ReceiptTemplate::defaults();
};

class ReceiptService {
 public:
  Task<QByteArray> generateReceipt(ReceiptRequest request);
  // One page on any paper; honours only the paymentMethod, customNotes,
  // thanks and branding blocks, the notes and the paper.
  Task<QByteArray> generatePaymentReceipt(PaymentReceiptRequest request);
};

}  // namespace qiro::documents
