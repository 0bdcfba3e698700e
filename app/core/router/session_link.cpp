// The router's ties to the session: the process-wide router reads the launch
// decision of AppStartCubit and runs its redirect again on every state the
// cubit emits; the home of the current user comes from AuthBloc. Both are
// taken from the service locator; without one (views and tests that start
// no application) nothing is redirected and the home is the dashboard.
#include <QQmlEngine>

#include <exception>
#include <type_traits>

#include "core/di/service_locator.h"
#include "core/router/router.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/bloc/auth_bloc.h"

namespace qiro {

static_assert(!std::is_default_constructible_v<AppRouter>, "QML must take the router from create()");

namespace {

template <class T>
T* fromLocator() {
  ServiceLocator* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator) return nullptr;
  try {
    return &locator->get<T>();
  } catch (const std::exception&) {
    return nullptr;  // not registered, or failed to build
  }
}

std::optional<router::SessionState> currentSessionState() {
  auth::AppStartCubit* cubit = fromLocator<auth::AppStartCubit>();
  if (!cubit) return std::nullopt;
  switch (cubit->state()) {
    case auth::AppStartState::loading:
      return router::SessionState::loading;
    case auth::AppStartState::authenticated:
      return router::SessionState::authenticated;
    case auth::AppStartState::unauthenticated:
      return router::SessionState::unauthenticated;
  }
  return std::nullopt;
}

}  // namespace

AppRouter& appRouter() {
  return ServiceRegistry::current().findOrProvide<AppRouter>([] {
    auto router = std::make_unique<AppRouter>(&currentSessionState);
    // Every emission, also of an unchanged state, re-runs the redirect.
    if (auth::AppStartCubit* cubit = fromLocator<auth::AppStartCubit>()) {
      QObject::connect(cubit, &auth::AppStartCubit::stateChanged, router.get(), &AppRouter::refresh);
    }
    return router;
  });
}

AppRouter* AppRouter::create(QQmlEngine*, QJSEngine*) {
  // Views shown without the application (a view on its own, a QML test)
  // get a router of their engine's own, with no session to redirect on.
  if (!ServiceRegistry::current().find<ServiceLocator>()) return new AppRouter(&currentSessionState);
  AppRouter* router = &appRouter();
  QQmlEngine::setObjectOwnership(router, QQmlEngine::CppOwnership);
  return router;
}

namespace router {

std::string homeRouteForCurrentUser() {
  auth::AuthBloc* bloc = fromLocator<auth::AuthBloc>();
  const auto* signedIn = bloc ? bloc->stateAs<auth::AuthAuthenticated>() : nullptr;
  return homeRouteForUser(signedIn ? &signedIn->user : nullptr);
}

}  // namespace router

}  // namespace qiro
