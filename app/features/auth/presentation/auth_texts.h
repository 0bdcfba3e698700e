#pragma once
// The texts of the authentication state holders and the splash screen, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

inline constexpr std::array<l10n::FeatureText, 0> kAuthTexts{{}};

}  // namespace qiro::auth
