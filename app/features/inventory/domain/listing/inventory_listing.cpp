#include "features/inventory/domain/listing/inventory_listing.h"

#include <QString>

#include <algorithm>

#include "core/utils/text.h"

namespace qiro::inventory {

namespace inventory_listing_detail {

std::string loweredUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toLower().toStdString();
}

}  // namespace inventory_listing_detail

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
  return {inventory_listing_detail::loweredUtf8(displayNameOf(row, language)),
          inventory_listing_detail::loweredUtf8(row.category.value_or(""))};
}

std::string inventoryQuery(std::string_view typed) {
  return inventory_listing_detail::loweredUtf8(text::trimmedView(typed));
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
    if (!query.empty() && i < keys.size()) {
      const InventorySearchKey& key = keys[i];
      if (key.name.find(query) == std::string::npos && key.category.find(query) == std::string::npos) continue;
    }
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
