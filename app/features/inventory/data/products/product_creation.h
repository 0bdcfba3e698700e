#pragma once
// Creating one product of a store from the add-product form, offline first.
//
// `create` writes, in one database transaction, the `local_products` row
// ("pending_create", active, its opening stock-ledger balance), the product's
// category attributes when there are any to keep (row and queue entry
// "product_attributes_" + id), and the product's create entry "sync_" + id;
// a failure of any of them leaves none written and reaches the caller. Then,
// for a handset identified by an IMEI, the first unit is taken into stock
// (its own transaction; a refusal or failure there is ignored: the product
// stays), and a sync pass is asked for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/utils/clock.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {

class AppDatabase;
class HandsetUnits;
class ProductAttributesRepository;

// The values of one save, already computed from the form.
struct NewProduct {
  std::string id;
  std::string storeId;
  std::string storeName;  // for the handset's passport; may be empty
  std::string name;
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  std::int64_t quantity = 0;
  std::int64_t lowStockThreshold = 0;
  bool tracksStock = true;
  std::optional<std::string> globalProductId;
  std::optional<std::string> category;
  std::optional<std::string> unit;
  std::optional<std::int64_t> minPrice;
  std::optional<std::string> expiryDate;  // yyyy-MM-dd
  std::optional<std::string> templateId;
  Json attributes = Json::object();
  std::optional<std::string> imageUrl;
  std::optional<std::string> imagePublicId;
  // The digits of the IMEI whose handset is taken in with the product.
  std::optional<std::string> unitImei;

  // A template was chosen or there are values to keep.
  bool keepsAttributes() const { return templateId.has_value() || !attributes.empty(); }
};

// The create payload the backend receives, keys in the order it expects:
// storeId, customName, costPrice, sellingPrice, quantity, lowStockThreshold,
// tracksStock, then globalProductId, category, unit, minPrice (above 0
// only), expiryDate, categoryTemplateId, attributes (when not empty),
// imageUrl with imagePublicId (null when the host gave none) each only when
// set.
Json productCreatePayload(const NewProduct& product);

class ProductCreation {
 public:
  // `requestSync` asks the sync worker for a pass without waiting for it.
  ProductCreation(AppDatabase& db, ProductAttributesRepository& attributes, HandsetUnits& units,
                  std::function<void()> requestSync);

  // Whether an active, undeleted product of the store already carries the
  // name, ignoring letter case (the name is compared trimmed).
  Task<bool> nameTaken(std::string storeId, std::string name);
  // See the head of this file. `now` stamps the row and the queue entry.
  Task<> create(NewProduct product, TimePoint now);

 private:
  AppDatabase& db_;
  ProductAttributesRepository& attributes_;
  HandsetUnits& units_;
  std::function<void()> requestSync_;
};

}  // namespace qiro
