// Kept in the plain module, linked whole wherever the feature is, so the
// table is registered whenever the feature is there.
#include "features/ai/domain/ai_texts.h"

namespace qiro::ai {

const l10n::FeatureTextRegistration kAiTextRegistration{"ai", kAiTexts};

}  // namespace qiro::ai
