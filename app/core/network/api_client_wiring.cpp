/*
 * Builds the ApiClient, falling back to the settings box for the request language.
 */
#include "core/network/api_client_wiring.h"

#include "core/config/settings.h"
#include "core/storage/boxes/box_store.h"
#include "core/storage/cache/cache_keys.h"

namespace qiro {

std::optional<std::string> acceptLanguageFromSettingsBox() {
  const Box* box = boxes().box(cache::kSettingsBox);
  if (!box) return std::nullopt;
  const BoxValue* locale = box->get(BoxKey(std::string(cache::kLocale)));
  const std::string* text = locale ? locale->getIf<std::string>() : nullptr;
  // Missing, non-text and empty locales all end here.
  if (!text || text->empty()) return std::string("en");
  return *text;
}

std::unique_ptr<ApiClient> makeApiClient(SecureStorageService& storage, ApiClientHooks hooks) {
  // Stores the function, not its result: the box is read whenever the hook runs, so it may open
  // later.
  if (!hooks.acceptLanguage) hooks.acceptLanguage = acceptLanguageFromSettingsBox;
  return std::make_unique<ApiClient>(storage, settings().apiBaseUrl(), std::move(hooks));
}

}  // namespace qiro
