// The notifications screen's texts for the views.
#include "features/notifications/presentation/screen/notifications_texts.h"

namespace qiro::notifications {

const l10n::FeatureTextRegistration kNotificationTextRegistration{"notifications", kNotificationTexts};

}  // namespace qiro::notifications
