/*
 * Looks up the support screens' HTTP client, language source and navigator, and turns whatever is
 * missing into a null or a default instead of an error.
 */
#include "features/settings/presentation/support/support_services.h"

#include "core/bloc/locale_cubit.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/router/app_router.h"

namespace qiro::settings {

Language SupportServices::language() const { return locale ? locale->language() : Language::english; }

SupportServices SupportServices::inForce() {
  SupportServices s;
  s.locale = serviceInForce<LocaleCubit>();
  // The client is borrowed from the ApiClient, so the pointer must not be used after that object
  // is gone.
  if (ApiClient* api = serviceInForce<ApiClient>()) s.http = &api->http();
  return s;
}

Navigator* supportNavigator() { return ServiceRegistry::current().find<Navigator>(); }

std::string supportChatLocation(const std::string& ticketId) { return "/support/chat/" + pathSegment(ticketId); }

}  // namespace qiro::settings
