#pragma once
// The HTTP client under every REST call: a base URL, time-outs, default
// headers and two lists of interceptors, on QNetworkAccessManager.
//
// A call runs the request interceptors in order (each may change the request
// or reject it: a rejected request is not sent and its failure reaches the
// caller without passing the error interceptors), sends the request, and on
// a failure runs the error interceptors in order (each may pass the failure
// on or resolve the call with a result of its own, which ends the chain).
//
// Time-outs run on qiro::clock(): the connect time-out until the connection
// carries the request, then the receive time-out, restarted by every byte
// sent or received. With a send time-out, that one runs instead while a body
// is still going out (restarted by every byte sent). A call that runs out of
// any fails with that kind.
//
// Failures: an answer outside 2xx is `badResponse` with the status and the
// decoded body; a refused, dropped or unreachable connection is
// `connectionError`; a TLS failure `badCertificate`. Nothing here logs a
// request body or a header.
//
// A request without "Accept-Language" goes with "Accept-Language: *": Qt's
// HTTP stack would otherwise add the system language, and "*" states no
// preference, as the absent header would.
//
// All on the UI thread, except that a large successful answer is decoded on
// the thread pool (the call then completes in a later turn of the event
// loop). The client must outlive the calls it runs.
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/network/http_request.h"
#include "core/utils/clock.h"
#include "core/utils/life_token.h"
#include "core/utils/task.h"

class QNetworkAccessManager;

namespace qiro {

class HttpClient {
 public:
  struct Options {
    // Prefixed to every request path; empty: the path is a whole URL.
    std::string baseUrl;
    std::optional<Millis> connectTimeout;
    std::optional<Millis> receiveTimeout;
    // While the request body is being sent; unset: the receive time-out.
    std::optional<Millis> sendTimeout;
    HttpHeaders defaultHeaders;
    // Follow redirects only within the base URL's origin (so a redirect
    // never carries the bearer token elsewhere).
    bool sameOriginRedirectsOnly = false;
  };

  // nullopt: pass the request on; a failure: reject it unsent.
  using RequestInterceptor = std::function<Task<std::optional<HttpFailure>>(HttpRequest&)>;
  // nullopt: pass the failure on; a result: complete the call with it.
  using ErrorInterceptor =
      std::function<Task<std::optional<HttpResult>>(const HttpRequest&, const HttpFailure&)>;

  explicit HttpClient(Options options);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void addRequestInterceptor(RequestInterceptor interceptor);
  void addErrorInterceptor(ErrorInterceptor interceptor);

  const Options& options() const { return options_; }

  Task<HttpResult> send(HttpRequest request);

  // Shorthands for send(); they build the request and hand it over at once.
  Task<HttpResult> get(std::string path, QueryParams query = {}, HttpHeaders headers = {});
  Task<HttpResult> post(std::string path, RequestBody body = {}, QueryParams query = {}, HttpHeaders headers = {});
  Task<HttpResult> put(std::string path, RequestBody body = {}, QueryParams query = {}, HttpHeaders headers = {});
  Task<HttpResult> patch(std::string path, RequestBody body = {}, QueryParams query = {}, HttpHeaders headers = {});
  Task<HttpResult> del(std::string path, RequestBody body = {}, QueryParams query = {}, HttpHeaders headers = {});

  // The URL a request goes to: base URL + path + encoded query.
  QUrl urlFor(const HttpRequest& request) const;

  // Requests sent and not answered yet (nor failed or timed out).
  std::size_t requestsInFlight() const { return inFlight_; }

  // How a request ends when its client was closed while it waited
  // (cancelled); also for the clients built on this one.
  static HttpFailure closedClientFailure(const std::string& path);

 private:
  Task<HttpResult> transmit(const HttpRequest& request);

  Options options_;
  // Made by the first request.
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::vector<RequestInterceptor> requestInterceptors_;
  std::vector<ErrorInterceptor> errorInterceptors_;
  std::size_t inFlight_ = 0;
  // A request outlived by its client (an answer, or a secure-store read of
  // an interceptor, arriving after the client went) ends as cancelled
  // without touching the client.
  LifeToken life_;
};

}  // namespace qiro
