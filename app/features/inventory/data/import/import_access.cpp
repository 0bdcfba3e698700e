/*
 * Treats a missing store and one with an empty id alike, and asks for the permission only after
 * that.
 */
#include "features/inventory/data/import/import_access.h"

#include "core/models/store_model.h"

namespace qiro {

ImportAccess importAccessOf(const std::optional<StoreModel>& currentStore) {
  if (!currentStore || currentStore->id().empty()) return ImportAccess::NoStore;
  return currentStore->hasPermission("can_manage_inventory") ? ImportAccess::Allowed : ImportAccess::NoPermission;
}

}  // namespace qiro
