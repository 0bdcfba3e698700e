#pragma once
// The point of sale's grid as a list model. Each row is one tile; its one
// role, `tileData`, is the tile's map (name, price, stock, cart marks, ...),
// made when the view asks for that row. A keystroke over a long catalogue
// then describes the tiles in view, not every tile of the list.
#include <QAbstractListModel>
#include <QVariantMap>

#include <functional>
#include <string>
#include <vector>

#include "features/pos/domain/catalogue.h"

namespace qiro::pos {

class PosTileModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using Describe = std::function<QVariantMap(const PosTile&)>;
  enum Role { TileDataRole = Qt::UserRole + 1 };

  PosTileModel(Describe describe, QObject* parent);

  // Shows these tiles: the same tiles in the same order are only told that
  // their data may have changed (views keep their delegates and place);
  // any other list starts the view afresh.
  void show(std::vector<PosTile> tiles);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 private:
  static std::string keyOf(const PosTile& tile);

  Describe describe_;
  std::vector<PosTile> tiles_;
  std::vector<std::string> keys_;
};

}  // namespace qiro::pos
