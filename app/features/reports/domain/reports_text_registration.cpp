// Kept in the plain module, linked whole wherever the feature is, so the
// table is registered whenever the feature is there.
#include "features/reports/domain/reports_texts.h"

namespace qiro::reports {

const l10n::FeatureTextRegistration kReportsTextRegistration{"reports", kReportsTexts};

}  // namespace qiro::reports
