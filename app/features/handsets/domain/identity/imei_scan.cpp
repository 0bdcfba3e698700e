#include "features/handsets/domain/identity/imei_scan.h"

#include <algorithm>

#include "features/inventory/domain/identity/imei.h"

namespace qiro {

std::optional<std::string> imeiFromScannedValue(std::string_view raw) {
  constexpr std::size_t kShortest = 14;
  constexpr std::size_t kLongest = 16;
  const std::string digits = Imei::normalise(raw);
  // Every character is a digit, so the greedy runs are consecutive slices
  // of at most 16 digits; a tail shorter than 14 is no run.
  for (std::size_t at = 0; digits.size() - at >= kShortest; ) {
    const std::size_t length = std::min(kLongest, digits.size() - at);
    const ImeiResult result = Imei::check(std::string_view(digits).substr(at, length));
    if (result.valid()) return result.imei;
    at += length;
  }
  return std::nullopt;
}

}  // namespace qiro
