#pragma once
// The point of sale's grid as a list model. Each row is one tile; its one
// role, `tileData`, is the tile's map (name, price, stock, cart marks, ...),
// made when the view asks for that row. A keystroke over a long catalogue
// then describes the tiles in view, not every tile of the list.
//
// The tiles point into the state's products and variant groups; the model
// keeps what they point into until it shows other tiles, so a row the view
// asks for between a change and the next refresh is still the old tile.
//
// A new list longer than kFirstRows reaches the view in two steps: its first
// kFirstRows tiles at once, the rest in a later turn of the event loop (in a
// turn of its own, see event_loop_turns.h). A reset makes the view build the
// tiles in view then and there, a few milliseconds each: the first screenful
// of a 20,000-product catalogue built in one turn held the window 30-50 ms.
// The rows shown are always the list's first ones, so an index of the view is
// an index of the list; a newer list drops the rest of an older one.
#include <QAbstractListModel>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/pos/domain/catalogue.h"

namespace qiro::pos {

class PosTileModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using Describe = std::function<QVariantMap(const PosTileRef&)>;
  enum Role { TileDataRole = Qt::UserRole + 1 };
  // About the first row of tiles of a wide window.
  static constexpr std::size_t kFirstRows = 8;

  PosTileModel(Describe describe, QObject* parent);

  // Shows these tiles, which point into `source`: the same tiles in the
  // same order (same products and groups) are only told that their data may
  // have changed (views keep their delegates and place); any other list
  // starts the view afresh.
  void show(std::vector<PosTileRef> tiles, std::shared_ptr<const void> source);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  bool sameTiles(const std::vector<PosTileRef>& tiles) const;
  // Shows the rest of list `list`, unless a newer list came meanwhile.
  void showRest(std::uint64_t list);

  Describe describe_;
  std::vector<PosTileRef> tiles_;
  std::shared_ptr<const void> source_;
  std::size_t shown_ = 0;   // the view's rows: the first tiles_
  std::uint64_t lists_ = 0;  // new lists shown so far
};

}  // namespace qiro::pos
