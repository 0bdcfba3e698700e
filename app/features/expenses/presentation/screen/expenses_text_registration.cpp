// The expense screen's texts for the views.
#include "features/expenses/domain/expenses_texts.h"

namespace qiro::expenses {

const l10n::FeatureTextRegistration kExpenseTextRegistration{"expenses", kExpenseTexts};

}  // namespace qiro::expenses
