#pragma once
// How the application's ApiClient meets the rest of the application. The
// shell passes the current store (StoreBloc) and the maintenance switch
// (MaintenanceCubit) as hooks when it registers the client.
#include <memory>
#include <optional>
#include <string>

#include "core/network/api_client.h"

namespace qiro {

// The `locale` text of the `settings` box while that box is open ("en" when
// it holds none); nullopt while the box is not open.
std::optional<std::string> acceptLanguageFromSettingsBox();

// An ApiClient on the configured API base URL (settings().apiBaseUrl()).
// Without an acceptLanguage hook, the `settings` box supplies the language.
std::unique_ptr<ApiClient> makeApiClient(SecureStorageService& storage, ApiClientHooks hooks = {});

}  // namespace qiro
