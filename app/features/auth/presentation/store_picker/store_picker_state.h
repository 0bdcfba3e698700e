#pragma once
// The store picker: the stores of the store state, one card each, and
// "Create New Store". Tapping a card switches the current store (the store
// already current included) and, once the store state reports the switch
// done, replaces the whole navigation stack with the dashboard. While a
// switch runs no card and not the create button react.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qiro {
class StoreBloc;
}

namespace qiro::auth {

class StorePickerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // One map per store, in list order: id, name, city, icon (a glyph of
  // Icons.family), lastActive (the last-active text, empty without a date),
  // selected.
  Q_PROPERTY(QVariantList stores READ stores NOTIFY changed)
  Q_PROPERTY(bool switching READ switching NOTIFY changed)
  Q_PROPERTY(QString selectedStoreId READ selectedStoreId NOTIFY changed)

 public:
  explicit StorePickerState(QObject* parent = nullptr);
  StorePickerState(StoreBloc* stores, QObject* parent);

  QVariantList stores() const;
  bool switching() const;
  QString selectedStoreId() const { return selected_; }

  // A card was tapped.
  Q_INVOKABLE void pick(const QString& storeId);
  // "Create New Store": the store-type step in add-store mode.
  Q_INVOKABLE void createStore();

 signals:
  void changed();

 private:
  void onStoreState();

  StoreBloc* bloc_;
  QString selected_;
};

}  // namespace qiro::auth
