/*
 * Collects the store's name and city, then finishes along one of two paths chosen by
 * isAddingNewStore_. Sign-up adds an event to AuthBloc and waits in onAuthState(), with awaiting_
 * marking the answer as this screen's. Adding a store runs the coroutine addStore(), which talks
 * to the API itself. On success both paths update StoreBloc before going to the dashboard and
 * leave loading_ set, so the form cannot be sent twice.
 */
#include "features/auth/presentation/signup/store_detail_state.h"

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/store_creation.h"

namespace qiro::auth {

StoreDetailState::StoreDetailState(QObject* parent)
    : StoreDetailState(locate<AuthBloc>(), locate<StoreBloc>(), locate<ApiClient>(), parent) {}

StoreDetailState::StoreDetailState(AuthBloc* bloc, StoreBloc* stores, ApiClient* api, QObject* parent)
    : QObject(parent), bloc_(bloc), stores_(stores), api_(api) {
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &StoreDetailState::onAuthState);
}

// addStore() may still be suspended here; its own copy of the pointer lets it see the false after
// this object is gone.
StoreDetailState::~StoreDetailState() { *alive_ = false; }

void StoreDetailState::setStoreName(const QString& text) {
  if (text == storeName_) return;
  storeName_ = text;
  emit changed();
}

void StoreDetailState::setCity(const QString& text) {
  if (text == city_) return;
  city_ = text;
  emit changed();
}

void StoreDetailState::submit() {
  if (!isValid() || loading_) return;
  design::haptics().perform(design::HapticKind::medium);
  loading_ = true;
  emit changed();
  if (isAddingNewStore_) {
    detach(addStore());
    return;
  }
  if (!bloc_) return;
  // Raised before the event is added, so that an answer given at once is not ignored.
  awaiting_ = true;
  AuthCompleteSetupEvent event;
  event.setupToken = setupToken_.toStdString();
  event.fullName = name_.toStdString();
  // A skipped e-mail arrives as a null variant, which is valid yet null; both tests are needed to
  // leave the field unset.
  if (email_.isValid() && !email_.isNull()) event.email = email_.toString().toStdString();
  event.storeCategory = category_.toStdString();
  event.storeName = storeName_.trimmed().toStdString();
  event.storeCity = city_.trimmed().toStdString();
  bloc_->add(std::move(event));
}

Task<> StoreDetailState::addStore() {
  // Held in the coroutine's frame, so the flag can be read after the screen is destroyed. It must
  // be tested after each co_await, before any member is touched.
  const std::shared_ptr<bool> alive = alive_;
  if (!api_) co_return;
  std::string category = category_.toStdString();
  std::string city = city_.trimmed().toStdString();
  std::string storeName = storeName_.trimmed().toStdString();
  auto created = co_await signup::createStore(*api_, std::move(category), std::move(city), std::move(storeName));
  if (!*alive) co_return;
  if (!created) {
    loading_ = false;
    emit changed();
    emit snack(l10n::SnackText::failure(created.error()), true);
    co_return;
  }
  if (stores_) {
    AddStore added{std::move(*created)};
    // Awaited rather than queued, so the store has been handled before the dashboard opens.
    co_await stores_->handle(std::move(added));
  }
  if (!*alive) co_return;
  signup::goTo(QStringLiteral("/dashboard"));
}

void StoreDetailState::onAuthState() {
  if (!awaiting_ || !bloc_) return;
  if (const auto* signedIn = bloc_->stateAs<AuthAuthenticated>()) {
    awaiting_ = false;
    if (stores_) stores_->add(LoadStores{AuthBloc::storeModels(signedIn->stores, signedIn->user)});
    signup::goTo(QStringLiteral("/dashboard"));
  } else if (const auto* failed = bloc_->stateAs<AuthError>()) {
    // Both flags drop, so the user can press again and later bloc states are ignored.
    awaiting_ = false;
    loading_ = false;
    emit changed();
    emit snack(l10n::SnackText::failure(failed->message), true);
  }
}

void StoreDetailState::back() { signup::popPage(); }

}  // namespace qiro::auth
