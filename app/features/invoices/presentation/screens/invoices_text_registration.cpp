// The invoice screens' texts for the views.
#include "features/invoices/presentation/screens/invoices_texts.h"

namespace qiro::invoices {

const l10n::FeatureTextRegistration kInvoicesTextRegistration{"invoices", kInvoicesTexts};

}  // namespace qiro::invoices
