// Kept in the plain module, linked whole wherever the feature is, so the
// table is registered whenever the feature is there.
#include "features/dashboard/domain/dashboard_texts.h"

namespace qiro::dashboard {

const l10n::FeatureTextRegistration kDashboardTextRegistration{"dashboard", kDashboardTexts};

}  // namespace qiro::dashboard
