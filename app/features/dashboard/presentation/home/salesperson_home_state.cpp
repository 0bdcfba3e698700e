/*
 * Gives the salesperson's home its tab, its menu entries and its store pulls. The view hands its
 * root item to attach, which waits for the first frame; firstFrame then pulls the current store
 * once, or listens to the store bloc until a store with an id appears. After that first pull a
 * periodic timer pulls whichever store is current at each tick. Session changes are relayed as
 * changed, so the view reads the entries again.
 */
#include "features/dashboard/presentation/home/salesperson_home_state.h"

#include <QPointer>
#include <QQuickItem>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/shell/first_frame.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/dashboard/domain/more_menu.h"
#include "features/dashboard/presentation/more/home_navigation.h"

namespace qiro::dashboard {

SalespersonHomeState::SalespersonHomeState(QObject* parent)
    : SalespersonHomeState(locate<auth::AuthBloc>(), locate<StoreBloc>(), applicationHomeSources(), parent) {}

SalespersonHomeState::SalespersonHomeState(auth::AuthBloc* session, StoreBloc* stores, HomeSources sources,
                                           QObject* parent)
    : QObject(parent), session_(session), stores_(stores), sources_(std::move(sources)) {
  if (session_) connect(session_, &auth::AuthBloc::stateChanged, this, &SalespersonHomeState::changed);
}

QVariantList SalespersonHomeState::entries() const {
  Json permissions;
  if (session_) {
    if (const auto* signedIn = session_->stateAs<auth::AuthAuthenticated>()) {
      // The search runs only on an object; without a signed-in user or the member, the default
      // Json goes on to build the entries.
      const auto found = signedIn->user.is_object() ? signedIn->user.find("permissions") : signedIn->user.end();
      if (signedIn->user.is_object() && found != signedIn->user.end()) permissions = *found;
    }
  }
  return menuEntryMaps(salespersonMoreEntries(permissions));
}

void SalespersonHomeState::attach(QObject* view) {
  // The callback may run after this object is destroyed; the QPointer then reads null, where a
  // bare this would dangle.
  QPointer<SalespersonHomeState> self(this);
  auto* item = qobject_cast<QQuickItem*>(view);
  if (!item) return;
  runAfterFirstFrame(item, [self] {
    if (self) self->firstFrame();
  });
}

void SalespersonHomeState::firstFrame() {
  if (!stores_ || !sources_.pull || pulled_) return;
  const auto& current = stores_->state().currentStore;
  if (current && !current->id().empty()) {
    // Set before the pull, so a store state arriving while it starts cannot begin a second one.
    pulled_ = true;
    QObject::disconnect(waitForStore_);
    sources_.pull(current->id());
    if (sources_.repullEvery > std::chrono::milliseconds::zero()) {
      repull_ = clock().periodic(sources_.repullEvery, [this] { repull(); });
    }
    return;
  }
  // The store is not known yet (the list is still being read after the
  // sign-in): the pull starts once it is.
  if (!waitForStore_) {
    waitForStore_ = connect(stores_, &StoreBloc::stateChanged, this, &SalespersonHomeState::firstFrame);
  }
}

void SalespersonHomeState::repull() {
  const auto& current = stores_->state().currentStore;
  if (current && !current->id().empty()) sources_.pull(current->id());
}

void SalespersonHomeState::selectTab(int index) {
  design::haptics().perform(design::HapticKind::light);
  // Only 0 and 1 are tabs, so -1 or 2 changes nothing, though the tick has already been given.
  if (index == tab_ || index < 0 || index > 1) return;
  tab_ = index;
  emit changed();
}

void SalespersonHomeState::open(const QString& route) {
  design::haptics().perform(design::HapticKind::light);
  pushHomeRoute(route.toStdString());
}

}  // namespace qiro::dashboard
