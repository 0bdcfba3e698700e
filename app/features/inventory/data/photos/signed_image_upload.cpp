/*
 * Carries one picture from the backend's signed parameters to the image host's answer. The source
 * made here fetches the parameters through the repository; post() then checks the address, builds
 * the form and sends it, returning at the first step that fails. Nothing is kept between calls,
 * and failures from the client are sorted into lasting and passing ones for the caller.
 */
#include "features/inventory/data/photos/signed_image_upload.h"

#include <QHostAddress>
#include <QMimeDatabase>
#include <QUrl>

#include "core/network/http_client.h"
#include "features/inventory/data/repositories/inventory_repository.h"
#include "core/network/http_request.h"
#include "core/utils/task.h"

namespace qiro {

ImageUploadParamsSource imageUploadParamsFrom(InventoryRepository& repository) {
  // The coroutine reads `repository` through the lambda object, so the source itself, not just the
  // repository, must stay alive until a started task has made its call.
  return [&repository](std::string storeId, std::string productId,
                       std::string slot) -> Task<Either<ImageUploadParams>> {
    std::optional<std::string> named;
    if (!slot.empty()) named = std::move(slot);
    Either<ServerMap> params =
        co_await repository.getImageUploadParams(std::move(storeId), std::move(productId), std::move(named));
    if (!params) co_return left(std::move(params.error()));
    co_return ImageUploadParams{std::move(params->json)};
  };
}

}  // namespace qiro

namespace qiro::image_host {
namespace signed_image_upload_detail {

// Only an answer with a 4xx status is lasting: 403 gives Permanent, while 503, or a time-out that
// brought no response, gives Transient. The status stays empty when there was no response.
Error uploadErrorOf(const HttpFailure& failure) {
  std::optional<int> status;
  if (failure.response()) status = failure.response()->statusCode;
  const bool lasting = failure.kind() == HttpFailureKind::badResponse && status && *status >= 400 && *status < 500;
  return Error{lasting ? ErrorKind::Permanent : ErrorKind::Transient, failure.what(), status};
}

std::string contentTypeFor(const std::filesystem::path& file) {
  // MatchExtension goes by the name without opening the file, so "photo_17_1.jpg" gives image/jpeg
  // whatever its bytes are.
  const QMimeType type =
      QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.filename().string()), QMimeDatabase::MatchExtension);
  return type.isValid() ? type.name().toStdString() : std::string("application/octet-stream");
}

}  // namespace signed_image_upload_detail

std::unique_ptr<HttpClient> makeClient() {
  HttpClient::Options options;
  options.connectTimeout = kConnectTimeout;
  options.sendTimeout = kSendTimeout;
  options.receiveTimeout = kReceiveTimeout;
  return std::make_unique<HttpClient>(std::move(options));
}

bool isAllowedUploadUrl(std::string_view url) {
  const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!parsed.isValid() || parsed.host().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  const QString host = parsed.host().toLower();
  if (host == "localhost") return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}

Result<MultipartBody> formOf(const Json& uploadParams, const std::filesystem::path& file) {
  using namespace signed_image_upload_detail;
  const auto fields = uploadParams.is_object() ? uploadParams.find("params") : uploadParams.end();
  // The order matters: the end() test must come before `fields->`, which may not be used on an end
  // iterator.
  if (!uploadParams.is_object() || fields == uploadParams.end() || !fields->is_object()) {
    return fail(ErrorKind::InvalidInput, "the upload parameters hold no signed fields");
  }
  MultipartBody body;
  for (const auto& [name, value] : fields->items()) {
    // A number or boolean fails the whole form instead of being converted, so the fields that go
    // out are exactly the texts received.
    if (!value.is_string()) return fail(ErrorKind::InvalidInput, "the signed field " + name + " is not a text");
    body.field(name, value.get<std::string>());
  }
  body.fileAt("file", file, file.filename().string(), contentTypeFor(file));
  return body;
}

Task<Result<ImageHostAnswer>> post(HttpClient& client, const Json& uploadParams, const std::filesystem::path& file) {
  using namespace signed_image_upload_detail;
  if (!uploadParams.is_object()) co_return fail(ErrorKind::InvalidInput, "the upload parameters are not an object");
  const auto address = uploadParams.find("uploadUrl");
  if (address == uploadParams.end() || !address->is_string()) {
    co_return fail(ErrorKind::InvalidInput, "the upload parameters hold no upload address");
  }
  const std::string uploadUrl = address->get<std::string>();
  // Checked before the form is built, so a refused address ends the call before the client is
  // used.
  if (!isAllowedUploadUrl(uploadUrl)) {
    co_return fail(ErrorKind::InvalidInput, "the upload address is neither https nor a loopback http address");
  }
  Result<MultipartBody> body = formOf(uploadParams, file);
  if (!body) co_return fail(body.error());

  HttpRequest request{HttpMethod::Post, uploadUrl, {}, std::move(*body), {}};
  const HttpResult result = co_await client.send(std::move(request));
  if (!result) co_return fail(uploadErrorOf(result.error()));
  co_return ImageHostAnswer{result->statusCode, result->data};
}

}  // namespace qiro::image_host
