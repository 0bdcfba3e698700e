/*
 * Translates the inventory's handset calls into calls on the unit repository and narrows the
 * answers to an id, a flag or a small summary. It holds no state but the repository reference.
 * Transactions, stock movements and sync requests happen on the repository's side, so errors and
 * exceptions pass through here unchanged.
 */
#include "features/handsets/data/repositories/product_handset_units.h"

#include <utility>
#include <vector>

#include "features/handsets/data/repositories/product_unit_repository.h"

namespace qiro {

// Takes the unit in as new stock and hands back only its id. A refusal by the repository keeps its
// error kind and message.
Task<Result<std::string>> ProductHandsetUnits::intake(HandsetIntakeRequest request) {
  UnitIntake intake;
  intake.acquiredFrom = UnitAcquisition::NewStock;
  intake.attributes = std::move(request.attributes);
  intake.costPrice = request.costPrice;
  intake.imei = std::move(request.imei);
  intake.productId = std::move(request.productId);
  intake.sellingPrice = request.sellingPrice;
  intake.storeId = std::move(request.storeId);
  intake.storeName = std::move(request.storeName);
  intake.model = std::move(request.model);
  if (request.valueLabel) {
    // The attributes were moved out of the request above, so the keys are read from the intake.
    // When nothing varies, the three fixed keys still give the value label something to stand
    // with.
    std::vector<std::string> labelKeys = ProductUnit::variesIn(intake.attributes);
    if (labelKeys.empty()) labelKeys = {"storage", "color", "size"};
    intake.variantLabel = ProductUnit::buildVariantLabel(intake.attributes, labelKeys, request.valueLabel);
  }
  // With deferSync set the repository asks for no upload, which leaves that request to the caller.
  intake.alreadyCounted = request.alreadyCounted;
  intake.deferSync = request.deferSync;
  Result<ProductUnit> unit = co_await units_.intake(std::move(intake));
  if (!unit) co_return std::unexpected(std::move(unit.error()));
  co_return std::move(unit->id);
}

Task<bool> ProductHandsetUnits::imeiKnownInStore(std::string storeId, std::string imeiDigits) {
  co_return co_await units_.imeiKnownInStore(std::move(storeId), std::move(imeiDigits));
}

Task<bool> ProductHandsetUnits::productHasUnits(std::string productId) {
  const std::vector<ProductUnit> units = co_await units_.forProduct(std::move(productId));
  co_return !units.empty();
}

Task<bool> ProductHandsetUnits::storeHasUnitsInStock(std::string storeId) {
  const std::vector<ProductUnit> available = co_await units_.availableForStore(std::move(storeId));
  co_return !available.empty();
}

Task<std::optional<HandsetUnitSummary>> ProductHandsetUnits::unit(std::string unitId) {
  // The status is reduced to one flag, so a sold, swapped or written-off unit reads simply as not
  // in stock.
  const std::optional<ProductUnit> unit = co_await units_.byId(std::move(unitId));
  if (!unit) co_return std::nullopt;
  co_return HandsetUnitSummary{
      .id = unit->id, .imei = unit->imei, .variantLabel = unit->variantLabel, .inStock = unit->status == UnitStatus::InStock};
}

Task<bool> ProductHandsetUnits::writeOff(std::string storeId, std::string unitId) {
  co_return co_await units_.writeOffUnit(std::move(storeId), std::move(unitId));
}

}  // namespace qiro
