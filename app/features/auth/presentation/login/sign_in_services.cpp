/*
 * Wraps navigation, language and store loading so that a missing service is tolerated: navigation
 * is skipped and English is the fallback. Each call looks its service up again, so no pointer is
 * kept here.
 */
#include "features/auth/presentation/login/sign_in_services.h"

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "features/auth/presentation/bloc/auth_bloc.h"

namespace qiro::auth {

Language signInLanguage() {
  const LocaleCubit* locale = serviceInForce<LocaleCubit>();
  return locale ? locale->language() : Language::english;
}


Navigator* navigatorInForce() { return ServiceRegistry::current().find<Navigator>(); }

void goTo(std::string_view location, const QVariant& extra) {
  if (Navigator* nav = navigatorInForce()) nav->go(std::string(location), extra);
}


void pushTo(std::string_view location, const QVariant& extra) {
  if (Navigator* nav = navigatorInForce()) detach(nav->push(std::string(location), extra));
}


void popPage() {
  if (Navigator* nav = navigatorInForce()) nav->pop();
}


bool canPopPage() {
  const Navigator* nav = navigatorInForce();
  // Without a navigator there is nowhere to go back to.
  return nav && nav->canPop();
}


std::size_t loadSignedInStores(const Json& stores, const Json& user) {
  std::vector<StoreModel> models = AuthBloc::storeModels(stores, user);
  // Counted before the move below hands the vector on, and returned even without a store holder.
  const std::size_t count = models.size();
  if (StoreBloc* bloc = serviceInForce<StoreBloc>()) bloc->add(LoadStores{std::move(models)});
  return count;
}


}  // namespace qiro::auth
