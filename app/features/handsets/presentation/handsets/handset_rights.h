#pragma once
// Whether the signed-in member may take handsets in or out of a store's
// stock: the store's own `can_manage_inventory` when the member's stores
// hold it, else the current store's when it is that store (or no store is
// named). No store state, or no such store: no.
#include <string_view>

namespace qiro {
class StoreBloc;
}

namespace qiro::inventory {

bool mayManageHandsets(const StoreBloc* stores, std::string_view storeId);

}  // namespace qiro::inventory
