#pragma once
// Amounts in the current store's currency for the views:
// `QiroCurrencyContext.money(2500)` gives "2,500 FCFA" while the current
// store uses XAF (and XAF whenever no store is loaded);
// `QiroCurrencyContext.currencySymbol` follows the store state.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro {

class StoreBloc;

class QiroCurrencyContext : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY currencyChanged)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY currencyChanged)

 public:
  explicit QiroCurrencyContext(StoreBloc* stores, QObject* parent = nullptr);

  QString currencyCode() const;
  QString currencySymbol() const;
  // `amount` whole units in the current currency; `compact` abbreviates.
  Q_INVOKABLE QString money(qint64 amount, bool compact = false) const;

  static QiroCurrencyContext* create(QQmlEngine* engine, QJSEngine* js);

 signals:
  void currencyChanged();

 private:
  StoreBloc* stores_;
};

}  // namespace qiro
