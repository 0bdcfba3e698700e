/*
 * Serves tiles to a view row by row, building a tile's map only when its row is read. A new list
 * resets the model to a first batch and queues the remainder for a later turn, while an unchanged
 * one only refreshes the rows. The row count follows shown_, not the size of tiles_, so both steps
 * look complete to the view.
 */
#include "features/pos/presentation/pos/pos_tile_model.h"

#include <algorithm>
#include <utility>

#include "core/utils/event_loop_turns.h"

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
    // Matching ids can still come with new pointers, so the refs are replaced too. tiles_ goes
    // first: the old source_ may be released only once nothing points into it.
    tiles_ = std::move(tiles);
    source_ = std::move(source);
    if (shown_ > 0) emit dataChanged(index(0), index(static_cast<int>(shown_) - 1), {TileDataRole});
    return;
  }
  beginResetModel();
  tiles_ = std::move(tiles);
  source_ = std::move(source);
  shown_ = std::min(tiles_.size(), kFirstRows);
  const std::uint64_t list = ++lists_;
  endResetModel();
  // The captured number lets a queued turn notice that a newer list has replaced its own.
  if (shown_ < tiles_.size()) inOwnTurn(this, [this, list] { showRest(list); });
}

void PosTileModel::showRest(std::uint64_t list) {
  if (list != lists_ || shown_ >= tiles_.size()) return;
  // Both ends are inclusive: 20 tiles with 8 shown insert rows 8 to 19.
  beginInsertRows({}, static_cast<int>(shown_), static_cast<int>(tiles_.size()) - 1);
  shown_ = tiles_.size();
  endInsertRows();
}

int PosTileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_);
}

QVariant PosTileModel::data(const QModelIndex& index, int role) const {
  if (role != TileDataRole || !index.isValid() || index.row() >= static_cast<int>(shown_)) return {};
  return describe_(tiles_[static_cast<std::size_t>(index.row())]);
}

QHash<int, QByteArray> PosTileModel::roleNames() const { return {{TileDataRole, "tileData"}}; }

}  // namespace qiro::pos
