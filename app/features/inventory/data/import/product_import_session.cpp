/*
 * Sends checked rows to the server, then brings the local products and the handset stock up to
 * date. The steps of commit run in a fixed order: the server call, hydrate, then
 * intakeIdentifiedUnits, which finds product ids by name in the table that hydrate has just merged
 * into. undo ends with the same hydrate. Errors of the two server calls that change products go
 * back to the caller, while a std::exception in a local step is caught there and leaves the
 * server's answer as it was.
 */
#include "features/inventory/data/import/product_import_session.h"

#include <QString>

#include <map>

#include "core/models/product_model.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "core/utils/task.h"
#include "features/inventory/data/products/handset_units.h"

namespace qiro {

namespace product_import_session_detail {

// A product name as the import matches it: trimmed, without letter case.
std::string importNameKey(const std::optional<std::string>& name) {
  if (!name) return {};
  // " Rice 5KG " and "rice 5kg" both give "rice 5kg"; a name of spaces gives the empty key, just
  // as a missing one does.
  return QString::fromStdString(*name).trimmed().toLower().toStdString();
}

}  // namespace product_import_session_detail

ProductImportSession::ProductImportSession(InventoryRepository& repository, ProductStore& products,
                                           HandsetUnits& units)
    : repository_(repository), products_(products), units_(units) {}

std::vector<ParsedProductRow> ProductImportSession::validRows(const std::vector<ParsedProductRow>& rows) {
  std::vector<ParsedProductRow> out;
  for (const auto& r : rows) {
    if (!r.hasBlockingIssue()) out.push_back(r);
  }
  return out;
}

Json ProductImportSession::wireRows(const std::vector<ParsedProductRow>& validRows) {
  Json out = Json::array();
  for (const auto& r : validRows) out.push_back(r.toJson());
  return out;
}

Task<Either<ImportResult>> ProductImportSession::commit(std::string storeId, std::string storeName,
                                                       std::vector<ParsedProductRow> rows, std::string mode) {
  // One filtered list feeds both the request and the intake, so a blocked row cannot become a
  // handset unit.
  std::vector<ParsedProductRow> valid = validRows(rows);
  auto result = co_await repository_.importProducts(storeId, wireRows(valid), std::move(mode));
  if (!result) co_return result;
  co_await hydrate(storeId);
  co_await intakeIdentifiedUnits(storeId, std::move(storeName), std::move(valid));
  co_return result;
}

Task<> ProductImportSession::hydrate(std::string storeId) {
  try {
    auto pulled = co_await repository_.getProducts(storeId);
    if (!pulled) co_return;
    std::vector<LocalProduct> rows = co_await localRowsOfServerProducts(std::move(*pulled), storeId, clock().now());
    co_await products_.mergePulledProducts(storeId, std::move(rows));
  } catch (const std::exception&) {
    // The import stands whatever the refresh met; the next refresh retries.
  }
}

Task<int> ProductImportSession::intakeIdentifiedUnits(std::string storeId, std::string storeName,
                                                     std::vector<ParsedProductRow> sent) {
  namespace d = product_import_session_detail;
  // These pointers lead into `sent`, which the coroutine holds by value across its waits; changing
  // that vector here would leave them dangling.
  std::vector<const ParsedProductRow*> handsets;
  for (const auto& r : sent) {
    if (r.isIdentifiedUnit()) handsets.push_back(&r);
  }
  if (handsets.empty()) co_return 0;
  std::map<std::string, std::string> productByName;  // name key -> product id
  try {
    const std::vector<LocalProduct> local = co_await products_.getProductsForStoreAway(storeId);
    for (const LocalProduct& p : local) {  // most recently updated first: the first one wins
      std::string key = d::importNameKey(p.customName ? p.customName : p.globalNameEn);
      // emplace leaves an existing key alone, which makes the first product win. Empty keys stay
      // out, so a row without a name matches no product.
      if (!key.empty()) productByName.emplace(std::move(key), p.id);
    }
  } catch (const std::exception&) {
    co_return 0;
  }
  int taken = 0;
  for (const ParsedProductRow* row : handsets) {
    const auto product = productByName.find(d::importNameKey(row->customName));
    if (product == productByName.end()) continue;
    try {
      // Importing the same file again must not add the handset twice.
      if (co_await units_.imeiKnownInStore(storeId, *row->imei)) continue;
      HandsetIntakeRequest intake;
      intake.attributes = Json{{"imei", *row->imei}};
      // Rows from commit have both prices, as a missing one blocks the row; the 0 serves only
      // callers that pass unfiltered rows.
      intake.costPrice = row->costPrice.value_or(0);
      intake.imei = *row->imei;
      intake.productId = product->second;
      intake.sellingPrice = row->sellingPrice.value_or(0);
      intake.storeId = storeId;
      intake.storeName = storeName;
      if (co_await units_.intake(std::move(intake))) ++taken;
    } catch (const std::exception&) {
      // One handset that cannot be taken in does not stop the others.
    }
  }
  co_return taken;
}

Task<Either<std::int64_t>> ProductImportSession::undo(std::string storeId, std::string batchId) {
  auto removed = co_await repository_.undoImport(storeId, std::move(batchId));
  // After a refusal the local table is left as it is, with no refresh.
  if (!removed) co_return removed;
  co_await hydrate(storeId);
  co_return removed;
}

}  // namespace qiro
