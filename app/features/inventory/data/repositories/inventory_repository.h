#pragma once
// The product calls to the backend outside the upload queue: a store's whole
// product list, a product's stock history, market prices, the shared
// catalogue of global products, bulk import and its undo, and the signed
// parameters of a photo upload. Every other write of product data goes
// through the local database and the upload queue.
//
// Every request goes through the application's configured client (base URL,
// bearer token, store and language headers, token refresh, maintenance).
// The repository holds no state: no cache, no retries, no paging between
// calls. No call throws: a failure of any kind becomes the left value, the
// user-facing text of ApiException::safeMessage (for an answer of the wrong
// shape, its generic "Something went wrong"). Plain maps are handed over as
// the server sent them. Nothing is logged here.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/error/either.h"
#include "core/models/product_model.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {

struct LocalProduct;

class ApiClient;

// The outcome of one bulk import, from the answer's `data` object.
struct ImportResult {
  std::string batchId;        // the text form of whatever the server sent; "" when absent
  std::int64_t imported = 0;  // numbers truncated to integers; 0 when absent
  std::int64_t updated = 0;
  std::vector<Json> skipped;  // one object per skipped row; entries that are no objects dropped

  bool operator==(const ImportResult&) const = default;
};

// An object handed over as the server sent it; callers read its keys.
// (Wrapped: a bare JSON value converts from anything, which an either-value
// of it cannot stand.)
struct ServerMap {
  Json json;
  bool operator==(const ServerMap&) const = default;
};

// What a signed photo upload may use: the parameters, or the server's
// refusal (4xx: show the text, do not retry). Neither: worth retrying later.
struct SignedPhotoParams {
  std::optional<Json> params;
  std::optional<std::string> refusal;
};

class InventoryRepository {
 public:
  static constexpr std::int64_t kProductPageSize = 500;
  static constexpr int kMaxProductPages = 200;
  static constexpr std::chrono::milliseconds kImportTimeout{60'000};

  explicit InventoryRepository(ApiClient& api) : api_(api) {}

  // GET /stores/{storeId}/products, pages 1, 2, ... of 500, one after the
  // other: an empty page or one of fewer than 500 ends the walk, page 200
  // ends it in any case. Each product takes the asked store id; a product id
  // met again keeps its first position and takes its last values. A failure
  // on any page fails the whole call.
  Task<Either<std::vector<ProductModel>>> getProducts(std::string storeId);
  // GET /stores/{storeId}/products/{productId}/history: the top-level `history` list.
  Task<Either<std::vector<Json>>> getStockHistory(std::string storeId, std::string productId);
  // GET /market/prices with `productId`, and `city` only when given and not empty.
  Task<Either<ServerMap>> getMarketPrices(std::string productId, std::optional<std::string> city = std::nullopt);
  // GET /global-products with `search` = the query as typed: the `data` list.
  Task<Either<std::vector<Json>>> searchGlobalProducts(std::string query);
  // POST /stores/{storeId}/product-import {rows, mode ("skip" or "update")},
  // with 60 s to send and 60 s to receive.
  Task<Either<ImportResult>> importProducts(std::string storeId, Json rows, std::string mode);
  // DELETE /stores/{storeId}/product-import/{batchId}: `data.removed`, 0 when absent.
  Task<Either<std::int64_t>> undoImport(std::string storeId, std::string batchId);
  // GET /stores/{storeId}/products/{productId}/image, `slot` only when given
  // and not empty: the `data` object (`uploadUrl`, `params`).
  Task<Either<ServerMap>> getImageUploadParams(std::string storeId, std::string productId,
                                          std::optional<std::string> slot = std::nullopt);
  // The same request: params on success; a refusal text for an HTTP status
  // of 400 to 499; neither for any other failure.
  Task<SignedPhotoParams> signedPhotoParams(std::string storeId, std::string productId, std::string slot);

 private:
  ApiClient& api_;
};

// A product from the server as a local row in sync with it: every value the
// server sent, its active flag and times (now where it sent none), and its
// server id as the remote id.
LocalProduct localRowOfServerProduct(const ProductModel& product, const std::string& storeId, TimePoint now);
// The same for a whole list from the server, made on the thread pool (a
// catalogue of 20,000 took 45 ms on the UI thread).
Task<std::vector<LocalProduct>> localRowsOfServerProducts(std::vector<ProductModel> products, std::string storeId,
                                                          TimePoint now);

// A local row as the screens see a product.
ProductModel productOfLocalRow(const LocalProduct& row);

}  // namespace qiro
