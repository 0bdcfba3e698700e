// The category views' texts for the views.
#include "features/categories/presentation/categories/category_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kCategoryTextRegistration{"inventory.categories", kCategoryTexts};

}  // namespace qiro::inventory
