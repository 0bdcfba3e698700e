#include "features/pos/presentation/pos/pos_tile_model.h"

#include <utility>

namespace qiro::pos {

PosTileModel::PosTileModel(Describe describe, QObject* parent)
    : QAbstractListModel(parent), describe_(std::move(describe)) {}

std::string PosTileModel::keyOf(const PosTile& tile) {
  // A variant tile is its product's group; a product tile the product.
  return tile.group ? tile.product.id + '\n' + tile.group->key : tile.product.id;
}

void PosTileModel::show(std::vector<PosTile> tiles) {
  std::vector<std::string> keys;
  keys.reserve(tiles.size());
  for (const PosTile& t : tiles) keys.push_back(keyOf(t));
  if (keys == keys_) {
    tiles_ = std::move(tiles);
    if (!tiles_.empty()) emit dataChanged(index(0), index(static_cast<int>(tiles_.size()) - 1), {TileDataRole});
    return;
  }
  beginResetModel();
  tiles_ = std::move(tiles);
  keys_ = std::move(keys);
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
