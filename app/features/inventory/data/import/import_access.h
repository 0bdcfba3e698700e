#pragma once
// Who may import products into the current store: its owner, or a member
// whose flags grant "can_manage_inventory". Checked when the import screen
// opens and again before anything is sent or undone.
#include <optional>

namespace qiro {

class StoreModel;

enum class ImportAccess {
  Allowed,
  NoStore,       // no current store
  NoPermission,  // the current store refuses the right
};

ImportAccess importAccessOf(const std::optional<StoreModel>& currentStore);

}  // namespace qiro
