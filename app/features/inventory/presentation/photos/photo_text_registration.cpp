// The photo views' texts, registered with the views' tables.
#include "features/inventory/presentation/photos/photo_texts.h"

namespace qiro {

const l10n::FeatureTextRegistration kProductPhotoTextRegistration{"inventory.photos", kProductPhotoTexts};

}  // namespace qiro
