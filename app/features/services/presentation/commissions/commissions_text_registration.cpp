// The commissions screen's texts for the views.
#include "features/services/presentation/commissions/commissions_texts.h"

namespace qiro::services {

const l10n::FeatureTextRegistration kCommissionsTextRegistration{"services_commissions", kCommissionsTexts};

}  // namespace qiro::services
