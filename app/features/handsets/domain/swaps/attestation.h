#pragma once
// The exchange attestation handed to the customer after a swap: who the
// shop and the customer are, the device each side handed over with its IMEI
// and value, the cash balance and who pays it, how the incoming IMEI was
// checked. `attestationForSwap` fills one from a recorded swap; the printed
// texts and the layout belong to AttestationService.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/utils/date_time.h"

namespace qiro {

struct SwapRecord;
class StoreModel;

struct AttestationParty {
  std::string name;
  std::optional<std::string> cniNumber;  // national identity card number
  std::optional<std::string> phone;
  std::optional<std::string> address;

  bool operator==(const AttestationParty&) const = default;
};

struct AttestationDevice {
  std::string label;
  std::optional<std::string> imei;
  std::int64_t value = 0;  // whole currency units

  bool operator==(const AttestationDevice&) const = default;
};

struct Attestation {
  std::string reference;  // "SWAP-" + the swap id's first 8 characters, upper case
  DateTime date;
  AttestationParty shop;
  AttestationParty customer;
  std::string currency;  // the symbol printed before every amount
  AttestationDevice incomingDevice;  // handed over by the customer
  AttestationDevice outgoingDevice;  // taken away by the customer
  std::int64_t difference = 0;  // > 0 the customer pays, < 0 the shop pays back
  std::optional<std::string> paymentMethod;
  std::optional<std::string> manualCheckNote;
  std::optional<std::string> note;

  std::int64_t absoluteDifference() const { return difference < 0 ? -difference : difference; }
  bool operator==(const Attestation&) const = default;
};

// "SWAP-" + the id cut to its first 8 characters, in upper case.
std::string attestationReference(std::string_view swapId);

// `french` chooses the texts filled in here ("Walk-in customer", the device
// labels). The shop is the store when given (its address, else its city),
// else `storeNameFallback`; the outgoing device is called `outgoingLabel`
// when it is not blank, else "Device given out".
Attestation attestationForSwap(const SwapRecord& record, std::string currencySymbol, bool french,
                               const StoreModel* store, std::optional<std::string> storeNameFallback = std::nullopt,
                               std::optional<std::string> outgoingLabel = std::nullopt);

}  // namespace qiro
