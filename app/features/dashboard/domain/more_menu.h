#pragma once
// The entries of the owner's More page and of the salesperson's More tab:
// which areas are listed, in which order, for the current store, its
// permissions and what the user may do. Labels are keys of the dashboard's
// text table; colours are ARGB values.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/design/icon_codes.h"
#include "core/utils/json.h"

namespace qiro {
class StoreModel;
}

namespace qiro::dashboard {

struct MenuEntry {
  std::string_view labelKey;
  std::string route;
  design::IconCode icon;  // Material code point
  std::uint32_t colour;
  bool operator==(const MenuEntry&) const = default;
};

// The owner's More page for `store` (null without a current store), the
// store's phones flag and the signed-in user's employee id.
std::vector<MenuEntry> ownerMoreEntries(const StoreModel* store, bool sellsPhones,
                                        const std::optional<std::string>& employeeId);

// A salesperson's permission counts when its value is the boolean true or a
// number other than 0; anything else (false, 0, a text, absent) does not.
bool permissionGranted(const Json& permissions, std::string_view key);

// The salesperson's More tab for the user's `permissions` (any JSON value;
// not an object: nothing granted).
std::vector<MenuEntry> salespersonMoreEntries(const Json& permissions);

}  // namespace qiro::dashboard
