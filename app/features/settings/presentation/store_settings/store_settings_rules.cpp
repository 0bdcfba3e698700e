/*
 * Holds the wording and input rules of the store settings screen as functions without shared
 * state. Stored values go through key tables to localized text, while the tax functions work both
 * ways: they format a configuration for display or editing, and parse the typed rate and label
 * back into a configuration or an error key.
 */
#include "features/settings/presentation/store_settings/store_settings_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/utils/text.h"
#include "features/settings/presentation/store_settings/store_settings_texts.h"

namespace qiro::settings {

namespace store_settings_rules_detail {

// The value must be written in lower case, since the input is lowered before it is compared.
struct LabelKey {
  std::string_view value;
  std::string_view key;
};

constexpr std::array kCategoryKeys{
    LabelKey{"grocery", "storeSetCategoryGrocery"},       LabelKey{"electronics", "storeSetCategoryElectronics"},
    LabelKey{"clothing", "storeSetCategoryClothing"},     LabelKey{"cosmetics", "storeSetCategoryCosmetics"},
    LabelKey{"pharmacy", "storeSetCategoryPharmacy"},     LabelKey{"hardware", "storeSetCategoryHardware"},
    LabelKey{"restaurant", "storeSetCategoryRestaurant"}, LabelKey{"bookshop", "storeSetCategoryBookshop"},
    LabelKey{"general", "storeSetCategoryGeneral"},
};

constexpr std::array kAccessKeys{
    LabelKey{"active", "storeSetAccessActive"},
    LabelKey{"readonly", "storeSetAccessReadonly"},
    LabelKey{"primary", "storeSetAccessPrimary"},
};

// Only the bytes A to Z change, so multi-byte UTF-8 characters pass through intact, whatever the
// locale.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

template <std::size_t N>
std::string lookedUp(const std::array<LabelKey, N>& table, std::string_view value, Language language) {
  const std::string lowered = lowerAscii(value);
  for (const LabelKey& row : table) {
    if (row.value == lowered) return storeSettingsText(row.key, language);
  }
  // An unknown value is shown as it came, with its own casing: "Grocery" finds the grocery label,
  // but "Bakery" stays "Bakery".
  return std::string(value);
}

}  // namespace store_settings_rules_detail

std::string storeSettingsText(std::string_view key, Language language, std::optional<std::int64_t> n) {
  std::string text = l10n::featureText(kStoreSettingsTexts, key, language).toStdString();
  if (!n) return text;
  const std::string number = std::to_string(*n);
  // Replaces every "<n>" and resumes the search after the inserted digits.
  for (std::size_t at = text.find("<n>"); at != std::string::npos; at = text.find("<n>", at + number.size())) {
    text.replace(at, 3, number);
  }
  return text;
}

std::string categoryLabel(std::string_view category, Language language) {
  return store_settings_rules_detail::lookedUp(store_settings_rules_detail::kCategoryKeys, category, language);
}

std::string accessLabel(std::string_view accessStatus, Language language) {
  return store_settings_rules_detail::lookedUp(store_settings_rules_detail::kAccessKeys, accessStatus, language);
}

std::string businessTypeLabel(std::string_view businessType, Language language) {
  if (businessType == "service") return storeSettingsText("storeSetBusinessService", language);
  if (businessType == "hybrid") return storeSettingsText("storeSetBusinessHybrid", language);
  // The comparison is exact, so any other value, even "Service" with a capital, gets the retail
  // label.
  return storeSettingsText("storeSetBusinessRetail", language);
}

std::string taxLine(const TaxConfig& config) {
  // Whole rates lose their decimals and others get two: 5 gives "5%", 7.5 gives "7.50%".
  const bool whole = std::floor(config.percent) == config.percent;
  char percent[64];
  std::snprintf(percent, sizeof percent, whole ? "%.0f" : "%.2f", config.percent);
  return config.label + " \u2022 " + percent + "%";
}

std::string taxRatePrefill(const std::optional<TaxConfig>& config) {
  if (!config) return {};
  char buffer[64];
  // Writes the shortest digits that read back as the same double, with a point in any locale.
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, config->percent);
  if (error != std::errc()) return {};
  std::string text(buffer, end);
  // A whole rate gains a decimal, so 5 becomes "5.0"; 7.5 already has its point and stays "7.5".
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::optional<double> readPlainDecimal(std::string_view raw) {
  std::string text = text::trimmed(std::string(raw));
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  bool digit = false;
  bool point = false;
  // The scan runs before from_chars, which would otherwise accept a minus sign, an exponent or
  // "inf". "7,5" becomes 7.5 and ".5" gives 0.5, while "1.2.3", "-1" and a lone "." are refused.
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for a double is refused here.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

TaxEditorOutcome readTaxEditor(std::string_view rateText, std::string_view labelText) {
  const std::optional<double> rate = readPlainDecimal(rateText);
  // The rate is judged before the label, so when both are wrong the rate error is the one
  // returned. Both 0 and 100 are accepted.
  if (!rate || *rate < 0 || *rate > 100) return TaxEditorError{"storeSetTaxRateError"};
  std::string label = text::trimmed(std::string(labelText));
  // A label is required only above zero: "0" with a blank label is a valid configuration.
  if (*rate > 0 && label.empty()) return TaxEditorError{"storeSetTaxLabelError"};
  return TaxConfig{std::move(label), *rate};
}

std::string ratingText(bool loaded, std::optional<double> average, Language language) {
  // The dash marks a rating not loaded yet, as distinct from one loaded without an average. An
  // average of 4.67 reads "4.7 / 5".
  if (!loaded) return "\u2014";
  if (!average) return storeSettingsText("agentListingNoRatings", language);
  char text[64];
  std::snprintf(text, sizeof text, "%.1f / 5", *average);
  return text;
}

std::string ratingCountText(bool loaded, std::int64_t count, Language language) {
  // A zero count gives no text, leaving ratingText to say that there are no ratings.
  if (!loaded || count <= 0) return {};
  return storeSettingsText("agentListingCount", language, count);
}

}  // namespace qiro::settings
