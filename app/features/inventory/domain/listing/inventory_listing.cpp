/*
 * Sorts product rows into the tabs of the list in one pass and counts stock states for the header.
 * A row's state comes from stockStateOf, which both the tabs and the counts use, so the two agree
 * on what low and out mean. Search keys are made beforehand by searchKeyOf and matched by row
 * position, so the rows and keys passed in must be in the same order.
 */
#include "features/inventory/domain/listing/inventory_listing.h"

#include <algorithm>

namespace qiro::inventory {

ProductStockState stockStateOf(const LocalProduct& row) {
  if (!row.tracksStock) return ProductStockState::healthy;
  // Tested before the threshold, because a quantity of 0 or less would often pass the low test
  // too: with a threshold of 5, quantity 0 is out, 3 is low and 6 is healthy.
  if (row.quantity <= 0) return ProductStockState::out;
  if (row.quantity <= row.lowStockThreshold) return ProductStockState::low;
  return ProductStockState::healthy;
}

bool isRecentlyDeleted(const LocalProduct& row, TimePoint cutoff) { return row.deletedAt && *row.deletedAt > cutoff; }

std::string displayNameOf(const LocalProduct& row, Language language) {
  // An empty custom name counts as none, so the row falls back to its global name.
  if (row.customName && !row.customName->empty()) return *row.customName;
  if (language == Language::french && row.globalNameFr) return *row.globalNameFr;
  return row.globalNameEn.value_or("Unknown Product");
}

InventorySearchKey searchKeyOf(const LocalProduct& row, Language language) {
  return productSearchKey(displayNameOf(row, language), row.category ? std::string_view(*row.category) : "");
}

InventoryTabPicks inventoryTabRows(const std::vector<LocalProduct>& rows, const std::vector<InventorySearchKey>& keys,
                                   std::string_view query, TimePoint now) {
  const TimePoint cutoff = now - kDeletedShownFor;
  const auto at = [](InventoryTab tab) { return static_cast<std::size_t>(tab); };
  InventoryTabPicks picks;
  std::vector<std::size_t>& all = picks[at(InventoryTab::all)];
  std::vector<std::size_t>& deleted = picks[at(InventoryTab::deleted)];
  all.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LocalProduct& row = rows[i];
    if (row.deletedAt && !isRecentlyDeleted(row, cutoff)) continue;
    // A row beyond the end of keys has nothing to match and is kept, whatever the query.
    if (!query.empty() && i < keys.size() && !keys[i].matches(query)) continue;
    if (row.deletedAt) {
      deleted.push_back(i);
      continue;
    }
    all.push_back(i);
    switch (stockStateOf(row)) {
      case ProductStockState::low:
        picks[at(InventoryTab::low)].push_back(i);
        break;
      case ProductStockState::out:
        picks[at(InventoryTab::out)].push_back(i);
        break;
      case ProductStockState::healthy:
        picks[at(InventoryTab::healthy)].push_back(i);
        break;
    }
  }
  // Deleted rows were held apart during the pass so that they can follow the live ones here, still
  // in list order.
  all.insert(all.end(), deleted.begin(), deleted.end());
  return picks;
}

InventoryCounts inventoryCounts(const std::vector<LocalProduct>& rows) {
  InventoryCounts counts;
  counts.products = static_cast<std::int64_t>(rows.size());
  for (const LocalProduct& row : rows) {
    switch (stockStateOf(row)) {
      case ProductStockState::low:
        ++counts.low;
        break;
      case ProductStockState::out:
        ++counts.out;
        break;
      case ProductStockState::healthy:
        break;
    }
  }
  return counts;
}

}  // namespace qiro::inventory
