/*
 * Turns the store state into cards and a tap into a SwitchStore event. `selected_` links the two
 * halves: pick() sets it, and the next loaded state finds it, clears it and opens the dashboard.
 * The single changed() signal makes QML read the cards, the switching flag and the selection
 * again.
 */
#include "features/auth/presentation/store_picker/store_picker_state.h"

#include <QVariantMap>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/design/icons.h"
#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "features/auth/presentation/login/sign_in_rules.h"
#include "features/auth/presentation/login/sign_in_services.h"

namespace qiro::auth {

using design::HapticKind;
using design::haptics;

StorePickerState::StorePickerState(QObject* parent) : StorePickerState(serviceInForce<StoreBloc>(), parent) {}

StorePickerState::StorePickerState(StoreBloc* stores, QObject* parent) : QObject(parent), bloc_(stores) {
  if (bloc_) connect(bloc_, &StoreBloc::stateChanged, this, &StorePickerState::onStoreState);
}

bool StorePickerState::switching() const { return bloc_ && bloc_->state().kind == StoreStateKind::switching; }

QVariantList StorePickerState::stores() const {
  QVariantList out;
  if (!bloc_) return out;
  const StoreState& state = bloc_->state();
  // The cards stay listed during a switch; any other kind of state gives an empty list.
  if (state.kind != StoreStateKind::loaded && state.kind != StoreStateKind::switching) return out;
  const Language language = signInLanguage();
  // Read once, so that all cards count their days from the same moment.
  const DateTime now = DateTime::fromTimePoint(clock().now());
  for (const StoreModel& store : state.stores) {
    QVariantMap card;
    const QString id = QString::fromStdString(store.id());
    card.insert(QStringLiteral("id"), id);
    card.insert(QStringLiteral("name"), QString::fromStdString(store.name()));
    card.insert(QStringLiteral("city"), QString::fromStdString(store.city()));
    card.insert(QStringLiteral("icon"), design::glyphText(design::materialGlyph(store.categoryIcon())));
    card.insert(QStringLiteral("lastActive"),
                store.lastActiveAt() ? lastActiveText(lastActiveDays(*store.lastActiveAt(), now), language)
                                     : QString());
    card.insert(QStringLiteral("selected"), !selected_.isEmpty() && id == selected_);
    out.push_back(card);
  }
  return out;
}

void StorePickerState::pick(const QString& storeId) {
  if (!bloc_ || switching()) return;
  haptics().perform(HapticKind::medium);
  // Set before the event is added, so that onStoreState() finds it even if the bloc answers within
  // add().
  selected_ = storeId;
  emit changed();
  bloc_->add(SwitchStore{storeId.toStdString()});
}

void StorePickerState::createStore() {
  if (switching()) return;
  QVariantMap extra;
  extra.insert(QStringLiteral("setupToken"), QString());
  extra.insert(QStringLiteral("name"), QString());
  extra.insert(QStringLiteral("email"), QVariant());
  extra.insert(QStringLiteral("isAddingNewStore"), true);
  pushTo(routes::kSignupStoreType, extra);
}

void StorePickerState::onStoreState() {
  // A loaded state without a pick, such as a reload of the list, only refreshes the cards.
  // Clearing the selection before navigating keeps a later loaded state from navigating again.
  if (bloc_->state().kind == StoreStateKind::loaded && !selected_.isEmpty()) {
    selected_.clear();
    goTo(routes::kDashboard);
  }
  emit changed();
}

}  // namespace qiro::auth
