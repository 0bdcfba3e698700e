// The receipt layout editor's texts join the views' texts.
#include "features/settings/presentation/receipt_layout/receipt_layout_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kReceiptLayoutTextRegistration{"settings.receipt", kReceiptLayoutTexts};

}  // namespace qiro::settings
