/*
 * Answers QML's questions about the current currency by calling currencyOf on each read, so no
 * currency is cached here. A store state change is passed on as currencyChanged even when the
 * currency stays the same.
 */
#include "core/bloc/currency_context.h"

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"

namespace qiro {

QiroCurrencyContext::QiroCurrencyContext(StoreBloc* stores, QObject* parent) : QObject(parent), stores_(stores) {
  // A null `stores` is allowed: currencyOf then gives the default currency, and no signal is ever
  // needed.
  if (stores_) connect(stores_, &StoreBloc::stateChanged, this, &QiroCurrencyContext::currencyChanged);
}

QString QiroCurrencyContext::currencyCode() const { return QString::fromUtf8(currencyOf(stores_).code); }

QString QiroCurrencyContext::currencySymbol() const { return QString::fromUtf8(currencyOf(stores_).symbol); }

QString QiroCurrencyContext::money(qint64 amount, bool compact) const {
  return QString::fromStdString(currencyOf(stores_).format(amount, compact));
}

QiroCurrencyContext* QiroCurrencyContext::create(QQmlEngine*, QJSEngine*) {
  // Without a store state (views that run without services) amounts are XAF.
  return new QiroCurrencyContext(locate<StoreBloc>());
}

}  // namespace qiro
