// The product-attribute pull: one request per active product of the store
// (newest update first), for its category attribute values. A few requests
// are in flight at a time; the answers are written one by one in product
// order, as they would be one request after another.
//
// A product created on this device and not yet uploaded (`pending_create`)
// is unknown to the server and gets no request; any other product is asked
// for under its server id (its own id when it has none). A product whose
// request or write fails is passed over silently: a 404 for a product the
// server does not know is normal. Values are written only over a product's
// attribute row that has no unsent changes. No cursor.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/sync/pull/pull_steps.h"
#include "core/sync/pull/pull_support.h"
#include "core/utils/json_read.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

// The member `key` of `object` when that is an object, else nullptr.
const Json* objectMember(const Json* object, const char* key) {
  if (!object || !object->is_object()) return nullptr;
  const auto it = object->find(key);
  if (it == object->end() || !it->is_object()) return nullptr;
  return &*it;
}

// Requests in flight at once: enough to hide the round trip, few enough
// not to crowd the other requests of the application.
constexpr std::size_t kAttributeRequestsInFlight = 4;

// One product's answer, read: the values to write, or nothing to write.
struct AttributeAnswer {
  std::string productId;
  std::optional<std::string> categoryId;
  Json attributes;
};

// Fetches one product's values; nothing when there are none or the request
// fails (a 404 for a product the server does not know is normal).
Task<std::optional<AttributeAnswer>> fetchProductAttributes(PullContext& ctx, std::string productId,
                                                            std::string path) {
  try {
    const Json body = co_await fetchJson(ctx, std::move(path));
    const Json* data = body.is_object() ? objectMember(&body, "data") : nullptr;
    const Json* productAttributes = objectMember(data, "productAttributes");
    const Json* attributes = objectMember(productAttributes, "attributes");
    if (!attributes || attributes->empty()) co_return std::nullopt;
    co_return AttributeAnswer{.productId = std::move(productId),
                              .categoryId = JsonReader(*productAttributes)["categoryId"].textForm(),
                              .attributes = *attributes};
  } catch (...) {
    co_return std::nullopt;  // one product's failure never stops the others, and is not logged
  }
}

// Writes one answer; the rows written (0 or 1, 0 when the write fails).
Task<int> writeProductAttributes(PullContext& ctx, std::optional<AttributeAnswer> answer) {
  if (!answer || ctx.stopped()) co_return 0;
  try {
    co_return co_await ctx.db.catalogue().hydrateProductAttributes(ctx.storeId, answer->productId,
                                                                   std::move(answer->categoryId), answer->attributes);
  } catch (...) {
    co_return 0;
  }
}

}  // namespace

Task<> pullProductAttributes(PullContext& ctx) {
  try {
    const std::vector<LocalProduct> products = co_await ctx.db.products().getProductsForStoreAway(ctx.storeId);
    if (ctx.stopped()) co_return;  // the read ended in a later turn
    int total = 0;
    // Requests started in product order (each runs to its first wait when
    // made); the oldest is awaited and written before the next starts.
    std::deque<Task<std::optional<AttributeAnswer>>> inFlight;
    for (const LocalProduct& product : products) {
      if (product.syncStatus == sync::toText(sync::RowSyncStatus::PendingCreate)) continue;
      const std::string remote = product.remoteId ? text::trimmed(*product.remoteId) : std::string();
      const std::string& key = remote.empty() ? product.id : remote;
      inFlight.push_back(
          fetchProductAttributes(ctx, product.id, apiPath({"stores", ctx.storeId, "products", key, "product-attributes"})));
      if (inFlight.size() < kAttributeRequestsInFlight) continue;
      std::optional<AttributeAnswer> answer = co_await std::move(inFlight.front());
      inFlight.pop_front();
      total += co_await writeProductAttributes(ctx, std::move(answer));
    }
    while (!inFlight.empty()) {
      std::optional<AttributeAnswer> answer = co_await std::move(inFlight.front());
      inFlight.pop_front();
      total += co_await writeProductAttributes(ctx, std::move(answer));
    }
    ctx.log("Pulled " + std::to_string(total) + " product record(s)");
  } catch (...) {
    ctx.fail("product attributes", std::current_exception());
  }
}

}  // namespace qiro
