// Authentication's services: the repository, the phone verifier the settings
// choose, the launch decision and the signed-in user, and the router's view
// of the session. The user holder restores the stored user as soon as it is
// built.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/bloc/store_bloc.h"
#include "core/config/settings.h"
#include "core/di/feature_services.h"
#include "core/di/service_locator.h"
#include "core/network/api_client.h"
#include "core/router/router_session.h"
#include "core/storage/database/app_database.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/sync/pull/initial_sync_service.h"
#include "core/sync/connectivity_source.h"
#include "features/auth/data/auth_repository_impl.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/presentation/bloc/account_store_eraser.h"
#include "features/auth/presentation/bloc/app_start_cubit.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/dashboard/data/store_repository.h"

namespace qiro::auth {

namespace auth_services_detail {

// The service T, or none when it cannot be built.
template <class T>
T* builtOrNone(ServiceLocator& sl) {
  // Asking for the service may be what builds it, so a dependency that cannot be built also ends
  // up here. Only failures derived from std::exception become null; anything else thrown passes on
  // to the caller.
  try {
    return &sl.get<T>();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Carries the launch decision over to the router's own enum one to one. The switch has no default,
// so a compiler that warns about unhandled enumerators can point here when a state is added.
std::optional<router::SessionState> sessionStateOf(const AppStartCubit& cubit) {
  switch (cubit.state()) {
    case AppStartState::loading:
      return router::SessionState::loading;
    case AppStartState::authenticated:
      return router::SessionState::authenticated;
    case AppStartState::unauthenticated:
      return router::SessionState::unauthenticated;
  }
  // Reached only by a value outside the three cases; the router then gets the same empty answer as
  // when the cubit cannot be built.
  return std::nullopt;
}

// Forgets the deleted account's stores through the eraser a feature
// registered; nothing without one.
Task<> forgetAccountStores(ServiceLocator& sl, std::vector<StoreModel> stores) {
  AccountStoreEraser* eraser = builtOrNone<AccountStoreEraser>(sl);
  // Both checks are needed: the eraser may be absent, and its function may be unset, in which case
  // calling it would throw std::bad_function_call.
  if (eraser && eraser->forget) co_await eraser->forget(std::move(stores));
}

// Registers factories only. Each one fetches its dependencies when it runs, so the order of the
// registrations here does not matter, but the services they ask for must be registered before the
// first use.
void registerAuthServices(ServiceLocator& sl) {
  sl.registerLazySingleton<AuthRepository>(
      [](ServiceLocator& sl) { return std::make_unique<AuthRepositoryImpl>(sl.get<ApiClient>()); });
  sl.registerLazySingleton<PhoneVerifier>(
      [](ServiceLocator& sl) { return makePhoneVerifier(settings().phoneVerifier, sl.get<ApiClient>()); });
  // The refresh closure keeps a reference to the ApiClient, not a copy, so the client must outlive
  // the cubit.
  sl.registerLazySingleton<AppStartCubit>([](ServiceLocator& sl) {
    AppStartServices services{
        .storage = sl.get<SecureStorageService>(),
        .repository = sl.get<AuthRepository>(),
        .sharedRefresh = [&api = sl.get<ApiClient>()] { return api.refreshSession(); },
        .stores = &sl.get<StoreBloc>(),
        .database = &sl.get<AppDatabase>(),
        .myStores = myStoresFrom(sl.get<StoreRepository>()),
        .hasNetwork = makeNetworkCheck(makePlatformConnectivitySource(), settings().probeEndpoints)};
    return std::make_unique<AppStartCubit>(std::move(services));
  });
  sl.registerLazySingleton<AuthBloc>([](ServiceLocator& sl) {
    AuthBlocServices services{.repository = sl.get<AuthRepository>(),
                              .storage = sl.get<SecureStorageService>(),
                              .verifier = &sl.get<PhoneVerifier>(),
                              .appStart = &sl.get<AppStartCubit>(),
                              .stores = &sl.get<StoreBloc>(),
                              .database = &sl.get<AppDatabase>(),
                              .saveReceiptLayouts = [&stores = sl.get<StoreRepository>()](Json list) {
                                return stores.hydrateReceiptTemplates(std::move(list));
                              },
                              .forgetStores = [&sl](std::vector<StoreModel> stores) {
                                return forgetAccountStores(sl, std::move(stores));
                              },
                              .followPulls = followStorePulls};
    auto bloc = std::make_unique<AuthBloc>(services);
    // The handler starts at once and may run to its first wait before the factory returns.
    // Returning the unique_ptr moves only the pointer, so the holder keeps the address that the
    // running handler uses. Whoever asks for AuthBloc first thereby starts the restore.
    bloc->add(AuthCheckRequested{});
    return bloc;
  });
  // The router follows the launch decision (every emission, also of an
  // unchanged state) and sends the signed-in user home by role.
  sl.registerLazySingleton<router::RouterSession>([](ServiceLocator& sl) {
    auto session = std::make_unique<router::RouterSession>();
    // The closures of this session look their services up at each call, so creating the session
    // builds neither the cubit nor the user holder. They keep a reference to the locator, which
    // must outlive the session.
    session->state = [&sl]() -> std::optional<router::SessionState> {
      const AppStartCubit* cubit = builtOrNone<AppStartCubit>(sl);
      return cubit ? sessionStateOf(*cubit) : std::nullopt;
    };
    session->onChange = [&sl](QObject* receiver, std::function<void()> refresh) {
      if (AppStartCubit* cubit = builtOrNone<AppStartCubit>(sl)) {
        // With the receiver as context object, Qt drops the connection when either the receiver or
        // the cubit is destroyed, so the refresh cannot run for a router that is gone.
        QObject::connect(cubit, &AppStartCubit::stateChanged, receiver, [refresh = std::move(refresh)] { refresh(); });
      }
    };
    session->home = [&sl] {
      const AuthBloc* bloc = builtOrNone<AuthBloc>(sl);
      // The pointer leads into the holder's current state and is valid only until the next change
      // of state, so it is used at once and not kept. In every state but AuthAuthenticated the
      // route is chosen for a null user.
      const auto* signedIn = bloc ? bloc->stateAs<AuthAuthenticated>() : nullptr;
      return router::homeRouteForUser(signedIn ? &signedIn->user : nullptr);
    };
    return session;
  });
}

}  // namespace auth_services_detail

const FeatureServiceRegistration kAuthServices{"auth", &auth_services_detail::registerAuthServices};

}  // namespace qiro::auth
