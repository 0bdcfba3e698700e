#include "core/network/http_client.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "core/network/completion.h"
#include "core/utils/on_worker.h"

namespace qiro {
namespace {

// A successful answer this large is decoded on the thread pool: a page of a
// store's pull (hundreds of kilobytes) would otherwise hold the window for
// tens of milliseconds.
constexpr qsizetype kDecodeOnWorkerBytes = 64 * 1024;

QByteArray bytesOf(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// A quoted parameter of Content-Disposition, escaped as browsers do so that a
// name cannot end the header or start another.
QByteArray quotedParameter(std::string_view value) {
  QByteArray out;
  for (char c : value) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return '"' + out + '"';
}

// The parts as a fresh QHttpMultiPart (one per send, so a request can go
// again); nullopt with the reason when a file cannot be opened.
std::unique_ptr<QHttpMultiPart> buildMultipart(const MultipartBody& body, std::string& problem) {
  auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
  for (const MultipartBody::Part& p : body.parts()) {
    QHttpPart part;
    QByteArray disposition = "form-data; name=" + quotedParameter(p.name);
    if (!p.isFile) {
      part.setRawHeader("Content-Disposition", disposition);
      part.setBody(bytesOf(p.text));
      multipart->append(part);
      continue;
    }
    disposition += "; filename=" + quotedParameter(p.filename);
    part.setRawHeader("Content-Disposition", disposition);
    if (!p.contentType.empty()) part.setRawHeader("Content-Type", bytesOf(p.contentType));
    if (p.path) {
      auto* file = new QFile(QString::fromStdString(p.path->string()), multipart.get());
      if (!file->open(QIODevice::ReadOnly)) {
        problem = "cannot read the file for part " + p.name;
        return nullptr;
      }
      part.setBodyDevice(file);
    } else {
      part.setBody(p.bytes);
    }
    multipart->append(part);
  }
  return multipart;
}

HttpFailureKind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
      return HttpFailureKind::connectionError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
      return HttpFailureKind::connectionTimeout;
    case QNetworkReply::SslHandshakeFailedError:
      return HttpFailureKind::badCertificate;
    case QNetworkReply::OperationCanceledError:
      return HttpFailureKind::cancelled;
    default:
      return HttpFailureKind::unknown;
  }
}

// What the watch of one reply knows.
struct ReplyWatch {
  Completion<bool> finished;
  std::optional<HttpFailureKind> timedOut;
  Timer timer;  // the connect time-out, then the send or receive time-out
  bool uploading = false;  // part of the body is out, the rest still to go
};

}  // namespace

HttpClient::HttpClient(Options options) : options_(std::move(options)) {}

HttpClient::~HttpClient() = default;

void HttpClient::addRequestInterceptor(RequestInterceptor interceptor) {
  requestInterceptors_.push_back(std::move(interceptor));
}

void HttpClient::addErrorInterceptor(ErrorInterceptor interceptor) {
  errorInterceptors_.push_back(std::move(interceptor));
}

QUrl HttpClient::urlFor(const HttpRequest& request) const {
  QUrl url(QString::fromStdString(options_.baseUrl + request.path), QUrl::TolerantMode);
  if (!request.query.empty()) url.setQuery(toUrlQuery(request.query));
  return url;
}

HttpFailure HttpClient::closedClientFailure(const std::string& path) {
  return HttpFailure(HttpFailureKind::cancelled, path, std::nullopt, "The request was dropped: its client was closed");
}

Task<HttpResult> HttpClient::send(HttpRequest request) {
  const auto alive = life_.watch();
  // By index: an interceptor's wait may outlast the client and its lists.
  for (std::size_t i = 0; i < requestInterceptors_.size(); ++i) {
    std::optional<HttpFailure> rejected = co_await requestInterceptors_[i](request);
    if (!alive) co_return HttpResult(std::unexpect, closedClientFailure(request.path));
    if (rejected) {
      HttpResult failed(std::unexpect, std::move(*rejected));
      co_return failed;
    }
  }
  HttpResult result = co_await transmit(request);
  if (result || !alive) co_return result;
  for (std::size_t i = 0; i < errorInterceptors_.size(); ++i) {
    std::optional<HttpResult> resolved = co_await errorInterceptors_[i](request, result.error());
    if (resolved) co_return std::move(*resolved);
    if (!alive) co_return result;
  }
  co_return result;
}

