/*
 * Makes the receipt, invoice or credit note of a recorded sale and returns its bytes with a file
 * name and a subject. Each kind first needs the sale's items, then fills a request from the sale,
 * the store and the optional services, and moves it into a renderer. Receipts and invoices get
 * their items through `ensureItems`, which may fetch and store them; `receiptInputsOf` fills what
 * receipts and credit notes share. Exceptions while a document is being built end as a Permanent
 * failure, so callers look at the Result.
 */
#include "features/sales/data/sale_documents.h"

#include <cmath>
#include <exception>
#include <set>
#include <utility>

#include "core/models/payment_method.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/services/store_logo.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/storage/database/table_names.h"
#include "core/utils/json_read.h"
#include "core/utils/log.h"
#include "core/utils/money_bound.h"
#include "core/utils/receipt_id_generator.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/pos/services/document_text.h"
#include "features/pos/services/invoice_service.h"
#include "features/pos/services/receipt_service.h"
#include "features/settings/data/receipt_template_repository.h"

namespace qiro::sales {

namespace sale_documents_detail {

// Reads a field as text whatever its JSON type: the number 42 becomes "42" through `dump`. A
// missing key, null and blank text all give nothing, so callers need a single fallback.
std::optional<std::string> trimmedTextOf(const Json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  std::string t = text::trimmed(it->is_string() ? it->get<std::string>() : it->dump());
  if (t.empty()) return std::nullopt;
  return t;
}

// The store's line on documents: its address when not blank, else its city.
std::string storeLineOf(const StoreModel& store) {
  const std::string address = text::trimmed(store.address().value_or(""));
  return address.empty() ? store.city() : address;
}

// Distinct product ids of the items, first seen first.
std::vector<std::string> productIdsOf(const std::vector<LocalSaleItem>& items) {
  std::vector<std::string> out;
  // The set answers whether an id was met before and the vector keeps the order: items a, b, a
  // give a, b.
  std::set<std::string> seen;
  for (const auto& item : items) {
    if (seen.insert(item.productId).second) out.push_back(item.productId);
  }
  return out;
}

// Language codes other than "fr" get the English label.
std::string methodLabelOf(const LocalSale& sale, const std::string& languageCode) {
  const PaymentMethod method = recordedPaymentMethodFromId(sale.paymentMethod);
  return std::string(paymentMethodLabel(method, languageCode == "fr" ? Language::french : Language::english));
}

// Binds the store id, the time in seconds and the sale's own id, in that order. The last one keeps
// the sale from matching itself, and one row is enough because the caller asks only whether there
// is another.
constexpr auto kSameSecondSales = "SELECT 1 FROM local_sales WHERE store_id = ? AND recorded_at = ? AND id <> ? LIMIT 1";

// What a receipt and a credit note of the sale print alike: its figures and
// lines, the tax line, the identifiers under the lines, the store's name,
// logo and layout, and the sale's payment method in the document's language.
// The caller adds the number, the store's line and what only its kind prints.
Task<documents::ReceiptRequest> receiptInputsOf(const SaleDocumentServices& services, const LocalSale& sale,
                                                 const std::vector<LocalSaleItem>& items,
                                                 const DocumentContext& context) {
  AppDatabase& db = *services.db;
  const StoreModel& store = context.store;
  documents::ReceiptRequest request;
  if (const auto tax = services.taxConfig(store.id())) {
    request.taxLabel = tax->label;
    request.taxPercent = tax->percent;
  }
  request.identifiers = co_await db.sales().receiptIdentifiersByLine(productIdsOf(items), sale.id);
  // A logo that cannot be loaded must not cost the customer the document, so its failure is caught
  // here. Failures of the other awaited calls pass on to the caller's catch.
  if (services.logos) {
    try {
      request.storeLogoBytes = co_await services.logos->bytes(store.logoUrl());
    } catch (const std::exception&) {
      request.storeLogoBytes = std::nullopt;
    }
  }
  if (services.templates) request.receiptTemplate = co_await services.templates->forStore(store.id());
  request.currencySymbol = context.currencySymbol;
  request.discountAmount = sale.discountAmount;
  request.grandTotal = sale.grandTotal;
  request.items = items;
  request.languageCode = context.languageCode;
  request.recordedAt = DateTime::fromTimePoint(sale.recordedAt);
  request.saleId = sale.id;
  request.storeName = store.name();
  request.subtotal = sale.subtotal;
  request.paymentMethod = methodLabelOf(sale, context.languageCode);
  co_return request;
}

}  // namespace sale_documents_detail

namespace sdd = sale_documents_detail;

std::optional<std::int64_t> wholeNumberOf(const Json& value) {
  // Tested before the signed branch so that a value above INT64_MAX is refused and not wrapped to
  // a negative number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > std::uint64_t(INT64_MAX)) return std::nullopt;  // no 64-bit integer
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_float()) {
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2. The limit below sits just under 2^63
    // (about 9.223e18), because converting a double outside the integer's range is undefined.
    const double d = std::trunc(value.get<double>());
    // Converted only within 64 bits: a real beyond them has no integer.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  if (value.is_string()) {
    const std::string t = text::trimmed(value.get<std::string>());
    if (t.empty()) return std::nullopt;
    // A sign is allowed but needs a digit after it. The digits are checked by hand because `stoll`
    // stops at the first foreign character and would read "12abc" or "12.5" as 12; what it still
    // throws on is a number too long for 64 bits.
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return std::nullopt;
    for (std::size_t j = i; j < t.size(); ++j) {
      if (t[j] < '0' || t[j] > '9') return std::nullopt;
    }
    try {
      return std::stoll(t);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<LocalSaleItemsCompanion> remoteSaleItems(const Json& body, const std::string& saleId) {
  std::vector<LocalSaleItemsCompanion> rows;
  if (!body.is_object()) return rows;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return rows;
  // Starts at `data` itself and moves to `data.sale` when that is an object, so both shapes of the
  // answer are read by the same code below.
  const Json* sale = &*data;
  if (const auto inner = data->find("sale"); inner != data->end() && inner->is_object()) sale = &*inner;
  const auto items = sale->find("items");
  if (items == sale->end() || !items->is_array() || items->empty()) return rows;
  // A line whose price or total lies outside the money bound (or below 0)
  // is left out, the lines beside it kept.
  std::size_t i = 0;
  forEachAmountRecord(*items, "SaleDocuments", "receipt line", [&](const Json& e) {
    // The position is taken before a line can be skipped or rejected, so it stays the line's place
    // in the answer. If the second of three lines is left out, the others keep 0 and 2.
    const std::size_t at = i++;
    if (!e.is_object()) return;
    const std::string position = std::to_string(at);
    // Quantities are read leniently: what is missing or unreadable gives nothing, and the caller
    // puts 1 in its place.
    auto number = [&](const char* key) -> std::optional<std::int64_t> {
      const auto it = e.find(key);
      return it == e.end() ? std::nullopt : wholeNumberOf(*it);
    };
    // Money is read more strictly than `number` does. A missing key, null or unreadable text gives
    // nothing and leaves the default to the caller, but a number that is negative, above the bound
    // or past 64 bits throws, which drops the whole line.
    auto amount = [&](const char* key) -> std::optional<std::int64_t> {
      const auto it = e.find(key);
      if (it == e.end()) return std::nullopt;
      const std::optional<std::int64_t> read = wholeNumberOf(*it);
      if (!read && it->is_number()) throw money::AmountOutOfBounds(key);  // a number past 64 bits
      if (read && !money::kNotNegative.contains(*read)) throw money::AmountOutOfBounds(key, money::kNotNegative);
      return read;
    };
    LocalSaleItemsCompanion row;
    // Built from the sale and the position alone, so storing the same answer again replaces the
    // rows and adds no duplicates.
    row.id = saleId + "_remote_" + position;
    row.saleId = saleId;
    auto productId = sdd::trimmedTextOf(e, "storeProductId");
    if (!productId) productId = sdd::trimmedTextOf(e, "productId");
    // Stands in for a product the backend does not name. For sale "s1" and position 0 it is
    // "remote_s1_0", different for each line, so `productIdsOf` does not merge unnamed products.
    row.productId = productId.value_or("remote_" + saleId + "_" + position);
    row.productName = sdd::trimmedTextOf(e, "productName").value_or("Item " + std::to_string(at + 1));
    const std::int64_t quantity = number("quantity").value_or(1);
    const std::int64_t unitPrice = amount("unitPrice").value_or(0);
    row.quantity = quantity;
    row.unitPrice = unitPrice;
    const std::optional<std::int64_t> total = amount("totalPrice");
    // A total that was sent wins, even 0. Without one, a unit price of 500 and a quantity of 3
    // give 1500, and the product has to pass the money bound as well.
    row.totalPrice = total ? *total : money::require(money::times(unitPrice, quantity), "totalPrice");
    row.costPrice = amount("costPrice").value_or(0);
    rows.push_back(std::move(row));
  });
  return rows;
}

// A subtotal of 13000 less a discount of 1000 at 20 percent leaves 12000 due, of which 12000 −
// 12000 ÷ 1.2 = 2000 is tax.
std::int64_t invoiceTaxOf(std::int64_t subtotal, std::int64_t discount, std::optional<double> percent) {
  if (!percent || *percent <= 0) return 0;
  // Prices hold their tax, as on the receipt: the share of the amount due.
  return documents::includedTax(subtotal - discount, *percent);
}

// Depends on the device's time zone, since the sale's time is turned into local time first. When
// `shared`, the id "abc12345" adds "-2345"; ids of up to four characters are added whole, because
// `size() - 4` would wrap around for a shorter one.
std::string invoiceNumberOf(const DateTime& recordedAt, const std::string& saleId, bool shared) {
  const auto p = recordedAt.toLocal().parts();
  // The stamp takes 19 characters with a four-digit year, and `snprintf` cuts off whatever would
  // pass the buffer's end.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "INV-%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  std::string number = stamp;
  if (shared) number += "-" + (saleId.size() <= 4 ? saleId : saleId.substr(saleId.size() - 4));
  return number;
}

SaleDocuments::SaleDocuments(SaleDocumentServices services) : services_(std::move(services)) {
  // Filled in once here so that the methods can call `taxConfig` without a test. `receiptPhone`
  // gets no default, hence the check wherever it is used.
  if (!services_.taxConfig) {
    services_.taxConfig = [](const std::string& storeId) { return HiveCache::getTaxConfig(storeId); };
  }
}

Task<std::vector<LocalSaleItem>> SaleDocuments::ensureItems(const LocalSale& sale, const std::string& storeId) {
  AppDatabase& db = *services_.db;
  std::vector<LocalSaleItem> local;
  try {
    local = co_await db.sales().getSaleItems(sale.id);
  } catch (const std::exception& e) {
    logLine("SaleDocuments", std::string("the sale's items could not be read: ") + e.what());
    // A failed read does not show that the sale has no rows, so nothing is fetched or written over
    // it.
    co_return local;
  }
  // The backend is asked only about a sale marked as synced, and only when the device holds no row
  // of it. A single local row is enough to skip the fetch.
  if (!local.empty() || sale.syncStatus != "synced" || !services_.api) co_return local;
  try {
    // Falls back to the local id when the sale carries no remote one.
    const std::string remote = text::trimmed(sale.remoteId.value_or(""));
    std::string path = apiPath({"sales", remote.empty() ? sale.id : remote});
    QueryParams query{{"storeId", storeId}};
    const HttpResult result = co_await services_.api->http().get(std::move(path), std::move(query));
    if (!result) co_return local;
    const auto rows = remoteSaleItems(result->data, sale.id);
    if (rows.empty()) co_return local;
    // All lines go in together or not at all. If only some were kept, the next call would find
    // local rows, skip the fetch and print an incomplete sale.
    co_await db.transaction([&]() -> Task<bool> {
      for (const auto& row : rows) co_await db.insert(row, InsertMode::InsertOrReplace);
      co_return true;
    });
    // Read back from the database because the callers need full `LocalSaleItem` rows, not the
    // companions just written.
    co_return co_await db.sales().getSaleItems(sale.id);
  } catch (const std::exception& e) {
    logLine("SaleDocuments", std::string("the sale's items could not be fetched: ") + e.what());
  }
  co_return local;
}

Task<std::string> SaleDocuments::nextReceiptNumber(const std::string& storeId) {
  ReceiptIdGenerator generator(*services_.counters);
  co_return co_await generator.generate(storeId);
}

Task<Result<SaleDocument>> SaleDocuments::receipt(const LocalSale& sale, const DocumentContext& context) {
  const StoreModel& store = context.store;
  const auto items = co_await ensureItems(sale, store.id());
  // Checked before a number is drawn, so a sale without items uses none. `ensureItems` turns its
  // failures into an empty list, so an unreadable table or a failed fetch also ends here as
  // NotFound.
  if (items.empty()) co_return fail(ErrorKind::NotFound, "the sale has no items");
  try {
    AppDatabase& db = *services_.db;
    const std::string number = co_await nextReceiptNumber(store.id());
    documents::ReceiptRequest request = co_await sdd::receiptInputsOf(services_, sale, items, context);
    request.receiptNumber = number;
    const std::string customer = text::trimmed(sale.customerName.value_or(""));
    // The contact is looked up by name within this store, since that is what is used of the sale
    // here. A blank name skips the lookup and leaves phone and address unset.
    if (!customer.empty()) {
      const CustomerContact contact = co_await db.sales().customerContactByName(customer, store.id());
      request.customerPhone = contact.phone;
      request.customerAddress = contact.address;
    }
    request.storeAddress = sdd::storeLineOf(store);
    request.customerName = sale.customerName;
    request.storePhone = services_.receiptPhone ? services_.receiptPhone(store) : std::nullopt;
    documents::ReceiptService renderer;
    QByteArray bytes = co_await renderer.generateReceipt(std::move(request));
    const bool fr = context.languageCode == "fr";
    co_return SaleDocument{.bytes = std::move(bytes),
                           .name = "qiro_receipt_" + number + ".pdf",
                           .subject = (fr ? "Reçu de " : "Receipt from ") + store.name() + " - " + number};
  } catch (const std::exception& e) {
    co_return fail(ErrorKind::Permanent, e.what());
  }
}

Task<Result<SaleDocument>> SaleDocuments::invoice(const LocalSale& sale, const DocumentContext& context) {
  const StoreModel& store = context.store;
  const auto items = co_await ensureItems(sale, store.id());
  if (items.empty()) co_return fail(ErrorKind::NotFound, "the sale has no items");
  try {
    AppDatabase& db = *services_.db;
    documents::InvoiceRequest request;
    // A rate of 0 or less leaves the tax fields untouched, whereas `receiptInputsOf` passes on
    // whatever rate is configured.
    if (const auto tax = services_.taxConfig(store.id()); tax && tax->percent > 0) {
      request.taxLabel = tax->label;
      request.taxPercent = tax->percent;
      request.taxAmount = invoiceTaxOf(sale.subtotal, sale.discountAmount, tax->percent);
    }
    const SqlArgs args{store.id(), static_cast<long long>(DateTime::fromTimePoint(sale.recordedAt).secondsSinceEpoch()),
                       sale.id};
    const auto sameSecond = co_await db.customSelect(sdd::kSameSecondSales, args);
    // Derived from the sale and not from the counter, so printing again gives the same number. It
    // changes if another sale of that second is stored in between, as the suffix is then added.
    request.invoiceNumber = invoiceNumberOf(DateTime::fromTimePoint(sale.recordedAt), sale.id, !sameSecond.empty());
    // The renderer gets quantity and unit price; a line's stored total is not handed over.
    for (const auto& item : items) {
      request.items.push_back({.description = item.productName, .quantity = item.quantity, .unitPrice = item.unitPrice});
    }
    request.currencySymbol = context.currencySymbol;
    request.customerName = sale.customerName;
    request.discountAmount = sale.discountAmount;
    request.grandTotal = sale.grandTotal;
    request.issuedAt = DateTime::fromTimePoint(sale.recordedAt);
    request.languageCode = context.languageCode;
    request.storeAddress = sdd::storeLineOf(store);
    request.storeName = store.name();
    request.storePhone = services_.receiptPhone ? services_.receiptPhone(store) : std::nullopt;
    request.subtotal = sale.subtotal;
    // Copied out before the request is moved into the renderer, because the name and subject below
    // still need it.
    const std::string number = request.invoiceNumber;
    documents::InvoiceService renderer;
    QByteArray bytes = co_await renderer.generate(std::move(request));
    const bool fr = context.languageCode == "fr";
    co_return SaleDocument{.bytes = std::move(bytes),
                           .name = "qiro_invoice_" + number + ".pdf",
                           .subject = (fr ? "Facture de " : "Invoice from ") + store.name() + " - " + number};
  } catch (const std::exception& e) {
    co_return fail(ErrorKind::Permanent, e.what());
  }
}

Task<Result<SaleDocument>> SaleDocuments::creditNote(const LocalSale& sale, const DocumentContext& context,
                                                     std::optional<std::string> reason, DateTime refundedAt) {
  const StoreModel& store = context.store;
  try {
    AppDatabase& db = *services_.db;
    // Read directly and inside the try, so a database error is reported as Permanent here, where
    // `receipt` would see an empty list and answer NotFound.
    const auto items = co_await db.sales().getSaleItems(sale.id);
    if (items.empty()) co_return fail(ErrorKind::NotFound, "the sale has no items");
    const std::string number = co_await nextReceiptNumber(store.id());
    documents::ReceiptRequest request = co_await sdd::receiptInputsOf(services_, sale, items, context);
    // The prefix belongs to the printed number alone; the file name and subject use the bare one.
    request.receiptNumber = "REFUND-" + number;
    // The credit note names the store by its city and prints no contact.
    request.storeAddress = store.city();
    request.isRefund = true;
    request.refundReason = std::move(reason);
    request.refundedAt = refundedAt;
    documents::ReceiptService renderer;
    QByteArray bytes = co_await renderer.generateReceipt(std::move(request));
    const bool fr = context.languageCode == "fr";
    co_return SaleDocument{.bytes = std::move(bytes),
                           .name = "qiro_refund_" + number + ".pdf",
                           .subject = (fr ? "Avoir de " : "Credit note from ") + store.name() + " - " + number};
  } catch (const std::exception& e) {
    co_return fail(ErrorKind::Permanent, e.what());
  }
}

}  // namespace qiro::sales
