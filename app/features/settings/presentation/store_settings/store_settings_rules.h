#pragma once
// What the store settings screen and the assistant listing card show,
// decided away from the views: the store card's category and access labels,
// the business types, the tax line of the tile and the reading of the tax
// editor, and the listing card's rating lines. Plain values in, texts out.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/storage/cache/hive_cache.h"
#include "core/utils/language.h"

namespace qiro::settings {

// The text under `key` of the store settings table; every "<n>" replaced by
// `n` when one is given.
std::string storeSettingsText(std::string_view key, Language language, std::optional<std::int64_t> n = std::nullopt);

// The stored category, lower-cased and looked up; unknown values as stored.
std::string categoryLabel(std::string_view category, Language language);
// The stored access status, lower-cased and looked up; unknown values as stored.
std::string accessLabel(std::string_view accessStatus, Language language);

// The business types in the order the selector offers them.
inline constexpr std::array<std::string_view, 3> kBusinessTypes{"retail", "service", "hybrid"};
// Any value but "service" and "hybrid" is labelled like "retail".
std::string businessTypeLabel(std::string_view businessType, Language language);

// The tile's second line of a configured tax line: "VAT • 18%",
// "VAT • 19.25%", "VAT • 7.50%".
std::string taxLine(const TaxConfig& config);
// The editor's rate prefill: the shortest decimal form with at least one
// fraction digit ("18.0", "19.25"); empty without a tax line.
std::string taxRatePrefill(const std::optional<TaxConfig>& config);

// The rate text trimmed, "," read as ".", as a plain decimal number
// (digits with at most one point, at least one digit); nothing otherwise.
std::optional<double> readPlainDecimal(std::string_view text);

// What "Save" of the tax editor gives: the error text's key (the dialog
// stays open), or the pair to close it with (percent 0 removes the line).
struct TaxEditorError {
  std::string_view key;
};
using TaxEditorOutcome = std::variant<TaxEditorError, TaxConfig>;
TaxEditorOutcome readTaxEditor(std::string_view rateText, std::string_view labelText);

// The listing card's rating line: "—" before the server has answered, then
// "No ratings yet" without an average, else "4.3 / 5".
std::string ratingText(bool loaded, std::optional<double> average, Language language);
// "12 ratings" / "12 notes"; empty (not shown) before the answer or for 0.
std::string ratingCountText(bool loaded, std::int64_t count, Language language);

}  // namespace qiro::settings
