// The router's ties to the session: the process-wide router reads the launch
// decision the session's owner gives (RouterSession, from the service
// locator) and runs its redirect again on every emission of it.
#include <QQmlEngine>

#include <exception>
#include <type_traits>

#include "core/di/service_locator.h"
#include "core/router/router.h"
#include "core/router/router_session.h"

namespace qiro {

static_assert(!std::is_default_constructible_v<AppRouter>, "QML must take the router from create()");

namespace {

router::RouterSession* routerSession() {
  ServiceLocator* locator = ServiceRegistry::current().find<ServiceLocator>();
  if (!locator || !locator->isRegistered<router::RouterSession>()) return nullptr;
  try {
    return &locator->get<router::RouterSession>();
  } catch (const std::exception&) {
    return nullptr;  // failed to build
  }
}

std::optional<router::SessionState> currentSessionState() {
  router::RouterSession* session = routerSession();
  return session && session->state ? session->state() : std::nullopt;
}

}  // namespace

AppRouter& appRouter() {
  return ServiceRegistry::current().findOrProvide<AppRouter>([] {
    auto router = std::make_unique<AppRouter>(&currentSessionState);
    if (router::RouterSession* session = routerSession(); session && session->onChange) {
      session->onChange(router.get(), [target = router.get()] { target->refresh(); });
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
  RouterSession* session = routerSession();
  return session && session->home ? session->home() : homeRouteForUser(nullptr);
}

}  // namespace router

}  // namespace qiro
