#pragma once
// WatchedListModel<Row>: the list model of every screen list. It shows the
// rows that a Watch<std::vector<Row>> delivers and turns each new delivery
// into the smallest set of row insertions, moves, removals and data changes,
// so that QML views keep their scroll position, selection and animations.
//
// A delivery that brings, takes or moves more than 100 rows at once is shown
// by one model reset instead (views start again from the top).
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
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

  // Shows `rows` as a delivery of a watch is shown (the same single steps,
  // or one reset), taking them over: for a list its owner builds anew each
  // time (a filtered list), with no watch in between to keep a copy.
  void showRows(std::vector<Row> rows) { show(std::move(rows)); }

  const std::vector<Row>& rows() const { return rows_; }

  // Shows `rows` in place of the shown ones by one model reset, taking them
  // over without comparing or copying them: for a list built whole at once
  // (the rows of a file) rather than delivered by a watch.
  void resetRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    keys_.clear();
    keysKnown_ = false;  // made at the next delivery, if one comes
    endResetModel();
  }

  // Every shown row's values are read again: for roles that depend on more
  // than the row (the language of a label), when that changes.
  void rereadValues() {
    if (rows_.empty()) return;
    emit dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1));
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
  // Brings the shown rows to `next` step by step: removals first, then the
  // fewest moves that put the kept rows in their new order (every kept row
  // outside a longest run already in order moves once, to just after the
  // row it follows), then insertions, with a data change for every kept row
  // whose values differ. `next` is a delivery's rows (copied from where
  // they are needed) or rows handed over (moved).
  template <class Rows>
  void show(Rows&& next) {
    constexpr bool handedOver = !std::is_const_v<std::remove_reference_t<Rows>>;
    // The row `i` of `next`, moved out of it when it was handed over.
    const auto take = [&next](std::size_t i) -> decltype(auto) {
      if constexpr (handedOver) {
        return std::move(next[i]);
      } else {
        return next[i];
      }
    };
    if (!keysKnown_) {
      keys_.clear();
      keys_.reserve(rows_.size());
      for (const auto& row : rows_) keys_.push_back(key_(row));
      keysKnown_ = true;
    }
    std::vector<std::string> nextKeys;
    nextKeys.reserve(next.size());
    for (const auto& row : next) nextKeys.push_back(key_(row));
    // Many rows coming, going or moving at once (a search typed over a long
    // list): single steps would each shift the rest of the list, so one
    // reset takes their place; views start again from the top, as for a
    // new list.
    const auto reset = [&] {
      beginResetModel();
      rows_ = std::forward<Rows>(next);
      keys_ = std::move(nextKeys);
      endResetModel();
    };
    // The same rows in the same order (a list delivered again, a row's
    // values changed): only changes.
    if (nextKeys == keys_) {
      for (std::size_t i = 0; i < next.size(); ++i) changeIfDifferent(i, take(i));
      return;
    }
    // The counts alone tell that more rows come or go than single steps
    // would take.
    const std::size_t apart = rows_.size() > next.size() ? rows_.size() - next.size() : next.size() - rows_.size();
    if (apart > kMostSingleSteps) return reset();
    std::unordered_map<std::string_view, std::size_t> nextAt;
    nextAt.reserve(next.size());
    for (std::size_t i = 0; i < next.size(); ++i) nextAt.emplace(nextKeys[i], i);

    // Where each kept row stands in `next`, in the shown order.
    std::vector<std::size_t> keptAt;
    keptAt.reserve(std::min(rows_.size(), next.size()));
    for (const auto& key : keys_) {
      if (const auto it = nextAt.find(key); it != nextAt.end()) keptAt.push_back(it->second);
    }
    const std::size_t leaving = rows_.size() - keptAt.size();
    const std::size_t arriving = next.size() - keptAt.size();
    if (leaving + arriving > kMostSingleSteps) return reset();
    enum class Place : char { arriving, inOrder, moving };
    std::vector<Place> place(next.size(), Place::arriving);
    for (const std::size_t at : keptAt) place[at] = Place::moving;
    for (const std::size_t at : longestRising(keptAt)) place[at] = Place::inOrder;
    const auto moving = static_cast<std::size_t>(std::count(place.begin(), place.end(), Place::moving));
    if (leaving + arriving + moving > kMostSingleSteps) return reset();
    for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
      if (nextAt.contains(keys_[static_cast<std::size_t>(i)])) continue;
      int first = i;
      while (first > 0 && !nextAt.contains(keys_[static_cast<std::size_t>(first - 1)])) --first;
      beginRemoveRows({}, first, i);
      rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
      keys_.erase(keys_.begin() + first, keys_.begin() + i + 1);
      endRemoveRows();
      i = first;
    }
    const auto indexOf = [this](std::string_view key) {
      return static_cast<std::size_t>(std::find(keys_.begin(), keys_.end(), key) - keys_.begin());
    };
    std::optional<std::size_t> previous;  // the kept row before, in `next`
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (place[i] == Place::arriving) continue;
      if (place[i] == Place::moving) moveRow(indexOf(nextKeys[i]), previous ? indexOf(nextKeys[*previous]) + 1 : 0);
      previous = i;
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
      if (i < rows_.size() && keys_[i] == nextKeys[i]) {
        changeIfDifferent(i, take(i));
        continue;
      }
      // The kept rows stand in their new order by now: this one is new.
      const int at = static_cast<int>(i);
      beginInsertRows({}, at, at);
      rows_.insert(rows_.begin() + at, take(i));
      keys_.insert(keys_.begin() + at, std::move(nextKeys[i]));
      endInsertRows();
    }
  }

  // Moves the row at `from` to stand before the row now at `to` (the end
  // when `to` is the row count), its key with it.
  void moveRow(std::size_t from, std::size_t to) {
    if (from == to || from + 1 == to) return;
    beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(to));
    const auto f = static_cast<std::ptrdiff_t>(from);
    const auto t = static_cast<std::ptrdiff_t>(to);
    if (from < to) {
      std::rotate(rows_.begin() + f, rows_.begin() + f + 1, rows_.begin() + t);
      std::rotate(keys_.begin() + f, keys_.begin() + f + 1, keys_.begin() + t);
    } else {
      std::rotate(rows_.begin() + t, rows_.begin() + f, rows_.begin() + f + 1);
      std::rotate(keys_.begin() + t, keys_.begin() + f, keys_.begin() + f + 1);
    }
    endMoveRows();
  }

  // The values of one longest strictly rising run (not necessarily
  // contiguous) of `values`.
  static std::vector<std::size_t> longestRising(const std::vector<std::size_t>& values) {
    std::vector<std::size_t> ends;  // per run length, the index in `values` of the least last value
    std::vector<std::size_t> before(values.size(), values.size());  // the index before, in its run
    for (std::size_t k = 0; k < values.size(); ++k) {
      const auto at = std::lower_bound(ends.begin(), ends.end(), values[k],
                                       [&values](std::size_t e, std::size_t v) { return values[e] < v; });
      if (at != ends.begin()) before[k] = *(at - 1);
      if (at == ends.end()) {
        ends.push_back(k);
      } else {
        *at = k;
      }
    }
    std::vector<std::size_t> run;
    for (std::size_t k = ends.empty() ? values.size() : ends.back(); k < values.size(); k = before[k]) {
      run.push_back(values[k]);
    }
    return run;
  }

  template <class R>
  void changeIfDifferent(std::size_t i, R&& row) {
    if (rows_[i] == row) return;
    rows_[i] = std::forward<R>(row);
    const QModelIndex changed = index(static_cast<int>(i));
    emit dataChanged(changed, changed);
  }

  // Above this many insertions, removals and moves in one delivery, a reset.
  static constexpr std::size_t kMostSingleSteps = 100;

  std::vector<ListRole<Row>> roles_;
  Key key_;
  std::vector<Row> rows_;
  // The shown rows' keys, beside them, so that a delivery makes only its
  // own; not yet made after resetRows.
  std::vector<std::string> keys_;
  bool keysKnown_ = true;
  Watch<std::vector<Row>> watch_;
};

}  // namespace qiro
