#pragma once
// The texts of the router's own pages, the sidebar and the legal screens, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::router {

inline constexpr std::array<l10n::FeatureText, 0> kRouterTexts{{}};

}  // namespace qiro::router
