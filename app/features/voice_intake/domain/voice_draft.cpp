/*
 * Converts voice intents to their codes and back through one table, so both directions agree.
 */
#include "features/voice_intake/domain/voice_draft.h"

#include <array>
#include <utility>

namespace qiro {
namespace voice_draft_detail {

// A new intent needs a row here and a larger count; without a row, codeOf() gives "new_product"
// and reading that back yields NewProduct.
constexpr std::array<std::pair<VoiceIntent, std::string_view>, 4> kIntentCodes{{
    {VoiceIntent::NewProduct, "new_product"},
    {VoiceIntent::StockIn, "stock_in"},
    {VoiceIntent::Count, "count"},
    {VoiceIntent::PriceUpdate, "price_update"},
}};

}  // namespace voice_draft_detail

std::string_view codeOf(VoiceIntent intent) {
  for (const auto& [value, code] : voice_draft_detail::kIntentCodes) {
    if (value == intent) return code;
  }
  return "new_product";
}

VoiceIntent voiceIntentFromCode(std::optional<std::string_view> code) {
  if (!code) return VoiceIntent::NewProduct;
  for (const auto& [value, text] : voice_draft_detail::kIntentCodes) {
    if (text == *code) return value;
  }
  return VoiceIntent::NewProduct;
}

}  // namespace qiro
