/*
 * Keeps the picker's inputs, the opened-with code and the search query, and derives the list from
 * them on each read instead of storing it. Each setter that changes something emits the one shared
 * signal, after which the view reads the rows again. rows() and codes() filter with the same
 * query, so position i in one is position i in the other.
 */
#include "features/settings/presentation/currency/currency_picker_state.h"

#include <QStringList>
#include <QVariantMap>

#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/utils/currency.h"
#include "features/settings/domain/settings_rules.h"

namespace qiro::settings {

CurrencyPickerState::CurrencyPickerState(QObject* parent) : CurrencyPickerState(SettingsServices::inForce(), parent) {}

CurrencyPickerState::CurrencyPickerState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // The names are written in the cubit's language, so a language change has to announce the rows
  // again; without a cubit they stay English.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &CurrencyPickerState::rowsChanged);
}

void CurrencyPickerState::setSelectedCode(const QString& code) {
  if (code == selectedCode_) return;
  selectedCode_ = code;
  emit rowsChanged();
}

void CurrencyPickerState::setSearchText(const QString& text) {
  if (text == searchText_) return;
  searchText_ = text;
  // Normalised once per edit, while searchText_ keeps exactly what was typed.
  query_ = currencyQuery(text.toStdString());
  emit rowsChanged();
}

QVariantList CurrencyPickerState::rows() const {
  const Language language = services_.locale ? services_.locale->language() : Language::english;
  QVariantList out;
  for (const QiroCurrency* currency : matchingCurrencies(query_)) {
    const QString code = QString::fromUtf8(currency->code);
    out.append(QVariantMap{{"code", code},
                           {"symbol", QString::fromUtf8(currency->symbol)},
                           {"name", QString::fromUtf8(currency->name(language))},
                           {"caption", QString::fromStdString(currencyCaption(*currency))},
                           {"selected", code == selectedCode_}});
  }
  return out;
}

QStringList CurrencyPickerState::codes() const {
  QStringList out;
  for (const QiroCurrency* currency : matchingCurrencies(query_)) out.append(QString::fromUtf8(currency->code));
  return out;
}

}  // namespace qiro::settings
