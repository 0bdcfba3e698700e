#pragma once
// The documents of a recorded sale, made again on request: a receipt under a
// new receipt number, the invoice of the till sale, and the credit note of a
// refund. One place gathers what they print (the items, fetched from the
// backend for a synced sale the device has none of; the tax line; the
// identifiers under the lines; the customer's contact; the store's line,
// phone, logo and receipt layout) so every screen prints the same sale the
// same way.
//
// Numbers and names:
//   receipt      "QIRO-yyyyMMdd-NNNN" (a new one each time), "qiro_receipt_<number>.pdf"
//   invoice      "INV-yyyyMMdd-HHmmss" of the sale's time; when another sale of
//                the store was recorded in the same second, "-" and the last
//                four characters of the sale id follow; "qiro_invoice_<number>.pdf"
//   credit note  "REFUND-" + a new receipt number, "qiro_refund_<receipt number>.pdf"
// Receipts and credit notes print the sale's payment method in the document's
// language. The invoice shows the tax on the net amount (subtotal less
// discount) without adding it: its total is the sale's grand total.
#include <QByteArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "core/models/store_model.h"
#include "core/storage/cache/hive_cache.h"
#include "core/storage/database/tables.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
class ApiClient;
class ReceiptCounterStore;
class StoreLogo;
namespace settings {
class ReceiptTemplateRepository;
}
}  // namespace qiro

namespace qiro::sales {

struct SaleDocument {
  QByteArray bytes;
  std::string name;     // the document name handed to the preview
  std::string subject;  // for platforms that share
};

// Where a document is made: the store, and the interface's language code
// ("en" or "fr") and currency symbol.
struct DocumentContext {
  StoreModel store;
  std::string languageCode = "en";
  std::string currencySymbol = "XAF";
};

struct SaleDocumentServices {
  AppDatabase* db = nullptr;
  ApiClient* api = nullptr;  // none: items are never fetched
  ReceiptCounterStore* counters = nullptr;
  settings::ReceiptTemplateRepository* templates = nullptr;  // none: the default layout
  StoreLogo* logos = nullptr;                                // none: no logo
  std::function<std::optional<TaxConfig>(const std::string& storeId)> taxConfig;  // HiveCache's when empty
  std::function<std::optional<std::string>(const StoreModel& store)> receiptPhone;  // none when empty
};

// The sale's lines as the backend describes them (`data.sale.items` or
// `data.items`), as local rows: ids sale id + "_remote_" + position. Empty
// when the answer has no non-empty list there.
std::vector<LocalSaleItemsCompanion> remoteSaleItems(const Json& body, const std::string& saleId);

// A whole number from a JSON value: an integer as it is, another number
// truncated, a text holding a whole number read; otherwise nothing.
std::optional<std::int64_t> wholeNumberOf(const Json& value);

// The tax held in the amount due (subtotal − discount), as the receipt
// prints it: amount − amount ÷ (1 + percent ÷ 100), halves away from zero;
// 0 without a positive percent.
std::int64_t invoiceTaxOf(std::int64_t subtotal, std::int64_t discount, std::optional<double> percent);

// "INV-yyyyMMdd-HHmmss" of the local time, then "-" + the id's last four
// characters when `shared` (another sale of the store has the same second).
std::string invoiceNumberOf(const DateTime& recordedAt, const std::string& saleId, bool shared);

class SaleDocuments {
 public:
  explicit SaleDocuments(SaleDocumentServices services);

  // The sale's local rows; for a synced sale without any, the backend's
  // lines stored locally first. Never fails: any failure gives what the
  // device has (possibly nothing).
  Task<std::vector<LocalSaleItem>> ensureItems(const LocalSale& sale, const std::string& storeId);

  // NotFound when the sale has no items; other failures as Permanent.
  Task<Result<SaleDocument>> receipt(const LocalSale& sale, const DocumentContext& context);
  Task<Result<SaleDocument>> invoice(const LocalSale& sale, const DocumentContext& context);
  // From the local items only.
  Task<Result<SaleDocument>> creditNote(const LocalSale& sale, const DocumentContext& context,
                                        std::optional<std::string> reason, DateTime refundedAt);

 private:
  Task<std::string> nextReceiptNumber(const std::string& storeId);

  SaleDocumentServices services_;
};

}  // namespace qiro::sales
