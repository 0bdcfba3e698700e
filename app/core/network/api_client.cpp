/*
 * Prepares and follows up the application's HTTP calls: it adds language, bearer token and store
 * id on the way out, and on a failure may refresh the session and resend, enter maintenance mode
 * or report a server error. Callers that need a new token at the same moment share one
 * RefreshFlight, held in refreshInFlight_. Two timestamps, of the last success and the last
 * refusal, keep a burst of 401 answers from causing a refresh each. The client may be destroyed
 * while a coroutine waits, so members are touched after a co_await only once the life_ watch has
 * been checked.
 */
#include "core/network/api_client.h"

#include <array>
#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/error/api_exception.h"
#include "core/error/error_presentation.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/text.h"

namespace qiro {
namespace {

// Sign-in and sign-up calls carry no bearer token and never trigger a refresh.
constexpr std::array<std::string_view, 11> kAuthExemptPaths = {
    "/auth/refresh",
    "/auth/login",
    "/auth/login/request",
    "/auth/register/verify-phone",
    "/auth/register/check-phone",
    "/auth/complete-setup",
    "/auth/set-pin",
    "/auth/reset-pin",
    "/auth/salesperson/lookup",
    "/auth/salesperson/login",
    "/auth/salesperson/set-pin",
};

constexpr std::string_view kMaintenanceCodes[] = {"MAINTENANCE_MODE", "SERVICE_UNAVAILABLE"};

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// A hook that is not set or that throws counts as having no value, so the request goes out without
// that header instead of failing.
std::optional<std::string> callHook(const std::function<std::optional<std::string>()>& hook) {
  if (!hook) return std::nullopt;
  try {
    return hook();
  } catch (...) {
    return std::nullopt;
  }
}

// A text member, trimmed; empty when absent or not a text.
std::string trimmedText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return text::trimmed(it->get<std::string>());
}

std::string describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

// The refresh running now; every caller that asks meanwhile awaits it.
struct ApiClient::RefreshFlight : std::enable_shared_from_this<RefreshFlight> {
  // Turns true once and stays so; a caller that awaits afterwards gets the token without
  // suspending.
  bool done = false;
  // Empty after finish when the refresh brought no usable token.
  std::optional<std::string> token;
  std::vector<std::coroutine_handle<>> waiters;

  // The result and the done flag are set before anyone is resumed, because a resumed waiter reads
  // the token at once. The list is emptied first, so no handle can be resumed twice.
  void finish(std::optional<std::string> result) {
    token = std::move(result);
    done = true;
    for (std::coroutine_handle<> h : std::exchange(waiters, {})) h.resume();
  }

