#pragma once
// ApiClient owns the one configured HTTP client through which every REST call
// goes: base URL (server origin + "/api/v1"), connect time-out 15 s, receive
// time-out 60 s, JSON default headers, and four interceptors in this order:
//
//   auth (request)    "Accept-Language" from the `settings` box's `locale`
//                     ("en" when the open box has none; while it is not open
//                     none is set, which HttpClient sends as "*"); then, unless the path is auth-exempt, the
//                     bearer token (legacy token keys copied forward). With no
//                     token a refresh is tried; still none: the request is
//                     rejected unsent with the session-expired text (kind
//                     unknown), bypassing the error interceptors.
//   store (request)   "X-Store-Id" of the current store, replacing the caller's.
//   refresh (error)   a 401 on a non-exempt path not yet repeated: refresh the
//                     token once (shared by every concurrent caller), then send
//                     the request again, once, through every interceptor.
//   global (error)    a 503 whose error code is MAINTENANCE_MODE or
//                     SERVICE_UNAVAILABLE enters maintenance; any other status
//                     of 500 or more is reported non-fatally as
//                     "Server error <status>: <path>". The caller still gets
//                     the failure unchanged.
//
// Refresh windows (in memory, per client, on qiro::clock()): after a refused
// refresh (400, 401 or 403) the refresh interceptor tries none for 120 s;
// within 10 s of a successful refresh it reuses the stored token. The auth
// interceptor ignores both windows: a missing token is always worth one try.
// The refresh itself goes through a bare client (same base URL and time-outs,
// no interceptors, no default headers).
//
// A repeated request that fails again completes the call with its own
// failure. A secure store that cannot be read or written fails the request
// (kind unknown) rather than sending it without a token.
//
// Never logged: request bodies, the Authorization header, tokens.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/network/http_client.h"
#include "core/utils/clock.h"
#include "core/utils/life_token.h"
#include "core/utils/task.h"

namespace qiro {

class SecureStorageService;

// What the client asks of the rest of the application. Each may be empty;
// each may throw (a throw counts as "nothing").
struct ApiClientHooks {
  // The "Accept-Language" value; nullopt sends none.
  std::function<std::optional<std::string>()> acceptLanguage;
  // The current store's id; nullopt sends no "X-Store-Id".
  std::function<std::optional<std::string>()> currentStoreId;
  // Switches the application to the maintenance screen.
  std::function<void()> enterMaintenance;
};

class ApiClient {
 public:
  static constexpr Millis kConnectTimeout{15'000};
  static constexpr Millis kReceiveTimeout{60'000};
  static constexpr std::chrono::seconds kRefusedWindow{120};
  static constexpr std::chrono::seconds kReuseWindow{10};
  static constexpr std::string_view kRefreshPath = "/auth/refresh";

  // No network activity. `baseUrl` is the server origin followed by "/api/v1".
  ApiClient(SecureStorageService& storage, std::string baseUrl, ApiClientHooks hooks = {});
  ~ApiClient();
  ApiClient(const ApiClient&) = delete;
  ApiClient& operator=(const ApiClient&) = delete;

  // The configured client; the only member callers use.
  HttpClient& http() { return *http_; }

  // The client's one refresh of the access token, as its refresh
  // interceptor runs it (windows respected; concurrent callers, interceptors
  // included, share one request), for callers outside the client such as
  // the silent refresh at start-up: with strict rotation two refreshes
  // spending the same refresh token would sign the user out. Stores the new
  // tokens; the new access token, or nothing. Never throws.
  Task<std::optional<std::string>> refreshSession();

  // True when the path contains any of the sign-in and sign-up paths that
  // need no bearer token (a substring test).
  static bool isAuthExemptPath(std::string_view path);

 private:
  struct RefreshFlight;

  Task<std::optional<HttpFailure>> authInterceptor(HttpRequest& request);
  void storeInterceptor(HttpRequest& request);
  Task<std::optional<HttpResult>> tokenRefreshInterceptor(const HttpRequest& request, const HttpFailure& failure);
  void globalErrorInterceptor(const HttpRequest& request, const HttpFailure& failure);

  // The new access token, or nothing. Never throws.
  Task<std::optional<std::string>> refreshAccessToken(bool respectWindows);
  Task<> runFlight(std::shared_ptr<RefreshFlight> flight);
  Task<std::optional<std::string>> performRefresh();

  bool isInRefreshSuccessWindow() const;
  bool isRefreshInBackoffWindow() const;

  SecureStorageService& storage_;
  std::string baseUrl_;
  ApiClientHooks hooks_;
  std::unique_ptr<HttpClient> http_;
  std::optional<TimePoint> lastRefreshRefusedAt_;
  std::optional<TimePoint> lastRefreshSucceededAt_;
  std::shared_ptr<RefreshFlight> refreshInFlight_;
  // The interceptors and the refresh wait on the secure store and the
  // network; what ends after the client went touches nothing of it.
  LifeToken life_;
};

}  // namespace qiro
