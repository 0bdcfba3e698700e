#pragma once
// HandsetUnits: what the inventory, and the forms built on its products, ask
// of a product's handset units (one per IMEI). The handsets feature writes
// and keeps the units and registers its implementation of this interface in
// the service registry; the inventory only knows the interface, so its code
// never depends on the handsets'.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/task.h"

namespace qiro {

// One handset taken into a product's stock as new stock.
struct HandsetIntakeRequest {
  std::string productId;
  std::string storeId;
  std::string storeName;  // for the passport's intake event; may be empty
  std::string imei;       // as typed or read: the unit keeps its digits
  Json attributes = Json::object();
  std::int64_t costPrice = 0;
  std::int64_t sellingPrice = 0;
  std::optional<std::string> model;
  // When set, the unit is labelled by its variant ("128 GB · Meta Blue"):
  // the values its variant key is made of, each as this shows it.
  std::function<std::string(const std::string& key, const std::string& value)> valueLabel;
  // The handset is one of the product's stock already counted: no movement.
  bool alreadyCounted = false;
  bool deferSync = false;  // the caller asks for the sync itself
};

// What a product's page shows of one of its units.
struct HandsetUnitSummary {
  std::string id;
  std::optional<std::string> imei;
  std::optional<std::string> variantLabel;
  bool inStock = false;
};

class HandsetUnits {
 public:
  virtual ~HandsetUnits() = default;

  // The new unit's id, or the refusal (a malformed IMEI, a blocked passport,
  // an IMEI already in the store's stock) before anything is written.
  // Database errors are thrown.
  virtual Task<Result<std::string>> intake(HandsetIntakeRequest request) = 0;
  // Whether a unit of the store, whatever its status, carries the IMEI.
  virtual Task<bool> imeiKnownInStore(std::string storeId, std::string imeiDigits) = 0;
  // Whether the product has any unit, whatever its status.
  virtual Task<bool> productHasUnits(std::string productId) = 0;
  // Whether the store has any unit in stock.
  virtual Task<bool> storeHasUnitsInStock(std::string storeId) = 0;
  virtual Task<std::optional<HandsetUnitSummary>> unit(std::string unitId) = 0;
  // Takes an in-stock unit out of stock; false when there was none to take.
  virtual Task<bool> writeOff(std::string storeId, std::string unitId) = 0;
};

}  // namespace qiro
