#pragma once
// A spoken stock list as the interpreter read it: one line per product heard,
// with the quantities, units, prices (whole currency units), category and
// attribute values as they were said. A draft only prefills forms that the
// owner confirms one by one; it creates nothing by itself.
#include <QMetaType>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/clock.h"

namespace qiro {

// What a line asks for; stored and sent by its code.
enum class VoiceIntent { NewProduct, StockIn, Count, PriceUpdate };

// "new_product", "stock_in", "count", "price_update".
std::string_view codeOf(VoiceIntent intent);
// The intent with exactly this code (case and blanks count); anything else,
// or none, is NewProduct.
VoiceIntent voiceIntentFromCode(std::optional<std::string_view> code);

struct VoiceLine {
  std::string id;         // made on this device when the line is read
  std::string rawPhrase;  // the words that gave the line; may be empty
  std::string productName;  // never empty
  std::optional<std::string> brandHint;
  VoiceIntent intent = VoiceIntent::NewProduct;
  std::optional<std::string> category;
  std::map<std::string, std::string> attributes;  // field key -> spoken value
  std::optional<std::string> purchaseUnit;
  std::optional<std::int64_t> purchaseQuantity;      // > 0
  std::optional<std::int64_t> unitsPerPurchaseUnit;  // > 0
  std::optional<std::string> sellingUnit;
  std::optional<std::int64_t> purchaseUnitCostXaf;  // >= 0
  std::optional<std::int64_t> sellingUnitPriceXaf;  // >= 0
  double confidence = 0;                            // 0 to 1
  std::optional<std::string> matchedProductId;      // never set by interpretation
  std::vector<std::string> candidates;              // empty after interpretation
  std::optional<std::int64_t> countedUnits;         // > 0
  std::optional<std::int64_t> systemUnits;          // never set by interpretation
  std::vector<std::string> resolved;                // empty after interpretation
  std::optional<std::int64_t> heardAmountXaf;       // >= 0
};

struct VoiceDraft {
  std::string id;
  std::string storeId;
  std::string transcript;
  std::string language = "mixed";
  std::vector<VoiceLine> lines;
  std::vector<std::string> unparsedSpans;
  TimePoint recordedAt{};
};

}  // namespace qiro

Q_DECLARE_METATYPE(qiro::VoiceLine)
