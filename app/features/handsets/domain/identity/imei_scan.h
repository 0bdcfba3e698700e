#pragma once
// Reading an IMEI out of a barcode's raw value.
#include <optional>
#include <string>
#include <string_view>

namespace qiro {

// The first valid IMEI in a scanned value, or nothing. The value's digits
// are joined first (labels and separators never split them), then cut left
// to right into the longest runs of 14 to 16 digits; the first run that is an
// IMEI without any problem wins. So a 16-digit value, or two IMEIs one after
// the other (runs of 16 and 14), give nothing, and a digit inside a label
// joins the run.
std::optional<std::string> imeiFromScannedValue(std::string_view raw);

}  // namespace qiro
