#include "features/pos/presentation/pos/pos_tile_model.h"

#include <utility>

namespace qiro::pos {

PosTileModel::PosTileModel(Describe describe, QObject* parent)
    : QAbstractListModel(parent), describe_(std::move(describe)) {}

bool PosTileModel::sameTiles(const std::vector<PosTileRef>& tiles) const {
  // A variant tile is its product's group; a product tile the product.
  if (tiles.size() != tiles_.size()) return false;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const PosTileRef& a = tiles[i];
    const PosTileRef& b = tiles_[i];
    if (a.product->id != b.product->id || (a.group == nullptr) != (b.group == nullptr)) return false;
    if (a.group && a.group->key != b.group->key) return false;
  }
  return true;
}

void PosTileModel::show(std::vector<PosTileRef> tiles, std::shared_ptr<const void> source) {
  if (sameTiles(tiles)) {
    tiles_ = std::move(tiles);
    source_ = std::move(source);
    if (!tiles_.empty()) emit dataChanged(index(0), index(static_cast<int>(tiles_.size()) - 1), {TileDataRole});
    return;
  }
  beginResetModel();
  tiles_ = std::move(tiles);
  source_ = std::move(source);
  endResetModel();
}

int PosTileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(tiles_.size());
}

QVariant PosTileModel::data(const QModelIndex& index, int role) const {
  if (role != TileDataRole || !index.isValid() || index.row() >= static_cast<int>(tiles_.size())) return {};
  return describe_(tiles_[static_cast<std::size_t>(index.row())]);
}

QHash<int, QByteArray> PosTileModel::roleNames() const { return {{TileDataRole, "tileData"}}; }

}  // namespace qiro::pos
