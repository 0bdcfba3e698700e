// Registers the customer and credit screens' texts.
#include "features/customers/presentation/common/customers_texts.h"

namespace qiro::customers {

const l10n::FeatureTextRegistration kCustomersTextRegistration{"customers", kCustomersTexts};

}  // namespace qiro::customers
