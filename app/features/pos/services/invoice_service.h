#pragma once
// The invoice as an A4 PDF document with 2 cm margins: the store and the
// invoice's number and dates, the customer billed, the lines (amount =
// quantity × unit price), the totals as given (the total is never computed),
// where to pay, notes, and a closing line at the bottom of the last page.
// Lines that do not fit on one page continue on the next. Stateless.
//
// Labels are French when the language code begins with "fr". Dates print as
// dd/MM/yyyy; amounts as in document_text.h. The tax row shows only when
// `taxAmount` is above 0: `taxLabel`, else the tax word with the rate to one
// decimal ("Tax (19.3%)"), else the tax word alone. Fonts and logos as the
// receipts (receipt_service.h). Writer failures end the task with
// std::runtime_error.
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/date_time.h"
#include "core/utils/task_fwd.h"

namespace qiro::documents {

struct InvoiceLineItem {
  std::string description;
  std::int64_t quantity = 0;
  std::int64_t unitPrice = 0;
};

struct InvoiceRequest {
  std::string currencySymbol;
  std::optional<std::string> customerName;
  std::int64_t discountAmount = 0;
  std::int64_t grandTotal = 0;
  std::string invoiceNumber;
  DateTime issuedAt;
  std::vector<InvoiceLineItem> items;
  std::string languageCode;
  std::optional<std::string> storeAddress;
  std::string storeName;
  std::optional<std::string> storePhone;
  std::int64_t subtotal = 0;
  std::optional<std::string> customerAddress;
  std::optional<std::string> customerPhone;
  std::optional<DateTime> dueDate;
  std::optional<std::string> notes;
  std::vector<std::string> paymentAccountLines;
  std::optional<std::string> paymentMethodLabel;
  std::optional<QByteArray> storeLogoBytes;
  std::int64_t taxAmount = 0;
  std::optional<std::string> taxLabel;
  std::optional<double> taxPercent;
};

class InvoiceService {
 public:
  Task<QByteArray> generate(InvoiceRequest request);
};

}  // namespace qiro::documents
