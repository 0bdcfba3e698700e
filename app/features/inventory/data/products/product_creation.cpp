/*
 * Turns one finished add-product form into local records and a queued upload. The same NewProduct
 * fills both the database row and the JSON payload, so a value added to one usually belongs in the
 * other. create commits the row, the attributes and the queue entry together, and only then takes
 * in the first handset and asks for a sync pass. nameTaken is a separate check that create does
 * not run itself, so a caller that wants unique names has to ask first.
 */
#include "features/inventory/data/products/product_creation.h"

#include <QString>

#include <exception>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/text.h"
#include "features/inventory/data/products/handset_units.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"

namespace qiro {

namespace product_creation_detail {

// Letter case folded the way people see it (accented capitals too).
QString foldedProductName(std::string_view name) {
  // The size is passed along because a string_view need not end in a null byte.
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower();
}

}  // namespace product_creation_detail

Json productCreatePayload(const NewProduct& p) {
  Json payload = Json::object();
  payload["storeId"] = p.storeId;
  payload["customName"] = p.name;
  payload["costPrice"] = p.costPrice;
  payload["sellingPrice"] = p.sellingPrice;
  payload["quantity"] = p.quantity;
  payload["lowStockThreshold"] = p.lowStockThreshold;
  payload["tracksStock"] = p.tracksStock;
  if (p.globalProductId) payload["globalProductId"] = *p.globalProductId;
  if (p.category) payload["category"] = *p.category;
  if (p.unit) payload["unit"] = *p.unit;
  // A minimum of 0 counts as none in the payload: 0 is left out and 500 is sent, while the local
  // row keeps the value as given.
  if (p.minPrice && *p.minPrice > 0) payload["minPrice"] = *p.minPrice;
  if (p.expiryDate) payload["expiryDate"] = *p.expiryDate;
  if (p.templateId) payload["categoryTemplateId"] = *p.templateId;
  if (!p.attributes.empty()) payload["attributes"] = p.attributes;
  if (p.imageUrl) {
    payload["imageUrl"] = *p.imageUrl;
    // The key is sent as null when there is an image without a public id; without an image neither
    // key is sent.
    payload["imagePublicId"] = p.imagePublicId ? Json(*p.imagePublicId) : Json(nullptr);
  }
  return payload;
}

ProductCreation::ProductCreation(AppDatabase& db, ProductAttributesRepository& attributes,
                                 HandsetUnits& units, std::function<void()> requestSync)
    : db_(db), attributes_(attributes), units_(units), requestSync_(std::move(requestSync)) {}

Task<bool> ProductCreation::nameTaken(std::string storeId, std::string name) {
  using product_creation_detail::foldedProductName;
  const QString wanted = foldedProductName(text::trimmedView(name));
  const std::vector<LocalProduct> products = co_await db_.products().getProductsForStoreAway(std::move(storeId));
  for (const LocalProduct& product : products) {
    // A deleted or inactive product frees its name, and one without a custom name cannot clash.
    if (!product.isActive || product.deletedAt || !product.customName) continue;
    if (foldedProductName(*product.customName) == wanted) co_return true;
  }
  co_return false;
}

Task<> ProductCreation::create(NewProduct p, TimePoint now) {
  LocalProductsCompanion row;
  row.id = p.id;
  row.storeId = p.storeId;
  row.globalProductId = p.globalProductId;
  row.customName = std::optional<std::string>(p.name);
  row.minPrice = p.minPrice;
  row.costPrice = p.costPrice;
  row.sellingPrice = p.sellingPrice;
  row.quantity = p.quantity;
  row.lowStockThreshold = p.lowStockThreshold;
  row.tracksStock = p.tracksStock;
  row.category = p.category;
  row.unit = p.unit;
  row.imageUrl = p.imageUrl;
  // A public id without an image URL is dropped, in line with the payload, which sends it only
  // next to imageUrl.
  row.imagePublicId = p.imageUrl ? p.imagePublicId : std::nullopt;
  row.expiryDate = p.expiryDate;
  row.isActive = true;
  row.syncStatus = sync::textOf(sync::RowSyncStatus::PendingCreate);
  row.createdAt = now;
  row.updatedAt = now;

  SyncQueueCompanion entry;
  entry.id = sync::recordQueueId(p.id);
  entry.entityType = sync::textOf(sync::EntityType::Product);
  entry.operation = sync::textOf(sync::Operation::Create);
  entry.localId = p.id;
  entry.payload = json::dump(productCreatePayload(p));
  entry.status = sync::textOf(sync::QueueStatus::Pending);
  entry.createdAt = now;

  // Capturing by reference works because row, entry and p stay in this coroutine's frame until the
  // awaited transaction ends.
  co_await db_.transaction([&]() -> Task<bool> {
    co_await db_.products().insertProduct(row);
    // write and not save: save would ask for a sync pass while this transaction is still open.
    if (p.keepsAttributes()) co_await attributes_.write(p.templateId, p.id, p.storeId, p.attributes);
    co_await db_.sync().enqueueSync(entry);
    co_return true;
  });

  if (p.unitImei) {
    HandsetIntakeRequest intake;
    intake.attributes = p.attributes;
    intake.costPrice = p.costPrice;
    intake.imei = *p.unitImei;
    intake.productId = p.id;
    intake.sellingPrice = p.sellingPrice;
    intake.storeId = p.storeId;
    intake.storeName = p.storeName;
    intake.deferSync = true;
    // The product is kept whatever happens to its first handset: a refused
    // or failed intake leaves it without one, to be added from its page.
    try {
      (void)co_await units_.intake(std::move(intake));
    } catch (...) {
    }
  }
  // Calling an empty std::function throws, hence the test. A failed intake still gets here, so the
  // committed product has its sync pass asked for.
  if (requestSync_) requestSync_();
}

}  // namespace qiro