  auto operator co_await() {
    struct Awaiter {
      std::shared_ptr<RefreshFlight> flight;
      bool await_ready() const noexcept { return flight->done; }
      void await_suspend(std::coroutine_handle<> h) const { flight->waiters.push_back(h); }
      std::optional<std::string> await_resume() const { return flight->token; }
    };
    // The awaiter shares ownership, so the flight outlives every coroutine still waiting on it.
    return Awaiter{shared_from_this()};
  }
};

ApiClient::ApiClient(SecureStorageService& storage, std::string baseUrl, ApiClientHooks hooks)
    : storage_(storage), baseUrl_(std::move(baseUrl)), hooks_(std::move(hooks)) {
  HttpClient::Options options;
  options.baseUrl = baseUrl_;
  options.connectTimeout = kConnectTimeout;
  options.receiveTimeout = kReceiveTimeout;
  options.defaultHeaders = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  options.sameOriginRedirectsOnly = true;
  http_ = std::make_unique<HttpClient>(std::move(options));
  // This interceptor is added before the store one, and the token refresh below before the global
  // error handling.
  http_->addRequestInterceptor([this](HttpRequest& r) { return authInterceptor(r); });
  http_->addRequestInterceptor([this](HttpRequest& r) -> Task<std::optional<HttpFailure>> {
    storeInterceptor(r);
    co_return std::nullopt;
  });
  http_->addErrorInterceptor(
      [this](const HttpRequest& r, const HttpFailure& f) { return tokenRefreshInterceptor(r, f); });
  http_->addErrorInterceptor([this](const HttpRequest& r, const HttpFailure& f) -> Task<std::optional<HttpResult>> {
    globalErrorInterceptor(r, f);
    co_return std::nullopt;
  });
}

ApiClient::~ApiClient() = default;

bool ApiClient::isAuthExemptPath(std::string_view path) {
  for (std::string_view exempt : kAuthExemptPaths) {
    if (contains(path, exempt)) return true;
  }
  return false;
}

// False as long as no refresh has succeeded in this client's lifetime.
bool ApiClient::isInRefreshSuccessWindow() const {
  return lastRefreshSucceededAt_ && clock().now() - *lastRefreshSucceededAt_ < kReuseWindow;
}

bool ApiClient::isRefreshInBackoffWindow() const {
  return lastRefreshRefusedAt_ && clock().now() - *lastRefreshRefusedAt_ < kRefusedWindow;
}

// An empty result lets the request go on; a failure is returned when no token can be had.
Task<std::optional<HttpFailure>> ApiClient::authInterceptor(HttpRequest& request) {
  // Set before the exemption test, so sign-in calls carry the language too.
  if (auto language = callHook(hooks_.acceptLanguage)) request.headers.insert_or_assign("Accept-Language", *language);
  if (isAuthExemptPath(request.path)) co_return std::nullopt;

  const auto alive = life_.watch();
  const auto closed = [&request] { return std::optional(HttpClient::closedClientFailure(request.path)); };
  std::optional<std::string> token;
  std::exception_ptr storageError;
  try {
    token = co_await storage_.readAccessToken();
  } catch (...) {
    storageError = std::current_exception();
  }
  // Checked before the storage error is looked at, so a closed client is reported as closed
  // whatever the read did.
  if (!alive) co_return closed();
  if (storageError) {
    std::optional<HttpFailure> failure(std::in_place, HttpFailureKind::unknown, request.path, std::nullopt,
                                       "The secure store could not be read: " + describe(storageError));
    co_return failure;
  }
  // With no access token stored there is nothing to reuse, so the time windows are ignored; a
  // refresh already running is still joined.
  if (!token) token = co_await refreshAccessToken(false);
  if (!alive) co_return closed();
  if (!token) {
    std::optional<HttpFailure> failure(std::in_place, HttpFailureKind::unknown, request.path, std::nullopt,
                                       qiroStrings().sessionExpired());
    co_return failure;
  }
  request.headers.insert_or_assign("Authorization", "Bearer " + *token);
  co_return std::nullopt;
}

void ApiClient::storeInterceptor(HttpRequest& request) {
  if (auto storeId = callHook(hooks_.currentStoreId)) request.headers.insert_or_assign("X-Store-Id", *storeId);
}

// Answers a 401 by fetching a token and sending a copy of the request again. An empty result
// leaves the original failure standing, as it does when no token comes back.
Task<std::optional<HttpResult>> ApiClient::tokenRefreshInterceptor(const HttpRequest& request,
                                                                  const HttpFailure& failure) {
  if (!failure.response() || failure.response()->statusCode != 401 || request.refreshRetried ||
      contains(request.path, kRefreshPath) || isAuthExemptPath(request.path) ||
      !refusesTheSession(*failure.response())) {
    co_return std::nullopt;
  }
  const auto alive = life_.watch();
  const std::optional<std::string> token = co_await refreshAccessToken(true);
  if (!token || !alive) co_return std::nullopt;
  HttpRequest again = request;
  again.headers.insert_or_assign("Authorization", "Bearer " + *token);
  // Marks the copy, so a second 401 on it does not start another round.
  again.refreshRetried = true;
  HttpResult result = co_await http_->send(std::move(again));
  co_return std::optional<HttpResult>(std::move(result));
}

// Lost connections and timeouts are left alone. A 503 may switch on maintenance mode but is not
// reported, while other statuses from 500 up, such as 502, are reported as non-fatal.
void ApiClient::globalErrorInterceptor(const HttpRequest& request, const HttpFailure& failure) {
  switch (failure.kind()) {
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::connectionError:
      return;
    default:
      break;
  }
  if (!failure.response()) return;
  const int status = failure.response()->statusCode;
  if (status == 503) {
    // The body may have any shape, so each level is tested before it is read, and a throwing hook
    // does not disturb the caller.
    try {
      const Json& body = failure.response()->body;
      if (!body.is_object()) return;
      const auto error = body.find("error");
      if (error == body.end() || !error->is_object()) return;
      const auto code = error->find("code");
      if (code == error->end() || !code->is_string()) return;
      for (std::string_view maintenance : kMaintenanceCodes) {
        if (code->get<std::string>() == maintenance && hooks_.enterMaintenance) hooks_.enterMaintenance();
      }
    } catch (...) {
    }
    return;
  }
  if (status < 500) return;
  try {
    const std::string text = "Server error " + std::to_string(status) + ": " + request.path;
    reportNonFatal(std::make_exception_ptr(std::runtime_error(text)));
  } catch (...) {
  }
}

// Gives the token from the first source that applies: nothing soon after a refusal, the stored
// token soon after a success, otherwise the shared refresh. Passing false skips both windows.
Task<std::optional<std::string>> ApiClient::refreshAccessToken(bool respectWindows) {
  if (respectWindows && isRefreshInBackoffWindow()) co_return std::nullopt;
  // A 401 that arrives late, for a request sent with the old token, finds the new one in storage
  // and needs no further refresh.
  if (respectWindows && isInRefreshSuccessWindow()) {
    std::optional<std::string> stored;
    try {
      stored = co_await storage_.readAccessToken();
    } catch (...) {
      stored.reset();
    }
    co_return stored;
  }
  std::shared_ptr<RefreshFlight> flight = refreshInFlight_;
  if (!flight) {
    flight = std::make_shared<RefreshFlight>();
    // The slot is filled before the flight starts. If the flight ended without suspending, filling
    // it afterwards would leave a finished one in place.
    refreshInFlight_ = flight;
    detach(runFlight(flight));
  }
  co_return co_await *flight;
}

Task<std::optional<std::string>> ApiClient::refreshSession() { co_return co_await refreshAccessToken(true); }

Task<> ApiClient::runFlight(std::shared_ptr<RefreshFlight> flight) {
  const auto alive = life_.watch();
  std::optional<std::string> token = co_await performRefresh();
  // Only the refresh that set the slot clears it, so a late finisher never
  // clears a newer refresh.
  if (alive && refreshInFlight_ == flight) refreshInFlight_.reset();
  // Comes after the slot is cleared, so a waiter that asks again on being resumed starts a new
  // refresh instead of joining this one.
  flight->finish(std::move(token));
}

// Trades the stored refresh token for a new pair and saves it. The access token is returned only
// once everything was stored; each other outcome gives an empty result.
Task<std::optional<std::string>> ApiClient::performRefresh() {
  const auto alive = life_.watch();
  std::optional<std::string> refreshToken;
  try {
    refreshToken = co_await storage_.readRefreshToken();
  } catch (...) {
    refreshToken.reset();
  }
  if (!refreshToken || !alive) co_return std::nullopt;

  HttpClient::Options options;
  options.baseUrl = baseUrl_;
  options.connectTimeout = kConnectTimeout;
  options.receiveTimeout = kReceiveTimeout;
  options.sameOriginRedirectsOnly = true;
  // A separate client without interceptors: through http_ this call could be drawn into the very
  // refresh it belongs to.
  HttpClient bare(std::move(options));
  Json body = Json::object();
  body["refreshToken"] = *refreshToken;
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.path = std::string(kRefreshPath);
  request.body = std::move(body);
  const HttpResult result = co_await bare.send(std::move(request));
  if (!alive) co_return std::nullopt;

  if (!result) {
    const auto& response = result.error().response();
    // Only these answers open the refusal window. After a lost connection or a 500 the next caller
    // may try again at once.
    if (response && (response->statusCode == 400 || response->statusCode == 401 || response->statusCode == 403)) {
      lastRefreshRefusedAt_ = clock().now();
    }
    co_return std::nullopt;
  }
  const Json* payload = &result->data;
  if (!payload->is_object()) co_return std::nullopt;
  // Accepts the tokens either at the top level or wrapped in a "data" object.
  if (const auto data = payload->find("data"); data != payload->end() && data->is_object()) payload = &*data;
  const std::string access = trimmedText(*payload, "accessToken");
  const std::string refresh = trimmedText(*payload, "refreshToken");
  if (access.empty()) co_return std::nullopt;

  bool stored = true;
  try {
    // A sign-out while the refresh was out removed the refresh token it
    // spent: the answer must not sign the user in again.
    const std::optional<std::string> still = co_await storage_.readRefreshToken();
    // A changed token is treated like a removed one: this answer belongs to a session that is no
    // longer the stored one.
    if (!alive || still != refreshToken) co_return std::nullopt;
    co_await storage_.write(std::string(SecureStorageService::kAccessToken), access);
    if (!alive) co_return std::nullopt;
    // When the answer carries no new refresh token, the old one stays in use.
    if (!refresh.empty()) co_await storage_.write(std::string(SecureStorageService::kRefreshToken), refresh);
  } catch (...) {
    stored = false;
  }
  if (!stored || !alive) co_return std::nullopt;
  // Runs only after both writes, so the success window never points callers at a token that was
  // not saved.
  lastRefreshRefusedAt_.reset();
  lastRefreshSucceededAt_ = clock().now();
  co_return access;
}

}  // namespace qiro