Task<HttpResult> HttpClient::get(std::string path, QueryParams query, HttpHeaders headers) {
  HttpRequest r{HttpMethod::Get, std::move(path), std::move(query), {}, std::move(headers)};
  return send(std::move(r));
}

Task<HttpResult> HttpClient::post(std::string path, RequestBody body, QueryParams query, HttpHeaders headers) {
  HttpRequest r{HttpMethod::Post, std::move(path), std::move(query), std::move(body), std::move(headers)};
  return send(std::move(r));
}

Task<HttpResult> HttpClient::put(std::string path, RequestBody body, QueryParams query, HttpHeaders headers) {
  HttpRequest r{HttpMethod::Put, std::move(path), std::move(query), std::move(body), std::move(headers)};
  return send(std::move(r));
}

Task<HttpResult> HttpClient::patch(std::string path, RequestBody body, QueryParams query, HttpHeaders headers) {
  HttpRequest r{HttpMethod::Patch, std::move(path), std::move(query), std::move(body), std::move(headers)};
  return send(std::move(r));
}

Task<HttpResult> HttpClient::del(std::string path, RequestBody body, QueryParams query, HttpHeaders headers) {
  HttpRequest r{HttpMethod::Delete, std::move(path), std::move(query), std::move(body), std::move(headers)};
  return send(std::move(r));
}

