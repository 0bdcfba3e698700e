#pragma once
// The point of sale's grid as a list model. Each row is one tile; its one
// role, `tileData`, is the tile's map (name, price, stock, cart marks, ...),
// made when the view asks for that row. A keystroke over a long catalogue
// then describes the tiles in view, not every tile of the list.
//
// The tiles point into the state's products and variant groups; the model
// keeps what they point into until it shows other tiles, so a row the view
// asks for between a change and the next refresh is still the old tile.
#include <QAbstractListModel>
#include <QVariantMap>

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

  Describe describe_;
  std::vector<PosTileRef> tiles_;
  std::shared_ptr<const void> source_;
};

}  // namespace qiro::pos
