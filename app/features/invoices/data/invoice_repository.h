#pragma once
// InvoiceRepository: a store's book of invoices on the device. One instance
// for the process. Every change is written to the local database together
// with its upload entry, announces `invoices` and `invoice_items` at its
// commit (the point of sale follows them for what unpaid invoices hold),
// then tells the book's own listeners, asynchronously, and asks for an
// upload pass. Changes the pull writes announce the tables but not the
// book's listeners: lists follow the device's own changes.
//
// Issue takes the store's next number ("INV-" + year + "-" + counter of at
// least four digits) inside its transaction. Settle and cancel read the
// invoice's status inside their transaction, so a second settle or cancel
// of the same invoice finds it no longer unpaid and writes nothing.
//
// Settle books the sale as one transaction: the sale with its lines (the
// discount it really gave, products at their cost), its upload entry and
// stock movements, every handset the invoice names sold, plain lines' units
// sold among the product's in-stock units that no other unpaid invoice
// holds, and the invoice paid with its "settle" entry. Any failure keeps
// nothing and reaches the caller; the invoice stays unpaid.
#include "core/utils/task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/storage/database/change_notifications.h"
#include "core/storage/database/tables.h"
#include "core/storage/database/watch.h"
#include "core/utils/json.h"
#include "features/handsets/domain/models/product_unit.h"
#include "features/invoices/domain/invoice.h"

namespace qiro {
class AppDatabase;
class ProductUnitRepository;
}  // namespace qiro

namespace qiro::invoices {

struct IssueRequest {
  std::string storeId;
  std::string currency;
  std::optional<std::string> customerName;
  std::optional<std::string> customerPhone;
  std::optional<std::string> customerAddress;
  std::int64_t discountAmount = 0;
  std::optional<DateTime> dueDate;
  std::vector<InvoiceLine> lines;
  std::optional<std::string> notes;
  InvoicePaymentMethod paymentMethod = InvoicePaymentMethod::cash;
};

// The highest grand total an invoice records.
inline constexpr std::int64_t kGrandTotalCeiling = std::int64_t{1} << 40;

class InvoiceRepository {
 public:
  // `requestSync` asks for an upload pass without waiting for it;
  // `newId` makes invoice and sale ids (a UUID v4 when empty).
  InvoiceRepository(AppDatabase& db, ProductUnitRepository& units, std::function<void()> requestSync,
                    std::function<std::string()> newId = {});
  ~InvoiceRepository();
  InvoiceRepository(const InvoiceRepository&) = delete;
  InvoiceRepository& operator=(const InvoiceRepository&) = delete;

  // The store's invoices without lines, newest issue first.
  Task<std::vector<Invoice>> all(std::string storeId);
  // `all` now, and again after every change made through this book.
  Watch<std::vector<Invoice>> watchAll(const std::string& storeId);
  // The invoice with its lines in stored order, or none.
  Task<std::optional<Invoice>> byId(std::string invoiceId);

  // Refuses (std::invalid_argument, nothing written) no lines, a quantity
  // below 1 or a negative price. Returns the stored invoice.
  Task<Invoice> issue(IssueRequest request);
  // The booked sale's id; none when the invoice is missing or not unpaid.
  // `storeName` names the invoice's store in the sold handsets' passports.
  Task<std::optional<std::string>> settle(std::string invoiceId, std::optional<std::string> salespersonId,
                                          std::string storeName = {});
  // False when the invoice is missing or not unpaid.
  Task<bool> cancel(std::string invoiceId);

  // Product id -> quantity on the lines of the store's unpaid invoices.
  Task<std::map<std::string, std::int64_t>> reserved(std::string storeId);
  // Handset units on the lines of the store's unpaid invoices.
  Task<std::set<std::string>> reservedUnits(std::string storeId);
  // The product's in-stock units that no unpaid invoice of the store holds,
  // by variant label then price.
  Task<std::vector<ProductUnit>> freeUnits(std::string storeId, std::string productId);
  // The store's active products, newest update first.
  Task<std::vector<LocalProduct>> products(std::string storeId);

  // The store's pay-into record (never uploaded); an empty object when none.
  Task<Json> paymentDetails(std::string storeId);
  Task<> savePaymentDetails(std::string storeId, Json details);

  // Called, asynchronously, after every change made through this book.
  Subscription onChanged(std::function<void()> listener);

 private:
  struct Listeners;
  struct ListReader;
  static Task<> drainList(std::shared_ptr<ListReader> reader);
  void changed();
  std::string makeId() const;

  AppDatabase& db_;
  ProductUnitRepository& units_;
  std::function<void()> requestSync_;
  std::function<std::string()> newId_;
  std::shared_ptr<Listeners> listeners_;
};

}  // namespace qiro::invoices
