// The export screen's texts join the views' texts with the settings views'
// module, which is linked whole wherever the screens are.
#include "features/settings/presentation/export/export_texts.h"

namespace qiro::settings {

const l10n::FeatureTextRegistration kExportDataTextRegistration{"settings.export", kExportDataTexts};

}  // namespace qiro::settings
