#pragma once
// The texts of the sign-in screens, in English and French.
#include <array>

#include "core/l10n/feature_texts.h"

namespace qiro::auth {

inline constexpr std::array<l10n::FeatureText, 0> kSignInTexts{{}};

}  // namespace qiro::auth
