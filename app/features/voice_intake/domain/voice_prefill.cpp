/*
 * Turns the heard price and quantities of a draft line into text for the form.
 */
#include "features/voice_intake/domain/voice_prefill.h"

namespace qiro {

std::string VoicePrefill::priceText() const {
  return line.sellingUnitPriceXaf ? std::to_string(*line.sellingUnitPriceXaf) : std::string();
}

std::string VoicePrefill::quantityText() const {
  if (!line.purchaseQuantity) return {};
  if (!line.purchaseUnit) return std::to_string(*line.purchaseQuantity);
  if (!line.unitsPerPurchaseUnit) return {};
  // Three purchase units of 24 items give "72".
  return std::to_string(*line.purchaseQuantity * *line.unitsPerPurchaseUnit);
}

}  // namespace qiro
