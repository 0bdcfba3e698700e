// The service and job screens' texts for the views.
#include "features/services/presentation/common/services_texts.h"

namespace qiro::services {

const l10n::FeatureTextRegistration kServicesTextRegistration{"services", kServicesTexts};

}  // namespace qiro::services
