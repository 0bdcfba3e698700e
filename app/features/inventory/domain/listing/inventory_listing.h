#pragma once
// The store's product list as the inventory screen sorts it into tabs: the
// stock status of a product, the 30-day window in which a deleted product
// still shows, the search over display name and category, and the counts of
// the header line.
//
// Terms (q the quantity, t the low-stock threshold):
//   low      tracked and 1 <= q <= t
//   out      tracked and q <= 0
//   healthy  untracked, or q > t
//   recently deleted  deleted after the cut-off (now minus 30 days)
//   long deleted      deleted at or before the cut-off: in no tab at all
//
// The filter works on row positions so that the caller can keep whatever it
// derived from each row (search keys, cards) and only pick among them.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/storage/database/tables.h"
#include "core/utils/clock.h"
#include "core/utils/language.h"
#include "features/inventory/domain/listing/product_search.h"

namespace qiro::inventory {

enum class InventoryTab { all = 0, low = 1, out = 2, healthy = 3, deleted = 4 };
inline constexpr int kInventoryTabCount = 5;

enum class ProductStockState { healthy, low, out };

// How long a deleted product still shows (in All, last, and in Deleted).
inline constexpr std::chrono::seconds kDeletedShownFor{2'592'000};

ProductStockState stockStateOf(const LocalProduct& row);

// Deleted strictly after `cutoff`.
bool isRecentlyDeleted(const LocalProduct& row, TimePoint cutoff);

// What the search compares the query with: the display name in the
// language and the category, both lower-cased (empty category when none).
using InventorySearchKey = ProductSearchKey;
InventorySearchKey searchKeyOf(const LocalProduct& row, Language language);

// The search text as the filter compares it: trimmed and lower-cased.
inline std::string inventoryQuery(std::string_view typed) { return productSearchQuery(typed); }

// The display name of a row in the language (custom name, else the global
// name of the language, else the English one).
std::string displayNameOf(const LocalProduct& row, Language language);

// The positions of `rows` that each tab shows for the query (already
// normalised by inventoryQuery), in list order, indexed by InventoryTab; All
// puts recently deleted rows last. `keys` runs parallel to `rows`. One pass
// matches each row once for all the tabs.
using InventoryTabPicks = std::array<std::vector<std::size_t>, kInventoryTabCount>;
InventoryTabPicks inventoryTabRows(const std::vector<LocalProduct>& rows, const std::vector<InventorySearchKey>& keys,
                                   std::string_view query, TimePoint now);

// Over every row (deleted ones included), whatever the tab and search.
struct InventoryCounts {
  std::int64_t products = 0;
  std::int64_t low = 0;
  std::int64_t out = 0;
  bool operator==(const InventoryCounts&) const = default;
};
InventoryCounts inventoryCounts(const std::vector<LocalProduct>& rows);

}  // namespace qiro::inventory
