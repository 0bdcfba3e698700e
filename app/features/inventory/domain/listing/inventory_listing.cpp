#include "features/inventory/domain/listing/inventory_listing.h"

#include <algorithm>

namespace qiro::inventory {

ProductStockState stockStateOf(const LocalProduct& row) {
  if (!row.tracksStock) return ProductStockState::healthy;
  if (row.quantity <= 0) return ProductStockState::out;
  if (row.quantity <= row.lowStockThreshold) return ProductStockState::low;
  return ProductStockState::healthy;
}

bool isRecentlyDeleted(const LocalProduct& row, TimePoint cutoff) { return row.deletedAt && *row.deletedAt > cutoff; }

std::string displayNameOf(const LocalProduct& row, Language language) {
  if (row.customName && !row.customName->empty()) return *row.customName;
  if (language == Language::french && row.globalNameFr) return *row.globalNameFr;
  return row.globalNameEn.value_or("Unknown Product");
}

InventorySearchKey searchKeyOf(const LocalProduct& row, Language language) {
  return productSearchKey(displayNameOf(row, language), row.category ? std::string_view(*row.category) : "");
}

std::vector<std::size_t> inventoryTabRows(const std::vector<LocalProduct>& rows,
                                          const std::vector<InventorySearchKey>& keys, InventoryTab tab,
                                          std::string_view query, TimePoint now) {
  const TimePoint cutoff = now - kDeletedShownFor;
  std::vector<std::size_t> kept;
  std::vector<std::size_t> deletedLast;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LocalProduct& row = rows[i];
    if (row.deletedAt && !isRecentlyDeleted(row, cutoff)) continue;
    const bool recentlyDeleted = row.deletedAt.has_value();
    switch (tab) {
      case InventoryTab::deleted:
        if (!recentlyDeleted) continue;
        break;
      case InventoryTab::all:
        break;
      case InventoryTab::low:
        if (recentlyDeleted || stockStateOf(row) != ProductStockState::low) continue;
        break;
      case InventoryTab::out:
        if (recentlyDeleted || stockStateOf(row) != ProductStockState::out) continue;
        break;
      case InventoryTab::healthy:
        if (recentlyDeleted || stockStateOf(row) != ProductStockState::healthy) continue;
        break;
    }
    if (!query.empty() && i < keys.size() && !keys[i].matches(query)) continue;
    if (tab == InventoryTab::all && recentlyDeleted) {
      deletedLast.push_back(i);
    } else {
      kept.push_back(i);
    }
  }
  kept.insert(kept.end(), deletedLast.begin(), deletedLast.end());
  return kept;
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
