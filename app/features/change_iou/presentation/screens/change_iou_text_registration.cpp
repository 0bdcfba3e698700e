// The change-IOU screens' texts for the views.
#include "features/change_iou/presentation/screens/change_iou_texts.h"

namespace qiro::change_iou {

const l10n::FeatureTextRegistration kChangeIouTextRegistration{"change_iou", kChangeIouTexts};

}  // namespace qiro::change_iou
