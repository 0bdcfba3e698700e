// The point of sale's texts for the views, registered with the module that
// holds the screen.
#include "features/pos/presentation/pos/pos_texts.h"

namespace qiro::pos {

const l10n::FeatureTextRegistration kPosTextRegistration{"pos", kPosTexts};

}  // namespace qiro::pos
