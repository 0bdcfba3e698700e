// The stock advice screens' texts for the views.
#include "features/handsets/presentation/advice/advice_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kAdviceTextRegistration{"inventory.advice", kAdviceTexts};

}  // namespace qiro::inventory
