// The transactions ledger's texts for the views.
#include "features/sales/presentation/transactions/transactions_texts.h"

namespace qiro::sales {

const l10n::FeatureTextRegistration kTransactionsTextRegistration{"transactions", kTransactionsTexts};

}  // namespace qiro::sales
