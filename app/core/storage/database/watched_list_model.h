#pragma once
// WatchedListModel<Row>: the list model of every screen list. It shows the
// rows that a Watch<std::vector<Row>> delivers and turns each new delivery
// into the smallest set of row insertions, moves, removals and data changes,
// so that QML views keep their scroll position, selection and animations.
//
// A delivery that brings or takes more than 100 rows at once is shown by one
// model reset instead (views start again from the top).
//
// Rows are told apart by a key (an id; keys are unique within one delivery)
// and compared with operator== to find the ones whose data changed. The roles
// are a small per-row description: a name for QML and how to read it.
//
// A class template cannot be a QML type itself; each list is a small
// subclass marked QML_ELEMENT in its feature's presentation module, fed by
// the feature's data class (screens never reach the database):
//
//   class ProductListModel : public WatchedListModel<LocalProduct> {
//     Q_OBJECT
//     QML_ELEMENT
//    public:
//     explicit ProductListModel(QObject* parent = nullptr)
//         : WatchedListModel(
//               {{"productId", [](const LocalProduct& p) { return QVariant(QString::fromStdString(p.id)); }},
//                {"name", [](const LocalProduct& p) { return QVariant(QString::fromStdString(
//                                                           p.customName.value_or(""))); }},
//                {"quantity", [](const LocalProduct& p) { return QVariant::fromValue(p.quantity); }}},
//               [](const LocalProduct& p) { return p.id; }, parent) {}
//   };
//   // in the state holder:  products_->setWatch(inventory_.watchProducts(storeId));
//
// and in QML: `ListView { model: ProductListModel { id: products } delegate: Text { text: name } }`.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/storage/database/watch.h"

namespace qiro {

// One role of a list row: its QML name and how to read it from a row.
template <class Row>
struct ListRole {
  QByteArray name;
  std::function<QVariant(const Row&)> value;
};

template <class Row>
class WatchedListModel : public QAbstractListModel {
 public:
  using Key = std::function<std::string(const Row&)>;

  WatchedListModel(std::vector<ListRole<Row>> roles, Key key, QObject* parent = nullptr)
      : QAbstractListModel(parent), roles_(std::move(roles)), key_(std::move(key)) {}

  // Takes the watch over: shows its rows now and follows every later
  // delivery until another watch is set or the model goes away. A failed
  // read keeps the rows shown and is logged.
  void setWatch(Watch<std::vector<Row>> watch) {
    watch_ = std::move(watch);
    watch_.setOnData([this](const std::vector<Row>& rows) { show(rows); });
    show(watch_.latest() ? *watch_.latest() : std::vector<Row>{});
  }

  const std::vector<Row>& rows() const { return rows_; }

  // Shows `rows` in place of the shown ones by one model reset, taking them
  // over without comparing or copying them: for a list built whole at once
  // (the rows of a file) rather than delivered by a watch.
  void resetRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto r = static_cast<std::size_t>(role - Qt::UserRole - 1);
    if (role <= Qt::UserRole || r >= roles_.size()) return {};
    return roles_[r].value(rows_[static_cast<std::size_t>(index.row())]);
  }

  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (std::size_t i = 0; i < roles_.size(); ++i) names.insert(Qt::UserRole + 1 + static_cast<int>(i), roles_[i].name);
    return names;
  }

 private:
  // Brings the shown rows to `next` step by step: removals first, then, in
  // the new order, moves and insertions, with a data change for every kept
  // row whose values differ.
  void show(const std::vector<Row>& next) {
    std::unordered_set<std::string> wanted;
    wanted.reserve(next.size());
    for (const auto& row : next) wanted.insert(key_(row));
    // Many rows coming or going at once (a search typed over a long list):
    // single steps would each shift the rest of the list, so one reset
    // takes their place; views start again from the top, as for a new list.
    std::size_t leaving = 0;
    for (const auto& row : rows_) leaving += wanted.contains(key_(row)) ? 0 : 1;
    const std::size_t arriving = next.size() - (rows_.size() - leaving);
    if (leaving + arriving > kMostSingleSteps) {
      beginResetModel();
      rows_ = next;
      endResetModel();
      return;
    }
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
      if (wanted.contains(key_(rows_[static_cast<std::size_t>(i)]))) continue;
      int first = i;
      while (first > 0 && !wanted.contains(key_(rows_[static_cast<std::size_t>(first - 1)]))) --first;
      beginRemoveRows({}, first, i);
      rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
      endRemoveRows();
      i = first;
    }
    // The keys shown after the removals: a new row is inserted without a
    // search through the rest (a search text cleared over a long list brings
    // back thousands of rows at once).
    std::unordered_set<std::string> shown;
    shown.reserve(rows_.size());
    for (const auto& row : rows_) shown.insert(key_(row));
    for (std::size_t i = 0; i < next.size(); ++i) {
      const std::string key = key_(next[i]);
      if (i < rows_.size() && key_(rows_[i]) == key) {
        changeIfDifferent(i, next[i]);
        continue;
      }
      const int at = static_cast<int>(i);
      if (!shown.contains(key)) {
        beginInsertRows({}, at, at);
        rows_.insert(rows_.begin() + at, next[i]);
        endInsertRows();
        shown.insert(key);
        continue;
      }
      const auto found = std::find_if(rows_.begin() + static_cast<std::ptrdiff_t>(i), rows_.end(),
                                      [&](const Row& r) { return key_(r) == key; });
      const int from = static_cast<int>(found - rows_.begin());
      beginMoveRows({}, from, from, {}, at);
      std::rotate(rows_.begin() + at, found, found + 1);
      endMoveRows();
      changeIfDifferent(i, next[i]);
    }
  }

  void changeIfDifferent(std::size_t i, const Row& row) {
    if (rows_[i] == row) return;
    rows_[i] = row;
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed);
  }

  // Above this many insertions and removals in one delivery, a reset.
  static constexpr std::size_t kMostSingleSteps = 100;

  std::vector<ListRole<Row>> roles_;
  Key key_;
  std::vector<Row> rows_;
  Watch<std::vector<Row>> watch_;
};

}  // namespace qiro
