/*
 * Sends product requests to the backend, reads the answers into typed values, and converts
 * products between server models and local rows. The calls mostly follow one path: build path and
 * query, await the HTTP client, then let readAnswer turn the body into a value or a failure text.
 * The helpers that check an answer's shape throw when it is wrong and count on readAnswer to catch
 * that, so call them inside its read function. getProducts also carries a list from page to page
 * and parses on a worker, while signedPhotoParams goes without readAnswer because it must tell a
 * refusal from other failures.
 */
#include "features/inventory/data/repositories/inventory_repository.h"

#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/storage/database/stores/product_store.h"
#include "core/utils/date_time.h"
#include "core/utils/on_worker.h"
#include "core/utils/task.h"

namespace qiro {

namespace inventory_repository_detail {

// An answer of the wrong shape; it surfaces as the generic failure text.
class AnswerShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The member `key` of `object`; nullptr when absent or null.
const Json* memberOf(const Json& object, const char* key) {
  // A value that is no object has no members, so callers may pass any JSON here. The returned
  // pointer points into `object` and is valid only while that value lives unchanged.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// The body's `data`, which must be an object.
const Json& dataObject(const Json& body) {
  // An absent or null `data` fails like one of the wrong kind. The reference points into the body,
  // so a caller that keeps the object must copy it.
  const Json* data = memberOf(body, "data");
  if (!data || !data->is_object()) throw AnswerShapeError("the answer's data is not an object");
  return *data;
}

// A list of objects (`what` names it in the error), copied.
std::vector<Json> objectList(const Json* list, const char* what) {
  // A null pointer, which memberOf gives for an absent or null member, reads as an empty list. A
  // caller for whom the list is required has to test for it before.
  if (!list) return {};
  if (!list->is_array()) throw AnswerShapeError(std::string(what) + " is not a list");
  std::vector<Json> out;
  out.reserve(list->size());
  for (const Json& entry : *list) {
    // One entry of the wrong kind fails the whole list; nothing is skipped here.
    if (!entry.is_object()) throw AnswerShapeError(std::string(what) + " holds an entry that is not an object");
    out.push_back(entry);
  }
  return out;
}

// A number truncated to an integer; `fallback` when absent; any other kind fails.
std::int64_t truncatedNumber(const Json* value, const char* what, std::int64_t fallback = 0) {
  if (!value) return fallback;
  if (value->is_number_integer()) return value->get<std::int64_t>();
  // Truncation goes towards zero: 2.9 becomes 2 and -2.9 becomes -2.
  if (value->is_number_float()) return static_cast<std::int64_t>(std::trunc(value->get<double>()));
  throw AnswerShapeError(std::string(what) + " is not a number");
}

// The text form of any value: a text as it is, anything else as JSON.
std::string textFormOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string failureText(const HttpFailure& failure) { return ApiException::safeMessage(failure); }
std::string failureText(const std::exception& error) { return ApiException::safeMessage(error); }

// Runs `read` over the answer's body; a failed request or a throwing read
// becomes the left value.
template <class T, class Read>
Either<T> readAnswer(const HttpResult& result, Read&& read) {
  // `read` runs only for a successful request, so it can rely on there being a body.
  if (!result) return left(failureText(result.error()));
  try {
    return read(result->data);
  } catch (const std::exception& error) {
    // Catches what the JSON library and the model parsing throw as well as AnswerShapeError, as
    // long as it derives from std::exception.
    return left(failureText(error));
  }
}

QueryParams slotQuery(const std::optional<std::string>& slot) {
  QueryParams query;
  // An empty slot is treated like a missing one, so the request never carries a blank `slot`.
  if (slot && !slot->empty()) query.emplace_back("slot", *slot);
  return query;
}

}  // namespace inventory_repository_detail

namespace ird = inventory_repository_detail;

// Walks the pages in order and merges them by product id. With 1,200 products the pages hold 500,
// 500 and 200 entries, and the third ends the walk; with exactly 1,000 a third, empty page is
// needed to see the end.
Task<Either<std::vector<ProductModel>>> InventoryRepository::getProducts(std::string storeId) {
  const std::string path = apiPath({"stores", storeId, "products"});
  // Each page is read off the UI thread (a whole catalogue of them), into the
  // list it hands back.
  struct Pages {
    // `products` keeps the order of first appearance, and `positionById` holds each id's index in
    // it. The indexes stay right because entries are only appended or replaced in place, never
    // removed or reordered.
    std::vector<ProductModel> products;
    std::map<std::string, std::size_t> positionById;
    Either<std::size_t> read;
  };
  Pages pages;
  // The cap bounds the walk at 200 pages of 500, that is 100,000 entries. Reaching it is no
  // failure: what was gathered until then is returned.
  for (int page = 1; page <= kMaxProductPages; ++page) {
    QueryParams query{{"page", std::to_string(page)}, {"limit", std::to_string(kProductPageSize)}};
    HttpResult result = co_await api_.http().get(path, std::move(query));
    // The job owns everything it touches: the gathered pages and the answer are moved in, and the
    // store id is copied because later pages need it again. Until the worker hands the pages back,
    // the outer `pages` is moved-from and must not be read.
    std::function<Pages()> readPage = [pages = std::move(pages), result = std::move(result), storeId]() mutable {
      // A failed request goes through here too and leaves its failure text in pages.read, which is
      // tested after the worker returns.
      pages.read = ird::readAnswer<std::size_t>(result, [&](const Json& body) -> std::size_t {
        const Json* data = ird::memberOf(body, "data");
        // Data of the wrong kind fails, but absent data or an absent product list counts as an
        // empty page and so ends the walk.
        if (data && !data->is_object()) throw ird::AnswerShapeError("the answer's data is not an object");
        const std::vector<Json> objects =
            ird::objectList(data ? ird::memberOf(*data, "products") : nullptr, "data.products");
        // Each entry is copied because the store id is written into it before parsing, replacing
        // whatever the server sent under that key.
        for (Json object : objects) {
          object["storeId"] = storeId;
          ProductModel product = ProductModel::fromJson(object);
          // try_emplace leaves an existing position untouched. If ids a, b, a arrive, a keeps
          // index 0 and takes its later values, b stays at 1, and the list has two products.
          const auto [it, added] = pages.positionById.try_emplace(product.id, pages.products.size());
          if (added) {
            pages.products.push_back(std::move(product));
          } else {
            pages.products[it->second] = std::move(product);
          }
        }
        // The count of entries received, not of distinct products. A full page with repeated ids
        // must still count as 500, or the walk would stop early.
        return objects.size();
      });
      return std::move(pages);
    };
    pages = co_await onWorker(std::move(readPage));
    // Must come before the count is read, since after a failure there is none. The products of
    // earlier pages are dropped with it.
    if (!pages.read) co_return left(std::move(pages.read.error()));
    if (*pages.read < static_cast<std::size_t>(kProductPageSize)) break;
  }
  co_return std::move(pages.products);
}

Task<Either<std::vector<Json>>> InventoryRepository::getStockHistory(std::string storeId, std::string productId) {
  std::string path = apiPath({"stores", storeId, "products", productId, "history"});
  const HttpResult result = co_await api_.http().get(std::move(path));
  // An answer without `history` gives an empty list, not a failure.
  co_return ird::readAnswer<std::vector<Json>>(
      result, [](const Json& body) { return ird::objectList(ird::memberOf(body, "history"), "history"); });
}

Task<Either<ServerMap>> InventoryRepository::getMarketPrices(std::string productId, std::optional<std::string> city) {
  QueryParams query{{"productId", productId}};
  if (city && !city->empty()) query.emplace_back("city", *city);
  const HttpResult result = co_await api_.http().get("/market/prices", std::move(query));
  // The object is copied into the ServerMap, as `result` ends with this coroutine. Missing data is
  // a failure here.
  co_return ird::readAnswer<ServerMap>(result, [](const Json& body) { return ServerMap{ird::dataObject(body)}; });
}

Task<Either<std::vector<Json>>> InventoryRepository::searchGlobalProducts(std::string search) {
  QueryParams query{{"search", search}};
  const HttpResult result = co_await api_.http().get("/global-products", std::move(query));
  co_return ird::readAnswer<std::vector<Json>>(result, [](const Json& body) {
    const Json* data = ird::memberOf(body, "data");
    // objectList would read a missing list as empty, so the absence is tested first: a search
    // without hits must send an empty list to count as a success.
    if (!data) throw ird::AnswerShapeError("the answer has no data list");
    return ird::objectList(data, "data");
  });
}

// Posts all rows in one request and reads the counts from the answer. `total` is checked to be a
// number or absent, then discarded, so a malformed total still fails the call.
Task<Either<ImportResult>> InventoryRepository::importProducts(std::string storeId, Json rows, std::string mode) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.path = apiPath({"stores", storeId, "product-import"});
  Json body = Json::object();
  body["rows"] = std::move(rows);
  body["mode"] = std::move(mode);
  request.body = std::move(body);
  request.sendTimeout = kImportTimeout;
  request.receiveTimeout = kImportTimeout;
  const HttpResult result = co_await api_.http().send(std::move(request));
  co_return ird::readAnswer<ImportResult>(result, [](const Json& answer) {
    const Json& data = ird::dataObject(answer);
    ImportResult out;
    // The id may come as text or number: both "42" and 42 give the text 42, which undoImport can
    // put in its path.
    if (const Json* batch = ird::memberOf(data, "batchId")) out.batchId = ird::textFormOf(*batch);
    out.imported = ird::truncatedNumber(ird::memberOf(data, "imported"), "imported");
    out.updated = ird::truncatedNumber(ird::memberOf(data, "updated"), "updated");
    (void)ird::truncatedNumber(ird::memberOf(data, "total"), "total");
    if (const Json* skipped = ird::memberOf(data, "skipped")) {
      if (!skipped->is_array()) throw ird::AnswerShapeError("skipped is not a list");
      for (const Json& entry : *skipped) {
        // Unlike the lists read by objectList, a stray entry is dropped here and does not fail the
        // result.
        if (entry.is_object()) out.skipped.push_back(entry);
      }
    }
    return out;
  });
}

Task<Either<std::int64_t>> InventoryRepository::undoImport(std::string storeId, std::string batchId) {
  std::string path = apiPath({"stores", storeId, "product-import", batchId});
  const HttpResult result = co_await api_.http().del(std::move(path));
  co_return ird::readAnswer<std::int64_t>(result, [](const Json& body) -> std::int64_t {
    const Json* data = ird::memberOf(body, "data");
    // An answer without data counts as nothing removed, whereas data of another kind is a failure.
    if (!data) return 0;
    if (!data->is_object()) throw ird::AnswerShapeError("the answer's data is not an object");
    return ird::truncatedNumber(ird::memberOf(*data, "removed"), "removed");
  });
}

Task<Either<ServerMap>> InventoryRepository::getImageUploadParams(std::string storeId, std::string productId,
                                                                  std::optional<std::string> slot) {
  std::string path = apiPath({"stores", storeId, "products", productId, "image"});
  QueryParams query = ird::slotQuery(slot);
  const HttpResult result = co_await api_.http().get(std::move(path), std::move(query));
  co_return ird::readAnswer<ServerMap>(result, [](const Json& body) { return ServerMap{ird::dataObject(body)}; });
}

// Sorts the outcome into three cases for the caller. Success fills `params`, a status from 400 to
// 499 fills `refusal`, and anything else leaves both empty.
Task<SignedPhotoParams> InventoryRepository::signedPhotoParams(std::string storeId, std::string productId,
                                                               std::string slot) {
  std::string path = apiPath({"stores", storeId, "products", productId, "image"});
  QueryParams query = ird::slotQuery(slot);
  const HttpResult result = co_await api_.http().get(std::move(path), std::move(query));
  SignedPhotoParams out;
  if (!result) {
    const std::optional<int> status = ApiException::fromDioError(result.error()).statusCode();
    // A failure without a status, or with one such as 503, sets no text, so the caller can tell it
    // from a refusal.
    if (status && *status >= 400 && *status <= 499) out.refusal = ird::failureText(result.error());
    co_return out;
  }
  const Json* data = ird::memberOf(result->data, "data");
  // A successful answer whose data is missing or no object also leaves both fields empty, and so
  // reads as worth another try.
  if (data && data->is_object()) out.params = *data;
  co_return out;
}

// The row's remote id, creation time and update time are not carried into the model. Passing the
// result on to localRowOfServerProduct would therefore not give the same row back.
ProductModel productOfLocalRow(const LocalProduct& row) {
  ProductModel p({.id = row.id,
                  .storeId = row.storeId,
                  .customName = row.customName,
                  .globalNameEn = row.globalNameEn,
                  .globalNameFr = row.globalNameFr,
                  .costPrice = row.costPrice,
                  .sellingPrice = row.sellingPrice,
                  .minPrice = row.minPrice,
                  .quantity = row.quantity,
                  .lowStockThreshold = row.lowStockThreshold,
                  .tracksStock = row.tracksStock,
                  .category = row.category,
                  .unit = row.unit,
                  .imageUrl = row.imageUrl,
                  .imagePublicId = row.imagePublicId,
                  .expiryDate = row.expiryDate,
                  .isActive = row.isActive,
                  .syncStatus = row.syncStatus});
  if (row.deletedAt) p.deletedAt = DateTime::fromTimePoint(*row.deletedAt);
  return p;
}

// For products that came from the server only: whatever the model's own sync status says, the row
// is marked as synced, and the store id is the argument's, not the model's.
LocalProduct localRowOfServerProduct(const ProductModel& p, const std::string& storeId, TimePoint now) {
  LocalProduct row;
  row.id = p.id;
  row.remoteId = p.id;
  row.storeId = storeId;
  row.globalProductId = p.globalProductId;
  row.customName = p.customName;
  row.minPrice = p.minPrice;
  row.costPrice = p.costPrice;
  row.sellingPrice = p.sellingPrice;
  row.quantity = p.quantity;
  row.lowStockThreshold = p.lowStockThreshold;
  row.tracksStock = p.tracksStock;
  row.category = p.category;
  row.unit = p.unit;
  row.globalNameEn = p.globalNameEn;
  row.globalNameFr = p.globalNameFr;
  row.imageUrl = p.imageUrl;
  row.imagePublicId = p.imagePublicId;
  row.expiryDate = p.expiryDate;
  row.isActive = p.isActive;
  if (p.deletedAt) row.deletedAt = p.deletedAt->toTimePoint();
  row.syncStatus = "synced";
  // Products without times of their own all get the caller's `now`, so the rows of one list share
  // the same stamp.
  row.createdAt = p.createdAt ? p.createdAt->toTimePoint() : now;
  row.updatedAt = p.updatedAt ? p.updatedAt->toTimePoint() : now;
  return row;
}

Task<std::vector<LocalProduct>> localRowsOfServerProducts(std::vector<ProductModel> products, std::string storeId,
                                                          TimePoint now) {
  // The list and store id are moved into the job, so the worker uses nothing that belongs to the
  // caller.
  std::function<std::vector<LocalProduct>()> toRows = [products = std::move(products), storeId = std::move(storeId),
                                                       now] {
    std::vector<LocalProduct> rows;
    rows.reserve(products.size());
    for (const ProductModel& p : products) rows.push_back(localRowOfServerProduct(p, storeId, now));
    return rows;
  };
  co_return co_await onWorker(std::move(toRows));
}

}  // namespace qiro
