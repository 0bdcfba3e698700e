// Kept in the plain module, linked whole wherever the feature is, so the
// table is registered whenever the feature is there.
#include "features/gamification/domain/gamification_texts.h"

namespace qiro::gamification {

const l10n::FeatureTextRegistration kGamificationTextRegistration{"gamification", kGamificationTexts};

}  // namespace qiro::gamification
