#pragma once
// Invoices, their lines and numbering.
//
// Invoices are written by the invoice repository with its own statements;
// these are the readers, the numbering, what unpaid invoices hold back, the
// store's payment details, the pull-side merge and the re-queue of invoices
// whose upload entry was lost. Times are epoch milliseconds.
#include "core/utils/task.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/storage/database/sql_value.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"

namespace qiro {

class AppDatabase;

// What of a product's stock is free to sell: the stock less what the unpaid
// invoices hold of it (reservedQuantities), within 0..stock (0 for a stock
// below 0). The till and job checkout both sell no more than this.
std::int64_t freeQuantity(std::int64_t stock, std::int64_t held);

class InvoiceStore {
 public:
  explicit InvoiceStore(AppDatabase& db);

  Task<std::optional<QueryRow>> getInvoice(std::string invoiceId);
  // In insertion order.
  Task<std::vector<QueryRow>> getInvoiceItems(std::string invoiceId);
  // Newest issue first; no limit.
  Task<std::vector<QueryRow>> loadInvoices(std::string storeId);
  // "INV-" + the date's year + "-" + the store's next sequence of that year,
  // at least four digits. Call it inside the transaction that inserts the
  // invoice.
  Task<std::string> nextInvoiceNumber(std::string storeId, DateTime date);
  // Product id -> quantity on lines of the store's unpaid invoices.
  Task<std::map<std::string, std::int64_t>> reservedQuantities(std::string storeId);
  // Handset units held by lines of the store's unpaid invoices.
  Task<std::set<std::string>> reservedUnitIds(std::string storeId);
  // The currency of the invoice that sale `saleId` (the device's id) settled,
  // when it names one: the sale is in that currency, not the store's.
  Task<std::optional<std::string>> currencyOfSale(std::string saleId);
  // The store's details object; an empty object when it has none.
  Task<Json> invoicePaymentDetails(std::string storeId);
  Task<> saveInvoicePaymentDetails(std::string storeId, Json details);
  // Merges the server's invoices (and their lines) of a store; returns the
  // invoice rows written. Invoices with unsent local changes are kept. The
  // merge announces invoices and invoice_items at its commit, so what is
  // held for unpaid invoices is read again by those who follow them.
  // A number that another device took first: the local invoice not yet on
  // the server takes the next free number; a record whose number an invoice
  // the server has holds here is not written.
  Task<int> hydrateInvoices(std::string storeId, std::vector<Json> records);
  // Gives the invoice the store's next free number of its issue year, and the
  // sale that settled it the new number in its note; returns it, or nullopt
  // when there is no such invoice. Announces invoices and local_sales.
  Task<std::optional<std::string>> renumberInvoice(std::string invoiceId);
  // Gives every pending invoice of the store without an invoice queue entry
  // a new one, unless its upload was refused for good (it waits in the
  // rejected items); returns the number of entries written.
  Task<int> requeueStrandedInvoices(std::string storeId);
  // The server has the invoice as it is here: sync_status "synced". Notifies nothing.
  Task<> markInvoiceSynced(std::string invoiceId);
  // The server refused the invoice's upload for good: sync_status
  // "sync_failed", so that no pull queues it again. Notifies nothing.
  Task<> markInvoiceSyncFailed(std::string invoiceId);

 private:
  Task<bool> freeNumberFor(const std::string& storeId, const Json& record, const std::set<std::string>& incoming);
  static Task<int> mergeInvoices(AppDatabase& database, std::string storeId, std::vector<Json> records);

  AppDatabase& db_;
};

}  // namespace qiro
