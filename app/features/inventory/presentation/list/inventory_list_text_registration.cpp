// The inventory list's, market prices' and store worth's texts for the views.
#include "features/inventory/presentation/list/inventory_list_texts.h"

namespace qiro::inventory {

const l10n::FeatureTextRegistration kInventoryListTextRegistration{"inventory.list", kInventoryListTexts};

}  // namespace qiro::inventory
