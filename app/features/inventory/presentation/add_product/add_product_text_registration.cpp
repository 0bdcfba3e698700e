// The add-product form's texts for the views.
#include "features/inventory/presentation/add_product/add_product_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kAddProductTextRegistration{"inventory.add_product", kAddProductTexts};

}  // namespace qiro::inventory
