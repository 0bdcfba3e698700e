#pragma once
// The store-category step (sign-up, and adding a store for a signed-in
// owner). "Next" without a choice plays the heavy haptic, asks the view to
// shake the grid once and shows "Please select a store category" until a
// tile is tapped; with a choice it pushes /signup/store-detail with
// {setupToken, name, email, category: the chosen key, isAddingNewStore}.
// The key, not the label, travels on ("Librairie" sends "bookshop").
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qiro::auth {

class StoreTypeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString setupToken MEMBER setupToken_ NOTIFY changed)
  Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
  Q_PROPERTY(QVariant email MEMBER email_ NOTIFY changed)  // a text, or null
  Q_PROPERTY(bool isAddingNewStore MEMBER isAddingNewStore_ NOTIFY changed)
  Q_PROPERTY(QString chosen READ chosen NOTIFY changed)
  Q_PROPERTY(bool showError READ showError NOTIFY changed)
  // [{key, label, glyph}] in grid order, labels in the current language.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)

 public:
  explicit StoreTypeState(QObject* parent = nullptr);

  QString chosen() const { return chosen_; }
  bool showError() const { return showError_; }
  QVariantList categories() const;

  // A tile was tapped: light haptic; it becomes the choice.
  Q_INVOKABLE void choose(const QString& key);
  Q_INVOKABLE void next();
  Q_INVOKABLE void back();

 signals:
  void changed();
  void categoriesChanged();
  // The view shakes the grid once (500 ms).
  void shakeRequested();

 private:
  QString setupToken_;
  QString name_;
  QVariant email_;
  bool isAddingNewStore_ = false;
  QString chosen_;
  bool showError_ = false;
};

}  // namespace qiro::auth
