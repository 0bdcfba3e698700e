/*
 * Answers a yes-or-no question about stock rights from the store state as it stands at the call,
 * keeping nothing between calls.
 */
#include "features/handsets/presentation/handsets/handset_rights.h"

#include "core/bloc/store_bloc.h"
#include "core/models/store_model.h"

namespace qiro::inventory {

bool mayManageHandsets(const StoreBloc* stores, std::string_view storeId) {
  if (!stores) return false;
  const StoreState& state = stores->state();
  for (const StoreModel& store : state.stores) {
    // The first match settles it: a listed store without the right gives false and never reaches
    // the current store below.
    if (store.id() == storeId) return store.hasPermission(permission::kManageInventory);
  }
  const auto& current = state.currentStore;
  return current && (storeId.empty() || current->id() == storeId) &&
         current->hasPermission(permission::kManageInventory);
}

}  // namespace qiro::inventory
