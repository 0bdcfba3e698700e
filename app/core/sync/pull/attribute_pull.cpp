// The product-attribute pull: one request per active product of the store,
// one after another (newest update first), for its category attribute values.
//
// A product created on this device and not yet uploaded (`pending_create`)
// is unknown to the server and gets no request; any other product is asked
// for under its server id (its own id when it has none). A product whose
// request or write fails is passed over silently: a 404 for a product the
// server does not know is normal. Values are written only over a product's
// attribute row that has no unsent changes. No cursor.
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

// Pulls one product's values; the rows written (0 or 1).
Task<int> pullProduct(PullContext& ctx, const LocalProduct& product) {
  const std::string remote = product.remoteId ? text::trimmed(*product.remoteId) : std::string();
  const std::string& key = remote.empty() ? product.id : remote;
  std::string path = apiPath({"stores", ctx.storeId, "products", key, "product-attributes"});
  const Json body = co_await fetchJson(ctx, std::move(path));
  const Json* data = body.is_object() ? objectMember(&body, "data") : nullptr;
  const Json* productAttributes = objectMember(data, "productAttributes");
  const Json* attributes = objectMember(productAttributes, "attributes");
  if (!attributes || attributes->empty()) co_return 0;
  std::optional<std::string> categoryId = JsonReader(*productAttributes)["categoryId"].textForm();
  co_return co_await ctx.db.catalogue().hydrateProductAttributes(ctx.storeId, product.id, std::move(categoryId),
                                                                 *attributes);
}

}  // namespace

Task<> pullProductAttributes(PullContext& ctx) {
  try {
    const std::vector<LocalProduct> products = co_await ctx.db.products().getProductsForStore(ctx.storeId);
    int total = 0;
    for (const LocalProduct& product : products) {
      if (product.syncStatus == sync::toText(sync::RowSyncStatus::PendingCreate)) continue;
      try {
        total += co_await pullProduct(ctx, product);
      } catch (...) {
        // One product's failure never stops the others, and is not logged.
      }
    }
    ctx.log("Pulled " + std::to_string(total) + " product record(s)");
  } catch (...) {
    ctx.log("product attributes failed: " + errorText(std::current_exception()));
  }
}

}  // namespace qiro