Task<HttpResult> HttpClient::transmit(const HttpRequest& request) {
  QNetworkRequest req(urlFor(request));
  req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                   options_.sameOriginRedirectsOnly ? QNetworkRequest::SameOriginRedirectPolicy
                                                    : QNetworkRequest::NoLessSafeRedirectPolicy);
  HttpHeaders headers = options_.defaultHeaders;
  for (const auto& [name, value] : request.headers) headers.insert_or_assign(name, value);

  QByteArray data;
  std::unique_ptr<QHttpMultiPart> multipart;
  if (const Json* json = std::get_if<Json>(&request.body)) {
    data = bytesOf(json::dump(*json));
    if (!headers.contains("Content-Type")) headers.emplace("Content-Type", "application/json");
  } else if (const MultipartBody* parts = std::get_if<MultipartBody>(&request.body)) {
    std::string problem;
    multipart = buildMultipart(*parts, problem);
    if (!multipart) {
      HttpResult failed(std::unexpect, HttpFailureKind::unknown, request.path, std::nullopt, problem);
      co_return failed;
    }
    headers.erase("Content-Type");  // multipart sets its own, with the boundary
  }
  // Qt's HTTP stack adds the system language to a request that names none;
  // "*" (any language) states no preference, as an absent header would.
  if (!headers.contains("Accept-Language")) headers.emplace("Accept-Language", "*");
  for (const auto& [name, value] : headers) req.setRawHeader(bytesOf(name), bytesOf(value));

  // The network stack is set up on the first request: a client made at
  // start-up (the session check's) costs nothing before the first frame.
  if (!manager_) {
    manager_ = std::make_unique<QNetworkAccessManager>();
    manager_->setAutoDeleteReplies(false);
  }
  const bool hasBody = !std::holds_alternative<std::monostate>(request.body);
  const QByteArray verb = bytesOf(toText(request.method));
  QNetworkReply* reply = nullptr;
  if (multipart) {
    reply = manager_->sendCustomRequest(req, verb, multipart.get());
    multipart.release()->setParent(reply);
  } else if (request.method == HttpMethod::Get) {
    reply = manager_->get(req);
  } else if (request.method == HttpMethod::Delete && !hasBody) {
    reply = manager_->deleteResource(req);
  } else {
    reply = manager_->sendCustomRequest(req, verb, data);
  }

  auto watch = std::make_shared<ReplyWatch>();
  const std::optional<Millis> connectTimeout = request.sendTimeout ? request.sendTimeout : options_.connectTimeout;
  const std::optional<Millis> receiveTimeout =
      request.receiveTimeout ? request.receiveTimeout : options_.receiveTimeout;
  auto expire = [watch, guard = QPointer<QNetworkReply>(reply)](HttpFailureKind kind) {
    if (watch->finished.isSet() || !guard) return;
    watch->timedOut = kind;
    guard->abort();
  };
  // Any byte moving proves the connection and restarts the receive time-out.
  auto activity = [watch, receiveTimeout, expire] {
    if (watch->finished.isSet()) return;
    if (receiveTimeout) {
      watch->timer = clock().singleShot(*receiveTimeout, [expire] { expire(HttpFailureKind::receiveTimeout); });
    } else {
      watch->timer.cancel();
    }
  };
  // The request going out (its headers) starts the wait for an answer, but
  // not while the body is still being sent: the send time-out holds then.
  QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch, activity] {
    if (!watch->uploading) activity();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, activity);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, activity);
  const std::optional<Millis> sendTimeout = options_.sendTimeout;
  QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                   [watch, sendTimeout, activity, expire](qint64 sent, qint64 total) {
                     if (sent <= 0 || watch->finished.isSet()) return;
                     watch->uploading = total < 0 || sent < total;
                     if (sendTimeout && watch->uploading) {
                       watch->timer =
                           clock().singleShot(*sendTimeout, [expire] { expire(HttpFailureKind::sendTimeout); });
                     } else {
                       activity();
                     }
                   });
  // Nothing reads the reply before it has finished, so what it holds is all
  // that arrived. (Its download progress is not used: Qt reports that at
  // most every 100 ms and may keep the last piece's report back.) The
  // length is the announced one; Qt drops it for an answer it decompresses.
  if (request.onReceiveProgress) {
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [watch, reply, told = request.onReceiveProgress] {
                       if (watch->finished.isSet()) return;
                       const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                       told(reply->bytesAvailable(), length.isValid() ? length.toLongLong() : -1);
                     });
  }
  QObject::connect(reply, &QNetworkReply::finished, reply, [watch] { watch->finished.set(true); });
  if (connectTimeout) {
    watch->timer = clock().singleShot(*connectTimeout, [expire] { expire(HttpFailureKind::connectionTimeout); });
  }

  if (!reply->isFinished()) {
    const auto alive = life_.watch();
    ++inFlight_;
    co_await watch->finished;
    // The reply went with the client's network manager.
    if (!alive) co_return HttpResult(std::unexpect, closedClientFailure(request.path));
    --inFlight_;
  }
  watch->finished.set(true);
  watch->timer.cancel();
  reply->deleteLater();

  const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
  const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const std::optional<int> status = statusAttr.isValid() ? std::optional<int>(statusAttr.toInt()) : std::nullopt;

  if (watch->timedOut) {
    const char* what = *watch->timedOut == HttpFailureKind::connectionTimeout ? "Connecting to the server timed out"
                       : *watch->timedOut == HttpFailureKind::sendTimeout    ? "Sending the request timed out"
                                                                             : "The server did not answer in time";
    HttpResult failed(std::unexpect, *watch->timedOut, request.path, std::nullopt, what);
    co_return failed;
  }
  if (status && (*status < 200 || *status > 299)) {
    HttpResponse response{*status, decodeBody(body)};
    HttpResult failed(std::unexpect, HttpFailureKind::badResponse, request.path, std::move(response),
                      "The server answered with status " + std::to_string(*status));
    co_return failed;
  }
  if (reply->error() != QNetworkReply::NoError) {
    HttpResult failed(std::unexpect, kindOf(reply->error()), request.path, std::nullopt,
                      reply->errorString().toStdString());
    co_return failed;
  }
  Json decoded;
  if (body.size() >= kDecodeOnWorkerBytes) {
    // Named, not built inside the co_await (GCC 12 destroys such a temporary twice).
    std::function<Json()> decode = [body] { return decodeBody(body); };
    decoded = co_await onWorker(std::move(decode));
  } else {
    decoded = decodeBody(body);
  }
  ApiResponse response{status.value_or(200), std::move(decoded), body};
  co_return response;
}

}  // namespace qiro
