// Registers the scanner's and the camera page's texts with the views.
#include "camera_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kCameraTextRegistration{"inventory.camera", kCameraTexts};

}  // namespace qiro::inventory
