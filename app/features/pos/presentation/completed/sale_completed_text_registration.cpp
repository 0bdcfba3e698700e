// The sale-completed screen's texts for the views.
#include "features/pos/presentation/completed/sale_completed_texts.h"

namespace qiro::pos {

const l10n::FeatureTextRegistration kSaleCompletedTextRegistration{"sale_completed", kSaleCompletedTexts};

}  // namespace qiro::pos
