/*
 * Defines the object that ties the text table to "preview".
 */
#include "core/preview/preview_texts.h"

namespace qiro::preview {

const l10n::FeatureTextRegistration kPreviewTextRegistration{"preview", kPreviewTexts};

}  // namespace qiro::preview
