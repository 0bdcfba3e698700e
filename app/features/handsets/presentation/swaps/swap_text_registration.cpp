// The swap and trade-in screens' texts for the views.
#include "features/handsets/presentation/swaps/swap_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kSwapTextRegistration{"inventory.swaps", kSwapTexts};

}  // namespace qiro::inventory
