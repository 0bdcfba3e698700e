/*
 * Builds the data of a swap's attestation from its record, choosing French or English wording for
 * whatever the record lacks. The store, when given, supplies the shop's details, and the fallback
 * name counts only without one. Amounts, payment method and notes are copied unchanged.
 */
#include "features/handsets/domain/swaps/attestation.h"

#include <cctype>

#include "core/models/store_model.h"
#include "core/storage/database/records/sales_records.h"
#include "core/utils/text.h"

namespace qiro {

std::string attestationReference(std::string_view swapId) {
  // A shorter id is used whole: "a1b2c3d4e5" gives "SWAP-A1B2C3D4", "ab" gives "SWAP-AB".
  std::string head(swapId.substr(0, 8));
  // toupper is undefined for negative values, hence the cast to unsigned char.
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return "SWAP-" + head;
}

Attestation attestationForSwap(const SwapRecord& record, std::string currencySymbol, bool french,
                               const StoreModel* store, std::optional<std::string> storeNameFallback,
                               std::optional<std::string> outgoingLabel) {
  Attestation a;
  a.reference = attestationReference(record.id);
  a.date = record.createdAt;
  if (store) {
    a.shop.name = store->name();
    const std::string address = text::trimmed(store->address().value_or(""));
    // A blank address falls back to the city. If that is empty too, the address keeps its default.
    if (!address.empty()) {
      a.shop.address = address;
    } else if (!store->city().empty()) {
      a.shop.address = store->city();
    }
  } else {
    a.shop.name = storeNameFallback.value_or("");
  }
  // Only an absent name is replaced; an empty one stays empty.
  a.customer.name = record.customerName.value_or(french ? "Client de passage" : "Walk-in customer");
  a.customer.cniNumber = record.customerCniNumber;
  a.customer.phone = record.customerPhone;
  a.currency = std::move(currencySymbol);
  a.incomingDevice = AttestationDevice{.label = french ? "Appareil repris" : "Device taken in",
                                       .imei = record.incomingImei,
                                       .value = record.incomingValue};
  const std::string label = text::trimmed(outgoingLabel.value_or(""));
  a.outgoingDevice = AttestationDevice{.label = !label.empty() ? label : (french ? "Appareil remis" : "Device given out"),
                                       .imei = record.outgoingImei,
                                       .value = record.outgoingPrice};
  a.difference = record.cashDifference;
  a.paymentMethod = record.paymentMethod;
  a.manualCheckNote = record.manualCheckNote;
  a.note = record.note;
  return a;
}

}  // namespace qiro
