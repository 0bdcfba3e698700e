#pragma once
// The inventory's view of handset units (HandsetUnits) kept by the unit
// repository: registered in the service registry for the inventory and the
// category forms, which know only the interface.
#include "features/inventory/data/products/handset_units.h"

namespace qiro {

class ProductUnitRepository;

class ProductHandsetUnits final : public HandsetUnits {
 public:
  explicit ProductHandsetUnits(ProductUnitRepository& units) : units_(units) {}

  Task<Result<std::string>> intake(HandsetIntakeRequest request) override;
  Task<bool> imeiKnownInStore(std::string storeId, std::string imeiDigits) override;
  Task<bool> productHasUnits(std::string productId) override;
  Task<bool> storeHasUnitsInStock(std::string storeId) override;
  Task<std::optional<HandsetUnitSummary>> unit(std::string unitId) override;
  Task<bool> writeOff(std::string storeId, std::string unitId) override;

 private:
  ProductUnitRepository& units_;
};

}  // namespace qiro
