/*
 * Reads and stores the attribute values of one product, and queues each store for upload. save is
 * write followed by a request for a sync pass; write alone is for callers with a transaction of
 * their own. write opens no transaction itself, so its two steps are atomic only inside one.
 */
#include "features/inventory/data/repositories/product_attributes_repository.h"

#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/catalogue_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"

namespace qiro {

ProductAttributesRepository::ProductAttributesRepository(AppDatabase& db, std::function<void()> requestSync)
    : db_(db), requestSync_(std::move(requestSync)) {}

Task<std::optional<ProductAttributes>> ProductAttributesRepository::forProduct(std::string productId) {
  std::optional<ProductAttributes> stored = co_await db_.catalogue().loadProductAttributes(std::move(productId));
  if (stored && !stored->attributes.is_object()) stored->attributes = Json::object();
  co_return stored;
}

Task<> ProductAttributesRepository::save(std::optional<std::string> categoryId, std::string productId,
                                         std::string storeId, Json values) {
  co_await write(std::move(categoryId), std::move(productId), std::move(storeId), std::move(values));
  // Reached only when both writes succeeded, since an exception leaves the coroutine before this.
  if (requestSync_) requestSync_();
}

Task<> ProductAttributesRepository::write(std::optional<std::string> categoryId, std::string productId,
                                          std::string storeId, Json values) {
  // The product and store ids are copied, not moved, because the queue entry below needs them
  // again.
  co_await db_.catalogue().saveProductAttributes(std::move(values), std::move(categoryId), productId, storeId);
  Json payload = Json::object();
  payload["storeId"] = storeId;
  co_await db_.sync().enqueueEntity(sync::EntityType::ProductAttributes, productId, sync::Operation::Update,
                                    std::move(payload));
}

}  // namespace qiro
