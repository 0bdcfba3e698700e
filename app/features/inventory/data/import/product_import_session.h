#pragma once
// What the import screen does with checked rows: send the valid ones, write
// the store's products as the server now has them into the local table,
// take rows that carry an IMEI into stock as handset units, and undo a
// batch. The caller (the screen's state) chooses the store, checks the
// right to manage inventory and that it still lives after each wait.
//
// The local refresh goes through the product merge that every refresh from
// the server shares, so a local product with changes not yet uploaded keeps
// them. Its failures, and those of single handset intakes, are silent: the
// import itself stands.
#include <cstdint>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/data/import/product_import.h"
#include "features/inventory/data/repositories/inventory_repository.h"

namespace qiro {

class HandsetUnits;
class ProductStore;
struct ProductModel;
struct LocalProduct;

class ProductImportSession {
 public:
  ProductImportSession(InventoryRepository& repository, ProductStore& products, HandsetUnits& units);

  // The rows without a blocking issue, in file order.
  static std::vector<ParsedProductRow> validRows(const std::vector<ParsedProductRow>& rows);
  // The request body's "rows": the wire form of each valid row.
  static Json wireRows(const std::vector<ParsedProductRow>& validRows);

  // Sends the valid rows with `mode` ("skip" or "update"); on success the
  // local refresh, then the handset intake, one after the other. A failure
  // writes nothing locally.
  Task<Either<ImportResult>> commit(std::string storeId, std::string storeName, std::vector<ParsedProductRow> rows,
                                    std::string mode);
  // The store's products from the server, merged into the local table.
  Task<> hydrate(std::string storeId);
  // For each sent row with an IMEI, in file order: one in-stock unit of the
  // local product of the same name (trimmed, without letter case; the most
  // recently updated wins), unless a unit of this store, of any status,
  // already carries the IMEI (so importing the same file again adds none).
  // Returns how many were taken in.
  Task<int> intakeIdentifiedUnits(std::string storeId, std::string storeName, std::vector<ParsedProductRow> sent);
  // Removes the batch's products on the server, then the local refresh.
  // Handset units taken in by the import stay.
  Task<Either<std::int64_t>> undo(std::string storeId, std::string batchId);

 private:
  InventoryRepository& repository_;
  ProductStore& products_;
  HandsetUnits& units_;
};

}  // namespace qiro
