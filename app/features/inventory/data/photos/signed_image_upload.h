#pragma once
// The signed upload of a picture to the image host: the backend hands out
// the host's upload address and the signed form fields
// (GET /stores/{storeId}/products/{productId}/image, with `slot` only when
// one is given); the file then goes straight to that address as a multipart
// form: every field as a text part in the order received, then the `file`
// part (the file's base name, the content type its extension gives,
// "application/octet-stream" when none matches), the bytes unchanged.
//
// The post goes through a client of its own that carries none of the API's
// headers (no bearer token, no store id): connect 20 s, send 120 s, receive
// 60 s. The address must be https; plain http is allowed only to a loopback
// host (the development backend), anything else fails before sending.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/error/either.h"
#include "core/error/result.h"
#include "core/network/http_request.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {

class HttpClient;
class InventoryRepository;

// The upload parameters: the parameter answer's `data` object, holding
// `uploadUrl` and `params`.
struct ImageUploadParams {
  Json data;
  bool operator==(const ImageUploadParams&) const = default;
};

// The parameters, or the user-facing text of the failure.
using ImageUploadParamsSource =
    std::function<Task<Either<ImageUploadParams>>(std::string storeId, std::string productId, std::string slot)>;

// The parameters as the inventory repository asks for them (`slot` only
// when not empty). The repository must outlive the source.
ImageUploadParamsSource imageUploadParamsFrom(InventoryRepository& repository);

struct ImageHostAnswer {
  int status = 0;  // inside 200-299
  Json body;       // the decoded JSON answer; null when empty
};

namespace image_host {

inline constexpr std::chrono::milliseconds kConnectTimeout{20'000};
inline constexpr std::chrono::milliseconds kSendTimeout{120'000};
inline constexpr std::chrono::milliseconds kReceiveTimeout{60'000};

// A bare client for the image host (whole URLs, no default headers, no
// interceptors) with the time-outs above.
std::unique_ptr<HttpClient> makeClient();

// True for an https address with a host, or an http one whose host is
// loopback ("localhost", 127.0.0.0/8, ::1).
bool isAllowedUploadUrl(std::string_view url);

// The multipart form of the upload: every signed field as a text part in
// the order received, then `file`. Fails (InvalidInput) when `params` is not
// an object of texts.
Result<MultipartBody> formOf(const Json& uploadParams, const std::filesystem::path& file);

// Posts `file` with the parameters' signed fields to their `uploadUrl`.
// Fails (InvalidInput) when `uploadUrl` is not a text or not allowed, or when
// `params` is not an object of texts, before sending; an answer outside
// 2xx, a time-out or a transport failure fails with the status when there
// was one. Never throws.
Task<Result<ImageHostAnswer>> post(HttpClient& client, const Json& uploadParams, const std::filesystem::path& file);

}  // namespace image_host
}  // namespace qiro
