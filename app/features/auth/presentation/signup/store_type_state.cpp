/*
 * Keeps the chosen store category and carries it, with the values from earlier steps, to the
 * store-details page. choose() records a tile's key, and next() either refuses an empty choice or
 * packs everything into the map it pushes. Labels are rebuilt on each read of categories(), which
 * has its own signal so that a language change refreshes the grid alone.
 */
#include "features/auth/presentation/signup/store_type_state.h"

#include <QVariantMap>

#include "core/bloc/locale_cubit.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/di/service_locator.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

StoreTypeState::StoreTypeState(QObject* parent) : QObject(parent) {
  if (auto* locale = locate<LocaleCubit>()) {
    connect(locale, &LocaleCubit::localeChanged, this, &StoreTypeState::categoriesChanged);
  }
}

QVariantList StoreTypeState::categories() const {
  const Language language = signup::currentLanguage();
  QVariantList list;
  for (const signup::StoreCategory& category : signup::storeCategories()) {
    const QString key = QString::fromUtf8(category.key.data(), qsizetype(category.key.size()));
    QVariantMap row;
    row.insert(QStringLiteral("key"), key);
    row.insert(QStringLiteral("label"), signup::categoryLabel(category.key, language));
    row.insert(QStringLiteral("glyph"), design::Icons::storeCategory(key));
    list.append(row);
  }
  return list;
}

void StoreTypeState::choose(const QString& key) {
  design::haptics().perform(design::HapticKind::light);
  chosen_ = key;
  showError_ = false;
  emit changed();
}

void StoreTypeState::next() {
  if (chosen_.isEmpty()) {
    design::haptics().perform(design::HapticKind::heavy);
    // A signal rather than a property, so every refused press shakes the grid, even when
    // showError_ is already true.
    emit shakeRequested();
    showError_ = true;
    emit changed();
    return;
  }
  QVariantMap extra;
  // These names are the contract with the route that reads the map; a renamed key must change
  // there too.
  extra.insert(QStringLiteral("setupToken"), setupToken_);
  extra.insert(QStringLiteral("name"), name_);
  // An unset variant is sent as an explicit null, which StoreDetailState::submit() reads as no
  // e-mail.
  extra.insert(QStringLiteral("email"), email_.isValid() ? email_ : QVariant::fromValue(nullptr));
  extra.insert(QStringLiteral("category"), chosen_);
  extra.insert(QStringLiteral("isAddingNewStore"), isAddingNewStore_);
  signup::pushPage(QStringLiteral("/signup/store-detail"), extra);
}

void StoreTypeState::back() { signup::popPage(); }

}  // namespace qiro::auth
