#pragma once
// The commissions screen's texts, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::services {

inline constexpr auto kCommissionsTexts = std::to_array<l10n::FeatureText>({
    {"commissionsTitle", {"Commissions", "Commissions"}},
    {"commissionsEmpty", {"No commission data yet", "Aucune donnée de commission pour le moment"}},
    {"commissionsRetry", {"Retry", "Réessayer"}},
    {"commissionsServicesUnit", {" services", " services"}},
});

}  // namespace qiro::services
